// Stand-ins for the screen seams in tests that build no real screens (or
// only some): in-game screens that do nothing (a staff quality is the
// Core's own where this process runs it, else 0), a front end without
// windows, and a saved-UI part whose histories are those of the saved game
// last loaded. A test derives from one to watch a call. The game never
// installs them.
#pragma once

#include "frame/screen_seams.h"

class StandInGameScreens : public GameScreenServices {
 public:
  void OnCoreMessage(u16, const u8*, u32, bool) override {}
  void BuildGameWindows(MWin*) override {}
  void DeleteGameWindows() override {}
  void ResetGameTables() override {}
  void AgeNewsTicker(bool) override {}
  bool UpdateTravelIcons() override { return false; }
  void AddNoticeLine(const char*) override {}
  void ScrollMap(i16, i16) override {}
  void SetMapMode(u8) override {}
  void SelectOffice(u8) override {}
  void SelectionChanged() override {}
  void FollowMapClick(u8, bool, u16, u16) override {}
  void MoveSelectedUnitsTo(u8) override {}
  void BlinkRegionButtons() override {}
  bool ScreensAnimate() override { return false; }
  void ShowMapArea() override {}
  void GotoOffice(u8) override {}
  u32 OpenOfficeWindow(u16) override { return 0; }
  void ShowScreenWindow(u32, bool) override {}
  void OpenGameWindow(GameWindow) override {}
  void SetResearchDays(u32) override {}
  void RefreshMainPanels() override {}
  void ShowLeftPanel(u32, MWin*) override {}
  u32 RegionStaffQuality(u8 region, u32 index) override;
};

class StandInFrontEnd : public FrontEndScreenServices {
 public:
  void StartIntro() override {}
  void StopIntro() override {}
  void ShowTitleWithMainMenu() override {}
  void HideTitle() override {}
  void OpenMainMenu() override {}
  void OpenSetupWindow() override {}
  void CloseSetupWindow() override {}
  void ResetSetupWindow() override {}
  void RefreshSetupWindow(int) override {}
  void SetSetupDifficulty(u16) override {}
  void MakeOwnNameEditable() override {}
  void CommitPickSetup() override {}
  const char* PickCompanyName() override { return ""; }
  void EnterLobbyScreen() override {}
  void OpenLobbyWarning() override {}
  void PollLobby(u8*) override {}
  void DisconnectLobby() override {}
  void PollJoinWindow() override {}
  void DeleteFrontEndWindows() override {}
};

class StandInSavedUi : public SavedUiServices {
 public:
  void CollectUiState(UiState*) override {}
  void ApplyUiState(const UiState&) override {}
  const u32* StatisticsHistory(StatHistory which, u8* index) override;
  void RewriteClientRegions(std::span<const u8>) override {}
};

// Registers one shared stand-in in each of the three screen seams.
void InstallScreenStandIns();
