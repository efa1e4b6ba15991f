// The real in-game screens behind the frame's seams: the map view and its
// panels, the office window, the report windows, the news ticker and the
// travel icons, and the tables behind the saved game's client part. Each
// screen family adds its overrides here as one-line forwards into its own
// files; the front end derives from this class for its in-game windows and
// registers it beside its own front-end seam.
#pragma once

#include "frame/screen_seams.h"

class GameScreens : public GameScreenServices, public SavedUiServices {
 public:
  // The world: region, office, unit and news tables, travel icons; then the
  // company windows that show them.
  void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) override;
  void ResetGameTables() override;
  void AgeNewsTicker(bool ageLines) override;
  bool UpdateTravelIcons() override;
  void AddNoticeLine(const char* text) override;
  void SelectOffice(u8 region) override;
  void SelectionChanged() override;
  void FollowMapClick(u8 region, bool selectionChanged, u16 markerKind, u16 markerOwner) override;
  void MoveSelectedUnitsTo(u8 region) override;
  void BlinkRegionButtons() override;
  bool ScreensAnimate() override;
  void ShowMapArea() override;
  void GotoOffice(u8 region) override;
  u32 OpenOfficeWindow(u16 screen) override;
  u32 RegionStaffQuality(u8 region, u32 index) override;
  // The main screen's map area, left panels and the company windows.
  void BuildGameWindows(MWin* mainScreen) override;
  void DeleteGameWindows() override;
  void ScrollMap(i16 dx, i16 dy) override;
  void SetMapMode(u8 mode) override;
  // Screen 3 is the research panel, screen 4 the office window.
  void ShowScreenWindow(u32 screen, bool show) override;
  void RefreshMainPanels() override;
  void SetResearchDays(u32 days) override;
  void ShowLeftPanel(u32 panel, MWin* host) override;
  // Reports, messages, help and saving.
  void OpenGameWindow(GameWindow which) override;
  // The saved game's client part from and into the tables above.
  void CollectUiState(UiState* state) override;
  void ApplyUiState(const UiState& state) override;
  const u32* StatisticsHistory(StatHistory which, u8* index) override;
  void RewriteClientRegions(std::span<const u8> table) override;
};

// Installs the screens (not owned) as the in-game and the saved-UI seam;
// null removes both.
void RegisterGameScreens(GameScreens* screens);
