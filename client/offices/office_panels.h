// The four panels of the office window, all showing the office of the
// selected region: its building slots and costs, its morale, the next level
// of the selected building with its build button, and the staff of the
// selected building with the slider that hires and fires them.
#pragma once

#include <string>

#include "font/font.h"
#include "window/mwin.h"

class Button;
class MemManager;
class OfficeWindow;
class ProgressBar;
class ScrollBar;
class TextLabel;
class WrapText;
struct OfficeRecord;

// The local player's copy of the office in the selected region, or null.
OfficeRecord* SelectedOffice();
// The next level of a building slot, or 0 when the slot is at its last one.
u32 NextBuildingLevel(const OfficeRecord& office, u32 slot);
// The weekly output the office's factory would have as the building `entry`
// with every place filled, from its output now; 0 when it makes nothing yet.
u32 UpgradedFactoryOutput(const OfficeRecord& office, u32 region, u32 entry);

class OfficeInfoPanel : public MWin {
 public:
  OfficeInfoPanel(OfficeWindow* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~OfficeInfoPanel() override;

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  // The building slot whose picture covers the panel point, or -1.
  int SlotAt(i32 x, i32 y) const;

  OfficeWindow* office;
  Font font;
  MWin* sitePage = nullptr;
};

class OfficeStatusLine : public MWin {
 public:
  OfficeStatusLine(OfficeWindow* parent, Canvas* canvas, SpriteManager* sprites);
  static void Paint(MWin* window);

  Font font;
};

namespace UpgradeControl {
constexpr u16 kBuild = 4;
}

class UpgradePanel : public MWin {
 public:
  UpgradePanel(OfficeWindow* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~UpgradePanel() override;

  void Refresh();
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  // Why the selected building has no "Ausbau" while another goes up; null
  // when it has one or is the one going up.
  const char* BlockedNote() const;

  static constexpr const char* kOneAtATime = "Nur ein Bau zugleich: Ausbau danach.";
  static constexpr i16 kNoteY = 82;

  OfficeWindow* office;
  Font font;
  Button* build = nullptr;
  ProgressBar* bar = nullptr;
  u32 idle = 1;
};

namespace StaffControl {
constexpr u16 kSlider = 0;
}

// The text of a sales office of that level: whom it makes the product
// known to, and what the next level adds.
std::string SalesOfficeText(u32 level);

class StaffPanel : public MWin {
 public:
  StaffPanel(OfficeWindow* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~StaffPanel() override;

  void SelectKind();
  void Refresh();
  void HideHint();
  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);
  // The line under the slider that explains its red part (the staff whose
  // output is in use); null when there is none or the hint stands there.
  const char* RedPartNote() const;

  static constexpr const char* kRedPart = "Rot: im Einsatz, nicht k\xFCndbar";
  static constexpr i16 kNoteY = 95;

  OfficeWindow* office;
  Font font;
  ScrollBar* slider = nullptr;
  TextLabel* hint[2] = {};
  WrapText* emptySlot = nullptr;
  // What a built sales office does, and what its next level adds.
  WrapText* about = nullptr;
  u32 staffCount = 0;
  u8 staffKind = 0;

 private:
  void SetSliderRange(u32 capacity);
};
