// The program shell: the entry point, the window and its idle loop, the
// display mode through the primary canvas, the mouse cursor (the system's, or
// a sprite drawn by the shell), the translation of keys into KeyCode values
// and of mouse input into window-tree messages for the RootWindow.
//
// The game supplies its command-line parser, its frame function and its
// clean-up through ShellSetGame; until it does, the idle loop redraws the
// RootWindow's tree and nothing else. Everything runs on one thread.
#pragma once

#include <string>

#include "base/types.h"
#include "timing/tick_counter.h"

class Canvas;
class Palette;
class SpriteManager;
namespace platform {
struct InputEvent;
}

struct ShellGame {
  void (*parseCommandLine)() = nullptr;  // before ShellInit; reads GetCommandLineBuffer
  void (*frame)() = nullptr;             // once per idle pass while active
  void (*uninitialize)() = nullptr;      // at close, before ShellShutdown
  // The window's close button: 1 when the game takes it (it asks the player
  // first), 0 to close now. Without one the window closes.
  int (*closeRequested)() = nullptr;
  // SIGTERM or SIGINT: 1 when the game ends itself as its own quit does
  // (the shell runs frames until it has closed), 0 to close now. Without one
  // the window closes.
  int (*terminateRequested)() = nullptr;
};
void ShellSetGame(const ShellGame& game);

// What the command line asks for at start (written by the shell's parse),
// as a process without one has it; the tests put it back.
struct CommandLineWords {
  // 0 nothing, 1 host a network game ("SERVER"), 2 join ServerAddress
  // ("CONNECT").
  u32 CommandLineMode = 0;
  char ServerAddress[256] = {};
  u16 LobbyGameId = 0;  // the lobby's number after "SERVER"

  bool operator==(const CommandLineWords&) const = default;
};
extern CommandLineWords CommandLine;
extern u32& CommandLineMode;
extern char (&ServerAddress)[256];
extern u16& LobbyGameId;

// The game's settings the shell reads.
u16 ShellScreenWidth();
u16 ShellScreenHeight();
u16 ShellColorDepth();
u32 ShellCanvasFlags();
const char* ShellWindowClassName();
const char* ShellWindowTitle();

// The program: copies the command line (cut to 255 characters), deletes the
// debug log, runs the game's parser, ShellInit and the idle loop until the
// window closes. Between frames it waits for the next tick or the next input.
// 0 when the window closed, 1 when start-up failed or a data file failure
// ended the program (ShellFailureMessage says why).
int ShellMain(const char* commandLine);
// 0 success, 1 failure.
[[nodiscard]] int ShellInit();
// Why the last ShellInit failed (the text it gave the debug log), or null.
const char* ShellFailure();
// The one line for the player about the (first) failure that ended the
// program: what failed, why, and what to do; "" when nothing failed.
// "debug.err" holds a line for every failure.
const char* ShellFailureMessage();
// A data file the program cannot do without is missing, unreadable or was
// refused (damaged, a block it needs is not in it). Records the file and the
// reason in "debug.err" and in ShellFailureMessage, and ends the program with
// exit code 1: ShellInit fails, and later on the window closes at the next
// pass of the idle loop. reason: a few words, e.g. "not found", "holds no
// DefPal palette".
void ReportDataFileFailure(const char* file, const char* reason);
// How long the idle loop waits after a frame: until the shell's tick counter
// gives its next tick (at most a second), or 1/18 s while it has no rate.
u32 ShellIdleWaitMs();
void ShellShutdown();
// 0 success or no change; 1 failure (the window is then gone).
[[nodiscard]] int SetFullScreen(int on);
u32 IsWindowed();
char* GetCommandLineBuffer();
void SetCommandLineBuffer(const char* line);
void GetMousePosition(u16* x, u16* y);
void PostShellClose();
// Runs the window procedure on one event (the idle loop's step); false when
// the window has closed.
bool ShellHandleEvent(const platform::InputEvent& event);
// One idle pass of the active program: the tick counter, then the frame.
void ShellRunFrame();
// The idle loop's input step alone: every event the window holds goes to
// ShellHandleEvent (a test that runs its own frames reads the real
// window's input so); false when the window has closed.
bool ShellPumpEvents();
// The idle frame used until the game supplies one: redraws the tree when dirty.
void ShellDefaultFrame();

TickCounter& ShellTickCounter();
Canvas* ShellPrimaryCanvas();
Palette* ShellPalette();
SpriteManager* ShellSprites();
u32 ShellIsActive();
i32 ShellCaptureCount();

// Cursors.
void SetSoftwareCursor(u32 on);
void HideSystemCursor();
u32 ShellSystemCursorHidden();
u32 LoadAppCursor(u16 resourceId);
u32 LoadSystemCursor(u32 id);
void ShellSetCursor(u32 cursor);
u32 ShellCurrentCursor();
void InitCursorTable();
// 0, or 1 when all 20 entries are taken.
[[nodiscard]] int RegisterCursor(u32 id, u16 book, u16 sprite);
void QueryCursorSize(u16* width, u16* height);
void RestoreCursorBackground();
void DrawSoftwareCursor();
// 1 when the software cursor is on and the pointer is no longer where the
// cursor was last drawn (the frame must draw it again).
u32 ShellCursorMoved();
void CreateCursorSaveCanvases();
void FreeCursorSaveCanvases();
void RotateCursorSaves();
void SetCursorSavePalette();
constexpr u32 kCursorArrow = 0x7F00;

// Keys and the command line.
u16 TranslateVirtualKey(u16 virtualKey);
void ParseShellCommandLine(const char* line);
