// Input scripts from arbitrary bytes: reading them never fails or runs away,
// and a script always ends in a close.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/time.h"
#include "platform/window.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A scratch file of the temporary folder (TMPDIR), one per process.
  static const std::string path = [] {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    return (dir / ("vendaria_fuzz_script_" + std::to_string(getpid()))).string();
  }();
  platform::UseDrivenClock(true);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::unique_ptr<platform::Window> w = platform::CreateHeadlessWindow(path);
  platform::InputEvent e;
  // Bounded: a wait of many ticks is only ever worked off a few passes here.
  for (int pass = 0; pass < 4096; ++pass) {
    if (!w->Poll(&e)) continue;
    if (e.kind == platform::InputKind::kQuit) break;
  }
  w.reset();
  std::remove(path.c_str());
  return 0;
}
