#include "frame/game_frame.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "base/bytes.h"
#include "canvas/canvas.h"
#include "display/video.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/frame_windows.h"
#include "frame/game_init.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "link/dispatch.h"
#include "link/game_start.h"
#include "memory/debug_log.h"
#include "net/net_link.h"
#include "palette/palette.h"
#include "platform/file.h"
#include "platform/player_folder.h"
#include "player/player.h"
#include "save/core_save.h"
#include "save/saved_game.h"
#include "screens/results_window.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/server.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "sim/calendar.h"
#include "sim/core_clock.h"
#include "sim/core_step.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_manager.h"
#include "tables/region_table.h"
#include "timing/sync.h"
#include "window/mwin.h"
#include "windows/dialogs.h"
#include "windows/modal.h"
#include "world/region.h"

namespace {

u32 firstCallDone = 0;

void StartFromCommandLine() {
  if (CommandLineMode == 1) {
    GameMode = GameModeKind::kHost;
    if (InitNetLink(0x411) != kOk) DebugError("The transport modules cannot be set up.");
    NetSetGameName(FrontEndScreens().PickCompanyName());
    FrontEndScreens().StopIntro();
    DebugMessage("Calling LinkStartup (Starting the server)");
    if (LinkStartup() != 0) DebugError("The server cannot be started.");
    FrontEndScreens().CommitPickSetup();
    FrontEndScreens().ShowTitleWithMainMenu();
    FrontEndScreens().OpenSetupWindow();
  } else if (CommandLineMode == 2) {
    GameMode = GameModeKind::kJoined;
    JoinTransport = 0x400;
    if (InitNetLink(0x412) != kOk) DebugError("The transport modules cannot be set up.");
    FrontEndScreens().StopIntro();
    FrontEndScreens().ShowTitleWithMainMenu();
    if (StartClientLink() == 0) {
      FrontEndScreens().OpenSetupWindow();
    } else {
      // Closing: a module that fails to close leaves nothing to undo.
      (void)UninitNetLink();
      FrontEndScreens().OpenMainMenu();
    }
  }
}

void FirstCall() {
  DebugMessage("***** Initializing Game *****");
  GameInitialize();
  firstCallDone = 1;
  if (!GameInitialized()) return;
  EdgeScrollBits = 0;
  ShellSetCursor(LoadAppCursor(104));
  StartFromCommandLine();
  TickCounter& ticks = ShellTickCounter();
  ticks.Start();
  ticks.SetTickEvent(0);
  ticks.SetTickRate(kTicksPerSecond);
}

void CarryOutShutdown() {
  DebugMessage("***** Shutting down the game *****");
  const u32 kind = ShutdownKind;
  if (kind == ShutdownKindValue::kQuitProgram) {
    DebugMessage("Quitting the game completely");
    ClientLinkShutdown();
    GameShutdown();
    PostShellClose();
  } else if (kind == ShutdownKindValue::kResults) {
    DebugMessage("Quitting the game back to the results");
    ClientLinkShutdown();
    GameShutdown();
    // The transports go with the game, or their listener would take joiners
    // into nothing; the lobby's link and a Core still serving others keep
    // them.
    // Closing: a module that fails to close leaves nothing to undo.
    if (!LobbyLink && !ServerActive) (void)UninitNetLink();
    FrontEndScreens().ResetSetupWindow();
    CurrentScreen = Screen::kFrontEnd;
    if (ResultsWindow* results = FrameWindows().results) results->Open();
  } else if (LobbyLink) {
    DebugMessage("Quitting the game back to the lobby");
    ClientLinkShutdown();
    GameShutdown();
    FrontEndScreens().ResetSetupWindow();
    CurrentScreen = Screen::kFrontEnd;
    FrontEndScreens().HideTitle();
    FrontEndScreens().EnterLobbyScreen();
  } else {
    DebugMessage("Quitting the game to the main menu");
    ClientLinkShutdown();
    GameShutdown();
    // Closing: a module that fails to close leaves nothing to undo.
    (void)UninitNetLink();
    FrontEndScreens().ResetSetupWindow();
    CurrentScreen = Screen::kFrontEnd;
    FrontEndScreens().ShowTitleWithMainMenu();
  }
  ShutdownRequest = 0;
}

void EdgeScroll() {
  if (CurrentScreen != Screen::kMain || ModalWindow) return;
  const i16 step = static_cast<i16>(EdgeScrollStep);
  if (EdgeScrollBits & 1)
    Screens().ScrollMap(static_cast<i16>(-step), 0);
  else if (EdgeScrollBits & 2)
    Screens().ScrollMap(step, 0);
  if (EdgeScrollBits & 4)
    Screens().ScrollMap(0, static_cast<i16>(-step));
  else if (EdgeScrollBits & 8)
    Screens().ScrollMap(0, step);
}

// What the last drawn pass saw of the changes that reach windows painting
// every pass without invalidating them.
struct ShownPicture {
  bool valid = false;
  u32 activity = 0;
  i16 waterFrame = 0;
  bool tickChanged = false;  // travel icons or the palette, since that pass
} shown;

i16 CurrentWaterFrame() {
  return RegionMap ? RegionMap->WaterFrame() : i16{-1};
}

// A paused single-player game changes only by the player's input, the Core's
// replies to it and the frame's own ticks: without one of them since the last
// pass, the windows that paint every pass would draw the picture on show
// again, but for the office flags' wave, which then goes on with the water's
// frames. Network and online games, where others act, keep painting.
bool SamePictureAsShown() {
  if (!UiPaused || GameUiActive != 1 || GameMode != GameModeKind::kSinglePlayer || LobbyLink)
    return false;
  if (!shown.valid || shown.tickChanged || QueryScreenInvalidated() || ShellCursorMoved())
    return false;
  if (shown.activity != QueryScreenActivity() || shown.waterFrame != CurrentWaterFrame())
    return false;
  return !Screens().ScreensAnimate();
}

// Only a frame in which something changed is drawn and presented; the
// software cursor counts only when it moved.
void Redraw() {
  if (!QueryScreenDirty() && !ShellCursorMoved()) return;
  if (SamePictureAsShown()) return;
  const ShownPicture seen{true, QueryScreenActivity(), CurrentWaterFrame(), false};
  SetScreenDirty(0);
  Canvas* display = DisplayCanvas();
  u32 lost = 0;
  if (display->Lock(&lost) != kOk) return;
  shown = seen;
  const int force = 0x40 | (lost ? 1 : 0);
  // Only the tree and the cursor draw this frame: they tell its rows.
  BeginDisplayRowHints();
  RestoreCursorBackground();
  if (GameSprites) {
    GameSprites->SetCanvas(display);
    GameSprites->SetDefaultPalette(ShellPalette());
  }
  RootWindow.RedrawTree(force);
  DrawSoftwareCursor();
  display->Unlock();
  // A frame that fails to show is followed by the next one.
  (void)display->Flip(&lost);
}

void TickWork() {
  TickCounter& ticks = ShellTickCounter();
  if (!ticks.IsTickPending()) {
    GiveupThreadTime();
    return;
  }
  ticks.ClearPendingTicks();
  PostCoreTick();
  EdgeScroll();
  Screens().AgeNewsTicker(CurrentScreen != Screen::kFrontEnd && UiPaused == 0);
  if (TicksSinceDate < 0xFFFFFFFFu) ++TicksSinceDate;
  if (Screens().UpdateTravelIcons()) shown.tickChanged = true;
  plrPlayer.FlushUnitUpdates();
  if (RegionMap) RegionMap->AnimateWater();
  if (PaletteResetPending) {
    if (Canvas* display = DisplayCanvas())
      display->SetPalette(ShellPalette(), IsWindowed() ? 1 : 0);
    PaletteResetPending = 0;
    shown.tickChanged = true;
  }
  Redraw();
}

// What only this process's Core knows of the regions and a single
// player's screens show, into the client's table after the step.
void CopyLocalRegionFactors() {
  const std::size_t n = std::min<std::size_t>(Regions.size(), kClientRegionSlots);
  for (std::size_t r = 0; r < n; ++r) {
    for (u32 c = 0; c < kCompanySlots; ++c) {
      std::copy(std::begin(Regions[r].campaignFactor[c]), std::end(Regions[r].campaignFactor[c]),
                std::begin(LocalRegionFactors[r].campaign[c]));
      LocalRegionFactors[r].desire[c] = Regions[r].desireFactor[c];
    }
  }
}

}  // namespace

u32 WriteAutoSave() {
  const Outcome saved = WriteSavedGame("temp.sav", "AutoSave");
  if (saved.ok()) return 0;
  Screens().AddNoticeLine(saved.why().c_str());
  return 1;
}

void GameFrame() {
  if (!firstCallDone) {
    FirstCall();
    // Without its data the game has nothing to show: the program ends and
    // says why.
    if (!GameInitialized()) {
      PostShellClose();
      return;
    }
  }
  if (ShutdownRequest == 1) CarryOutShutdown();
  if (GameMixer) GameMixer->Poll();
  // Before the pump: a join whose connection now stands opens its setup
  // window before the host's first messages are read.
  FrontEndScreens().PollJoinWindow();
  if (UiLink && UiScratch) PumpUIMessages(UiScratch);
  if (LobbyLink && UiScratch) FrontEndScreens().PollLobby(UiScratch);
  if (ServerActive) {
    if (AutoSaveRequest && GameMode == GameModeKind::kSinglePlayer) {
      AutoSaveRequest = 0;
      if (WriteAutoSave() != 0) DebugError("The autosave cannot be written.");
    }
    CoreProcess();
    if (ShutdownRequest) return;
    CopyLocalRegionFactors();
  }
  if (!DisplayCanvas()) return;
  TickWork();
}

void GameFrameUninitialize() {
  GameUninitialize();
  firstCallDone = 0;
}

int GameTerminateRequested() {
  if (!firstCallDone || !GameInitialized()) return 0;
  ShutdownKind = ShutdownKindValue::kQuitProgram;
  ShutdownRequest = 1;
  // Ended from outside, a network game ends as "Ende" ends it: the others
  // hear that this player quit, not that its connection failed.
  if (GameMode != GameModeKind::kSinglePlayer) SendQuitRequest(plrPlayer.index);
  return 1;
}

int GameCloseRequested() {
  QuitDialog* quit = FrameWindows().quit;
  if (!quit || !quit->hidden()) return 0;
  OpenModalWindow(quit);
  return 1;
}
