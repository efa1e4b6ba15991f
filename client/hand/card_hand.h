// The local player's hand on the main screen: the strip of up to seven card
// icons under the map with the five resource counts above them, and the card
// screen that shows one card, offers its target lines and plays or discards
// it. Cards whose target lies on the map hand their target kind to the map
// view, which sends the play when the player clicks a fitting target.
#pragma once

#include <string>

#include "base/types.h"
#include "font/font.h"
#include "widgets/window_text.h"
#include "window/mwin.h"
#include "windows/modal.h"

class Button;
class Card;
class MemManager;
class TextLabel;
class WrapText;

// The hand slot under the pointer, kNoHoveredCard for none; the strip's
// paint names the hovered card and clears it.
constexpr u32 kNoHoveredCard = 100;
extern u32 HoveredCardSlot;

constexpr u8 kNoCardSlot = 7;
constexpr u8 kFreeCardType = 5;

class CardHandBar : public MWin {
 public:
  CardHandBar(MWin* parent, Canvas* canvas, SpriteManager* sprites);
  ~CardHandBar() override;

  // Every slot's main type again, then a repaint.
  void Refresh();
  // The resource the card costs most (the first of labor, underworld,
  // political, research, media at a tie); kFreeCardType when it costs
  // nothing; 0 for no card.
  static u8 MainResourceType(const Card* card);
  // The hand slot under a pointer at x inside the strip, or kNoCardSlot and
  // above for none (left of the first icon is none, not slot 0).
  static u32 SlotAt(i32 x);

  static void Paint(MWin* window);
  static u32 OnMouse(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  u8 mainType[7] = {};
  u8 selectedSlot = kNoCardSlot;
};

// Button and control ids of the card screen.
namespace CardControl {
constexpr u16 kFirstLine = 0;  // line buttons 0..7
constexpr u16 kPlay = 8;
constexpr u16 kDiscard = 9;
constexpr u16 kDone = 10;
constexpr u16 kClose = 10;
constexpr u16 kPrevious = 11;
constexpr u16 kNext = 12;
constexpr u16 kFirstLabel = 11;  // line labels 11..18
constexpr u16 kRules = 19;
}  // namespace CardControl

constexpr u32 kCardLines = 8;
constexpr u8 kNoLine = 8;

class CardHandWindow : public MWin {
 public:
  CardHandWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~CardHandWindow() override;

  void Show();
  void Hide();
  void FillTargets();
  void Play();
  void Discard();
  // Closes, then opens on the next slot back (-1) or forward (+1) that
  // holds a card; stays closed when the hand is empty.
  void Step(int direction);
  // How many target lines the current card has.
  u32 LineCount() const { return lineCount_; }
  // Why "Spielen" is missing; null while it shows.
  const char* PlayRefusal() const { return playRefusal_; }
  // The words under the cost's pips: what the card costs in points and how
  // many of them the company holds ("Kosten: 6 Punkte, 4 davon vorhanden"),
  // and where they stand in the screen.
  std::string CostCaption() const;
  ScreenPoint CostCaptionPlace() const;

  static void Paint(MWin* window);
  static void DrawCost(CardHandWindow* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  const Card* card = nullptr;
  u8 selectedLine = kNoLine;
  u8 lineValues[kCardLines];
  Button* play = nullptr;
  Button* discard = nullptr;
  Button* done = nullptr;
  Button* close = nullptr;
  Button* previous = nullptr;
  Button* next = nullptr;
  Button* lineButtons[kCardLines] = {};
  TextLabel* lineLabels[kCardLines] = {};
  WrapText* rules = nullptr;
  // The modal screen the card screen opened over, given back when it closes.
  MWin* under = nullptr;

 protected:
  void Forget(MWin* gone) override;

 private:
  u32 lineCount_ = 0;
  // Why "Spielen" is missing, written where it stands; null while it shows.
  const char* playRefusal_ = nullptr;
  SinglePlayerPause pause_;
};

// The strip on the main screen and the card screen on the root window.
void BuildCardWindows(MWin* mainScreen);
void DeleteCardWindows();
// After a Core message for the local player: the strip and the open card
// screen follow the hand, the resource counts and the player slots.
void CardWindowsOnCoreMessage(u16 id, bool active);
