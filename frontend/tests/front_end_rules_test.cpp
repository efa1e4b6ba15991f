// The front end's rules without windows: "prefs.ini" round trips, the
// colour picker's cells, the setup window's slot cycle and funding text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "front_end.h"
#include "memory/debug_log.h"
#include "pick/pick_window.h"
#include "pick/prefs.h"
#include "scratch_dir.h"
#include "seams/front_end.h"
#include "setup/setup_window.h"
#include "shared/front_windows.h"
#include "testing/frontend_reset.h"
#include "world/player_slot.h"

namespace {

// Gives every test its own scratch folder, named as the player's folder through
// VENDARIA_PLAYER_DIR. The preferences are globals shared by the whole process, so TearDown puts
// the defaults back as well as removing the folder.
class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("prefs");
    setenv("VENDARIA_PLAYER_DIR", dir_.c_str(), 1);
    ResetFrontEndForTests();
  }
  void TearDown() override {
    unsetenv("VENDARIA_PLAYER_DIR");
    RemoveScratchDir(dir_);
    SetDefaultPrefs();
  }
  void WriteFile(const std::vector<char>& bytes) {
    // The temporary stream is closed at the end of the statement, so the bytes are on disk before
    // the test reads them.
    std::ofstream(dir_ / "prefs.ini", std::ios::binary).write(bytes.data(), bytes.size());
  }
  // The preferences a new player starts with.
  static void ExpectDefaults() {
    EXPECT_STREQ(PrefsCompanyName, "A.C.M.E.Inc.");
    EXPECT_STREQ(PrefsCeoName, "Orrin Quill");
    EXPECT_EQ(PrefsSpecialisation, 0u);
    EXPECT_EQ(PrefsColour, 0u);
    EXPECT_EQ(MusicEnabled, 1u);
  }
  std::filesystem::path dir_;
};

TEST_F(PrefsTest, AMissingFileGivesTheDefaults) {
  std::snprintf(PrefsCompanyName, sizeof PrefsCompanyName, "%s", "Alt");
  PrefsColour = 4;
  MusicEnabled = 0;
  // The three values changed above must be gone afterwards: a failed read restores the defaults
  // rather than leaving what was in memory.
  EXPECT_FALSE(ReadPrefs());
  ExpectDefaults();
}

TEST_F(PrefsTest, SavedPrefsReadBackFieldByField) {
  std::snprintf(PrefsCompanyName, sizeof PrefsCompanyName, "%s", "Kesselwerk Nord");
  std::snprintf(PrefsCeoName, sizeof PrefsCeoName, "%s", "Mara Olsen");
  PrefsSpecialisation = 2;
  PrefsColour = 6;
  MusicEnabled = 0;
  ASSERT_TRUE(SavePrefs());
  EXPECT_EQ(std::filesystem::file_size(dir_ / "prefs.ini"), kPrefsFileSize);
  // Wipes the globals, so the values checked below can come from the file alone.
  SetDefaultPrefs();
  ASSERT_TRUE(ReadPrefs());
  EXPECT_STREQ(PrefsCompanyName, "Kesselwerk Nord");
  EXPECT_STREQ(PrefsCeoName, "Mara Olsen");
  EXPECT_EQ(PrefsSpecialisation, 2u);
  EXPECT_EQ(PrefsColour, 6u);
  EXPECT_EQ(MusicEnabled, 0u);
}

TEST_F(PrefsTest, AShortFileLeavesTheFieldsItDoesNotReach) {
  // 150 bytes hold the whole company name (0 to 99) but just half of the CEO's name (100 to 199).
  // A field that is cut counts as not reached, so the default name stays although the file has
  // zeros there, and so does the colour at 204.
  std::vector<char> bytes(150, 0);
  std::memcpy(bytes.data(), "Kurz GmbH", 9);
  WriteFile(bytes);
  PrefsColour = 3;
  ASSERT_TRUE(ReadPrefs());
  EXPECT_STREQ(PrefsCompanyName, "Kurz GmbH");
  EXPECT_STREQ(PrefsCeoName, "Orrin Quill");
  EXPECT_EQ(PrefsColour, 3u);
}

// The debug observer is a plain function with no test object behind it, so the reports go into a
// global that is cleared before use.
std::vector<std::string> prefsReports;
void CollectPrefsReport(const char* text) {
  prefsReports.emplace_back(text);
}

// A file no game wrote is refused whole: the defaults, and the player is told.
TEST_F(PrefsTest, AFieldOutOfRangeRefusesTheFileAndKeepsTheDefaults) {
  // A file that passes every check: names at 0 and 100, then specialisation, colour and music flag
  // at 200, 204 and 208, low byte first. The zero fill ends both names.
  auto valid = [] {
    std::vector<char> bytes(kPrefsFileSize, 0);
    std::memcpy(bytes.data(), "Gut AG", 6);
    std::memcpy(bytes.data() + 100, "Ida", 3);
    bytes[200] = 1;
    bytes[204] = 3;
    bytes[208] = 1;
    return bytes;
  };
  std::vector<char> random(kPrefsFileSize);
  // A fixed seed gives the same "random" bytes on every run. The unsigned product wraps, and the
  // top byte of each step is used.
  u32 x = 99;
  for (char& b : random) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  // Apart from the random one, each case spoils a single field of the valid file, so a refusal can
  // be put down to that field.
  std::vector<char> cases[6] = {random, valid(), valid(), valid(), valid(), valid()};
  std::memset(cases[1].data(), 'A', 100);  // a name without its end
  cases[2][102] = 0x07;                    // a control character in the CEO's name
  cases[3][200] = 7;                       // specialisation
  cases[4][204] = static_cast<char>(200);  // colour
  cases[5][208] = 2;                       // music flag
  SetDebugObserver(&CollectPrefsReport);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    WriteFile(cases[i]);
    // Values other than the defaults, so that ExpectDefaults would notice a refusal that left the
    // old ones standing.
    std::snprintf(PrefsCompanyName, sizeof PrefsCompanyName, "%s", "Alt");
    PrefsColour = 5;
    prefsReports.clear();
    EXPECT_FALSE(ReadPrefs());
    ExpectDefaults();
    ASSERT_EQ(prefsReports.size(), 1u);
    EXPECT_NE(prefsReports[0].find((dir_).string()), std::string::npos) << prefsReports[0];
    EXPECT_NE(prefsReports[0].find("damaged"), std::string::npos) << prefsReports[0];
  }
  SetDebugObserver(nullptr);
  // The same file without a spoilt field is accepted, so the refusals above were due to the one
  // change in each.
  WriteFile(valid());
  ASSERT_TRUE(ReadPrefs());
  EXPECT_STREQ(PrefsCompanyName, "Gut AG");
  EXPECT_EQ(PrefsSpecialisation, 1u);
  EXPECT_EQ(PrefsColour, 3u);
}

TEST_F(PrefsTest, AFolderThatCannotBeUsedIsNamedWhenSaving) {
  // An ordinary file takes the folder's place, so nothing can be created beneath it. Its size is
  // still 1 at the end, which shows that saving did not write over it.
  const std::filesystem::path notAFolder = dir_ / "plain";
  std::ofstream(notAFolder).put('x');
  setenv("VENDARIA_PLAYER_DIR", notAFolder.c_str(), 1);
  SetDebugObserver(&CollectPrefsReport);
  prefsReports.clear();
  EXPECT_FALSE(SavePrefs());
  SetDebugObserver(nullptr);
  ASSERT_EQ(prefsReports.size(), 1u);
  EXPECT_NE(prefsReports[0].find(notAFolder.string()), std::string::npos) << prefsReports[0];
  EXPECT_EQ(std::filesystem::file_size(notAFolder), 1u);
}

// The switches and preferences a test changes are back as a fresh process
// has them after the front end's reset, the music switch with them.
TEST(FrontEndState, WhatATestLeavesIsGoneAfterTheReset) {
  // Earlier tests in the same process may have left changes, so the state is first brought to a
  // known start.
  ResetFrontEndForTests();
  SetupChangesAllowed = 0;
  SoundEffectsEnabled = 0;
  std::snprintf(PrefsCeoName, sizeof PrefsCeoName, "%s", "Alt");
  PrefsSpecialisation = 2;
  PrefsColour = 6;
  MusicEnabled = 0;
  ResetFrontEndForTests();
  EXPECT_TRUE(FrontEndRun == FrontEndRunState{});
  EXPECT_TRUE(PlayerPreferences == PlayerPrefs{});
  EXPECT_EQ(MusicEnabled, 1u);
}

TEST(ColourPickerTest, CellsGiveColumnTimesTwoPlusRow) {
  struct Case {
    int x, y;
    // Worked example: (52, 30) lies in column 2, row 1, which gives 2 * 2 + 1 = 5. A point beyond
    // the cells, such as (300, 300), is held to the last column and row: 3 * 2 + 1 = 7.
    u32 colour;
  } cases[] = {{0, 0, 0}, {0, 30, 1}, {52, 30, 5}, {30, 5, 2}, {91, 47, 7}, {300, 300, 7}};
  for (const Case& c : cases)
    EXPECT_EQ(ColourPicker::ColourAt(c.x, c.y), c.colour) << c.x << "," << c.y;
}

// Single player alternates computer and closed; a network host goes
// computer, closed, open, computer; an active human becomes a computer.
TEST(SetupRulesTest, SlotTypesCycleBySortOfGame) {
  using namespace PlayerSlotFlag;
  for (bool single : {true, false}) {
    u8 flags = kComputer;
    std::vector<u8> seen;
    // The result is assigned back to flags, so each call goes on from the slot type before it.
    // Four calls are enough to see either cycle come round; the 0 in the network cycle is the open
    // slot.
    for (int i = 0; i < 4; ++i) seen.push_back(flags = SetupWindow::NextSlotFlags(flags, single));
    if (single)
      EXPECT_EQ(seen, (std::vector<u8>{kClosed, kComputer, kClosed, kComputer}));
    else
      EXPECT_EQ(seen, (std::vector<u8>{kClosed, 0, kComputer, kClosed}));
  }
  EXPECT_EQ(SetupWindow::NextSlotFlags(kActive, false), kActive | kComputer);
}

TEST(SetupRulesTest, FundingTextIsReadWithSaturation) {
  // Commas are passed over wherever they stand, so "12,5" reads as 125, whereas a leading minus
  // gives 0. 4294967295 is the largest u32, and a longer number stops there instead of wrapping.
  struct Case {
    const char* text;
    u32 dollars;
  } cases[] = {{"", 0},
               {"5000000", 5000000},
               {"007", 7},
               {"-250", 0},
               {"4294967295", 4294967295u},
               {"99999999999999", 4294967295u},
               {"5,000,000", 5000000},
               {"12,5", 125}};
  for (const Case& c : cases) EXPECT_EQ(SetupWindow::ParseFunding(c.text), c.dollars) << c.text;
}

}  // namespace
