// The reading of the Core's links. An in-process link hands each message to
// the requests as it is sent; a transport link's messages wait in the link
// until the Core step polls them here.
#pragma once

#include "base/types.h"

// Polls every Core link until a pass receives nothing, then sends what the
// requests left to send once (SendHeldReplies); stops at once when a
// message ends the Core.
void CorePollLinks(u8* scratch);
