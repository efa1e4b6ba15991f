/*
 * Drains the Core's links into the request handlers, going round the slots until a whole pass
 * takes nothing.
 */
#include "server/link_poll.h"

#include "net/msg_buffers.h"
#include "net/net_link.h"
#include "requests/requests.h"
#include "server/core_links.h"

void CorePollLinks(u8* scratch) {
  if (!scratch) return;
  bool received = true;
  while (received) {
    received = false;
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      NetLink* link = CoreLinks[slot];
      if (!link) continue;
      u32 index = 0;
      u32 size = 0;
      u32 result = link->ReceiveBuffer(scratch, &index, &size);
      // Without a message, CoreLinkReceive still gets the result, with null and size 0.
      u8* message = result == 0 && size ? CoreReceiveBuffers.QueryPointer(index) : nullptr;
      const LinkAnswer answer = CoreLinkReceive(slot, message, result, message ? size : 0);
      // Released before the kEnded return below, which would otherwise keep the buffer's index in
      // use.
      if (message) CoreReceiveBuffers.ReleaseIndex(index);
      if (answer == LinkAnswer::kEnded) return;
      if (answer == LinkAnswer::kTaken) received = true;
    }
  }
  if (ServerActive) SendHeldReplies();
}
