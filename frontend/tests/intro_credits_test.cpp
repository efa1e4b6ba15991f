// The intro (animation, advert, skipping and the palette), and the credits
// with their bounded, endlessly repeating lines.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "anim/vdo_encoder.h"
#include "controls/button.h"
#include "credits/credits_reader.h"
#include "credits/credits_window.h"
#include "front_end_fixture.h"
#include "intro/intro_window.h"
#include "random/random.h"
#include "scratch_dir.h"

namespace {

// A data folder of the test's own, for files the built one lacks.
class OwnDataFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = platform::DataFolder();
    dir_ = MakeScratchDir("feData");
    platform::SetDataFolder(dir_.string());
  }
  void TearDown() override {
    platform::SetDataFolder(saved_);
    RemoveScratchDir(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::filesystem::path dir_;
  std::string saved_;
};

using CreditsReaderTest = OwnDataFolder;

TEST_F(CreditsReaderTest, LinesAreBoundedAndLongOnesContinue) {
  const std::string longLine(70, 'L');
  Write("base.qrg", "Eins\r\n\n" + longLine + "\nZwei");
  CreditsReader r;
  ASSERT_TRUE(r.Open());
  const std::vector<std::string> expected = {"Eins", "", std::string(59, 'L'), std::string(11, 'L'),
                                             "Zwei"};
  char line[kCreditLineSize];
  for (const std::string& e : expected) {
    ASSERT_TRUE(r.ReadLine(line));
    EXPECT_EQ(line, e);
  }
  EXPECT_FALSE(r.ReadLine(line));
  EXPECT_STREQ(line, "");
}

// The line that comes in at the bottom every 15th paint.
std::vector<std::string> Arrivals(CreditsWindow* w, int count) {
  std::vector<std::string> got;
  for (int i = 0; i < count; ++i) {
    CreditsWindow::Paint(w);
    got.emplace_back(w->lines[kCreditLinesShown - 1]);
    for (u32 k = 1; k < kCreditLineHeight; ++k) CreditsWindow::Paint(w);
  }
  return got;
}

TEST_F(CreditsReaderTest, TheCreditsRepeatWithOneEmptyLineWithOrWithoutAFinalLineEnd) {
  for (const char* file : {"Eins\nZwei", "Eins\nZwei\n"}) {
    SCOPED_TRACE(file);
    Write("base.qrg", file);
    CreditsWindow w(&RootWindow, nullptr, nullptr, nullptr);
    w.Open();
    EXPECT_EQ(Arrivals(&w, 7),
              (std::vector<std::string>{"Eins", "Zwei", "", "Eins", "Zwei", "", "Eins"}));
    w.Close();
  }
}

TEST_F(CreditsReaderTest, AMissingFileIsTriedAgainEveryFifteenthPaint) {
  CreditsWindow w(&RootWindow, nullptr, nullptr, nullptr);
  w.Open();
  EXPECT_EQ(Arrivals(&w, 2), (std::vector<std::string>{"", ""}));
  Write("base.qrg", "Da\n");
  EXPECT_EQ(Arrivals(&w, 2), (std::vector<std::string>{"", "Da"}));
  w.Close();
}

class IntroDataTest : public OwnDataFolder {};

TEST_F(IntroDataTest, WithoutAnAnimationTheTitleComesAtOnce) {
  for (const char* bytes : {"", "VDO 1 not our format"}) {
    if (*bytes) Write("vlk.vdo", bytes);
    IntroWindow intro(&RootWindow, nullptr, nullptr, nullptr);
    int ended = 0;
    intro.Start([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(intro.hidden());
  }
}

TEST_F(IntroDataTest, TheAdvertIsOneOfTheFifteen) {
  const std::array<u8, kVdoPaletteSize> colours{};
  const std::vector<u8> empty = EncodeVdoFile(colours, kIntroWidth, kIntroHeight, {});
  Write("vlk.vdo", std::string(empty.begin(), empty.end()));
  std::set<u32> seen;
  for (u32 seed = 0; seed < 300; ++seed) {
    SharedRandom().Seed(seed);
    IntroWindow intro(&RootWindow, nullptr, nullptr, nullptr);
    intro.Start({});
    IntroWindow::Paint(&intro);  // no frames: the advert follows at once
    ASSERT_EQ(intro.advertMode, 1);
    ASSERT_GE(intro.advertNumber, 1u);
    ASSERT_LE(intro.advertNumber, kAdvertCount);
    seen.insert(intro.advertNumber);
  }
  EXPECT_EQ(seen.size(), kAdvertCount);
}

// Compared as the display shows them (the screen palette is kept in the
// display's 16-bit format once drawn with).
bool SameColours(const Palette* a, const Palette* b) {
  Palette x, y;
  x.CopyPaletteColors(a);
  y.CopyPaletteColors(b);
  x.Convert(kPaletteDisplay);
  y.Convert(kPaletteDisplay);
  for (u32 i = 0; i < 256; ++i)
    if (x.Entry16(i) != y.Entry16(i)) return false;
  return true;
}

class IntroScreenTest : public FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (!std::filesystem::exists(std::filesystem::path(VENDARIA_DATA_DIR) / "vlk.vdo"))
      GTEST_SKIP() << "the data folder has no intro";
    FrontEndFlow.playTitleMusic = [] { ++titleMusic_; };
    titleMusic_ = 0;
    intro_ = new IntroWindow(&RootWindow, canvas(), nullptr, sprites());
  }
  void TearDown() override {
    delete intro_;
    FrontEndScreenTest::TearDown();
  }
  void Start() {
    intro_->Start([this] { ++ended_; });
  }
  static inline int titleMusic_ = 0;
  IntroWindow* intro_ = nullptr;
  int ended_ = 0;
};

TEST_F(IntroScreenTest, PlaysTheAnimationThenAnAdvertThenEnds) {
  Start();
  EXPECT_EQ(titleMusic_, 1);
  EXPECT_FALSE(intro_->hidden());
  EXPECT_FALSE(SameColours(ShellPalette(), &gamePalette_));
  const u32 frames = intro_->player.frameCount();
  ASSERT_GT(frames, 18u);
  Frames(12);
  SaveFrame("intro_emblem");
  Frames(18);
  SaveFrame("intro_word");
  Frames(static_cast<int>(frames) - 31);
  SaveFrame("intro_logo");
  EXPECT_EQ(intro_->advertMode, 0);
  Frames(2);
  EXPECT_EQ(intro_->advertMode, 1);
  EXPECT_TRUE(SameColours(ShellPalette(), &gamePalette_));
  SaveFrame("intro_advert");
  Frames(static_cast<int>(kAdvertPaints) - 1);
  EXPECT_EQ(ended_, 0);
  Frames(2);
  EXPECT_EQ(ended_, 1);
  EXPECT_TRUE(intro_->hidden());
}

TEST_F(IntroScreenTest, AClickOrAKeySkipsAndGivesTheGamePaletteBack) {
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    ended_ = 0;
    Start();
    Frames(how == 2 ? 80 : 5);  // the third skips the advert
    if (how == 1) {
      Event(platform::InputKind::kKeyDown, 0, 0, 'A');
      Event(platform::InputKind::kChar, 0, 0, 0);
    } else {
      ClickAt(400, 300);
    }
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(intro_->hidden());
    EXPECT_TRUE(SameColours(ShellPalette(), &gamePalette_));
    EXPECT_EQ(QueryKeyboardFocus(), nullptr);
    Frames(1);
    EXPECT_EQ(ended_, 1);
  }
}

class CreditsScreenTest : public FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    menu_ = new MWin(&RootWindow);
    menu_->Hide(0);
    menuTarget_ = menu_;
    FrontEndFlow.openMainMenu = [] { FrontEndFlow.openModal(menuTarget_); };
    credits_ = new CreditsWindow(&RootWindow, canvas(), nullptr, sprites());
  }
  void TearDown() override {
    delete credits_;
    delete menu_;
    FrontEndScreenTest::TearDown();
  }
  static inline MWin* menuTarget_ = nullptr;
  MWin* menu_ = nullptr;
  CreditsWindow* credits_ = nullptr;
};

TEST_F(CreditsScreenTest, ScrollsTheCreditsAndDoneOrEscapeGoBackToTheMenu) {
  for (int how = 0; how < 2; ++how) {
    SCOPED_TRACE(how == 0 ? "Fertig" : "Escape");
    FrontEndFlow.openModal(menu_);
    credits_->Open();
    EXPECT_TRUE(menu_->hidden());
    EXPECT_EQ(CurrentModalWindow(), credits_);
    Frames(15 * 12 + 7);  // thirteen lines in: the first is at the top
    EXPECT_STREQ(credits_->lines[0], "VENDARIA");
    if (how == 0) {
      SaveFrame("credits");
      Click(credits_->done);
    } else {
      PressEscape();
    }
    EXPECT_TRUE(credits_->hidden());
    EXPECT_FALSE(credits_->reader.is_open());
    EXPECT_EQ(CurrentModalWindow(), menu_);
    FrontEndFlow.closeModal(menu_);
  }
}

}  // namespace
