// The company pick window: specialisation, CEO and company names and the
// company colour. Accepting stores the choices in "prefs.ini" and starts the
// flow of GameMode: the local Core (single player, host), the join window
// (network client) or the online lobby.
#pragma once

#include <memory>

#include "font/font.h"
#include "window/mwin.h"

class BitmapPainter;
class Button;
class MemManager;
class TextEntry;
class WrapText;

// The eight company colours as faces of "Buttons20": index = column x 2 +
// row, four columns 26 pixels apart, two rows 28 apart.
class ColourPicker : public MWin {
 public:
  ColourPicker(MWin* parent, SpriteManager* sprites);

  // 0..7 for a point inside the picker (window coordinates).
  static u32 ColourAt(i32 x, i32 y);
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
};

namespace PickId {
constexpr u16 kAccept = 0;
constexpr u16 kCancel = 1;
constexpr u16 kCeoName = 2;
constexpr u16 kCompanyName = 3;
constexpr u16 kColours = 5;
constexpr u16 kDescription = 11;
}  // namespace PickId

class PickWindow : public MWin {
 public:
  PickWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~PickWindow() override;

  // Reads "prefs.ini" into the globals and the window's controls.
  void LoadPrefs();
  void Open();
  // The names into the preferences, the local slot's name and specialisation,
  // then the slot, the colour and the version report to the Core.
  void CommitSetup();
  // The company name as typed.
  const char* CompanyName() const;

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* buttons[2] = {};
  TextEntry* ceoName = nullptr;
  TextEntry* companyName = nullptr;
  WrapText* descriptions[3] = {};
  ColourPicker* colours = nullptr;

 private:
  void ShowSpecialisation();
  void CopyNames();
  void Accept();

  std::unique_ptr<BitmapPainter> picture_;
};
