// The marketing panel: the player chooses a campaign kind (print, radio or
// television; positive or against a rival), its focus or its target, reads
// cost, upkeep and effect, and orders it; below, the player's campaigns,
// five rows at a time, each with an "Ende" button that withdraws it.
#pragma once

#include "font/font.h"
#include "window/mwin.h"

class Button;
class MemManager;
class OutputPointsDisplay;
class ProgressBar;
class ScrollBar;
class WrapText;
struct Unit;

constexpr u32 kCampaignRows = 5;
constexpr u8 kNoTarget = 8;

// One campaign of the list. It keeps the unit's id and finds the unit in
// the mirror when it draws or acts, so a unit the mirror freed is never
// touched.
class MarketerRow : public MWin {
 public:
  MarketerRow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MarketerRow() override;

  void Attach(u32 id) { unitId = id; }
  void UpdateButton();
  // The local player's campaign with the row's id, or null.
  const Unit* Shown() const;

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  Button* endButton = nullptr;
  u32 unitId = 0;  // 0 an empty row
};

class MarketingPanel : public MWin {
 public:
  MarketingPanel(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MarketingPanel() override;

  u32 KindIndex() const { return negative * 3u + medium; }
  // Under the campaign's upkeep: what its points are.
  static constexpr const char* kPointsText = "Q-Pts: Wochenleistung Ihrer Marketingleute";
  // Under it: where the campaign begins, the home region's name cut to
  // kHomeNameWidth; each line ends inside the box kTextBoxWidth wide.
  static constexpr const char* kStartText = "Beginnt in %s, dann verschieben.";
  static constexpr u16 kHomeNameWidth = 90;
  static constexpr u16 kTextBoxWidth = 232;
  // The rivals that can be attacked, by target button; the chosen target
  // moves to the first of them when it is none.
  void FillTargets();
  // The weeks text of the preparation (or of the chosen kind).
  void WeeksLabel(u32 availablePoints);
  void FillRows();
  // Refused (sound, nothing sent) without money, a marketing building,
  // free points or while a campaign is prepared.
  void CreateCampaign();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  MemManager* memory = nullptr;
  u16 focus = 0;
  u16 target = kNoTarget;
  u8 pending = 0;
  Button* closeButton = nullptr;
  Button* focusButtons[5] = {};
  Button* targetButtons[8] = {};
  u8 targetSlot[8] = {};
  OutputPointsDisplay* pointsDisplay = nullptr;
  Button* kindButtons[6] = {};
  char weeksLabel[255] = {};
  // The free share of the weekly marketing points under the capacity bar,
  // and the note in red beside it when none are free.
  char capacityLabel[48] = {};
  const char* capacityNote = nullptr;
  u16 medium = 0;
  u8 rowCount = 0;
  u8 rowOffset = 0;
  ScrollBar* scrollBar = nullptr;
  MarketerRow* rows[kCampaignRows] = {};
  ProgressBar* progressBar = nullptr;
  Button* createButton = nullptr;
  WrapText* description = nullptr;
  u16 negative = 0;
};

// The campaign kind names by kind button (medium x 2 + negative).
extern const char* const kCampaignKindNames[6];
