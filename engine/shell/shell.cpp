#include "shell/shell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "content/sprite_names.h"
#include "display/video.h"
#include "library/library.h"
#include "library/library_format.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "palette/palette.h"
#include "platform/audio.h"
#include "platform/display.h"
#include "platform/path.h"
#include "platform/png.h"
#include "platform/time.h"
#include "shell/shell_internal.h"
#include "sprite/sprite_manager.h"
#include "window/keys.h"
#include "window/mwin.h"

namespace {

ShellGame g_game;
char g_commandLine[256] = {};
u32 g_active = 0;
u32 g_fullScreen = 0;
Canvas* g_primary = nullptr;
MemManager* g_memory = nullptr;
Library* g_library = nullptr;
SpriteManager* g_sprites = nullptr;
Palette g_palette;  // kept to program end: the game's screens use it
std::unique_ptr<platform::Window> g_window;
u16 g_mouseX = 0, g_mouseY = 0;
i32 g_capture = 0;
bool g_closeRequested = false;
bool g_open = false;
// Frames left for the game to end itself after a terminate signal; 0 when
// none came.
int g_terminateFrames = 0;
const char* g_failure = nullptr;
std::string g_failureMessage;  // the player's line: what failed, why, what to do
int g_exitCode = 0;

// Between frames with no tick rate set, the program still looks at its
// window this often (the game's own rate).
constexpr u32 kIdleWaitMs = 1000 / 18;

TickCounter& Ticks() {
  static TickCounter counter(1);
  return counter;
}

void Log(const char* text) {
  DebugMessage(text);
}

// A failure that stops the program: the debug text, and the line that
// reaches "debug.err" and (the first of them) the player.
void Fail(const char* text, const std::string& message) {
  g_failure = text;
  DebugMessage(text);
  if (g_failureMessage.empty()) g_failureMessage = message;
  g_exitCode = 1;
  AppendDebugLog(message.c_str());
}

std::string DisplayAdvice() {
  const char* backend = std::getenv("VENDARIA_BACKEND");
  if (backend && *backend && std::strcmp(backend, "sdl2") != 0 &&
      std::strcmp(backend, "headless") != 0)
    return std::string("VENDARIA_BACKEND=") + backend +
           " names no backend: set it to sdl2 or headless";
  return "start the game where a display is open (DISPLAY or WAYLAND_DISPLAY set), or set "
         "VENDARIA_BACKEND=headless to run it without a window";
}

std::string VideoFailure(const char* text) {
  std::string line = text;
  if (*VideoFailureReason()) line += std::string(" (") + VideoFailureReason() + ")";
  return line + ": " + DisplayAdvice();
}

void DestroyWindow() {
  g_window.reset();
  g_open = false;
}

void TakeCapture() {
  if (g_capture == 0 && g_window) g_window->SetCapture(true);
  ++g_capture;
}

void DropCapture() {
  --g_capture;
  if (g_capture == 0 && g_window) g_window->SetCapture(false);
}

void MouseMessages(const platform::InputEvent& e, std::initializer_list<u16> types) {
  const i32 w = ShellScreenWidth(), h = ShellScreenHeight();
  const u16 mx = static_cast<u16>(e.x < 0 ? 0 : e.x >= w ? w - 1 : e.x);
  const u16 my = static_cast<u16>(e.y < 0 ? 0 : e.y >= h ? h - 1 : e.y);
  StoreMousePosition(mx, my);
  g_mouseX = mx;
  g_mouseY = my;
  for (u16 type : types)
    MWin::DispatchMouse(&RootWindow, static_cast<u32>(type) << 16,
                        reinterpret_cast<WinParam>(&RootWindow.hotSpot), PackPoint(mx, my));
}

u16 Modifiers(const platform::InputEvent& e) {
  return static_cast<u16>((e.ctrl ? kKeyCtrl : 0) | (e.shift ? kKeyShift : 0));
}

void SendKey(u16 type, u16 code, u16 mods) {
  if (RootWindow.callback)
    RootWindow.callback(&RootWindow, static_cast<u32>(type) << 16, KeyParam(code, mods), 0);
}

void Close() {
  if (!g_open) return;
  if (g_game.uninitialize) g_game.uninitialize();
  ShellShutdown();
  DestroyWindow();
}

// The display went away: the one line for the player, in "debug.err" too;
// the platform then ends the process.
void OnDisplayLost(const char* why) {
  Fail("Display lost", std::string("the display was lost (") + why +
                           "): the game ended at once; start it again where a display is open");
  std::fprintf(stderr, "vendaria: %s\n", g_failureMessage.c_str());
}

void SaveFrame(const std::string& path) {
  ShellRunFrame();
  platform::Display* d = ActiveDisplay();
  std::vector<u16> front;
  if (!d || !d->ReadFront(&front)) {
    Log("Frame not saved: the display cannot be read back");
    return;
  }
  if (!platform::SavePng16(path, front.data(), d->Width(), d->Height(), d->Width() * 2,
                           d->RedMask(), d->GreenMask(), d->BlueMask())) {
    // The script asked for the picture: without it the run has failed.
    Fail("Frame not saved", "the input script's frame could not be saved as " + path +
                                ": make sure its folder exists and may be written");
    g_closeRequested = true;
  }
}

}  // namespace

platform::Window* ShellWindowInput() {
  return g_window.get();
}

void ShellSetGame(const ShellGame& game) {
  g_game = game;
}

u16 ShellScreenWidth() {
  return 800;
}
u16 ShellScreenHeight() {
  return 600;
}
u16 ShellColorDepth() {
  return 16;
}
u32 ShellCanvasFlags() {
  return 0x2000;
}
const char* ShellWindowClassName() {
  return "KVLShell";
}
const char* ShellWindowTitle() {
  static char title[64];
  std::snprintf(title, sizeof title, "%s v.%.2f ", "Vendaria", 1.00);
  return title;
}

char* GetCommandLineBuffer() {
  return g_commandLine;
}

void SetCommandLineBuffer(const char* line) {
  std::strncpy(g_commandLine, line ? line : "", sizeof g_commandLine - 1);
  g_commandLine[sizeof g_commandLine - 1] = 0;
}

void GetMousePosition(u16* x, u16* y) {
  *x = g_mouseX;
  *y = g_mouseY;
}

void PostShellClose() {
  g_closeRequested = true;
}

TickCounter& ShellTickCounter() {
  return Ticks();
}
Canvas* ShellPrimaryCanvas() {
  return g_primary;
}
Palette* ShellPalette() {
  return &g_palette;
}
SpriteManager* ShellSprites() {
  return g_sprites;
}
u32 ShellIsActive() {
  return g_active;
}
i32 ShellCaptureCount() {
  return g_capture;
}
u32 IsWindowed() {
  return g_fullScreen ? 0 : 1;
}

int SetFullScreen(int on) {
  if (static_cast<u32>(on) == g_fullScreen && g_primary) return 0;
  if (!g_primary) g_primary = new Canvas(320, 200, 1, kCanvasMemory | kCanvasDepth8);
  g_fullScreen = static_cast<u32>(on);
  g_primary->Destroy();
  // Closing: a failure leaves nothing to undo.
  (void)Canvas::UninitVideo();
  u16 status = 0;
  const u32 videoFlags = (ShellCanvasFlags() & 0xFFFF) | (on ? 4u : 0u);
  if (Canvas::InitVideo(videoFlags, ShellScreenWidth(), ShellScreenHeight(), ShellColorDepth(),
                        &status) != kOk) {
    Fail("Canvas Initialization failed.", VideoFailure("Canvas Initialization failed."));
    DestroyWindow();
    return 1;
  }
  g_primary->Create(ShellScreenWidth(), ShellScreenHeight(), 1,
                    on ? (kCanvasDisplay | kCanvasFullScreen) : kCanvasDisplay);
  CreateCursorSaveCanvases();
  if (g_primary->QueryStatus() != 0) {
    Fail(
        "Canvas Creation failed.",
        "Canvas Creation failed. (the display gave no 800x600 16-bit surface): " + DisplayAdvice());
    // Closing: a failure leaves nothing to undo.
    (void)Canvas::UninitVideo();
    DestroyWindow();
    return 1;
  }
  g_primary->SetPalette(&g_palette, on ? 0 : 1);
  SetCursorSavePalette();
  if (g_primary->Lock(nullptr) == kOk) {
    g_primary->Fill(0);
    g_primary->Unlock();
  }
  return 0;
}

const char* ShellFailure() {
  return g_failure;
}

const char* ShellFailureMessage() {
  return g_failureMessage.c_str();
}

void ReportDataFileFailure(const char* file, const char* reason) {
  if (!file) file = "";
  if (!reason || !*reason) reason = "refused";
  std::string folder = platform::DataFolder();
  if (folder.empty()) {
    std::error_code ec;
    folder = std::filesystem::current_path(ec).string();
  }
  Fail("Data file failed", std::string("cannot load the data file ") + file + " from " + folder +
                               ": " + reason +
                               "; start the game in its data folder (or name it with "
                               "VENDARIA_DATA_DIR) and make sure it holds the complete game "
                               "data");
  // Later than start-up (the game loading its files) the program ends at
  // the next pass of the idle loop.
  g_closeRequested = true;
}

int ShellInit() {
  g_failure = nullptr;
  g_failureMessage.clear();
  InitCursorTable();
  g_memory = new MemManager("Cursor");
  g_library = new Library();
  g_sprites = new SpriteManager(g_library, nullptr);
  if (g_sprites->RegisterBooks("Cursors.kvl") != kOk) {
    ReportDataFileFailure("Cursors.kvl", LibraryStatusText(g_library->status()));
    return 1;
  }
  g_fullScreen = 0;
  Log("Going Fullscreen");
  if (SetFullScreen(1) != 0) return 1;
  Log("Now Fullscreen");
  // The display opens the program's window; its input comes after it.
  g_window = platform::CreateWindowInput();
  if (!g_window) {
    Fail("Failed to create window",
         "Failed to create window (" + platform::WindowInputProblem() +
             "): check VENDARIA_BACKEND and VENDARIA_INPUT_SCRIPT, or unset them to play in a "
             "window");
    return 1;
  }
  g_open = true;
  g_closeRequested = false;
  g_terminateFrames = 0;
  platform::SetDisplayLostHandler(&OnDisplayLost);
  g_window->SetTitle(ShellWindowTitle());
  if (ShellSoftwareCursor()) g_window->ShowSystemCursor(false);
  u16 book = 0xFFFF;
  const char* cursors = ShellColorDepth() == 16 ? "DefaultCursors16" : "DefaultCursors8";
  if (g_sprites->RequestBook(cursors, &book) != kOk) {
    const std::string reason = std::string("holds no usable ") + cursors + " book";
    ReportDataFileFailure("Cursors.kvl", reason.c_str());
    return 1;
  }
  // The first entry of the table, which cannot be full yet. Both cursor
  // books keep the layout of the 16-bit one the sources name.
  (void)RegisterCursor(kCursorArrow, book, sprites::cursors::kArrow);
  // The software cursor starts as the arrow; nothing else would ever pick one.
  if (ShellSoftwareCursor()) ShellSetCursor(kCursorArrow);
  ParseShellCommandLine(g_commandLine);
  HotSpotSetMouseSet(&ShellSetCursor);
  RootWindow.SetCanvas(g_primary);
  RootWindow.SetPosition(0, 0);
  RootWindow.SetSize(static_cast<i16>(ShellScreenWidth()), static_cast<i16>(ShellScreenHeight()));
  Log("Shell initialization complete");
  return 0;
}

void ShellShutdown() {
  if (g_primary) {
    g_primary->ReleasePalette();
    g_primary->Destroy();
    delete g_primary;
    g_primary = nullptr;
  }
  FreeCursorSaveCanvases();
  RootWindow.SetCanvas(nullptr);
  HotSpotSetMouseSet(nullptr);
  if (g_sprites) {
    g_sprites->ReleaseAllBooks();
    delete g_sprites;
    g_sprites = nullptr;
  }
  // Closing: a failure leaves nothing to undo.
  (void)Canvas::UninitVideo();
  delete g_library;
  g_library = nullptr;
  delete g_memory;
  g_memory = nullptr;
  g_active = 0;
  g_capture = 0;
}

bool ShellHandleEvent(const platform::InputEvent& e) {
  using platform::InputKind;
  using platform::MouseButton;
  const bool left = e.button == MouseButton::kLeft;
  switch (e.kind) {
    case InputKind::kQuit:
      Close();
      return false;
    case InputKind::kCloseRequest:
      if (g_game.closeRequested && g_game.closeRequested()) break;
      Close();
      return false;
    case InputKind::kTerminate:
      if (g_terminateFrames == 0 && g_game.terminateRequested && g_game.terminateRequested()) {
        // Bounded: a game that does not end itself is closed all the same.
        g_terminateFrames = 100;
        break;
      }
      Close();
      return false;
    case InputKind::kActivate:
      g_active = 1;
      if (g_primary) {
        g_primary->SetPalette(&g_palette, 1);
        RootWindow.InvalidateTree(0);
      }
      break;
    case InputKind::kDeactivate:
      g_active = 0;
      break;
    case InputKind::kRedraw:
      RootWindow.InvalidateTree(0);
      break;
    case InputKind::kMouseMove:
      MouseMessages(e, {MWM_MOUSE_MOVE});
      ShellSetCursor(ShellCurrentCursor());
      break;
    case InputKind::kPointerLeft:
      // The last position SDL reports lies on the picture's edge: the tree
      // hears that the pointer is gone, so nothing goes on scrolling or
      // hovering after it.
      MWin::PointerGone(&RootWindow);
      break;
    case InputKind::kButtonDown:
      TakeCapture();
      MouseMessages(e, {left ? MWM_LBUTTON_DOWN : MWM_RBUTTON_DOWN, MWM_MOUSE_MOVE});
      break;
    case InputKind::kButtonUp:
      if (g_capture > 0) DropCapture();
      if (left)
        MouseMessages(e, {MWM_LBUTTON_CLICK, MWM_LBUTTON_UP, MWM_MOUSE_MOVE});
      else
        MouseMessages(e, {MWM_RBUTTON_CLICK, MWM_RBUTTON_UP, MWM_MOUSE_MOVE});
      break;
    case InputKind::kDoubleClick:
      TakeCapture();
      if (left)
        MouseMessages(e, {MWM_LBUTTON_DBLCLK, MWM_LBUTTON_CLICK, MWM_MOUSE_MOVE});
      else
        MouseMessages(e, {MWM_RBUTTON_DBLCLK, MWM_MOUSE_MOVE});
      break;
    case InputKind::kKeyDown: {
      if (!RootWindow.callback) break;
      const u16 k = TranslateVirtualKey(e.key);
      SendKey(MWM_KEY_DOWN, k == KEY_NONE ? e.key : k, Modifiers(e));
      if (k != 0x20 && k != KEY_NONE) SendKey(MWM_CHAR, k, Modifiers(e));
      break;
    }
    case InputKind::kKeyUp: {
      if (!RootWindow.callback) break;
      const u16 k = TranslateVirtualKey(e.key);
      SendKey(MWM_KEY_UP, k == KEY_NONE ? e.key : k, Modifiers(e));
      break;
    }
    case InputKind::kChar:
      // The code-page byte as it is (0x80 to 0xFF are umlauts and the like);
      // keys without a character stay at 0x100 and above.
      SendKey(MWM_CHAR, e.character, Modifiers(e));
      break;
    case InputKind::kSaveFrame:
      SaveFrame(e.path);
      break;
    case InputKind::kNone:
      break;
  }
  if (g_closeRequested) {
    g_closeRequested = false;
    Close();
    return false;
  }
  return g_open;
}

void ShellDefaultFrame() {
  if (!g_primary || !QueryScreenDirty()) {
    platform::YieldThread();
    return;
  }
  SetScreenDirty(0);
  u32 lost = 0;
  if (g_primary->Lock(&lost) != kOk) return;
  if (lost) RootWindow.InvalidateTree(0);
  // Only the tree and the cursor draw this frame: they tell its rows.
  BeginDisplayRowHints();
  RestoreCursorBackground();
  RootWindow.RedrawTree(lost ? 0x41 : 0x40);
  DrawSoftwareCursor();
  g_primary->Unlock();
  // A frame that fails to show is followed by the next one.
  (void)g_primary->Flip(&lost);
  if (lost) SetScreenDirty(1);
}

// A sound capture that stopped taking the output ends the run as a failed
// one; the first check that sees it reports it.
bool g_captureReported = false;
void CheckAudioCapture() {
  if (g_captureReported) return;
  const std::string problem = platform::AudioCaptureProblem();
  if (problem.empty()) return;
  g_captureReported = true;
  Fail("Audio capture failed",
       problem + ": the run's sound is incomplete; name a file on a disk with room, or unset it");
  if (g_open) g_closeRequested = true;
}

void ShellRunFrame() {
  Ticks().Update();
  if (g_game.frame)
    g_game.frame();
  else
    ShellDefaultFrame();
  CheckAudioCapture();
}

bool ShellPumpEvents() {
  platform::InputEvent event;
  while (g_open && g_window && g_window->Poll(&event))
    if (!ShellHandleEvent(event)) return false;
  return g_open;
}

u32 ShellIdleWaitMs() {
  const TickCounter& t = Ticks();
  if (t.period() == 0) return kIdleWaitMs;
  const u32 ms = t.MillisecondsToNextTick();
  return ms < 1000 ? ms : 1000;
}

int ShellMain(const char* commandLine) {
  g_failureMessage.clear();
  g_exitCode = 0;
  g_captureReported = false;
  SetCommandLineBuffer(commandLine);
  DeleteDebugLog();
  if (g_game.parseCommandLine) g_game.parseCommandLine();
  if (ShellInit() != 0) {
    // Whatever ShellInit built goes again.
    ShellShutdown();
    DestroyWindow();
    g_closeRequested = false;
    return 1;
  }
  platform::InputEvent event;
  while (g_open) {
    if (g_window->Poll(&event)) {
      if (!ShellHandleEvent(event)) break;
      continue;
    }
    if (g_closeRequested) {
      g_closeRequested = false;
      Close();
      break;
    }
    if (g_terminateFrames > 0 && --g_terminateFrames == 0) {
      Close();
      break;
    }
    // Ending after a signal runs the game's frames also while minimised.
    if (g_active || g_terminateFrames > 0) {
      ShellRunFrame();
      // Nothing is left to do until the next tick or the next input.
      if (g_open && !g_closeRequested) g_window->Wait(static_cast<int>(ShellIdleWaitMs()));
    } else {
      g_window->Wait(100);
    }
  }
  // Closing the sound writes the capture file's end.
  CheckAudioCapture();
  return g_exitCode;
}
