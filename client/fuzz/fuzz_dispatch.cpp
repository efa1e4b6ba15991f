// Arbitrary Core messages through the client's receiving function and
// dispatcher, as a hostile host could send them to a joined client, with the
// real in-game screens registered as the game registers them: the region,
// office, unit, sales and news tables, the reports and the hand.
// Input: messages, each a u16 length and that many bytes (the id and the
// fields); a length of 0xFFFF stands for the link failing there. The in-game windows are built when
// a state message asks for them, drawn once, and deleted with the game's tables after each input.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/client_state.h"
#include "frame/game_link.h"
#include "fuzz_shell.h"
#include "link/dispatch.h"
#include "seams/client.h"
#include "testing/seam_stand_ins.h"

constexpr std::size_t kLinkLost = 0xFFFF;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  StartFuzzShell("fuzz_dispatch");
  std::size_t at = 0;
  while (at + 2 <= size) {
    std::size_t n = data[at] | data[at + 1] << 8;
    at += 2;
    if (n == kLinkLost) {
      // The link fails: what follows never arrives.
      UIMessageCallback(0, nullptr, 1, 0);
      break;
    }
    if (n > size - at) n = size - at;
    std::vector<u8> message(data + at, data + at + n);
    UIMessageCallback(0, message.data(), 0, static_cast<u32>(message.size()));
    at += n;
  }
  // One frame draws whatever the messages built.
  if (CurrentScreen == Screen::kMain) RunShellFrames(1, true);
  EndFuzzGame();
  return 0;
}
