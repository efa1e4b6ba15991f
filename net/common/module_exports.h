// The four entry points every transport module exports by name.
#pragma once

#include "base/types.h"
#include "net/net_link.h"

#define VENDARIA_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

// Prepares hosting (flags bit 0) or joining (bit 1); keeps the game name
// (32 bytes) and the game list (320 bytes). 0.
VENDARIA_MODULE_EXPORT u32 InitNetLinkDLL(u32* flags, char* gameName, char* gameList);
// Ends the transport; no link of the module may be used afterwards. 0.
VENDARIA_MODULE_EXPORT u32 UninitNetLinkDLL();
// Stores a new link, not yet connected, carrying the flags, or null. 0 when stored.
VENDARIA_MODULE_EXPORT u32 GetInstanceDLL(NetLink** out, u32 flags);
// Stores a link for one newly connected peer, or null; never waits. 0.
VENDARIA_MODULE_EXPORT u32 AcceptConnections(NetLink** out);
