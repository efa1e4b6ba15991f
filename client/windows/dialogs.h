// The two small dialogs of the front end: the quit dialog ("Wirklich
// beenden?") and the error dialog that ends a network or online game.
#pragma once

#include <memory>

#include "font/font.h"
#include "window/mwin.h"

class BitmapPainter;
class MemManager;

class QuitDialog : public MWin {
 public:
  QuitDialog(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~QuitDialog() override;

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;

 private:
  std::unique_ptr<BitmapPainter> picture_;
};

// ErrorDialogKind
namespace ErrorKind {
constexpr u8 kConnectionLost = 0;
constexpr u8 kServerGone = 1;
constexpr u8 kLobbyUnreachable = 3;
}  // namespace ErrorKind

class ErrorDialog : public MWin {
 public:
  ErrorDialog(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~ErrorDialog() override;

  // Like OpenModalWindow, remembering who held the mouse; the detail line
  // (what was tried) is cleared.
  void Open(u8 kind);
  // A second line under the text, such as the address that was tried.
  void SetDetail(const char* text);
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  u8 kind = 0;
  char detail[64] = {};
  MWin* previousHolder = nullptr;
  Font font;

 protected:
  void Forget(MWin* gone) override {
    if (previousHolder == gone) previousHolder = nullptr;
  }

 private:
  std::unique_ptr<BitmapPainter> picture_;
};
