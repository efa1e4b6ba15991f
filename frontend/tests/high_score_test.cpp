// The local high-score list and its file, the Core's seam into it, and the
// high-score window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "frame/screen_seams.h"
#include "front_end.h"
#include "highscore/high_score_list.h"
#include "highscore/high_score_window.h"
#include "memory/debug_log.h"
#include "scratch_dir.h"
#include "services/front_end_services.h"
#include "testing/screen_stand_ins.h"
#include "window_fixture.h"

namespace {

using lobby::HighScoreEntry;

// A file that is missing or cannot be opened gives an empty vector, so a comparison with expected
// bytes fails instead of crashing.
std::vector<u8> ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SetUp makes the folder but leaves the list unopened, because some tests first put a file of
// their own there. Closing the list can save its table, so TearDown closes it before the folder is
// removed.
class HighScoreListTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeScratchDir("scores"); }
  void TearDown() override {
    list_.Close();
    RemoveScratchDir(dir_);
  }
  std::filesystem::path file() const { return dir_ / "high.lst"; }
  std::filesystem::path dir_;
  HighScoreList list_;
};

// Ten places of "Top" 1000 down to 100 in steps of 100 (three of them
// "Kai": 900, 700, 500), the rest unused.
void Fill(HighScoreList* list) {
  // The scores rise, so each insert goes in above the ones before it. Three entries are the most
  // one name may hold, so "Kai" is exactly at its limit when the cases begin.
  for (u32 s = 100; s <= 1000; s += 100) {
    const bool kai = s == 900 || s == 700 || s == 500;
    (void)list->Insert(HighScoreEntry::Make(kai ? "Kai" : "Top", s, 0, 1));
  }
}

TEST_F(HighScoreListTest, InsertRuleAndWhetherTheFileIsWritten) {
  struct Case {
    const char* what;
    const char* name;
    u32 score;
    i32 result;
    int place;    // where it lands, -1 when refused
    int dropped;  // the place of the old table that is gone, -1 none (the last)
  };
  // For "Kai" with 800, the name's 900, 700 and 500 stand at places 1, 3 and 5. The new score
  // takes place 2, above the 800 already there, and the 500 at place 5 goes. With 400 it would be
  // the lowest of four, so it is refused.
  const Case cases[] = {
      {"a tie goes above the older entry", "Ann", 1000, 1, 0, -1},
      {"a worse fourth entry of a name", "Kai", 400, 0, -1, -1},
      {"a better fourth evicts that name's lowest", "Kai", 800, 1, 2, 5},
      {"a score of 0", "Ann", 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, Open would load the table saved by the case before.
    std::filesystem::remove(file());
    HighScoreList list;
    list.Open(dir_.string());
    Fill(&list);
    const lobby::HighScoreTable before = list.entries();
    // Filling the table has written the file. It is removed again so that its presence after the
    // next Insert tells whether that one call saved.
    std::filesystem::remove(file());
    EXPECT_EQ(list.Insert(HighScoreEntry::Make(c.name, c.score, 2, 7)), c.result);
    EXPECT_EQ(std::filesystem::exists(file()), c.result == 1);
    if (c.result == 0) {
      // A refused score must leave the table as it was.
      for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(list.entry(i).score, before[i].score);
      list.Close();
      continue;
    }
    EXPECT_EQ(list.entry(c.place).Name(), c.name);
    EXPECT_EQ(list.entry(c.place).score, c.score);
    // The entry that held the place has moved one down, which for a tie means that the newer one
    // stands above the older.
    EXPECT_EQ(list.entry(c.place + 1).score, before[c.place].score);
    // Every old entry but the dropped one is still there, in order.
    std::vector<u32> expected;
    // With no evicted entry the table's last place falls off the end, which the i + 1 test skips.
    // Otherwise the evicted place is skipped and the last one stays. Either way 99 old scores
    // remain, and the new one makes 100. In the "Kai" 800 case the old places 2 to 4 move to 3 to
    // 5, and those from 6 on do not move.
    for (std::size_t i = 0; i < before.size(); ++i)
      if (static_cast<int>(i) != c.dropped && (c.dropped >= 0 || i + 1 < before.size()))
        expected.push_back(before[i].score);
    expected.insert(expected.begin() + c.place, c.score);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list.entry(i).score, expected[i]);
    int kai = 0;
    for (const HighScoreEntry& e : list.entries()) kai += e.Name() == "Kai";
    EXPECT_LE(kai, 3);
    list.Close();
  }
}

TEST_F(HighScoreListTest, AScoreBelowAFullTableIsRefusedAndTheFileUntouched) {
  list_.Open(dir_.string());
  // A hundred different names keep the limit per name out of play, and the scores 1000 down to 901
  // fill every place.
  for (u32 i = 0; i < 100; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "N%u", i);
    ASSERT_EQ(list_.Insert(HighScoreEntry::Make(name, 1000 - i, 0, 1)), 1);
  }
  const std::vector<u8> before = ReadFile(file());
  const auto stamp = std::filesystem::last_write_time(file());
  // The score is above 0, so it is the full table that refuses it and not the rule against empty
  // scores.
  EXPECT_EQ(list_.Insert(HighScoreEntry::Make("Late", 5, 0, 1)), 0);
  EXPECT_EQ(ReadFile(file()), before);
  // The time stamp catches a rewrite with the same content, which comparing the bytes cannot show.
  EXPECT_EQ(std::filesystem::last_write_time(file()), stamp);
}

TEST_F(HighScoreListTest, TheFileRoundTripsAndAMissingOneIsWrittenFresh) {
  list_.Open(dir_.string());
  ASSERT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(std::filesystem::file_size(file()), kHighScoreFileSize);
  // Opening without a file both fills the table with unused entries and writes it out, up to the
  // last place, 99.
  EXPECT_EQ(list_.entry(99).Name(), "- Unused -");
  EXPECT_EQ(list_.Insert(HighScoreEntry::Make("Nordlicht AG", 123456, 3, 12)), 1);
  list_.Close();

  // A second list reads the file afresh, so the values below come from the disk and not from the
  // first list's memory. Load returns 0 for a file it accepts.
  HighScoreList again;
  ASSERT_EQ(again.Load(dir_.string()), 0);
  EXPECT_EQ(again.entry(0).Name(), "Nordlicht AG");
  EXPECT_EQ(again.entry(0).score, 123456u);
  EXPECT_EQ(again.entry(0).difficulty, 3);
  EXPECT_EQ(again.entry(0).year, 12);
  EXPECT_EQ(again.entry(1).Name(), "- Unused -");
  again.Close();
}

// Opening for output cuts an existing file to nothing first, so bytes of a longer earlier case
// cannot remain. The stream closes with the statement.
void WriteBytes(const std::filesystem::path& p, const std::vector<u8>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Filled by the observer function, which has no access to the fixture; tests clear it before the
// step whose reports they count.
std::vector<std::string> reports;
void Collect(const char* text) {
  reports.emplace_back(text);
}

// Every table the game writes is 4000 bytes: a file of another size is
// damaged, named with its size and kept as it is.
TEST_F(HighScoreListTest, AFileOfAnotherSizeIsDamagedAndKept) {
  // Each file starts with a valid entry, as far as its size allows, so it is the size and not the
  // content that gets it refused. 3999 and 4001 lie one byte to either side of the right size, and
  // 10u << 20 is 10 * 1048576 = 10485760.
  ByteWriter w;
  lobby::WriteHighScoreEntry(w, HighScoreEntry::Make("Kurz AG", 77, 1, 3));
  const std::vector<u8> entry = w.Take();
  const struct {
    std::size_t size;
    const char* report;
  } cases[] = {{0, "holds 0 bytes"},
               {3999, "holds 3999 bytes"},
               {4001, "holds 4001 bytes"},
               {10u << 20, "holds 10485760 bytes"}};
  SetDebugObserver(&Collect);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<u8> bytes(c.size);
    std::copy_n(entry.begin(), std::min(entry.size(), c.size), bytes.begin());
    WriteBytes(file(), bytes);
    reports.clear();
    {
      HighScoreList list;
      EXPECT_EQ(list.Load(dir_.string()), -2);
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].find(file().string() + " is damaged"), std::string::npos) << reports[0];
      EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
      EXPECT_NE(reports[0].find("move it away"), std::string::npos) << reports[0];
      EXPECT_EQ(list.entry(0).Name(), "- Unused -");
      // The list still takes scores in memory after refusing the file. The checks after the block
      // show that neither this insert nor the destructor wrote them to the damaged file.
      EXPECT_EQ(list.Insert(HighScoreEntry::Make("Neu", 50, 0, 2)), 1);
    }  // its destructor's save at exit
    EXPECT_EQ(std::filesystem::file_size(file()), c.size);
    EXPECT_TRUE(ReadFile(file()) == bytes);
  }
  SetDebugObserver(nullptr);
}

// A file that cannot be read or fails the ranges is named, its table is not
// taken, and nothing the session does writes over it.
TEST_F(HighScoreListTest, ADamagedOrUnreadableFileIsReportedAndSurvivesByteForByte) {
  // A whole table whose first entries are these, the rest zeros.
  auto table = [](std::vector<u8> bytes) {
    // Cuts or pads with zeros to the full size, so that these files pass the size check and reach
    // the checks of their content.
    bytes.resize(kHighScoreFileSize);
    return bytes;
  };
  auto entry = [&](const char* name, u32 score, u16 difficulty, u16 year) {
    ByteWriter w;
    lobby::WriteHighScoreEntry(w, HighScoreEntry::Make(name, score, difficulty, year));
    return table(w.Take());
  };
  // Takes the first entry of each of two whole tables and sets them side by side, then pads the
  // result to a whole table again.
  auto join = [&](std::vector<u8> a, const std::vector<u8>& b) {
    a.resize(lobby::kHighScoreEntrySize);
    a.insert(a.end(), b.begin(), b.begin() + lobby::kHighScoreEntrySize);
    return table(a);
  };
  std::vector<u8> random(kHighScoreFileSize);
  u32 x = 12345;
  // A fixed seed makes the same bytes on every run, so a failure can be repeated.
  for (u8& b : random) b = static_cast<u8>((x = x * 1103515245u + 12345u) >> 24);
  std::vector<u8> unterminated = entry("Ann", 5, 0, 1);
  // Overwrites the whole name field, its ending zero included.
  std::memset(unterminated.data(), 'X', lobby::kHighScoreNameField);
  // The literal with the control character is split in two because a \x escape takes in every hex
  // digit that follows: "\x01B" would be the single character 0x1B. In the last case 5 stands
  // before 6, while a table has to fall from the top.
  const struct {
    const char* what;
    std::vector<u8> bytes;
    const char* report;
  } cases[] = {
      {"random bytes", random, "is damaged"},
      {"a name without its end", unterminated, "does not end"},
      {"a control character in a name",
       entry("A\x01"
             "B",
             5, 0, 1),
       "control characters"},
      {"a difficulty of 9", entry("Ann", 5, 9, 1), "difficulty"},
      {"the year 37040", entry("Ann", 5, 0, 37040), "year"},
      {"scores out of order", join(entry("Ann", 5, 0, 1), entry("Bob", 6, 0, 1)), "order"},
  };
  SetDebugObserver(&Collect);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reports.clear();
    WriteBytes(file(), c.bytes);
    {
      HighScoreList list;
      list.Open(dir_.string());
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_NE(reports[0].find(file().string()), std::string::npos) << reports[0];
      EXPECT_NE(reports[0].find(c.report), std::string::npos) << reports[0];
      EXPECT_EQ(list.entry(0).Name(), "- Unused -");
      // Insert reports success for the table in memory, whereas Save returns -1 as long as the
      // file on disk is one the list has refused, even after Clear.
      EXPECT_EQ(list.Insert(HighScoreEntry::Make("Neu", 50, 0, 2)), 1);
      list.Clear();
      EXPECT_EQ(list.Save(), -1);
    }  // and its destructor's save
    EXPECT_EQ(ReadFile(file()), c.bytes);
    // A save goes through "high.lst.new" first, so a leftover there would mean that one had been
    // started.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "high.lst.new"));
  }

  // A "high.lst" that opens but cannot be read stays where it is.
  std::filesystem::remove(file());
  // A folder under the file's name brings about the read error without touching permissions.
  std::filesystem::create_directory(file());
  reports.clear();
  list_.Open(dir_.string());
  EXPECT_EQ(list_.Insert(HighScoreEntry::Make("Neu", 50, 0, 2)), 1);
  list_.Close();
  ASSERT_FALSE(reports.empty());
  EXPECT_NE(reports[0].find("cannot be read"), std::string::npos) << reports[0];
  EXPECT_TRUE(std::filesystem::is_directory(file()));
  // The folder has to go before an ordinary file can be written under the same name.
  std::filesystem::remove(file());

  // Without read permission (root reads it anyway, so that part is moot).
  WriteBytes(file(), entry("Ann", 5, 0, 1));
  std::filesystem::permissions(file(), std::filesystem::perms::none);
  if (!std::ifstream(file()).is_open()) {
    list_.Open(dir_.string());
    (void)list_.Insert(HighScoreEntry::Make("Neu", 50, 0, 2));
    list_.Close();
    // Reading has to be allowed again before the comparison, or ReadFile would return an empty
    // vector.
    std::filesystem::permissions(file(), std::filesystem::perms::owner_read);
    EXPECT_EQ(ReadFile(file()), entry("Ann", 5, 0, 1));
  }
  std::filesystem::permissions(file(), std::filesystem::perms::owner_all);
  SetDebugObserver(nullptr);
}

TEST_F(HighScoreListTest, AFolderThatCannotBeWrittenReportsAndKeepsTheTableInMemory) {
  // A full disk: the new table's file takes no byte, and nothing is left.
  std::error_code ec;
  // Writes to /dev/full fail for want of space although it opens normally, and the link leads the
  // save's first file there. Where the link cannot be made, ec is set and this part is passed
  // over.
  std::filesystem::create_symlink("/dev/full", dir_ / "high.lst.new", ec);
  if (!ec) {
    SetDebugObserver(&Collect);
    reports.clear();
    list_.Open(dir_.string());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("cannot be written to " + file().string()), std::string::npos)
        << reports[0];
    EXPECT_FALSE(std::filesystem::exists(file()));
    // Asks for the link itself, because exists() would follow it to the device. The failed save
    // has cleaned up after itself.
    EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "high.lst.new"));
    // The same failure again, at a result and at exit, is not told again.
    std::filesystem::create_symlink("/dev/full", dir_ / "high.lst.new", ec);
    // The result speaks of the table in memory, so it is 1 although the save behind it fails.
    EXPECT_EQ(list_.Insert(HighScoreEntry::Make("Ann", 10, 0, 1)), 1);
    list_.Close();
    SetDebugObserver(nullptr);
    EXPECT_EQ(reports.size(), 1u);
  }
  // Two levels of folder are missing, so the file cannot be created. Save returns -1, and the list
  // goes on working in memory.
  const std::string missing = (dir_ / "gone" / "deeper").string();
  list_.Open(missing);
  EXPECT_EQ(list_.Save(), -1);
  EXPECT_EQ(list_.Insert(HighScoreEntry::Make("Ann", 10, 0, 1)), 1);
  EXPECT_EQ(list_.entry(0).Name(), "Ann");
  // Only so that TearDown's save lands in the scratch folder.
  (void)list_.Load(dir_.string());
}

TEST_F(HighScoreListTest, TheCoreEntersResultsThroughItsSeam) {
  LocalHighScores.Open(dir_.string());
  UseFrontEnd();
  ::HighScoreEntry core;
  // Fills the name to its last byte, so no zero ends it. The entry in the list must come out cut
  // to 31 characters instead of running on into the fields behind the name.
  std::memset(core.companyName, 'Q', sizeof core.companyName);  // as a peer might send
  core.score = 4242;
  core.difficulty = 1;
  core.year = 6;
  FrontEnd().InsertHighScore(core);
  RegisterFrontEndServices(nullptr);
  InstallScreenStandIns();
  EXPECT_EQ(LocalHighScores.entry(0).Name(), std::string(31, 'Q'));
  EXPECT_EQ(LocalHighScores.entry(0).score, 4242u);
  // Closed before the second list reads the file, which then shows that the result reached the
  // disk.
  LocalHighScores.Close();
  HighScoreList saved;
  ASSERT_EQ(saved.Load(dir_.string()), 0);
  EXPECT_EQ(saved.entry(0).score, 4242u);
}

TEST(FormatScore, ThousandsAreSeparated) {
  const std::pair<u32, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {4294967295u, "4,294,967,295"}};
  for (const auto& [value, text] : cases) {
    // The longest text, "4,294,967,295", needs 13 characters and the ending zero, so 16 are
    // enough.
    char out[16];
    FormatScore(value, out);
    EXPECT_STREQ(out, text);
  }
}

// Shows the window over the shared list, with a plain window in place of the main menu so that
// tests can see it come back. The hook for the menu captures nothing and therefore finds its
// target through the static menuTarget_.
class HighScoreWindowTest : public FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    // A skip or failure in the base's SetUp does not end this one, so it has to return by itself.
    // TearDown runs all the same, which is why the pointers start as null and the folder is
    // checked for being empty.
    if (IsSkipped() || HasFatalFailure()) return;
    dir_ = MakeScratchDir("scorewin");
    LocalHighScores.Open(dir_.string());
    menu_ = new MWin(&RootWindow);
    menu_->Hide(0);
    menuTarget_ = menu_;
    FrontEndFlow.openMainMenu = [] { OpenModalWindow(menuTarget_); };
    window_ = new HighScoreWindow(&RootWindow, canvas(), nullptr, sprites());
  }
  void TearDown() override {
    // The windows go before the base's TearDown, as they were built with the fixture's canvas and
    // sprites.
    delete window_;
    delete menu_;
    menuTarget_ = nullptr;
    LocalHighScores.Close();
    if (!dir_.empty()) RemoveScratchDir(dir_);
    FrontEndScreenTest::TearDown();
  }
  static inline MWin* menuTarget_ = nullptr;
  std::filesystem::path dir_;
  MWin* menu_ = nullptr;
  HighScoreWindow* window_ = nullptr;
};

TEST_F(HighScoreWindowTest, ShowsTheTableAndClearingResetsIt) {
  // \xF6 is one byte for the umlaut, not UTF-8. The escape ends there because "h" is not a hex
  // digit.
  const char* names[] = {"Nordlicht AG", "Kaiser & S\xF6hne", "Blaupunkt Handel", "Velora"};
  // The four names take turns with falling scores, so a name's fourth and fifth tries are its
  // lowest and are refused; the result is ignored for that reason.
  for (u32 i = 0; i < 20; ++i)
    (void)LocalHighScores.Insert(
        HighScoreEntry::Make(names[i % 4], 2500000 - 90000 * i, static_cast<u16>(i % 5), 5 + i));
  window_->Open();
  EXPECT_FALSE(window_->hidden());
  EXPECT_EQ(ModalWindow, window_);
  Frames(2);
  SaveFrame("high_scores");

  Click(window_->clear);
  Frames(1);
  for (const HighScoreEntry& e : LocalHighScores.entries()) {
    EXPECT_EQ(e.Name(), "- Unused -");
    EXPECT_EQ(e.score, 0u);
    EXPECT_EQ(e.difficulty, 0);
  }
  // The cleared table is already in the file while the window and its list are still open.
  HighScoreList onDisk;
  ASSERT_EQ(onDisk.Load(dir_.string()), 0);
  EXPECT_EQ(onDisk.entry(0).Name(), "- Unused -");
  SaveFrame("high_scores_cleared");
}

TEST_F(HighScoreWindowTest, ScrollingStaysWithinTheTable) {
  window_->Open();
  struct Step {
    u32 code, position, expected;
  };
  // Each step goes on from the offset the last one left. A page is 5 rows, and the furthest offset
  // is 100 - 15 = 85: a page down from 84 would give 89 and stops at 85, as does a release at 500.
  // The position counts for the thumb codes alone, and a sideways code changes nothing.
  const Step steps[] = {
      {SCROLL_LINE_UP, 0, 0},    {SCROLL_PAGE_DOWN, 0, 5},  {SCROLL_LINE_DOWN, 0, 6},
      {SCROLL_PAGE_UP, 0, 1},    {SCROLL_PAGE_UP, 0, 0},    {SCROLL_THUMB_MOVED, 84, 84},
      {SCROLL_PAGE_DOWN, 0, 85}, {SCROLL_LINE_DOWN, 0, 85}, {SCROLL_THUMB_RELEASED, 500, 85},
      {SCROLL_LINE_LEFT, 0, 85},
  };
  for (const Step& s : steps) {
    HighScoreWindow::OnMessage(window_, MakeMessage(MWM_SCROLL, HighScoreIds::kScroll), s.code,
                               s.position);
    EXPECT_EQ(window_->scrollOffset, s.expected) << std::hex << s.code;
    // The bar must show the limited offset and not the one asked for, or thumb and table would
    // disagree.
    EXPECT_EQ(window_->scrollBar->track->position(), s.expected);
  }
  Frames(1);  // fifteen rows from 85: the last is entry 100
  // Opening again starts at the top, whatever the offset was.
  window_->Open();
  EXPECT_EQ(window_->scrollOffset, 0u);
}

TEST_F(HighScoreWindowTest, DoneAndEscapeCloseAndReopenTheMainMenu) {
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how == 0 ? "Fertig" : "Escape");
    window_->Open();
    Frames(1);
    if (how == 0)
      Click(window_->done);
    else
      PressEscape();
    EXPECT_TRUE(window_->hidden());
    EXPECT_FALSE(menu_->hidden());
    EXPECT_EQ(ModalWindow, menu_);
    // The menu is modal now and is closed so that the second round starts as the first did.
    CloseFrontEndWindow(menu_);
  }
}

TEST_F(HighScoreWindowTest, ADifficultyOutsideTheTableIsDrawnWithoutAName) {
  // Insert takes a difficulty that loading a file refuses, so the window has to cope with a number
  // for which there is no name.
  ASSERT_EQ(LocalHighScores.Insert(HighScoreEntry::Make("Fremd", 10, 0xFFFF, 2)), 1);
  ASSERT_EQ(LocalHighScores.entry(0).difficulty, 0xFFFF);
  window_->Open();
  Frames(2);  // the sanitizer build catches a read outside the tables
  EXPECT_FALSE(window_->hidden());
}

}  // namespace
