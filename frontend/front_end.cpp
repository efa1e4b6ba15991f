#include "front_end.h"

#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "credits/credits_window.h"
#include "frame/client_state.h"
#include "frame/game_screens.h"
#include "frame/screen_switch.h"
#include "highscore/high_score_list.h"
#include "highscore/high_score_window.h"
#include "intro/intro_window.h"
#include "join/join_window.h"
#include "options/options_window.h"
#include "palette/palette.h"
#include "pick/pick_window.h"
#include "platform/player_folder.h"
#include "seams/front_end.h"
#include "services/front_end_services.h"
#include "setup/setup_window.h"
#include "shared/front_windows.h"
#include "shell/shell.h"
#include "title/title_window.h"
#include "windows/modal.h"

namespace {

// The front end answers its own calls and passes every other one to the
// services registered before it (the in-game screens), so both can be
// installed whatever lands first.
class FrontEndScreens : public GameScreens {
 public:
  ScreenServices* next = nullptr;

  void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) override {
    if (next) next->OnCoreMessage(id, fields, size, active);
  }
  void ResetGameTables() override {
    if (next) next->ResetGameTables();
  }
  void AgeNewsTicker(bool ageLines) override {
    if (next) next->AgeNewsTicker(ageLines);
  }
  void UpdateTravelIcons() override {
    if (next) next->UpdateTravelIcons();
  }
  void AddNoticeLine(const char* text) override {
    if (next) next->AddNoticeLine(text);
  }
  void ScrollMap(i16 dx, i16 dy) override {
    if (next) next->ScrollMap(dx, dy);
  }
  void SetMapMode(u8 mode) override {
    if (next) next->SetMapMode(mode);
  }
  void SelectOffice(u8 region) override {
    if (next) next->SelectOffice(region);
  }
  void GotoOffice(u8 region) override {
    if (next) next->GotoOffice(region);
  }
  u32 OpenOfficeWindow(u16 screen) override { return next ? next->OpenOfficeWindow(screen) : 0; }
  void ShowScreenWindow(u32 screen, bool show) override {
    if (next) next->ShowScreenWindow(screen, show);
  }
  void SetResearchDays(u32 days) override {
    if (next) next->SetResearchDays(days);
  }
  void RefreshMainPanels() override {
    if (next) next->RefreshMainPanels();
  }
  void SaveUiState(ByteWriter& w) override {
    if (next) next->SaveUiState(w);
  }
  void StopIntro() override {
    if (FrontEndWindows.intro) FrontEndWindows.intro->Stop();
  }
  void EnterLobbyScreen() override {
    if (next) next->EnterLobbyScreen();
  }
  void OpenLobbyWarning() override {
    if (next) next->OpenLobbyWarning();
  }
  void PollLobby(u8* scratch) override {
    if (next) next->PollLobby(scratch);
  }
  void DisconnectLobby() override {
    if (next) next->DisconnectLobby();
  }

  void StartIntro() override {
    BuildFrontEnd();
    // Ended or skipped, the intro leads to the title with the main menu.
    FrontEndWindows.intro->Start([] { Screens().ShowTitleWithMainMenu(); });
  }
  void ShowTitleWithMainMenu() override {
    if (FrontEndWindows.title) FrontEndWindows.title->ShowWithMainMenu();
  }
  void HideTitle() override {
    if (FrontEndWindows.title) FrontEndWindows.title->HideBackdrop();
  }
  void OpenMainMenu() override { OpenModalWindow(FrontEndWindows.mainMenu); }
  void OpenSetupWindow() override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->Open();
  }
  void CloseSetupWindow() override { CloseFrontEndWindow(FrontEndWindows.setup); }
  void ResetSetupWindow() override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->Reset();
  }
  void RefreshSetupWindow(int) override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->Refresh();
  }
  void SetSetupDifficulty(u16 difficulty) override {
    if (!FrontEndWindows.setup) return;
    for (u16 i = 0; i < 5; ++i)
      if (Button* b = FrontEndWindows.setup->difficulties[i]) b->SetDown(i == difficulty ? 1 : 0);
  }
  void MakeOwnNameEditable() override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->SetOwnNameEditable(1);
  }
  void CommitPickSetup() override {
    if (FrontEndWindows.pick) FrontEndWindows.pick->CommitSetup();
  }
  const char* PickCompanyName() override {
    return FrontEndWindows.pick ? FrontEndWindows.pick->CompanyName() : "";
  }
  void PollJoinWindow() override {
    if (FrontEndWindows.join && FrontEndWindows.join->polling)
      FrontEndWindows.join->UpdateServerList();
  }
  void DeleteFrontEndWindows() override { DeleteFrontEnd(); }

  void BuildGameWindows(MWin* mainScreen) override {
    if (next) next->BuildGameWindows(mainScreen);
    DeleteOptions();
    FrontEndWindows.options =
        new OptionsWindow(&RootWindow, DisplayCanvas(), GameMemory, GameSprites);
    FrontEndWindows.options->SetZOrder(1);
  }
  void DeleteGameWindows() override {
    if (next) next->DeleteGameWindows();
    DeleteOptions();
  }
  void DeleteOptions() {
    if (!FrontEndWindows.options) return;
    if (ModalWindow == FrontEndWindows.options) ModalWindow = nullptr;
    delete FrontEndWindows.options;
    FrontEndWindows.options = nullptr;
  }
  void OpenGameWindow(GameWindow which) override {
    if (which == GameWindow::kOptions && FrontEndWindows.options)
      FrontEndWindows.options->Open();
    else if (next)
      next->OpenGameWindow(which);
  }
} screens;

class FrontEndCore : public FrontEndServices {
 public:
  FrontEndServices* next = nullptr;

  void InsertHighScore(const HighScoreEntry& e) override { LocalHighScores.Insert(ToListEntry(e)); }
  void SendHighScore(const HighScoreEntry& e) override {
    if (next) next->SendHighScore(e);
  }
  void SendGameStarted() override {
    if (next) next->SendGameStarted();
  }
  void SendGameClosed() override {
    if (next) next->SendGameClosed();
  }
  void AnnounceExternalStart(u16 game) override {
    if (next) next->AnnounceExternalStart(game);
  }
  void AnnounceExternalEnd(u16 game) override {
    if (next) next->AnnounceExternalEnd(game);
  }
  ListBox* SetupWorldList() override {
    return FrontEndWindows.setup ? FrontEndWindows.setup->worlds : nullptr;
  }
  ListBox* SetupMarketList() override {
    return FrontEndWindows.setup ? FrontEndWindows.setup->markets : nullptr;
  }
} core;

constexpr u32 kTitleMusicTrack = 6;

// The game's palette as start-up loaded it, given back after the intro.
Palette gamePalette;

void FillFrontEndFlow() {
  gamePalette.CopyPaletteColors(ShellPalette());
  FrontEndHooks& f = FrontEndFlow;
  f.font1 = &Font1Def;
  f.font2 = &Font2Def;
  f.buttons02 = Books.buttons02;
  f.screenPalette = ShellPalette();
  f.gamePalette = &gamePalette;
  f.paletteResetPending = &PaletteResetPending;
  f.openMainMenu = [] { OpenModalWindow(FrontEndWindows.mainMenu); };
  f.playTitleMusic = [] { PlayMusicTrack(kTitleMusicTrack); };
}

}  // namespace

void UseFrontEnd() {
  if (&Screens() != &screens) screens.next = &Screens();
  if (&FrontEnd() != &core) core.next = &FrontEnd();
  RegisterScreenServices(&screens);
  RegisterFrontEndServices(&core);
}

void BuildFrontEnd() {
  if (FrontEndWindows.title) return;
  FillFrontEndFlow();
  const std::string folder = platform::PlayerFolder();
  if (folder.empty())
    ReportFrontEndFailure(
        "The player's folder cannot be made: high scores are not kept. Set VENDARIA_PLAYER_DIR "
        "to a folder you may write.");
  else
    LocalHighScores.Open(folder);
  Canvas* display = DisplayCanvas();
  FrontEndWindowSet& w = FrontEndWindows;
  w.title = new TitleWindow(&RootWindow, display, GameMemory, GameSprites);
  w.title->Hide(0);
  w.mainMenu = new MainMenuWindow(w.title, display, GameMemory, GameSprites);
  w.setup = new SetupWindow(w.title, display, GameMemory, GameSprites);
  w.join = new JoinWindow(w.title, display, GameMemory, GameSprites);
  w.pick = new PickWindow(&RootWindow, display, GameMemory, GameSprites);
  // The pick window lies over the dialogs; within the title the menu over
  // the setup window over the rest.
  w.pick->SetZOrder(1);
  w.setup->SetZOrder(1);
  w.mainMenu->SetZOrder(1);
  w.credits = new CreditsWindow(w.title, display, GameMemory, GameSprites);
  w.highScores = new HighScoreWindow(&RootWindow, display, GameMemory, GameSprites);
  w.highScores->SetZOrder(1);
  w.intro = new IntroWindow(&RootWindow, display, GameMemory, GameSprites);
  w.intro->SetZOrder(1);
}

void DeleteFrontEnd() {
  if (ModalWindow == FrontEndWindows.pick || ModalWindow == FrontEndWindows.mainMenu ||
      ModalWindow == FrontEndWindows.setup || ModalWindow == FrontEndWindows.join ||
      ModalWindow == FrontEndWindows.credits || ModalWindow == FrontEndWindows.highScores)
    ModalWindow = nullptr;
  screens.DeleteOptions();
  if (FrontEndWindows.intro) FrontEndWindows.intro->Stop();
  delete FrontEndWindows.intro;
  delete FrontEndWindows.highScores;
  delete FrontEndWindows.pick;
  // The title owns the menu, setup, join and credits windows.
  delete FrontEndWindows.title;
  FrontEndWindows = {};
  LocalHighScores.Close();
  FrontEndFlow = {};
}
