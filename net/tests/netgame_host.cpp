// The host of the two-process network game test: runs a Core with its own
// client on slot 0, prints "PORT <tcp> <udp>" for the joiner, and checks
// what the joined player does. Arguments: tcp|lan, quit|kill|hostquit.
// Exits 0 when every check held, 1 otherwise; gives up after 40 s.
#include <cstdio>
#include <string>

#include "netgame_support.h"
#include "server/core_links.h"
#include "server/link_poll.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"

namespace {

using namespace nettest;

constexpr u16 kJoinSlot = 5;

// Searches all texts logged since Run cleared the messages, so a text once heard stays heard. Each
// phase therefore has to wait for words that did not occur earlier.
bool HostHeard(const std::string& text) {
  for (const SentMessage& m : MessagesWithId(CoreMsgId::kUserMessage, 0))
    if (UserMessageText(m.fields).find(text) != std::string::npos) return true;
  return false;
}

// Lists the texts heard so far to show how far the game got, and returns 1 so that Run can return
// it directly.
int Fail(const char* what) {
  std::fprintf(stderr, "host: %s\n", what);
  for (const SentMessage& m : MessagesWithId(CoreMsgId::kUserMessage, 0))
    std::fprintf(stderr, "host: heard \"%s\"\n", UserMessageText(m.fields).c_str());
  return 1;
}

int Run(bool lan, const std::string& mode) {
  u16 tcpPort = FreeTcpPort();
  u16 udpPort = FreeUdpPort();
  // Every announcement stays on this machine.
  SetPortSetting("VENDARIA_LAN_PORT", udpPort);
  platform::SetNetSetting("VENDARIA_LAN_BROADCAST", "127.0.0.1");
  // Keeps the LAN game's TCP listener on this machine as well.
  platform::SetNetSetting("VENDARIA_LAN_LISTEN", "127.0.0.1");
  NetGameHost host(tcpPort, lan ? NetLinkFlag::kTcp | NetLinkFlag::kIpx : NetLinkFlag::kTcp);
  if (!host.loaded()) return Fail("no transport module");
  NetSetGameName("Netzspiel Test");
  // Leaves out messages from the setup, which HostHeard would otherwise find.
  SentMessages().clear();
  HostStep(55);  // accepting begins
  std::printf("PORT %u %u\n", tcpPort, udpPort);
  // Output to a pipe is buffered; without the flush the joiner could wait for the port line until
  // this process ends.
  std::fflush(stdout);

  // The phases run strictly in this order, and each pass of the loop makes at most one change.
  enum Phase { kJoining, kReady, kRunning, kHeld, kEnding, kDone } phase = kJoining;
  u32 hostPrice = 0;
  u16 startDays = 0;
  // One deadline for the whole run, not one per phase.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  while (phase != kDone) {
    if (std::chrono::steady_clock::now() > deadline) return Fail("timed out");
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (phase == kHeld) {
      // Only the request handling runs while the joiner's batch arrives.
      CorePollLinks(CoreReceiveScratch());
    } else {
      HostStep(phase == kRunning || phase == kEnding ? 500 : 55);
    }
    switch (phase) {
      case kJoining:
        if (PlayerSlots[kJoinSlot].flags & 0x02) {
          if (std::string(PlayerSlots[kJoinSlot].companyName) != "Fernkauf AG")
            return Fail("the joiner's slot was not taken over");
          host.game->Send(ClientMsgId::kStartGameReady, {0, 0});
          phase = kReady;
        }
        break;
      case kReady:
        if (CoreState == kCoreStateRunning) {
          if (!Companies[kJoinSlot]) return Fail("no company for the joiner");
          // Taken in the first pass that sees the Core running, as the base for the two-week
          // check: a start at day 3 needs day 17 or later.
          startDays = GameCalendar.dayCounter;
          phase = kRunning;
        }
        break;
      case kRunning:
        if (HostHeard("Guten Tag")) {
          if (GameCalendar.dayCounter < startDays + 14) return Fail("no weeks went by");
          // Remembered before the joiner is told to go on, so that kHeld can prove its batch left
          // this price alone.
          hostPrice = Companies[0]->product.price;
          // The first byte has the bit of the joiner's slot, 1 << 5 = 32. The 6 counts the five
          // letters of "Hallo" and the closing 0; "Weiter" below has 7 for the same reason.
          host.game->Send(ClientMsgId::kUserMessage, {static_cast<u8>(1 << kJoinSlot), 0, 6, 0, 0,
                                                      0, 'H', 'a', 'l', 'l', 'o', 0});
          phase = kHeld;
        }
        break;
      case kHeld:
        // Tested on every pass, before the text, so a Core that stops during the batch is reported
        // as such and not as a timeout.
        if (!ServerActive) return Fail("a peer's exit request ended the Core");
        if (HostHeard("Fertig")) {
          if (Companies[0]->product.price != hostPrice)
            return Fail("the joiner changed the host's price");
          // The company is tested for null first, as it may have gone since kReady.
          if (!Companies[kJoinSlot] || Companies[kJoinSlot]->product.price != 77)
            return Fail("the joiner's own price did not arrive");
          if (mode == "hostquit")
            host.game->Send(ClientMsgId::kQuit, {0, 0});
          else  // the joiner ends only after this check
            host.game->Send(ClientMsgId::kUserMessage, {static_cast<u8>(1 << kJoinSlot), 0, 7, 0, 0,
                                                        0, 'W', 'e', 'i', 't', 'e', 'r', 0});
          phase = kEnding;
        }
        break;
      case kEnding:
        // Each mode has its own ending. A mode other than the three matches no branch and runs
        // into the deadline.
        if (mode == "hostquit") {
          if (!ServerActive) phase = kDone;
        } else if (mode == "quit" && HostHeard("has left the game")) {
          // Leaving and failing must exclude each other, so each mode also checks that the other
          // text was not heard.
          if (HostHeard("connection has failed")) return Fail("a quit counted as a failure");
          phase = kDone;
        } else if (mode == "kill" && HostHeard("connection has failed")) {
          if (HostHeard("has left the game")) return Fail("a killed joiner counted as leaving");
          phase = kDone;
        }
        // The Core must still run and the joiner's link must be gone. In hostquit the Core has
        // stopped on purpose, so the check is left out.
        if (phase == kDone && mode != "hostquit" && (!ServerActive || CoreLinks[kJoinSlot]))
          return Fail("the host did not play on alone");
        break;
      case kDone:
        break;
    }
  }
  std::fprintf(stderr, "host: %s %s passed\n", lan ? "lan" : "tcp", mode.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A Core and mirrors without cards, computer players or a client.
  InstallCoreStandIns();
  // Missing arguments give 2, which tells a wrong call from a failed check.
  if (argc < 3) return 2;
  return Run(std::string(argv[1]) == "lan", argv[2]);
}
