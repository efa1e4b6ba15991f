// The client's link to the Core for each game.
#pragma once

#include "base/types.h"

// UiLink an in-process link to a Core started in this process: 0, or 1.
[[nodiscard]] u32 LinkStartup();
// UiLink a transport link connected to ServerAddress, port 5011: 0, or 1.
[[nodiscard]] u32 StartClientLink();
// As StartClientLink, without waiting: UiLink's connection is under way (0)
// and stands once UiLink->QueryConnected() says so; a failed one ends UiLink
// when the pump next reads it. 1 when it could not even start.
[[nodiscard]] u32 BeginClientLink();
// Disconnects and releases UiLink. Returns 0.
u32 ClientLinkShutdown();
void SendQuitRequest(u16 player);
void SendRetireRequest(u16 player);
// Builds a request in the client's send pool and sends it on UiLink:
// nothing without a link.
void SendUiRequest(const u8* message, u32 size);
// What "Spiel speichern" says in a network or online game, which has no save.
extern const char kNoNetworkSaveText[];
