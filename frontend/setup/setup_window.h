// The pre-game window of every game: the eight player slots, difficulty,
// starting funds, world and market, chat and "Fertig". It never changes the
// setup itself: every choice is a request to the Core through plrPlayer, and
// the window shows what the Core sends back. Its layout follows GameMode
// (0 single player, 1 host, 2 joined).
#pragma once

#include <memory>
#include <string>

#include "font/font.h"
#include "seams/front_end.h"
#include "window/mwin.h"

class BitmapPainter;
class Button;
class ListBox;
class MemManager;
class ScrollBar;
class TextEntry;
class TextLabel;

// A joined slot's name until its player has named the company, and how the
// start's wait names it.
extern const char kConnectingText[];
extern const char kStillConnectingText[];

namespace SetupId {
constexpr u16 kReady = 0;
constexpr u16 kCancel = 1;
constexpr u16 kFirstSlotButton = 5;  // + row 1..7
constexpr u16 kFirstNameEntry = 62;  // + row 0..7
constexpr u16 kFirstDifficulty = 202;
constexpr u16 kDifficultyLabel = 250;
constexpr u16 kFundingLabel = 302;
constexpr u16 kMarketLabel = 205;
constexpr u16 kWorldLabel = 201;
constexpr u16 kFunding = 301;
constexpr u16 kWorldList = 201;
constexpr u16 kWorldScroll = 203;
constexpr u16 kMarketList = 202;
constexpr u16 kMarketScroll = 204;
constexpr u16 kChat = 401;
}  // namespace SetupId

class SetupWindow : public MWin {
 public:
  SetupWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~SetupWindow() override;

  void FillWorldAndMarketLists();
  // Refills the world and market lists with the Core's rows, common entries
  // bright and the others dim, the chosen entries selected.
  void ShowLists(const SetupListView& worldRows, const SetupListView& marketRows);
  // Opens the window for GameMode; nothing while it is shown.
  void Open();
  void Refresh();
  // The own name entry editable (never in an online game) or read only.
  void SetOwnNameEditable(int on);
  // Changes allowed again, the own name editable, the window closed.
  void Reset();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  // The funding text read as dollars: digits only, saturating, 0 when empty.
  static u32 ParseFunding(const char* text);
  // The row's flags after a click on its slot-type button.
  static u8 NextSlotFlags(u8 flags, bool singlePlayer);
  // "Start wartet auf: ..." naming every other active human slot that is not
  // ready (a silent one with the seconds it has left, when known: above 0);
  // empty when none.
  static std::string StartWaitsFor(u16 own, const u32 (&secondsLeft)[8]);
  // That line in the ticker the window shows, when someone is waited for.
  void TellWhomTheStartWaitsFor();

  Font font;
  Button* slotButtons[8] = {};  // rows 1..7
  TextLabel* controllers[8] = {};
  TextEntry* names[8] = {};
  Button* ready = nullptr;
  Button* cancel = nullptr;
  Button* difficulties[5] = {};
  TextLabel* difficultyLabel = nullptr;
  TextLabel* fundingLabel = nullptr;
  TextLabel* marketLabel = nullptr;
  TextLabel* worldLabel = nullptr;
  TextEntry* funding = nullptr;
  ListBox* worlds = nullptr;
  ListBox* markets = nullptr;
  ScrollBar* worldScroll = nullptr;
  ScrollBar* marketScroll = nullptr;
  TextEntry* chat = nullptr;
  u32 firstRefreshPending = 0;

 private:
  void ChooseWorld();
  void ChooseMarket();
  void Layout();
  // The own player waits: a change of whom the start waits for is told.
  void FollowTheWait();
  // The host's funding entry shows what the Core took.
  void ShowTakenFunding();

  std::string toldWait_;  // whom the last line named, without the seconds

  std::unique_ptr<BitmapPainter> picture_;
};
