// The title backdrop that lies under every front-end window, and the main
// menu from which every front-end flow starts. Choosing a kind of game sets
// GameMode, which the later windows and the game frame read. Both are built
// once per run and afterwards only shown and hidden.
#pragma once

#include <memory>
#include <span>

#include "font/font.h"
#include "widgets/control_table.h"
#include "window/mwin.h"

class BitmapPainter;
class CreditsWindow;
class MainMenuWindow;
class MemManager;

class TitleWindow : public MWin {
 public:
  TitleWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~TitleWindow() override;

  // Hides the backdrop; the load window moves to the root so it can still
  // be shown over a running game.
  void HideBackdrop();
  // Shows the backdrop when hidden, then opens the main menu and clears the
  // screen canvas.
  void ShowWithMainMenu();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  // The load window, moved between the backdrop and the root (null until it
  // exists).
  MWin* loadWindow = nullptr;
  // The main menu, handed in by the front end that builds both.
  MainMenuWindow* mainMenu = nullptr;
  Font font;

 protected:
  void Forget(MWin* gone) override;

 private:
  std::unique_ptr<BitmapPainter> picture_;
};

// The main menu's buttons.
namespace MainMenuId {
constexpr u16 kNewGame = 0;
constexpr u16 kLastGame = 1;
constexpr u16 kSavedGame = 2;
constexpr u16 kHostGame = 3;
constexpr u16 kJoinGame = 4;
constexpr u16 kOnline = 5;
constexpr u16 kQuit = 10;
constexpr u16 kHighScores = 20;
constexpr u16 kCredits = 30;
}  // namespace MainMenuId

class MainMenuWindow : public MWin {
 public:
  MainMenuWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MainMenuWindow() override;

  static std::span<const ButtonSpec> Buttons();
  // The default paint, then the whole tree again: the menu repaints in every
  // frame while shown.
  static void PaintBackgroundOnly(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  // The title it lies on and the credits it opens, handed in by the front
  // end that builds them.
  TitleWindow* title = nullptr;
  CreditsWindow* credits = nullptr;
  Font font;

 protected:
  void Forget(MWin* gone) override;
};

// "Letztes Spiel": loads "temp.sav" of the player's folder as the load
// window loads a slot (the Core's part, then the client's); false, nothing
// changed, when it is missing or refused (a refusal is reported).
[[nodiscard]] bool LoadLastGame();
// "Gesichertes Spiel": the load window over `title` (the root without it),
// built on first use.
void OpenSavedGames(TitleWindow* title);
