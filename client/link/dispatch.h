// The client's end of its link to the Core and the one dispatcher every
// Core message and every key ends in.
//
// A Core message is outside input for a joined client, so each one is
// checked against its layout (sizes, counts, region and slot indexes, the
// speed, the month) before anything reads it; a message that fails changes
// nothing, not even the mirror. The root window's messages for a Core
// message carry the id in the high word, the fields' address in p1 and
// their byte count in p2.
#pragma once

#include "base/types.h"
#include "net/net_link.h"
#include "window/hotspot.h"

// The link's receiving function: kTaken when a message was taken (its
// buffer may go), kNothing to stop pumping, kEnded to stop pumping because
// a shutdown is under way.
LinkAnswer UIMessageCallback(u32 context, u8* message, u32 status, u32 size);
// Polls UiLink (a transport link) until nothing waits.
void PumpUIMessages(u8* scratch);
// The RootWindow's callback: 1 when it handled the message, else 0.
u32 UICoreMessageHandler(void* window, u32 message, WinParam p1, WinParam p2);
// 1 when the key opened a window (and goes no further), else 0.
u32 HandleHotkey(u32 key);

// Whether the fields of Core message `id` have the layout the client reads;
// false also for ids the client does not know.
bool CoreMessageFits(u16 id, const u8* fields, u32 size);

// The speed names by GameSpeed 0..6.
extern const char* const kSpeedNames[7];
// The notice of a link lost before the game began (in the setup window).
extern const char kLinkClosedText[];
