/*
 * Puts up the start screen and turns a menu choice into the next window. TitleWindow paints an 800
 * by 600 picture and ShowWithMainMenu opens the menu over it as the modal window; button clicks
 * and Escape then arrive in MainMenuWindow::OnMessage, which for the game choices sets GameMode
 * before anything else opens. The load window is built on demand by OpenSavedGames and changes
 * parent with the backdrop, so loadWindow may point to a window that is not a child of the title.
 */
#include "title/title_window.h"

#include <string>

#include "canvas/canvas.h"
#include "common/front_end_hooks.h"
#include "controls/button.h"
#include "credits/credits_window.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/game_frame.h"
#include "frame/game_init.h"
#include "frame/screen_switch.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "platform/file.h"
#include "save/saved_game.h"
#include "seams/front_end.h"
#include "shared/front_end_moves.h"
#include "shared/front_windows.h"
#include "shell/shell.h"
#include "sound/zivozuv.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "windows/modal.h"
#include "windows/report_windows.h"
#include "windows/save_windows.h"

namespace {

// One row per button, used by the constructor through MakeButtons. The first field is the id that
// comes back in the click message, so a new row also needs a case in OnMessage; without one the
// click does nothing.
const ButtonSpec kMenuButtons[] = {
    {MainMenuId::kNewGame, "Neues Spiel", 82, 150, 136, 35, &Books.buttons20,
     sprites::buttons20::kMainMenu, sprites::buttons20::kMainMenuPressed, &Font1Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
    {MainMenuId::kLastGame, "Letztes Spiel", 223, 150, 136, 35, &Books.buttons20,
     sprites::buttons20::kMainMenu, sprites::buttons20::kMainMenuPressed, &Font1Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
    {MainMenuId::kSavedGame, "Gesichertes Spiel", 363, 150, 136, 35, &Books.buttons20,
     sprites::buttons20::kMainMenu, sprites::buttons20::kMainMenuPressed, &Font1Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
    {MainMenuId::kHostGame, "Netzwerkspiel starten", 171, 361, 129, 34, &Books.buttons20,
     sprites::buttons20::kNetwork, sprites::buttons20::kNetworkPressed, &Font2Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
    {MainMenuId::kJoinGame, "Spiel verbinden", 307, 361, 129, 34, &Books.buttons20,
     sprites::buttons20::kNetwork, sprites::buttons20::kNetworkPressed, &Font2Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
    {MainMenuId::kOnline, "Kestrane.Net", 493, 368, 206, 34, &Books.buttons20,
     sprites::buttons20::kOnline, sprites::buttons20::kOnlinePressed, &Font1Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
    {MainMenuId::kQuit, "Beenden", 616, 427, 96, 86, &Books.buttons20, sprites::buttons20::kQuit,
     sprites::buttons20::kQuitPressed, &Font1Def, palette::kDarkRed, palette::kBlack,
     palette::kBlack},
    {MainMenuId::kHighScores, "High Scores", 604, 309, 94, 30, &Books.buttons20,
     sprites::buttons20::kHighScores, sprites::buttons20::kHighScoresPressed, &Font2Def,
     palette::kLabel, palette::kWhite, palette::kWarmGrey},
    {MainMenuId::kCredits, "Credits", 580, 530, 84, 26, &Books.buttons20,
     sprites::buttons20::kCredits, sprites::buttons20::kCreditsPressed, &Font2Def,
     palette::kMenuLabel, palette::kMenuLabel, palette::kMenuLabel},
};

void SilenceMusic() {
  // Both can be absent, a missing mixer or no music sound, so the caller needs no test of its own.
  if (!GameMixer || MusicSound == kNoSoundId) return;
  GameMixer->SetNewStream(MusicSound, &MusicStreams[0]);
  GameMixer->Poll();
}

}  // namespace

TitleWindow::TitleWindow(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(0, 0);
  SetSize(800, 600);
  picture_ = LoadWindowPicture(this, "title.tga");
  paint = &TitleWindow::Paint;
  callback = &TitleWindow::OnMessage;
}

TitleWindow::~TitleWindow() {
  // Wherever it lies now (under the root while a game runs).
  if (IsLoadWindow(loadWindow)) DeleteLoadWindow();
  loadWindow = nullptr;
  // picture_ is a member and is freed after this body but before the base destructor runs, so the
  // base's painter pointer is cleared here first.
  bitmapPainter = nullptr;
  DeleteChildren();
}

void TitleWindow::HideBackdrop() {
  Hide(1);
  // Only a load window that is still a child of the title moves. A second call finds it under the
  // root and leaves it there.
  if (loadWindow && loadWindow->parent == this) {
    RemoveChild(loadWindow);
    RootWindow.AddChild(loadWindow, 1);
  }
}

// The load window comes back to the title only when the backdrop was hidden; with the backdrop
// already in view only the menu is opened and the canvas cleared. mainMenu must have been handed
// in by then, since it is passed on as it stands.
void TitleWindow::ShowWithMainMenu() {
  if (hidden()) {
    if (loadWindow && loadWindow->parent != this) {
      // It leaves its present parent before AddChild, so it never sits in two child lists. A load
      // window without a parent is simply added.
      if (loadWindow->parent) loadWindow->parent->RemoveChild(loadWindow);
      AddChild(loadWindow, 1);
    }
    Show();
  }
  OpenModalWindow(mainMenu);
  if (canvas) canvas->Fill(0);
}

// The pointers here do not keep their windows alive. Setting them to null lets the tests on
// loadWindow elsewhere in this class stand for "it still exists".
void TitleWindow::Forget(MWin* gone) {
  if (loadWindow == gone) loadWindow = nullptr;
  if (mainMenu == gone) mainMenu = nullptr;
}

// With title null, OpenSavedGames uses the root as parent instead; credits is tested before it is
// opened.
void MainMenuWindow::Forget(MWin* gone) {
  if (title == gone) title = nullptr;
  if (credits == gone) credits = nullptr;
}

void TitleWindow::Paint(MWin* window) {
  auto* t = static_cast<TitleWindow*>(window);
  // The default paint goes first, otherwise it would cover the text drawn next.
  MWin::DefaultPaint(t);
  DrawShadowText(t, t->font, &Font1Def, 600, 585, ShellWindowTitle(), palette::kWhite,
                 palette::kWarmGrey);
  t->InvalidateTree(1);
}

// The backdrop reacts to no message; the choices are all handled by the menu lying over it.
u32 TitleWindow::OnMessage(void*, u32, WinParam, WinParam) {
  return 0;
}

MainMenuWindow::MainMenuWindow(MWin* parentWindow, Canvas* target, MemManager*,
                               SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(0, 0);
  SetSize(800, 600);
  SetSpriteBackground(this, Books.backgrounds, sprites::backgrounds::kMainMenu);
  flags |= kWinAlwaysPaint;
  paint = &MainMenuWindow::PaintBackgroundOnly;
  callback = &MainMenuWindow::OnMessage;
  MakeButtons(this, sprites, kMenuButtons);
  // The menu starts hidden and appears when ShowWithMainMenu makes it modal.
  Hide(0);
}

MainMenuWindow::~MainMenuWindow() {
  DeleteChildren();
}

// The span views a constant table with static storage, so it stays valid for the whole run.
std::span<const ButtonSpec> MainMenuWindow::Buttons() {
  return kMenuButtons;
}

void MainMenuWindow::PaintBackgroundOnly(MWin* window) {
  PaintWindowAndTree(window);
}

// True only after a complete load. The caller closes the menu on true alone, so after a missing or
// refused file the player is still in the menu.
bool LoadLastGame() {
  // Opening the file first tells a missing save, which is passed over silently, from one that
  // LoadSavedGame refuses, which is reported.
  platform::File probe;
  // No autosave yet: the menu simply stays.
  if (!probe.OpenPlayerFile("temp.sav", platform::FileMode::kRead)) return false;
  (void)probe.Close();  // only read
  const Outcome loaded = LoadSavedGame("temp.sav");
  if (loaded.failed()) {
    ReportRefusedSavedGame(RefusedLoadSentence("temp.sav", loaded.why()));
    return false;
  }
  return true;
}

void OpenSavedGames(TitleWindow* title) {
  // The load window is built at most once; later calls reuse it under whichever parent it has now.
  if (!HasLoadWindow()) {
    MWin* load = BuildLoadWindow(title ? static_cast<MWin*>(title) : &RootWindow);
    // The title keeps the pointer so that it can move the window with the backdrop and delete it
    // at the end.
    if (title) title->loadWindow = load;
  }
  OpenLoadWindow();
}

u32 MainMenuWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* menu = static_cast<MainMenuWindow*>(window);
  const u16 type = MessageType(message);
  u16 id = MessageId(message);
  // Escape is turned into a click on the quit button, so both take the same path through the
  // switch. Its own message id is ignored.
  if (IsEscape(message, p1)) {
    id = MainMenuId::kQuit;
  } else if (type != MWM_BUTTON_CLICKED) {
    // Other typed characters return 1, as handled clicks do; the remaining messages return 0.
    return type == MWM_CHAR ? 1 : 0;
  }
  switch (id) {
    case MainMenuId::kNewGame:
    case MainMenuId::kHostGame:
    case MainMenuId::kJoinGame:
    case MainMenuId::kOnline:
      if (id == MainMenuId::kOnline) SilenceMusic();
      // Set before the pick window opens, because the later windows read it. For example, id 4
      // (kJoinGame) fails the first two tests and gives kJoined, while id 5 falls through to
      // kOnline.
      GameMode = id == MainMenuId::kNewGame    ? GameModeKind::kSinglePlayer
                 : id == MainMenuId::kHostGame ? GameModeKind::kHost
                 : id == MainMenuId::kJoinGame ? GameModeKind::kJoined
                                               : GameModeKind::kOnline;
      CloseModalWindow(menu);
      Moves().OpenPickWindow();
      break;
    case MainMenuId::kLastGame:
      GameMode = GameModeKind::kSinglePlayer;
      // Unlike the other choices, the menu closes after the action, and only if it succeeded.
      // GameMode stays at single player after a failed load until another choice sets it.
      if (LoadLastGame()) CloseModalWindow(menu);
      break;
    case MainMenuId::kSavedGame:
      GameMode = GameModeKind::kSinglePlayer;
      CloseModalWindow(menu);
      OpenSavedGames(menu->title);
      break;
    case MainMenuId::kQuit:
      CloseModalWindow(menu);
      OpenQuitDialog();
      break;
    case MainMenuId::kHighScores:
      CloseModalWindow(menu);
      Moves().OpenHighScores(0);
      break;
    case MainMenuId::kCredits:
      CloseModalWindow(menu);
      if (menu->credits) menu->credits->Open();
      break;
    default:
      break;
  }
  return 1;
}
