// The front end's windows, built once per run by BuildFrontEnd (null before
// and after) and held by it alone: each window is handed the others it
// needs. And the small helpers they share.
#pragma once

#include <memory>

#include "base/types.h"
#include "window/mwin.h"

class BitmapPainter;
class CreditsWindow;
class HighScoreWindow;
class IntroWindow;
class JoinWindow;
class LobbyChannelWindow;
class LobbyScreen;
class LobbyWarningDialog;
class MainMenuWindow;
class OptionsWindow;
class PickWindow;
class SetupWindow;
class MemManager;
class SpriteManager;
class TextEntry;
struct _FontDef;
class TitleWindow;

struct FrontEndWindowSet {
  TitleWindow* title = nullptr;
  MainMenuWindow* mainMenu = nullptr;
  PickWindow* pick = nullptr;
  SetupWindow* setup = nullptr;
  JoinWindow* join = nullptr;
  IntroWindow* intro = nullptr;
  HighScoreWindow* highScores = nullptr;
  CreditsWindow* credits = nullptr;
  LobbyScreen* lobby = nullptr;
  LobbyChannelWindow* lobbyChannel = nullptr;
  LobbyWarningDialog* lobbyWarning = nullptr;
  // Built with the windows of each game.
  OptionsWindow* options = nullptr;
};

// The front end's switches of a run, as a fresh process has them; only the
// tests put them back (FrontEndRun = FrontEndRunState{}).
struct FrontEndRunState {
  // 1 while the setup window's buttons other than "Abbruch" act (and the
  // pick window's colour picker): after construction and Reset; 0 after
  // "Fertig".
  u32 SetupChangesAllowed = 1;
  // The options window's sound-effects switch.
  u32 SoundEffectsEnabled = 1;

  bool operator==(const FrontEndRunState&) const = default;
};
extern FrontEndRunState FrontEndRun;
extern u32& SetupChangesAllowed;
extern u32& SoundEffectsEnabled;

// The difficulties' names and colours, as the setup window and the high
// scores write them.
extern const char DifficultyNames[5][16];
extern const u8 DifficultyColours[5];

// A picture of the data folder as the window's background (kBackBitmap);
// with `clearIndex` that colour index stays unpainted. A missing picture is
// logged by name and the window is drawn without it.
std::unique_ptr<BitmapPainter> LoadWindowPicture(MWin* window, const char* name,
                                                 int clearIndex = -1);

// The window's background: sprite `sprite` of a book drawn once at the origin
// (kBackSprite); nothing when the book did not load.
void SetSpriteBackground(MWin* window, u16 book, u16 sprite);

bool IsEscape(u32 message, WinParam p1);

// The default paint, then the whole tree again: for a window that repaints
// in every frame while shown.
void PaintWindowAndTree(MWin* window);

// A text entry of the front end's dialogs: transparent, caret colour 31, the
// same margin on both sides.
TextEntry* MakeEntry(MWin* parent, MemManager* memory, SpriteManager* sprites, u16 id, i16 x, i16 y,
                     i16 w, i16 h, const _FontDef* def, u8 colour, i16 margin);
