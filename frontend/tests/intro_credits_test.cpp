// The intro (animation, advert, skipping and the palette), and the credits
// with their bounded, endlessly repeating lines.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "anim/vdo_encoder.h"
#include "controls/button.h"
#include "credits/credits_reader.h"
#include "credits/credits_window.h"
#include "intro/intro_window.h"
#include "random/random.h"
#include "scratch_dir.h"
#include "window_fixture.h"

namespace {

// A data folder of the test's own, for files the built one lacks.
class OwnDataFolder : public ::testing::Test {
 protected:
  // The data folder is a setting of the whole process, so the old one is kept and given back in
  // TearDown.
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
  // A line buffer takes 59 characters and the ending zero, so 70 come out as 59 and 11. The text
  // also covers a "\r\n" ending, whose "\r" must not show, an empty line that must be kept, and a
  // last line without an end.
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
  // At the end of the file the buffer is emptied, so a caller that ignores the result does not
  // show the last line twice.
  EXPECT_FALSE(r.ReadLine(line));
  EXPECT_STREQ(line, "");
}

// The line that comes in at the bottom every 15th paint.
std::vector<std::string> Arrivals(CreditsWindow* w, int count) {
  std::vector<std::string> got;
  // The first paint of each round brings a line in, and the inner loop makes the remaining 14
  // paints of its height. A call therefore ends on a line boundary, and the next can follow on
  // directly.
  for (int i = 0; i < count; ++i) {
    CreditsWindow::Paint(w);
    got.emplace_back(w->lines[kCreditLinesShown - 1]);
    for (u32 k = 1; k < kCreditLineHeight; ++k) CreditsWindow::Paint(w);
  }
  return got;
}

TEST_F(CreditsReaderTest, TheCreditsRepeatWithOneEmptyLineWithOrWithoutAFinalLineEnd) {
  // Both files must give the same credits. Seven arrivals cover two rounds of "Eins", "Zwei" and
  // the empty line, and the start of a third.
  for (const char* file : {"Eins\nZwei", "Eins\nZwei\n"}) {
    SCOPED_TRACE(file);
    Write("base.qrg", file);
    // There is no canvas here: the lines move on without anything being drawn.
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
  // The arrival at which the file is found still brings an empty line; its first line follows
  // fifteen paints later.
  EXPECT_EQ(Arrivals(&w, 2), (std::vector<std::string>{"", "Da"}));
  w.Close();
}

class IntroDataTest : public OwnDataFolder {};

TEST_F(IntroDataTest, WithoutAnAnimationTheTitleComesAtOnce) {
  for (const char* bytes : {"", "VDO 1 not our format"}) {
    // The empty string writes nothing, so the first round has no file at all and the second one
    // that is not an animation.
    if (*bytes) Write("vlk.vdo", bytes);
    IntroWindow intro(&RootWindow, nullptr, nullptr, nullptr);
    int ended = 0;
    intro.Start([&] { ++ended; });
    // The callback has run before Start returns, so whatever it uses must be ready before the
    // call.
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(intro.hidden());
  }
}

TEST_F(IntroDataTest, TheAdvertIsOneOfTheFifteen) {
  const std::array<u8, kVdoPaletteSize> colours{};
  // A valid animation without frames, so a single paint reaches the advert.
  const std::vector<u8> empty = EncodeVdoFile(colours, kIntroWidth, kIntroHeight, {});
  Write("vlk.vdo", std::string(empty.begin(), empty.end()));
  std::set<u32> seen;
  // A window per seed makes 300 draws, the same on every run. That all fifteen numbers turn up
  // shows that the range is neither shifted nor cut short.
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
  // Works on copies, since Convert changes the palette it is called on. Two colours that differ
  // but fall on the same 16-bit value count as equal.
  Palette x, y;
  x.CopyPaletteColors(a);
  y.CopyPaletteColors(b);
  x.Convert(kPaletteDisplay);
  y.Convert(kPaletteDisplay);
  for (u32 i = 0; i < 256; ++i)
    if (x.Entry16(i) != y.Entry16(i)) return false;
  return true;
}

// Plays the built data folder's own intro and skips without it. The music hook captures nothing,
// so its counter is static and is set back for each test.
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
    // Counts the calls, so tests can tell an intro that ended twice from one that ended once.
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
  // The animation shows its own colours; the game's must be back by the time the advert is up.
  EXPECT_FALSE(SameColours(ShellPalette(), &gamePalette_));
  const u32 frames = intro_->player.frameCount();
  ASSERT_GT(frames, 18u);
  Frames(12);
  SaveFrame("intro_emblem");
  Frames(18);
  SaveFrame("intro_word");
  // 12 + 18 + (frames - 31) makes frames - 1, so the animation is still running here. The two
  // frames after it bring the advert.
  Frames(static_cast<int>(frames) - 31);
  SaveFrame("intro_logo");
  EXPECT_EQ(intro_->advertMode, 0);
  Frames(2);
  EXPECT_EQ(intro_->advertMode, 1);
  EXPECT_TRUE(SameColours(ShellPalette(), &gamePalette_));
  SaveFrame("intro_advert");
  // One short of the advert's full time, so the callback must not have run yet.
  Frames(static_cast<int>(kAdvertPaints) - 1);
  EXPECT_EQ(ended_, 0);
  Frames(2);
  EXPECT_EQ(ended_, 1);
  EXPECT_TRUE(intro_->hidden());
}

TEST_F(IntroScreenTest, AClickOrAKeySkipsAndGivesTheGamePaletteBack) {
  // Round 0 clicks and round 1 presses a key during the animation. Round 2 clicks after 80 frames,
  // when the advert is showing.
  for (int how = 0; how < 3; ++how) {
    SCOPED_TRACE(how);
    ended_ = 0;
    Start();
    Frames(how == 2 ? 80 : 5);  // the third skips the advert
    if (how == 1) {
      // A key press arrives as a key-down and a character. The first ends the intro, and the
      // second must not end it again.
      Event(platform::InputKind::kKeyDown, 0, 0, 'A');
      Event(platform::InputKind::kChar, 0, 0, 0);
    } else {
      ClickAt(400, 300);
    }
    EXPECT_EQ(ended_, 1);
    EXPECT_TRUE(intro_->hidden());
    EXPECT_TRUE(SameColours(ShellPalette(), &gamePalette_));
    EXPECT_EQ(QueryKeyboardFocus(), nullptr);
    // One more frame after the end must not run the callback a second time.
    Frames(1);
    EXPECT_EQ(ended_, 1);
  }
}

// A plain window takes the main menu's place, and the captureless hook finds it through the static
// menuTarget_.
class CreditsScreenTest : public FrontEndScreenTest {
 protected:
  void SetUp() override {
    FrontEndScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    menu_ = new MWin(&RootWindow);
    menu_->Hide(0);
    menuTarget_ = menu_;
    FrontEndFlow.openMainMenu = [] { OpenModalWindow(menuTarget_); };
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
    // The menu is open first, so the checks show that opening the credits hides it and takes over
    // as the modal window.
    OpenModalWindow(menu_);
    credits_->Open();
    EXPECT_TRUE(menu_->hidden());
    EXPECT_EQ(ModalWindow, credits_);
    // 15 * 12 + 7 = 187 paints. Lines come in at paints 1, 16 and so on up to 181, which is the
    // thirteenth.
    Frames(15 * 12 + 7);  // thirteen lines in: the first is at the top
    EXPECT_STREQ(credits_->lines[0], "VENDARIA");
    if (how == 0) {
      SaveFrame("credits");
      Click(credits_->done);
    } else {
      PressEscape();
    }
    EXPECT_TRUE(credits_->hidden());
    // Closing the window closes the credits file too, whichever way it was closed.
    EXPECT_FALSE(credits_->reader.is_open());
    EXPECT_EQ(ModalWindow, menu_);
    CloseFrontEndWindow(menu_);
  }
}

}  // namespace

// The program's own loop under the headless backend, driven by an input
// script: the intro from the first frame, frames saved by the script, and a
// click that goes straight on to the title.
struct ScriptedRun {
  // Holds what the frame and teardown hooks share. They are plain functions and reach it through
  // g_run, which has to be set for as long as the program's loop runs.
  Palette gamePalette;
  MWin* title = nullptr;
  IntroWindow* intro = nullptr;
  int ended = 0;
  bool titleShownAtEnd = false;
};
ScriptedRun* g_run = nullptr;

void ScriptedFrame() {
  ScriptedRun& run = *g_run;
  // No intro yet means the first frame. The windows are built here and not before ShellMain
  // because they use the shell's sprites, palette and canvas.
  if (!run.intro) {
    Library* library = ShellSprites()->library();
    u8* block = nullptr;
    u32 size = 0;
    // The palette is asked for once its library is registered, and the block is given back after
    // its colours have been copied out.
    if (library->RegisterBlocks("qor2.kvl", LibBlockType("PAL_")) == kOk &&
        library->RequestLibrary("DefPal", &block, &size) == kOk) {
      EXPECT_EQ(run.gamePalette.PaletteFromBlock("DefPal", block, size), kOk);
      library->ReleaseLibrary(&block);
    }
    ShellPalette()->CopyPaletteColors(&run.gamePalette);
    // Clears hooks that earlier tests may have set before the two palettes are entered.
    FrontEndFlow = {};
    FrontEndFlow.screenPalette = ShellPalette();
    FrontEndFlow.gamePalette = &run.gamePalette;
    run.title = new MWin(&RootWindow);
    run.title->canvas = ShellPrimaryCanvas();
    run.title->SetSize(800, 600);
    // One flat colour over the whole screen lets the test compare every pixel of the last frame
    // with its centre.
    run.title->backgroundMode = kBackFill;
    run.title->backgroundColor = 40;
    run.title->Hide(0);
    run.intro = new IntroWindow(&RootWindow, ShellPrimaryCanvas(), nullptr, ShellSprites());
    run.intro->Start([] {
      ++g_run->ended;
      g_run->title->Show();
    });
  }
  ShellDefaultFrame();
}

void ScriptedTeardown() {
  // Has to be read before the title is deleted; the test looks at the copy once ShellMain has
  // returned.
  g_run->titleShownAtEnd = !g_run->title->hidden();
  delete g_run->intro;
  delete g_run->title;
  g_run->intro = nullptr;
  g_run->title = nullptr;
  FrontEndFlow = {};
}

TEST(IntroHeadlessRun, FramesAreSavedAndAClickSkipsToTheTitle) {
  const std::filesystem::path data(VENDARIA_DATA_DIR);
  if (!std::filesystem::exists(data / "vlk.vdo") || !std::filesystem::exists(data / "qor2.kvl"))
    GTEST_SKIP() << "the data folder has not been built";
  const std::filesystem::path frames = std::filesystem::current_path() / "frames";
  std::filesystem::create_directories(frames);
  const std::filesystem::path scratch = MakeScratchDir("introRun");
  const std::string script = (scratch / "intro.txt").string();
  const std::string early = (frames / "run_intro_early.png").string();
  const std::string late = (frames / "run_intro_late.png").string();
  const std::string after = (frames / "run_after_click.png").string();
  // Frames of an earlier run would otherwise pass for new ones if this run saved none.
  for (const std::string& p : {early, late, after}) std::filesystem::remove(p);
  // The first frame is saved after 8 frames and the second 40 later, both within the animation.
  // The third comes right after the click in the middle of the screen.
  std::ofstream(script) << "wait 8\nsave " << early << "\nwait 40\nsave " << late
                        << "\nmove 400 300\nclick\nsave " << after << "\nwait 2\n";
  setenv("VENDARIA_INPUT_SCRIPT", script.c_str(), 1);
  const std::string saved = platform::DataFolder();
  platform::SetDataFolder(data.string());
  ScriptedRun run;
  g_run = &run;
  ShellSetGame({nullptr, &ScriptedFrame, &ScriptedTeardown});
  EXPECT_EQ(ShellMain(""), 0) << ShellFailureMessage();
  ShellSetGame({});
  // The run is a local variable, so the hooks and the pointer to it are cleared before it goes out
  // of scope.
  g_run = nullptr;
  platform::SetDataFolder(saved);
  unsetenv("VENDARIA_INPUT_SCRIPT");
  RemoveScratchDir(scratch);

  EXPECT_EQ(run.ended, 1);
  EXPECT_TRUE(run.titleShownAtEnd);
  std::vector<u8> rgba[3];
  int w = 0, h = 0;
  const std::string* paths[3] = {&early, &late, &after};
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(platform::LoadPngRgba(*paths[i], &rgba[i], &w, &h)) << *paths[i];
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
  }
  // The logo grew between the two frames; after the click the title covers
  // the screen in one colour.
  EXPECT_NE(rgba[0], rgba[1]);
  // Byte offset of pixel (400, 300) at four bytes a pixel: (300 * 800 + 400) * 4 = 961600.
  const std::size_t centre = (300 * 800 + 400) * 4;
  // ASSERT stops at the first pixel that differs, so a wrong frame gives one message and not
  // thousands.
  for (std::size_t i = 0; i < rgba[2].size(); i += 4)
    ASSERT_EQ(std::memcmp(&rgba[2][i], &rgba[2][centre], 4), 0) << "pixel " << i / 4;
}
