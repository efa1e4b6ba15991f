/*
 * Owns the front end's windows and connects them to the rest of the program. UseFrontEnd registers
 * four file-local objects through which other code reaches the windows. They share one set of raw
 * pointers, FrontEndWindows, which BuildFrontEnd fills and DeleteFrontEnd empties again, so many
 * calls test their pointer first and do nothing while the window does not exist. The options
 * window lives apart from that span: it is made and deleted with the game windows.
 */
#include "front_end.h"

#include <cstring>
#include <string>

#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "controls/text_entry.h"
#include "credits/credits_window.h"
#include "frame/client_state.h"
#include "frame/game_screens.h"
#include "frame/screen_switch.h"
#include "highscore/high_score_list.h"
#include "highscore/high_score_window.h"
#include "intro/intro_window.h"
#include "join/join_window.h"
#include "lobby/lobby_client.h"
#include "lobby/lobby_screens.h"
#include "messages/core_msg_ids.h"
#include "net/msg_buffers.h"
#include "options/options_window.h"
#include "palette/palette.h"
#include "pick/pick_window.h"
#include "pick/prefs.h"
#include "platform/player_folder.h"
#include "seams/front_end.h"
#include "services/front_end_services.h"
#include "setup/setup_window.h"
#include "shared/front_end_moves.h"
#include "shared/front_windows.h"
#include "shell/shell.h"
#include "testing/window_access.h"
#include "title/title_window.h"
#include "windows/modal.h"

namespace {

// Static storage starts every pointer at null. The title pointer doubles as the mark that the
// front end is built.
FrontEndWindowSet FrontEndWindows;

// Moves from one screen to another, called by the windows themselves and by FrontEndWindowServices
// below, which forwards its title, menu, setup and pick calls here so that both ways behave alike.
class ScreenMoves final : public FrontEndMoves {
 public:
  void OpenMainMenu() override { OpenModalWindow(FrontEndWindows.mainMenu); }
  void ShowTitleWithMainMenu() override {
    if (FrontEndWindows.title) FrontEndWindows.title->ShowWithMainMenu();
  }
  void ShowTitleWithoutMenu() override {
    if (!FrontEndWindows.title) return;
    // The title is shown the ordinary way, menu included, and the menu is closed afterwards; the
    // other order would leave it open.
    FrontEndWindows.title->ShowWithMainMenu();
    CloseModalWindow(FrontEndWindows.mainMenu);
  }
  void HideTitleBackdrop() override {
    if (FrontEndWindows.title) FrontEndWindows.title->HideBackdrop();
  }
  void OpenPickWindow() override {
    if (FrontEndWindows.pick) FrontEndWindows.pick->Open();
  }
  void CommitPickSetup() override {
    if (FrontEndWindows.pick) FrontEndWindows.pick->CommitSetup();
  }
  void OpenSetupWindow() override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->Open();
  }
  void OpenJoinWindow() override {
    if (FrontEndWindows.join) FrontEndWindows.join->Open();
  }
  void OpenHighScores(u8 mode) override {
    HighScoreWindow* scores = FrontEndWindows.highScores;
    if (!scores) return;
    // The mode is set before Open, so that opening already finds the requested one.
    scores->mode = mode;
    scores->Open();
  }
  void FocusLobbyChat() override {
    // A hidden lobby must not draw the keyboard away from the screen in use.
    if (FrontEndWindows.lobby && !FrontEndWindows.lobby->hidden())
      FrontEndWindows.lobby->chat->SetKeyboardFocus();
  }
} flow;

// The title, setup, pick, join and lobby windows behind the frame's seam.
class FrontEndWindowServices final : public FrontEndScreenServices {
 public:
  void StopIntro() override {
    if (FrontEndWindows.intro) FrontEndWindows.intro->Stop();
  }
  void StartIntro() override {
    // The intro pointer is used untested below, so the windows must exist first. When they are
    // already built this call returns at once.
    BuildFrontEnd();
    // Ended or skipped, the intro leads to the title with the main menu.
    FrontEndWindows.intro->Start([] { FrontEndScreens().ShowTitleWithMainMenu(); });
  }
  void ShowTitleWithMainMenu() override { flow.ShowTitleWithMainMenu(); }
  void HideTitle() override { flow.HideTitleBackdrop(); }
  void OpenMainMenu() override { flow.OpenMainMenu(); }
  void OpenSetupWindow() override { flow.OpenSetupWindow(); }
  void CloseSetupWindow() override { CloseFrontEndWindow(FrontEndWindows.setup); }
  void ResetSetupWindow() override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->Reset();
  }
  void RefreshSetupWindow(int) override {
    if (!FrontEndWindows.setup) return;
    // The refresh also runs while the window is hidden; only the repaint depends on its being
    // visible.
    FrontEndWindows.setup->Refresh();
    // Its picture carries the chat lines.
    if (!FrontEndWindows.setup->hidden()) FrontEndWindows.setup->Invalidate();
  }
  void SetSetupDifficulty(u16 difficulty) override {
    if (!FrontEndWindows.setup) return;
    // Works the five buttons as one choice: with difficulty 2, button 2 goes down and 0, 1, 3 and
    // 4 come up. A value of 5 or more releases them all, and a button that does not exist is
    // skipped.
    for (u16 i = 0; i < 5; ++i)
      if (Button* b = FrontEndWindows.setup->difficulties[i]) b->SetDown(i == difficulty ? 1 : 0);
  }
  void MakeOwnNameEditable() override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->SetOwnNameEditable(1);
  }
  void CommitPickSetup() override { flow.CommitPickSetup(); }
  const char* PickCompanyName() override {
    // Without a pick window the caller gets an empty string, never a null pointer from this
    // branch.
    return FrontEndWindows.pick ? FrontEndWindows.pick->CompanyName() : "";
  }
  void PollJoinWindow() override {
    if (FrontEndWindows.join) FrontEndWindows.join->Poll();
  }
  void DeleteFrontEndWindows() override { DeleteFrontEnd(); }
  // The buffer's size is not passed in: the caller's scratch must hold at least kMsgBufferSize
  // bytes.
  void PollLobby(u8* scratch) override { lobby::Lobby.Poll(scratch, kMsgBufferSize); }
  void DisconnectLobby() override { lobby::Lobby.Disconnect(); }
  void EnterLobbyScreen() override {
    if (FrontEndWindows.lobby) FrontEndWindows.lobby->Enter();
  }
  void OpenLobbyWarning() override { OpenModalWindow(FrontEndWindows.lobbyWarning); }
} windows;

// The in-game screens with the options window, which the front end owns.
class InGameScreens final : public GameScreens {
 public:
  void BuildGameWindows(MWin* mainScreen) override {
    GameScreens::BuildGameWindows(mainScreen);
    // An options window left from an earlier build is deleted first; overwriting the pointer would
    // leak it.
    DeleteOptions();
    FrontEndWindows.options =
        new OptionsWindow(&RootWindow, DisplayCanvas(), GameMemory, GameSprites);
    FrontEndWindows.options->SetZOrder(1);
  }
  void DeleteGameWindows() override {
    GameScreens::DeleteGameWindows();
    DeleteOptions();
  }
  // Called on building, on deleting the game windows and from DeleteFrontEnd, so it must bear
  // being called with no window. Resetting the pointer at the end makes a second call return
  // early.
  void DeleteOptions() {
    if (!FrontEndWindows.options) return;
    // The modal pointer is cleared before the delete, or it would go on pointing at freed memory.
    if (ModalWindow == FrontEndWindows.options) ModalWindow = nullptr;
    delete FrontEndWindows.options;
    FrontEndWindows.options = nullptr;
  }
  void OnCoreMessage(u16 id, const u8* fields, u32 size, bool active) override {
    GameScreens::OnCoreMessage(id, fields, size, active);
    // Another player's speed change moves this window's thumb too.
    if (id == CoreMsgId::kSpeed && FrontEndWindows.options && !FrontEndWindows.options->hidden())
      FrontEndWindows.options->UpdateControls();
  }
  void OpenGameWindow(GameWindow which) override {
    // Without an options window even kOptions goes to the base class.
    if (which == GameWindow::kOptions && FrontEndWindows.options)
      FrontEndWindows.options->Open();
    else
      GameScreens::OpenGameWindow(which);
  }
} screens;

// Answers the Core's calls about results, the lobby and the setup lists. Local results go to
// LocalHighScores, the others to the lobby client.
class FrontEndCore : public FrontEndServices {
 public:
  // A refused score is not listed, which is all a refusal means.
  void InsertHighScore(const HighScoreEntry& e) override {
    (void)LocalHighScores.Insert(ToListEntry(e));
  }
  void SendHighScore(const HighScoreEntry& e) override {
    // With the lobby server gone the result is kept here rather than lost.
    if (lobby::Lobby.Lost()) {
      InsertHighScore(e);
      return;
    }
    // The name may fill its field without a terminating zero, so strnlen stops the view at the
    // field's size.
    lobby::Lobby.SendHighScore(lobby::HighScoreEntry::Make(
        std::string_view(e.companyName, strnlen(e.companyName, sizeof e.companyName)), e.score,
        e.difficulty, e.year));
  }
  void SendGameStarted() override { lobby::Lobby.SendGameStarted(); }
  void SendGameClosed() override { lobby::Lobby.SendGameClosed(); }
  // The lobby's count is best effort: an unreachable server misses it.
  void AnnounceExternalStart(u16 number) override {
    (void)lobby::Lobby.AnnounceExternalStart(number);
  }
  void AnnounceExternalEnd(u16 number) override { (void)lobby::Lobby.AnnounceExternalEnd(number); }
  void ShowSetupLists(const SetupListView& worlds, const SetupListView& markets) override {
    if (FrontEndWindows.setup) FrontEndWindows.setup->ShowLists(worlds, markets);
  }
} core;

constexpr u32 kTitleMusicTrack = 6;

// The game's palette as start-up loaded it, given back after the intro.
Palette gamePalette;

// Fills the hooks the windows draw on. gamePalette is a copy, so later changes to the shell's
// palette do not reach it, while screenPalette points at the live one.
void FillFrontEndFlow() {
  gamePalette.CopyPaletteColors(ShellPalette());
  FrontEndHooks& f = FrontEndFlow;
  f.font1 = &Font1Def;
  f.font2 = &Font2Def;
  f.buttons02 = Books.buttons02;
  f.screenPalette = ShellPalette();
  f.gamePalette = &gamePalette;
  f.paletteResetPending = &PaletteResetPending;
  // The menu pointer is read when the hook runs, not here, where the menu is not built yet.
  f.openMainMenu = [] { OpenModalWindow(FrontEndWindows.mainMenu); };
  f.playTitleMusic = [] { PlayMusicTrack(kTitleMusicTrack); };
}

}  // namespace

// The registered objects are static, so their addresses stay valid for the whole run. No window is
// needed yet, since the calls look up the window set when they are made.
void UseFrontEnd() {
  RegisterFrontEndMoves(&flow);
  RegisterFrontEndScreenServices(&windows);
  RegisterGameScreens(&screens);
  RegisterFrontEndServices(&core);
  // The lobby client gets the preferences' own buffer and its size, not a copy, so both see the
  // same company name.
  lobby::Lobby.companyName = PrefsCompanyName;
  lobby::Lobby.companyNameSize = sizeof PrefsCompanyName;
}

void BuildFrontEnd() {
  // StartIntro calls this as well, so a second call must not build another set.
  if (FrontEndWindows.title) return;
  FillFrontEndFlow();
  const std::string folder = platform::PlayerFolder();
  // Without a folder the list is never opened: results still enter the table in memory, but its
  // Save returns -1 and nothing is written.
  if (folder.empty())
    ReportPlayerFileProblem(("No preferences, high scores or saved games can be kept: " +
                             platform::PlayerFolderProblem() + ".")
                                .c_str());
  else
    LocalHighScores.Open(folder);
  Canvas* display = DisplayCanvas();
  FrontEndWindowSet& w = FrontEndWindows;
  w.title = new TitleWindow(&RootWindow, display, GameMemory, GameSprites);
  w.title->Hide(0);
  // The title is the parent of the menu, setup, join and credits windows, so it has to be made
  // before them.
  w.mainMenu = new MainMenuWindow(w.title, display, GameMemory, GameSprites);
  w.setup = new SetupWindow(w.title, display, GameMemory, GameSprites);
  w.join = new JoinWindow(w.title, display, GameMemory, GameSprites);
  w.pick = new PickWindow(&RootWindow, display, GameMemory, GameSprites);
  // The pick window lies over the dialogs; within the title the menu over
  // the setup window over the rest.
  w.pick->SetZOrder(1);
  w.setup->SetZOrder(1);
  // Both calls pass 1, so their order matters: the menu is raised after the setup window to lie
  // over it.
  w.mainMenu->SetZOrder(1);
  w.credits = new CreditsWindow(w.title, display, GameMemory, GameSprites);
  // The lobby screen lies under its two dialogs and the high scores.
  w.lobby = new LobbyScreen(&RootWindow, display, GameMemory, GameSprites);
  w.lobbyChannel = new LobbyChannelWindow(&RootWindow, display, GameMemory, GameSprites);
  w.lobbyChannel->SetZOrder(1);
  w.lobbyWarning = new LobbyWarningDialog(&RootWindow, display, GameMemory, GameSprites);
  w.lobbyWarning->SetZOrder(1);
  // The links between windows are set once both ends exist. They are plain pointers and carry no
  // ownership.
  w.title->mainMenu = w.mainMenu;
  w.mainMenu->title = w.title;
  w.mainMenu->credits = w.credits;
  w.lobby->channelWindow = w.lobbyChannel;
  w.lobby->warningDialog = w.lobbyWarning;
  w.lobbyChannel->lobbyScreen = w.lobby;
  // The callback looks up the window at each call instead of capturing it, so it follows the set
  // when that is emptied or rebuilt.
  lobby::Lobby.onListsChanged = [] {
    if (FrontEndWindows.lobby) FrontEndWindows.lobby->RefreshLists();
  };
  lobby::Lobby.onChannelsChanged = [] {
    if (FrontEndWindows.lobbyChannel) FrontEndWindows.lobbyChannel->RefreshList();
  };
  w.highScores = new HighScoreWindow(&RootWindow, display, GameMemory, GameSprites);
  w.highScores->SetZOrder(1);
  w.intro = new IntroWindow(&RootWindow, display, GameMemory, GameSprites);
  w.intro->SetZOrder(1);
}

// Takes everything down so that BuildFrontEnd can start afresh. It also works when nothing was
// built, as deleting a null pointer does nothing.
void DeleteFrontEnd() {
  if (ModalWindow == FrontEndWindows.pick || ModalWindow == FrontEndWindows.mainMenu ||
      ModalWindow == FrontEndWindows.setup || ModalWindow == FrontEndWindows.join ||
      ModalWindow == FrontEndWindows.credits || ModalWindow == FrontEndWindows.highScores ||
      ModalWindow == FrontEndWindows.lobbyChannel || ModalWindow == FrontEndWindows.lobbyWarning)
    ModalWindow = nullptr;
  // The lobby client outlives these windows, so its callbacks are removed before the windows go.
  lobby::Lobby.onListsChanged = nullptr;
  lobby::Lobby.onChannelsChanged = nullptr;
  delete FrontEndWindows.lobbyWarning;
  delete FrontEndWindows.lobbyChannel;
  delete FrontEndWindows.lobby;
  // The options window may still be there if the game windows were not deleted first; it clears
  // the modal pointer itself.
  screens.DeleteOptions();
  if (FrontEndWindows.intro) FrontEndWindows.intro->Stop();
  delete FrontEndWindows.intro;
  delete FrontEndWindows.highScores;
  // The pick window is a child of the root window, not of the title, and needs its own delete.
  delete FrontEndWindows.pick;
  // The title owns the menu, setup, join and credits windows.
  delete FrontEndWindows.title;
  // Null pointers make the tests in the calls above hold again and let the next BuildFrontEnd pass
  // its early return.
  FrontEndWindows = {};
  // Close saves the table before it forgets the folder.
  LocalHighScores.Close();
  FrontEndFlow = {};
}

// Hands out the live set, not a snapshot: a caller sees later builds and deletions through the
// same reference.
const FrontEndWindowSet& TestFrontEndWindows() {
  return FrontEndWindows;
}
