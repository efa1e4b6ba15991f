// Requests to the Core: the receiving function of every player-side link,
// the dispatcher and one handler per request.
//
// The sender of a request is the slot of the link it came on. Everything a
// request claims is checked against that sender before anything changes: its
// length against the layout (client_msg_ids.h), its player field against
// the slot, host settings against slot 0, the indexes against their tables
// and the units and cards against what the sender owns. A request that fails
// any test changes nothing and gets no answer; its one trace is a line in
// the debug log: kRequestRefusalPrefix, the request's name and id, the
// sender's slot and the reason.
#pragma once

#include "base/types.h"
#include "net/net_link.h"
#include "requests/region_research.h"

inline constexpr const char* kRequestRefusalPrefix = "Core refused ";

// The LinkCallback of every player-side link end. Status non-zero marks the
// slot's link failed (kNothing); an empty message is nothing; MSG_EXIT from
// slot 0's in-process end ends the Core (kEnded); every other message goes
// to the request dispatcher (kTaken).
LinkAnswer CoreLinkReceive(u32 slot, u8* message, u32 status, u32 size);

// Sends what the requests of this step left to send once: the slot and the
// product of each peer that changed them (see ReplySlot in requests.cpp).
// CorePollLinks calls it when a poll is through.
void SendHeldReplies();
// No held replies and full notice budgets, as a setup starts (StartServer
// and the tests' reset).
void ResetRequestPacing();

// Dispatches one request: the id in the high 16 bits of message, the fields
// after the id and their byte count. 1 for a known id (handled or refused),
// 0 for an unknown one.
u32 CoreHandleMessage(u32 sender, u32 message, const u8* fields, u32 size);

// Replaces the dispatcher CoreLinkReceive hands requests to (id, sender
// slot, the fields after the id); null restores CoreHandleMessage.
using CoreRequestHandler = void (*)(u32 slot, u16 id, const u8* fields, u32 size);
void SetCoreRequestHandler(CoreRequestHandler handler);

// Recognises a chat code in a "name: text" line and carries it out for slot
// 0's company. Non-zero when it was a code.
u8 CheckCheatCode(const char* text);

// Region research as the Core prices it for a company: n = 1 + the fewest
// steps from one of its offices; cost RegionResearchPrice(n), weeks
// RegionResearchWeeks(n).
u32 RegionResearchCost(u32 slot, u8 region, u32* weeks);
