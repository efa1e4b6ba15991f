// The joiner of the two-process network game test: reads "PORT <tcp> <udp>"
// from the host, joins through the transport module with a Player mirror of
// its own, plays its part and ends as the mode says. Arguments: tcp|lan,
// quit|kill|hostquit. Exits 0 when every check held; gives up after 40 s.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "netgame_support.h"
#include "testing/seam_stand_ins.h"

namespace {

using namespace nettest;

constexpr u16 kJoinSlot = 5;

int Fail(const char* what) {
  std::fprintf(stderr, "joiner: %s\n", what);
  return 1;
}

bool Got(const Joiner& j, u16 id) {
  return !j.WithId(id).empty();
}

// Whether the Core has answered the own price with the product at that price.
bool PriceAnswered(const Joiner& j, u32 price) {
  constexpr std::size_t kPriceAt = 1 + 76;  // after the company mask
  for (const SentMessage& m : j.WithId(CoreMsgId::kProduct)) {
    if (m.fields.size() < kPriceAt + 4 || m.fields[0] != (1u << kJoinSlot)) continue;
    u32 v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | m.fields[kPriceAt + i];
    if (v == price) return true;
  }
  return false;
}

bool HeardText(const Joiner& j, const char* text) {
  for (const SentMessage& m : j.WithId(CoreMsgId::kUserMessage))
    if (UserMessageText(m.fields).find(text) != std::string::npos) return true;
  return false;
}

int Run(bool lan, const std::string& mode) {
  std::string line;
  if (!std::getline(std::cin, line)) return Fail("no port from the host");
  std::istringstream in(line);
  std::string word;
  unsigned tcpPort = 0, udpPort = 0;
  in >> word >> tcpPort >> udpPort;
  if (word != "PORT" || !tcpPort || !udpPort) return Fail("bad port line");
  SetPortSetting("VENDARIA_TCP_PORT", static_cast<u16>(tcpPort));
  SetPortSetting("VENDARIA_LAN_PORT", static_cast<u16>(udpPort));
  platform::SetNetSetting("VENDARIA_LAN_WAIT_MS", "1500");
  InstallModuleLoader();
  if (InitNetLink((lan ? NetLinkFlag::kTcp | NetLinkFlag::kIpx : NetLinkFlag::kTcp) |
                  NetLinkFlag::kClient) != kOk)
    return Fail("the transport modules cannot be set up");
  {
    Joiner j;
    if (lan) {
      char* list = nullptr;
      NetGetGameList(&list);
      if (std::string(list) != "Netzspiel Test") return Fail("the game was not announced");
      if (!j.Connect(NetLinkFlag::kIpx, "1")) return Fail("no connection to the listed game");
    } else if (!j.Connect()) {
      return Fail("no connection to the host");
    }

    enum Phase {
      kSetup,
      kStarting,
      kPlaying,
      kPriced,
      kWaitGo,
      kBatch,
      kWaitQuit,
      kDone
    } phase = kSetup;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (phase != kDone) {
      if (std::chrono::steady_clock::now() > deadline) return Fail("timed out");
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      j.Pump();
      if (j.failures && phase != kWaitQuit) {
        std::fprintf(stderr, "joiner: the link failed in phase %d after %zu messages\n",
                     static_cast<int>(phase), j.received.size());
        for (const SentMessage& m : j.received) std::fprintf(stderr, " %u", m.id);
        std::fprintf(stderr, "\n");
        return 1;
      }
      switch (phase) {
        case kSetup:
          if (j.mirror.index == kJoinSlot && Got(j, CoreMsgId::kSlots) &&
              Got(j, CoreMsgId::kDifficulty) && Got(j, CoreMsgId::kStartCash) &&
              Got(j, CoreMsgId::kWorldName) && Got(j, CoreMsgId::kMarketName)) {
            PlayerSlot table[kCompanySlots];
            std::vector<u8> slots = j.WithId(CoreMsgId::kSlots).back().fields;
            ByteReader r(slots.data(), slots.size());
            for (PlayerSlot& s : table) s.Read(r);
            if (!r.ok() || !(table[kJoinSlot].flags & PlayerSlotFlag::kActive))
              return Fail("the slots do not show the joiner");
            CopyName(table[kJoinSlot].companyName, kNameSize, "Fernkauf AG");
            j.mirror.SendSlot(table);
            j.mirror.SendVersionReport();
            j.mirror.SendStartGameReady();
            phase = kStarting;
          }
          break;
        case kStarting: {
          auto states = j.WithId(CoreMsgId::kState);
          auto dates = j.WithId(CoreMsgId::kDate);
          if (!states.empty() && states.back().fields.at(0) == 1 && dates.size() >= 3) {
            if (j.mirror.siteCount != 1 || j.mirror.money == 0)
              return Fail("the mirror does not follow the game");
            j.mirror.SendChat("Guten Tag", 1);
            phase = kPlaying;
          }
          break;
        }
        case kPlaying:
          if (HeardText(j, ": Hallo")) {
            // Another player's price and an exit request go unheeded; the own
            // price is taken.
            j.Send(ClientMsgId::kSetPrice, {0, 0, 0, 0, 0x40, 0x42, 0x0F, 0});
            j.Send(ClientMsgId::kExit, {});
            j.Send(ClientMsgId::kSetPrice, {kJoinSlot, 0, 0, 0, 77, 0, 0, 0});
            phase = kPriced;
          }
          break;
        case kPriced:
          // "Fertig" goes only once the Core has taken the price; the host
          // checks the company when it hears it.
          if (PriceAnswered(j, 77)) {
            j.mirror.SendChat("Fertig", 1);
            phase = mode == "hostquit" ? kWaitQuit : kWaitGo;
          }
          break;
        case kWaitGo:
          // A quit in the same poll as "Fertig" would take the company before
          // the host has looked at it.
          if (HeardText(j, ": Weiter")) phase = kBatch;
          break;
        case kBatch:
          if (mode == "kill") std::_Exit(0);  // as if killed: the system closes the socket
          j.Send(ClientMsgId::kQuit, {kJoinSlot, 0});
          j.link->Disconnect();
          phase = kDone;
          break;
        case kWaitQuit:
          if (j.failures) {
            if (!Got(j, CoreMsgId::kServerQuit)) return Fail("the server left without a word");
            phase = kDone;
          }
          break;
        case kDone:
          break;
      }
    }
    std::fprintf(stderr, "joiner: %s %s passed\n", lan ? "lan" : "tcp", mode.c_str());
  }
  // Closing: a module that fails to close leaves nothing to undo.
  (void)UninitNetLink();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A Core and mirrors without cards, computer players or a client.
  InstallCoreStandIns();
  if (argc < 3) return 2;
  return Run(std::string(argv[1]) == "lan", argv[2]);
}
