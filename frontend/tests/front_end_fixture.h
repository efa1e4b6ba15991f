// The front end's screen tests: the client's fixture with the front end
// registered; the intro is clicked away, so the game starts on the title
// with the main menu.
#pragma once

#include "client_fixture.h"
#include "controls/text_entry.h"
#include "frame/screen_seams.h"
#include "front_end.h"
#include "intro/intro_window.h"
#include "offices/welcome_window.h"
#include "pick/pick_window.h"
#include "screens/results_window.h"
#include "seams/front_end.h"
#include "setup/setup_window.h"
#include "shared/front_windows.h"
#include "testing/frontend_reset.h"
#include "testing/screen_stand_ins.h"
#include "testing/window_access.h"
#include "title/title_window.h"
#include "widgets/control_table.h"
#include "windows/game_menu.h"
#include "windows/modal.h"

class FrontEndTest : public ClientGameTest {
 protected:
  // A program run keeps the welcome window's "once" and the setup's lock
  // from game to game, so each test starts as a new run would.
  FrontEndTest() { ResetFrontEndForTests(); }

  void SetUp() override {
    UseFrontEnd();
    ClientGameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (TestFrontEndWindows().intro && !TestFrontEndWindows().intro->hidden())
      Click(TestFrontEndWindows().intro);
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
    RegisterFrontEndServices(nullptr);
  }

  // A press and release at a point of a window (window coordinates).
  void ClickAt(MWin* window, int x, int y) {
    u16 sx = 0, sy = 0;
    window->LocalToScreen(static_cast<u16>(window->x), static_cast<u16>(window->y), &sx, &sy);
    Event(platform::InputKind::kMouseMove, sx + x, sy + y);
    Event(platform::InputKind::kButtonDown, sx + x, sy + y);
    Event(platform::InputKind::kButtonUp, sx + x, sy + y);
    Frames(1);
  }

  // A click on the window's own control of that id (a search of the whole
  // tree may meet a control of a child with the same id first).
  void Press(MWin* window, u16 id) {
    ASSERT_NE(window, nullptr);
    Click(FindChild(window, id));
  }

  // From the main menu (once the intro or its advert is over: its end opens
  // the menu) through "Kestrane.Net" and the pick window's accept under a
  // company name.
  void ChooseOnline(const char* name) {
    const FrontEndWindowSet& w = TestFrontEndWindows();
    for (int i = 0; i < 500 && !(w.intro->hidden() && ModalWindow == w.mainMenu); ++i) {
      if (!w.intro->hidden()) Click(w.intro);
      Frames(1);
    }
    ASSERT_EQ(ModalWindow, w.mainMenu);
    ClickButton(w.mainMenu, MainMenuId::kOnline);
    ASSERT_EQ(ModalWindow, w.pick);
    Type(w.pick->companyName, name);
    ClickButton(w.pick, PickId::kAccept);
  }

  // From a running single-player game through the game menu's "Hauptmenü"
  // back to the title with the main menu.
  void QuitToTheMainMenu() {
    Key(0x1B);
    ASSERT_EQ(ModalWindow, FrameWindows().gameMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kMainMenu);
    ClickButton(FrameWindows().gameMenu, GameMenuButton::kLeaveConfirmed);
    Frames(2);
    ASSERT_FALSE(ServerActive);
    FrameWindows().results->Close();
    TestFrontEndWindows().title->ShowWithMainMenu();
    Frames(1);
    ASSERT_EQ(ModalWindow, TestFrontEndWindows().mainMenu);
  }

  // Replaces an entry's text by typing: a click, End, backspaces, the text.
  void Type(TextEntry* entry, const char* text) {
    ASSERT_NE(entry, nullptr);
    Click(entry);
    Key(0x23);
    for (int i = 0; i < 40; ++i) Key(0x08);
    for (const char* c = text; *c; ++c) Char(*c);
  }
};
