// A hosted network game in one process: the Core with its request handling
// and a local client on slot 0 (game_fixture.h), the TCP transport loaded as
// host on a loopback port, and joined clients that reach the Core only
// through their own TCP links and Player mirrors.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "messages/core_messages.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "requests/requests.h"
#include "seams/front_end.h"
#include "setup/setup.h"
#include "tcp_support.h"

namespace nettest {

// One frame of the host: ms pass, the tick is posted and the Core steps
// (polling the links, and accepting joiners in the setup state).
inline void HostStep(u32 ms) {
  platform::AdvanceClock(u64{ms} * 1000);
  PostCoreTick();
  CoreProcess();
}

// A joined client: its link to the host, its mirror and what it received.
struct Joiner {
  MsgBuffers sendPool, receivePool;
  std::unique_ptr<NetLink> link;
  Player mirror;
  std::vector<SentMessage> received;
  u32 failures = 0;
  u8 scratch[kMsgBufferSize];

  // TCP to the loopback host, or LAN to a position in the game list.
  bool Connect(u32 transport = NetLinkFlag::kTcp, const char* where = "127.0.0.1") {
    link.reset(GetNetLinkInstance(transport | NetLinkFlag::kClient));
    if (!link) return false;
    link->AssociateMsgBuffers(&sendPool, &receivePool);
    std::string address = where;
    if (link->Connect(address.data(), kCorePort) != 0) return false;
    mirror.link = link.get();
    return true;
  }
  // Applies everything waiting, as the client's pump does.
  void Pump() {
    if (!link) return;
    for (int i = 0; i < 10000; ++i) {
      Received r = PollOnce(link.get(), scratch);
      if (r.result != 0) {
        ++failures;
        return;
      }
      if (r.message.size() < 2) return;
      u16 id = static_cast<u16>(r.message[0] | r.message[1] << 8);
      mirror.HandleCoreMessage(id, r.message.data() + 2, static_cast<u32>(r.message.size() - 2),
                               nullptr);
      received.push_back({mirror.index, id, {r.message.begin() + 2, r.message.end()}});
    }
  }
  std::vector<SentMessage> WithId(u16 id) const {
    std::vector<SentMessage> out;
    for (const SentMessage& m : received)
      if (m.id == id) out.push_back(m);
    return out;
  }
  void Send(u16 id, const std::vector<u8>& fields) { SendMessage(link.get(), id, fields); }
};

// The text of a user message (u8 kind, u32 link, u8 popup, u8 go-to, u32
// length, text).
inline std::string UserMessageText(const std::vector<u8>& fields) {
  if (fields.size() < 11) return {};
  std::string text(fields.begin() + 11, fields.end());
  return text.substr(0, text.find('\0'));
}

// The host: the Core set up for a network game and the TCP module as host.
class NetGameHost {
 public:
  explicit NetGameHost(u16 port, u32 transports = NetLinkFlag::kTcp) {
    InstallModuleLoader();
    SetPortSetting("VENDARIA_TCP_PORT", port);
    platform::SetNetSetting("VENDARIA_TCP_LISTEN", "127.0.0.1");
    platform::SetNetSetting("VENDARIA_LAN_BROADCAST", "127.0.0.1");
    platform::SetNetSetting("VENDARIA_LAN_LISTEN", "127.0.0.1");
    GameMode = GameModeKind::kHost;
    game = std::make_unique<CoreGame>(GraphMap::Chain(8), 11);
    if (InitNetLink(transports | NetLinkFlag::kHost) != kOk) std::abort();
  }
  ~NetGameHost() {
    game.reset();  // closes the Core's links while the module is loaded
    // Closing: a module that fails to close leaves nothing to undo.
    (void)UninitNetLink();
    SetTransportModuleLoader({});
    GameMode = GameModeKind::kSinglePlayer;
  }
  bool loaded() const { return NetLinkModules() != nullptr; }

  std::unique_ptr<CoreGame> game;
};

}  // namespace nettest
