// The client's windows on the game's shell: modal screens, the game menu's
// pause, the results table, the progress bar, the error dialog and the key
// routing.
#include <cstring>
#include <string>
#include <vector>

#include "client_fixture.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "label_contrast.h"
#include "link/dispatch.h"
#include "messages/core_messages.h"
#include "screens/main_screen.h"
#include "screens/results_window.h"
#include "seams/client.h"
#include "sim/core_calendar.h"
#include "sim/core_step.h"
#include "testing/screen_stand_ins.h"
#include "widgets/progress_bar.h"
#include "widgets/window_text.h"
#include "window/keys.h"
#include "windows/dialogs.h"
#include "windows/game_menu.h"
#include "windows/modal.h"

namespace {

struct ScrollRecorder : StandInGameScreens, StandInFrontEnd {
  int scrolls = 0;
  int titleShown = 0;
  std::vector<std::string> notices;
  void ScrollMap(i16, i16) override { ++scrolls; }
  void AddNoticeLine(const char* text) override { notices.emplace_back(text); }
  void ShowTitleWithMainMenu() override { ++titleShown; }
};

class ScreensTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreenServices(&screens);
    RegisterFrontEndScreenServices(&screens);
    ClientGameTest::SetUp();
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  ScrollRecorder screens;
};

TEST_F(ScreensTest, OpeningAndClosingAModalWindowOnlyActsOnAChange) {
  MWin* quit = FrameWindows().quit;
  OpenModalWindow(quit);
  ASSERT_EQ(ModalWindow, quit);
  ModalWindow = nullptr;
  OpenModalWindow(quit);  // already shown
  EXPECT_EQ(ModalWindow, nullptr);
  ModalWindow = quit;
  CloseModalWindow(quit);
  EXPECT_EQ(ModalWindow, nullptr);
  ModalWindow = quit;
  CloseModalWindow(quit);  // already hidden
  EXPECT_EQ(ModalWindow, quit);
  ModalWindow = nullptr;
}

TEST_F(ScreensTest, TheGameMenuKeepsAPauseThatWasThereBefore) {
  StartSinglePlayer(1);
  Char(' ');
  ASSERT_EQ(CorePaused, 1u);
  Key(0x1B);
  EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
  Key(0x1B);
  EXPECT_EQ(CorePaused, 1u) << "closing the menu ended the player's pause";
  // Outside single player the menu leaves the Core alone and cannot save:
  // it closes and says so.
  Char(' ');
  GameMode = GameModeKind::kHost;
  FrameWindows().gameMenu->Open();
  EXPECT_EQ(CorePaused, 0u);
  ClickButton(FrameWindows().gameMenu, GameMenuButton::kSave);
  EXPECT_TRUE(FrameWindows().gameMenu->hidden());
  EXPECT_EQ(ModalWindow, nullptr);
  ASSERT_FALSE(screens.notices.empty());
  EXPECT_EQ(screens.notices.back(), kNoNetworkSaveText);
  GameMode = GameModeKind::kSinglePlayer;
}

TEST_F(ScreensTest, KeysGoToTheModalWindowTheHotkeysOrTheFocus) {
  StartSinglePlayer(1);
  Key(0x25);  // left
  EXPECT_EQ(screens.scrolls, 1);
  CurrentScreen = Screen::kOffice;
  Key(0x25);
  EXPECT_EQ(screens.scrolls, 1) << "the arrows scroll only the main screen's map";
  CurrentScreen = Screen::kMain;
  // Space pauses and still reaches the window with the focus.
  int heard = 0;
  MWin listener(FrameWindows().mainScreen);
  listener.callback = [](void* w, u32 message, WinParam p1, WinParam) -> u32 {
    if (MessageType(message) == MWM_CHAR && (p1 & 0xFFFF) == ' ')
      ++*static_cast<int*>(static_cast<MWin*>(w)->hotSpot.userData);
    return 1;
  };
  listener.hotSpot.userData = &heard;
  listener.SetKeyboardFocus();
  Char(' ');
  EXPECT_EQ(CorePaused, 1u);
  EXPECT_EQ(heard, 1);
  MWin::ClearKeyboardFocus();
}

TEST_F(ScreensTest, TheResultsTablePlacesItsRowsAndSharesFromTheBlock) {
  for (u32 s = 0; s < kCompanySlots; ++s) ResultsBlock[s] = PlayerResults{};
  const char* names[5] = {"Kesselwerk Nord und Umgebung Gesellschaft", "B", "C", "D", "E"};
  for (u32 s = 0; s < 5; ++s) {
    CopyName(ResultsBlock[s].companyName, sizeof ResultsBlock[s].companyName, names[s]);
    ResultsBlock[s].offices = static_cast<u8>(s + 1);
    ResultsBlock[s].colour = static_cast<u8>(4 - s);
  }
  ResultsWindow* w = FrameWindows().results;
  w->Fill(ResultKind::kWon, 0);
  ASSERT_EQ(w->rowCount, 5);
  const i16 rows[5] = {150, 210, 270, 330, 390};
  for (u32 r = 0; r < 5; ++r) {
    EXPECT_EQ(w->Cell(0, r)->y, rows[r]);
    EXPECT_EQ(w->Cell(4, r)->target, 0u) << "all scores 0 give 0 per cent";
    EXPECT_EQ(w->Cell(1, r)->fullScale, 5u);
    // The silver-white and yellow bars are full or past half: a dark label;
    // on the others, or on the grey of a short bar, the light one.
    const u8 colour = ResultsBlock[w->rowSlot[r]].colour;
    const bool light = colour == 0 || colour == 2;
    EXPECT_EQ(w->Cell(1, r)->DarkLabel(), light) << int{colour};
  }
  EXPECT_TRUE(w->Cell(0, 5)->hidden());
  const char* cut = ResultsBlock[0].companyName;
  EXPECT_STREQ(cut + std::strlen(cut) - 3, "...");
  Font font(ShellSprites());
  font.ActivateFont(&Font1Def, 1);
  EXPECT_LE(font.QueryStringWidth(cut, static_cast<u16>(std::strlen(cut))),
            ResultsWindow::kNameWidth);
  w->Open();
  Frames(2);
  Save("results_five_rows");
  // The screen has the keyboard focus, so Escape closes it as its button does.
  Key(0x1B);
  EXPECT_TRUE(w->hidden());
  EXPECT_EQ(screens.titleShown, 1);
}

// A rival's debt comes in the block and shows as debt; its bar stays empty.
TEST_F(ScreensTest, TheResultsTableShowsARivalsDebt) {
  for (u32 s = 0; s < kCompanySlots; ++s) ResultsBlock[s] = PlayerResults{};
  const i32 cash[4] = {500000, -31234, -400, 0};
  const char* shown[4] = {"$ 50 M", "$ -3 M", "$ -0.1 M", "$ 0 M"};
  for (u32 s = 0; s < 4; ++s) {
    CopyName(ResultsBlock[s].companyName, sizeof ResultsBlock[s].companyName, "Firma");
    ResultsBlock[s].cash = cash[s];
  }
  plrPlayer.money = 500000;
  ResultsWindow* w = FrameWindows().results;
  w->Fill(ResultKind::kLost, 0);
  ASSERT_EQ(w->rowCount, 4);
  for (u32 r = 0; r < 4; ++r) {
    SCOPED_TRACE("cash " + std::to_string(cash[r]));
    EXPECT_EQ(w->rowSlot[r], r);
    EXPECT_STREQ(w->Cell(0, r)->label(), shown[r]);
    EXPECT_EQ(w->Cell(0, r)->target, cash[r] > 0 ? static_cast<u32>(cash[r]) : 0u);
  }
}

// Labels that cross the edge of a bar's fill read on both sides of it: on
// the light bars (silver, yellow) as on the dark ones, and in a cell of
// debt, which shows as debt.
TEST_F(ScreensTest, ResultsLabelsReadWhereTheyCrossTheFillsEdge) {
  for (u32 s = 0; s < kCompanySlots; ++s) ResultsBlock[s] = PlayerResults{};
  const u8 colours[4] = {0, 2, 1, 3};
  // Cash, income and units sold between a third and a half of the largest,
  // so that the centred label starts over the fill and ends beside it.
  for (u32 s = 0; s < 5; ++s) {
    CopyName(ResultsBlock[s].companyName, sizeof ResultsBlock[s].companyName, "Firma");
    ResultsBlock[s].colour = s < 4 ? colours[s] : 4;
    ResultsBlock[s].cash = s == 4 ? 2000000 : 900000 - 40000 * static_cast<i32>(s);
    ResultsBlock[s].grossIncome = s == 4 ? 25000000 : 10900000;
    ResultsBlock[s].unitsSold = s == 4 ? 2000000 : 910403;
    ResultsBlock[s].yearlyScore = s == 4 ? 62 : 38;
  }
  plrPlayer.money = static_cast<u32>(-131300);
  ResultsBlock[0].cash = 0;  // the block's debt
  ResultsWindow* w = FrameWindows().results;
  w->Fill(ResultKind::kLost, 0);
  EXPECT_STREQ(w->Cell(0, 0)->label(), "$ -13 M");
  w->Open();
  Frames(2);
  Save("results_labels_on_bar_edges");
  Canvas* display = DisplayCanvas();
  for (u32 r = 0; r < 4; ++r)
    for (u32 c : {0u, 2u, 4u, 5u}) {
      ProgressBar* bar = w->Cell(c, r);
      const ScreenPoint o = ScreenOrigin(bar);
      const char* text = bar->label();
      Font font(ShellSprites());
      font.ActivateFont(&Font2Def, 1);
      i16 dx = static_cast<i16>((bar->width - TextWidth(font, text)) / 2);
      if (dx < 0) dx = 0;
      // The bar's top row lies above its label.
      const double worst = WorstLabelContrast(
          display, &Font2Def, static_cast<i16>(o.x + dx), static_cast<i16>(o.y + 4), text,
          [&](i16 x, i16) { return reinterpret_cast<const u16*>(display->Row(o.y))[x]; });
      // 3:1 in the palette; the display's 16 bits round it a little.
      EXPECT_GE(worst, 2.9) << "row " << r << " column " << c << " \"" << text << "\"";
    }
  w->Close();
  plrPlayer.money = 0;
}

// A bar lower than its label (the office's construction bar) still shows
// the whole label, the rows past the bar included.
TEST_F(ScreensTest, ALabelTallerThanItsBarIsDrawnWhole) {
  ProgressBar bar(&RootWindow, DisplayCanvas(), ShellSprites(), &Font2Def);
  bar.SetPosition(300, 300);
  bar.SetSize(180, 10);
  const char* text = "R\xFCste auf zu Werkstatt";
  bar.SetLabel(text);
  bar.SetTarget(30);
  bar.Finish();
  Frames(1);
  Font font(ShellSprites());
  font.ActivateFont(&Font2Def, 1);
  const i16 dx = static_cast<i16>((bar.width - TextWidth(font, text)) / 2);
  Canvas* display = DisplayCanvas();
  const double worst = WorstLabelContrast(
      display, &Font2Def, static_cast<i16>(300 + dx), 304, text, [&](i16 x, i16 y) {
        const bool inBar = y >= 300 && y < 310;
        return reinterpret_cast<const u16*>(display->Row(inBar ? 300 : y))[inBar ? x : 290];
      });
  EXPECT_GE(worst, 2.9);
}

TEST_F(ScreensTest, AProgressBarGrowsWithTheClockNotWithFrames) {
  ProgressBar bar(&RootWindow, DisplayCanvas(), ShellSprites(), &Font2Def);
  bar.SetSize(80, 16);
  bar.SetLabel("halb");
  bar.SetDoneLabel("fertig");
  bar.SetTarget(50);
  ShellRunFrame();
  ShellRunFrame();
  ShellRunFrame();
  const u32 first = bar.current;
  EXPECT_LE(first, 2u);
  for (int i = 0; i < 20; ++i) ShellRunFrame();  // frames without time
  EXPECT_EQ(bar.current, first);
  Frames(18);  // a second
  EXPECT_GE(bar.current, first + 16) << first;
  EXPECT_LE(bar.current, 50u);
  bar.SetRange(0);
  EXPECT_STREQ(bar.current < bar.fullScale ? bar.label() : bar.doneLabel(), "fertig");
}

TEST_F(ScreensTest, TheErrorDialogsButtonAndEscapeBothReturnToTheMenu) {
  for (bool escape : {false, true}) {
    ShutdownKind = 0;
    ShutdownRequest = 0;
    FrameWindows().error->Open(ErrorKind::kServerGone);
    EXPECT_EQ(ModalWindow, FrameWindows().error);
    Frames(1);
    if (!escape) Save("error_dialog");
    if (escape)
      Key(0x1B);
    else
      ClickButton(FrameWindows().error, 1);
    Frames(1);
    EXPECT_EQ(ShutdownKind, 1u);
    EXPECT_EQ(ShutdownRequest, 0u) << "the frame carried the request out";
    EXPECT_TRUE(FrameWindows().error->hidden());
    EXPECT_EQ(ModalWindow, nullptr);
  }
  EXPECT_EQ(screens.titleShown, 2) << "no lobby: back to the title and main menu";
}

TEST_F(ScreensTest, AVictoryIsNotTurnedIntoARemovalByALaterMessage) {
  StartSinglePlayer(1);
  std::vector<u8> victory(2 + kPlayerResultsSize * kCompanySlots, 0);
  UICoreMessageHandler(&RootWindow, u32{CoreMsgId::kVictory} << 16,
                       reinterpret_cast<WinParam>(victory.data()), victory.size());
  EXPECT_EQ(FrameWindows().results->kind, ResultKind::kWon);
  std::vector<u8> removal(2 + kPlayerResultsSize * kCompanySlots + 1, 0);
  removal.back() = 1;
  ShutdownKind = 3;
  UICoreMessageHandler(&RootWindow, u32{CoreMsgId::kPlayerRemoved} << 16,
                       reinterpret_cast<WinParam>(removal.data()), removal.size());
  EXPECT_EQ(ShutdownKind, 3u);
}

}  // namespace
