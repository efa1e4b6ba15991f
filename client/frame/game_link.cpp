/*
 * Opens, uses and closes the client's one connection to a Core, held in UiLink and mirrored in
 * plrPlayer.link. LinkStartup makes an in-process link and starts a server on it, while
 * StartClientLink and BeginClientLink share OpenClientLink and differ by one flag. Both message
 * pools are attached before a link is connected or handed to a server, since requests are sent by
 * their index in the send pool.
 */
#include "frame/game_link.h"

#include <cstring>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "memory/debug_log.h"
#include "net/net_link.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "setup/setup.h"
#include "shell/shell.h"

const char kNoNetworkSaveText[] = "Ein Netzwerkspiel kann nicht gespeichert werden.";

namespace {

// The host's lists are this installation's worlds and markets.
void FillHostLists() {
  // Every row is cleared, not just the filled ones, so entries past the scanned counts read as
  // empty names.
  for (u32 e = 0; e < kFileListEntries; ++e) {
    std::memset(HostWorldNames[e], 0, kHostWorldNameSize);
    std::memset(HostMarketNames[e], 0, kHostMarketNameSize);
    if (e < MapFileCount) std::memcpy(HostWorldNames[e], MapFileNames[e], kMapNameSize);
    if (e < MarketFileCount)
      std::memcpy(HostMarketNames[e], MarketFileNames[e], kMarketFileNameSize - 1);
  }
}

void SendPlayerRequest(u16 id, u16 player) {
  ByteWriter w;
  w.U16(id);
  w.U16(player);
  SendUiRequest(w.data(), static_cast<u32>(w.size()));
}

}  // namespace

void SendUiRequest(const u8* message, u32 size) {
  // Without a link the request is dropped, and the caller gets no sign of it.
  if (!UiLink) return;
  MsgBuffers& pool = UiSendBuffers;
  // The index is borrowed for this one send: request, fill, send, release, in that order.
  const u32 index = pool.RequestIndex();
  pool.AddElement(index, message, size);
  // A link that fails reports it through its callback, which ends the game.
  (void)UiLink->SendBuffer(index);
  pool.ReleaseIndex(index);
}

u32 LinkStartup() {
  DebugMessage("LinkStartup: Entering Function");
  // No pointer of an earlier game may remain in the table when the server starts.
  for (NetLink*& l : CoreLinks) l = nullptr;
  DebugMessage("LinkStartup: Calling GetNetLinkInstance");
  UiLink = GetNetLinkInstance(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
  if (!UiLink) {
    DebugMessage("LinkStartup: Error - Returning");
    return 1;
  }
  DebugMessage("LinkStartup: Calling AssociateMsgBuffers");
  UiLink->AssociateMsgBuffers(&UiSendBuffers, &UiReceiveBuffers);
  plrPlayer.link = UiLink;
  FillHostLists();
  DebugMessage("LinkStartup: Calling StartServer");
  if (StartServer(UiLink, GameMode) != 0) {
    DebugMessage("LinkStartup: Error - Returning");
    return 1;
  }
  DebugMessage("LinkStartup: Complete - Returning");
  return 0;
}

namespace {

u32 OpenClientLink(u32 extraFlags) {
  DebugMessage("Starting Client Link.");
  ShutdownKind = 0;
  // Until the host tells them, the slots and settings are unknown: nothing
  // of an earlier game may show for them.
  plrPlayer.SetIndex(0);
  // The screens read these slots directly, so they are emptied before the first message of the new
  // game can arrive.
  for (PlayerSlot& slot : ClientPlayerSlots) {
    slot = PlayerSlot{};
    ClearPlayerSlot(&slot);
  }
  WorldName[0] = 0;
  ClientMarketName[0] = 0;
  ClientStartCash = 0;
  UiLink = GetNetLinkInstance(JoinTransport | NetLinkFlag::kClient | extraFlags);
  if (!UiLink) {
    DebugMessage("Error connecting client: the network transport is not loaded.");
    return 1;
  }
  UiLink->AssociateMsgBuffers(&UiSendBuffers, &UiReceiveBuffers);
  plrPlayer.link = UiLink;
  DebugMessage("Connecting Client.");
  if (UiLink->Connect(ServerAddress, kCorePort) != 0) {
    DebugMessage(
        FormatDebugText("Error connecting client to %.200s, port %u.", ServerAddress, kCorePort));
    // Clearing both pointers after the release makes later requests do nothing and keeps
    // ClientLinkShutdown from releasing the link a second time.
    NetLink::Release(UiLink);
    UiLink = nullptr;
    plrPlayer.link = nullptr;
    return 1;
  }
  DebugMessage("Leaving StartClientLink.");
  return 0;
}

}  // namespace

u32 StartClientLink() {
  return OpenClientLink(0);
}

u32 BeginClientLink() {
  return OpenClientLink(NetLinkFlag::kConnectLater);
}

u32 ClientLinkShutdown() {
  DebugMessage("Entering ClientLinkShutdown.");
  if (UiLink) {
    // The pointers are cleared first, so a request made while Disconnect runs finds no link, and a
    // second shutdown does nothing.
    NetLink* link = UiLink;
    UiLink = nullptr;
    plrPlayer.link = nullptr;
    link->Disconnect();
    NetLink::Release(link);
  }
  return 0;
}

void SendQuitRequest(u16 player) {
  SendPlayerRequest(ClientMsgId::kQuit, player);
}

void SendRetireRequest(u16 player) {
  SendPlayerRequest(ClientMsgId::kRetire, player);
}
