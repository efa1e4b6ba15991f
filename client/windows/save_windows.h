// The save window (in game, from the game menu) and the load window (from
// the main menu): the seven slots in a list, the chosen slot's name, money
// and year, and for saving a name entry proposing "<company>, Jahr <year>".
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

class BitmapPainter;
class ListBox;
class MemManager;
class TextEntry;

namespace SaveWindowControl {
constexpr u16 kConfirm = 0;  // "Laden" or "Speichern"
constexpr u16 kCancel = 1;
constexpr u16 kSlots = 10;
constexpr u16 kName = 20;
}  // namespace SaveWindowControl

// The load window's "Spiel: <name>" line, the name whole as far as the info
// box holds it (the proposed "<company>, Jahr <n>" fits); the font must be
// active.
constexpr u16 kGameLineWidth = 157;
void GameLine(Font& font, const char* name, char* out, std::size_t size);
// The money the save window shows: the main screen's cash display, else the
// mirror's.
u32 SaveWindowMoney();
// "Geld: ..." of a slot's money (CashUnit, signed) in dollars.
void MoneyText(u32 money, char* out, std::size_t size);

class SaveLoadWindow : public MWin {
 public:
  SaveLoadWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites,
                 bool saving);
  ~SaveLoadWindow() override;

  // The slot chosen in the list, 1..7, or 0.
  u32 SelectedSlot() const;

  Font font;
  ListBox* slots = nullptr;
  TextEntry* name = nullptr;
  MWin* previousHolder = nullptr;
  // The last failure, shown until the window closes.
  std::string failure;
  // The window's short line for it, when more than the window's word.
  std::string failureLine;

 protected:
  void FillSlots();
  void RememberHolder();
  void RestoreHolder();
  void Forget(MWin* gone) override {
    if (previousHolder == gone) previousHolder = nullptr;
  }

 private:
  std::unique_ptr<BitmapPainter> picture_;
};

class LoadGameWindow : public SaveLoadWindow {
 public:
  // `gone` is told when the window is deleted, also with its parent.
  LoadGameWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites,
                 void (*gone)(const MWin*));
  ~LoadGameWindow() override;

  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

 private:
  void (*gone_)(const MWin*);
};

class SaveGameWindow : public SaveLoadWindow {
 public:
  SaveGameWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);

  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

 private:
  SinglePlayerPause pause_;
};
