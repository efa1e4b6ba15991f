// The chat entry and the message log in a running game: the ring of 20
// entries, the pause and the screen below the log, the recipients.
#include <string>

#include "client_fixture.h"
#include "controls/button.h"
#include "controls/text_entry.h"
#include "frame/game_screens.h"
#include "offices/welcome_window.h"
#include "player/player.h"
#include "sim/core_calendar.h"
#include "tables/region_table.h"
#include "testing/screen_stand_ins.h"
#include "windows/game_menu.h"
#include "windows/message_windows.h"
#include "windows/modal.h"
#include "windows/report_windows.h"

namespace {

// Runs the log and the chat entry inside a started single-player game, because they act on its
// pause state, modal window, selected region and player slots. The tests put messages straight
// into the log with AddEntry, then work the windows through their own methods, button clicks and
// keys, and check the shared globals afterwards.
class MessageWindowsTest : public ClientGameTest {
 protected:
  void SetUp() override {
    RegisterGameScreens(&screens);
    SetWelcomeShown(true);
    ClientGameTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // here before a game is started.
    if (IsSkipped()) return;
    StartSinglePlayer(1);
    log = TestReportWindows().log;
    ASSERT_NE(log, nullptr);
  }
  void TearDown() override {
    ClientGameTest::TearDown();
    InstallScreenStandIns();
  }
  // The size counts the terminating zero; the last argument is the region, with 0 for none.
  void Add(const std::string& text) { log->AddEntry(text.c_str(), text.size() + 1, 3, 0); }
  GameScreens screens;
  MessageLogWindow* log = nullptr;
};

TEST_F(MessageWindowsTest, TheRingKeepsTheLastTwentyAndPagesAroundIt) {
  Add("Nachricht 1");
  EXPECT_EQ(log->newest, 1);
  EXPECT_EQ(log->oldest, 1) << "the first message is entry 1";
  // The index is the message number modulo 20: message 20 lands on entry 0, and message 21 on
  // entry 1, over the oldest, which moves oldest on to 2.
  for (int i = 2; i <= 20; ++i) Add("Nachricht " + std::to_string(i));
  EXPECT_EQ(log->newest, 0) << "the 20th is entry 0";
  EXPECT_EQ(log->oldest, 1);
  Add("Nachricht 21");
  EXPECT_EQ(log->newest, 1);
  EXPECT_EQ(log->oldest, 2) << "the first message is dropped";
  EXPECT_STREQ(log->entries[1].text, "Nachricht 21");

  log->Open();
  EXPECT_TRUE(log->next->hidden()) << "at the newest";
  EXPECT_FALSE(log->previous->hidden());
  // Paging starts at the newest entry, 1, and wraps both ways: back to 0, back to 19, then forward
  // to 0 and 1.
  struct Step {
    u16 button;
    u8 current;
  } steps[] = {{MessageControl::kPrevious, 0},
               {MessageControl::kPrevious, 19},
               {MessageControl::kNext, 0},
               {MessageControl::kNext, 1}};
  for (const Step& s : steps) {
    ClickButton(log, s.button);
    EXPECT_EQ(log->current, s.current);
  }
  // Setting current alone does not update the buttons; ShowEntry does that for the entry now
  // chosen.
  log->current = 2;
  log->ShowEntry();
  EXPECT_TRUE(log->previous->hidden()) << "at the oldest";
  Save("message_log");
  Frames(1);
  log->Close();
}

TEST_F(MessageWindowsTest, AnEntryOfARegionOffersToGoThere) {
  const u8 region = plrPlayer.HomeOfficeRegion();
  ASSERT_NE(RegionRecord(region), nullptr);
  Add("Ohne Region");
  log->Open();
  EXPECT_TRUE(log->goTo->hidden()) << "no region, no button";
  log->Close();
  const std::string text = "Neue Filiale";
  log->AddEntry(text.c_str(), text.size() + 1, 3, region);
  log->Open();
  ASSERT_FALSE(log->goTo->hidden());
  Frames(2);
  Save("message_log_go_to");
  Frames(1);
  // Clearing the selection first means that the match below can only come from the button.
  Screens().SelectOffice(kNoneRegion);
  ClickButton(log, MessageControl::kGoTo);
  EXPECT_TRUE(log->hidden());
  EXPECT_EQ(SelectedRegion, region);
  EXPECT_EQ(CurrentScreen, Screen::kMain);
}

TEST_F(MessageWindowsTest, AnEntryHoldsAtMostTheMessageAndItsOwnSize) {
  // There is no terminating zero here, so the size passed is the only thing that bounds the text.
  const char unended[5] = {'H', 'a', 'l', 'l', 'o'};
  log->AddEntry(unended, sizeof unended, 0, 0);
  EXPECT_STREQ(log->entries[log->newest].text, "Hallo");
  // Of 1500 characters the entry keeps the first 999.
  const std::string longText(1500, 'x');
  Add(longText);
  EXPECT_EQ(std::string(log->entries[log->newest].text), longText.substr(0, 999));
}

TEST_F(MessageWindowsTest, TheLogRestoresThePauseAndTheScreenBelow) {
  // Both starting values are needed: closing must put back the earlier pause state, not simply
  // resume the game.
  for (u32 pausedBefore : {0u, 1u}) {
    CorePaused = pausedBefore;
    log->Open();
    EXPECT_EQ(CorePaused, 1u);
    log->Close();
    EXPECT_EQ(CorePaused, pausedBefore);
  }
  CorePaused = 0;

  // Over the game menu: the menu stays shown and gets the focus back.
  FrameWindows().gameMenu->Open();
  log->Open();
  EXPECT_FALSE(FrameWindows().gameMenu->hidden());
  EXPECT_EQ(ModalWindow, log);
  log->Close();
  EXPECT_EQ(ModalWindow, FrameWindows().gameMenu);
  // The menu closed while the log was over it: nothing hidden is given back.
  log->Open();
  FrameWindows().gameMenu->Close();
  log->Close();
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_EQ(log->under, nullptr);
}

TEST_F(MessageWindowsTest, TheChatEntryTogglesTheNthHumanSlot) {
  // Marking these slots active on the client makes them count as human players beside the local
  // slot 0.
  ClientPlayerSlots[2].flags = PlayerSlotFlag::kActive;
  ClientPlayerSlots[5].flags = PlayerSlotFlag::kActive;
  MessageEntryWindow* entry = TestReportWindows().entry;
  ASSERT_NE(entry, nullptr);
  Event(platform::InputKind::kKeyDown, 0, 0, 0x09);
  Event(platform::InputKind::kKeyUp, 0, 0, 0x09);
  Frames(1);
  EXPECT_FALSE(entry->hidden()) << "Tab opens the entry";
  EXPECT_EQ(ModalWindow, entry);
  Frames(3);
  Save("message_entry");
  Frames(1);
  // Slot 1 is a computer company: the icons are slots 0, 2 and 5.
  entry->ToggleRecipient(2);
  EXPECT_EQ(entry->recipients, 0xFF & ~(1 << 5));
  entry->ToggleRecipient(1);
  EXPECT_EQ(entry->recipients, 0xFF & ~(1 << 5) & ~(1 << 2));
  entry->ToggleRecipient(3);
  EXPECT_EQ(entry->recipients, 0xFF & ~(1 << 5) & ~(1 << 2)) << "no fourth human";
  Key(0x1B);
  EXPECT_TRUE(entry->hidden());
}

}  // namespace
