/*
 * Checks that debug lines land in debug.err in the player's folder, are cut to their buffers, and
 * leave no empty file on a full disk. The two file tests point VENDARIA_PLAYER_DIR at a scratch
 * folder, write through the log functions and look at the folder afterwards. The last test takes
 * the text from an observer instead of the file.
 */
#include "memory/debug_log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/path.h"
#include "scratch_dir.h"
#include "testing/engine_reset.h"

namespace fs = std::filesystem;

namespace {

// A disk with no room (here the full device under the log's name) leaves no
// empty log behind.
TEST(DebugLog, ALogTheDiskHasNoRoomForIsNotLeftEmpty) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  fs::path dir = MakeScratchDir("debug_full");
  setenv("VENDARIA_PLAYER_DIR", dir.string().c_str(), 1);
  fs::create_symlink("/dev/full", dir / "debug.err");
  AppendDebugLog("a line that finds no room");
  // symlink_status looks at the link itself, so this asks whether the name is gone from the
  // folder, not whether its target exists.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "debug.err")));
  unsetenv("VENDARIA_PLAYER_DIR");
  RemoveScratchDir(dir);
}

TEST(DebugLog, AssertAndRunMarkAppendLinesInThePlayersFolder) {
  fs::path dir = MakeScratchDir("debug_log");
  fs::path data = MakeScratchDir("debug_data");
  platform::SetDataFolder(data.string());
  setenv("VENDARIA_PLAYER_DIR", dir.string().c_str(), 1);

  _AssertMsg("shell.cpp", 12);
  _RunMark("core.cpp", 7);
  std::string long_name(100, 'x');
  // The 21 characters before the name plus its 100 already pass the buffer, so the cut falls
  // inside the name.
  _AssertMsg(long_name.c_str(), 1);
  std::ifstream in(dir / "debug.err");
  std::string a, b, c;
  std::getline(in, a);
  std::getline(in, b);
  std::getline(in, c);
  EXPECT_EQ(a, "ASSERT ERROR in file shell.cpp at line 12.");
  EXPECT_EQ(b, "Run mark in file core.cpp at line 7.");
  EXPECT_EQ(c.size(), 79u);  // cut to its 80-byte buffer
  in.close();
  EXPECT_FALSE(fs::exists(data / "debug.err")) << "the data folder may be read only";

  DeleteDebugLog();
  EXPECT_FALSE(fs::exists(dir / "debug.err"));
  DeleteDebugLog();  // nothing to delete is fine

  unsetenv("VENDARIA_PLAYER_DIR");
  platform::SetDataFolder("");
  RemoveScratchDir(dir);
  RemoveScratchDir(data);
}

TEST(DebugLog, FormattedTextIsCutToTheBuffer) {
  ResetEngineForTests();
  std::string seen;
  static std::string* sink = &seen;
  SetDebugObserver([](const char* text) { *sink = text; });
  std::string word(200, 'w');
  DebugError(FormatDebugText("Unknown command line parameter: %s", word.c_str()));
  // The text is collected in a local, so the observer is removed before that goes; the last call
  // then runs with none set.
  SetDebugObserver(nullptr);
  EXPECT_EQ(seen.size(), kDebugTextSize - 1);
  EXPECT_EQ(seen.rfind("Unknown command line parameter: ww", 0), 0u);
  RawDebugMessage("discarded without an observer");
}

}  // namespace
