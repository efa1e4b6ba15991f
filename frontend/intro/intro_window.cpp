/*
 * Plays an animation one frame per paint, then shows a randomly chosen picture for a fixed number
 * of paints, then calls the function given to Start. Paint drives all of this, with advertMode
 * telling the two phases apart. Stop tears down the display and palette without calling back,
 * while End only calls back, so the normal end and a skip both run Stop first and End second.
 */
#include "intro/intro_window.h"

#include <cstdio>

#include "common/front_end_hooks.h"
#include "memory/debug_log.h"
#include "palette/palette.h"
#include "random/random.h"
#include "shell/shell.h"

IntroWindow::IntroWindow(MWin* parent, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parent), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(0, 0);
  SetSize(800, 600);
  flags |= kWinAlwaysPaint;
  paint = &IntroWindow::Paint;
  callback = &IntroWindow::OnMessage;
  picture.Create(kIntroWidth, kIntroHeight, 1, kCanvasMemory | kCanvasDepth8);
  picture.Fill(0);
  // Serves as the starting state too: hidden, with no painter set. Stop never runs the callback,
  // so it can be called before any Start.
  Stop();
}

IntroWindow::~IntroWindow() {
  bitmapPainter = nullptr;
}

void IntroWindow::Start(std::function<void()> ended) {
  // Stored before the file is opened, because the failure path below already runs it through End.
  ended_ = std::move(ended);
  if (player.Open("vlk.vdo") != 0) {
    ReportFrontEndFailure(
        "The intro animation vlk.vdo is missing or damaged: the game starts without its intro. "
        "Rebuild the game data to get it back.");
    End();
    return;
  }
  if (FrontEndFlow.playTitleMusic) FrontEndFlow.playTitleMusic();
  if (Palette* screen = FrontEndFlow.screenPalette) {
    Palette colours;
    colours.SetValuesFromRaw8(player.palette().data(), 0, 256);
    screen->CopyPaletteColors(&colours);
    if (canvas) canvas->SetPalette(screen, IsWindowed() ? 1 : 0);
    picture.AssociatePalette(screen);
  }
  // Clears what an earlier run left in the picture, since the canvas lives as long as the window.
  picture.Fill(0);
  advertMode = 0;
  advertPaints = 0;
  Show();
  // Keys reach the focus window only, and a key is to skip the intro too;
  // the mouse needs no lock, the window covers the screen.
  SetKeyboardFocus();
}

void IntroWindow::Stop() {
  Hide(1);
  // Focus is given up only when this window holds it, so stopping does not take it from another
  // window.
  if (QueryKeyboardFocus() == this) ClearKeyboardFocus();
  RestoreGamePalette(true);
  player.Close();
  ReleaseImageData(advert.QueryCodec());
  backgroundMode = 0;
  bitmapPainter = nullptr;
}

void IntroWindow::End() {
  // The callback may start a new flow (or delete this window): take it first.
  std::function<void()> ended = std::move(ended_);
  // A moved-from std::function has no defined content. Setting it to null makes a second End do
  // nothing.
  ended_ = nullptr;
  if (ended) ended();
}

// The screen palette gets the game's colours in both cases. With `now` the canvas takes them at
// once; without it the pending flag is raised instead, if there is one, and the canvas is left
// alone here.
void IntroWindow::RestoreGamePalette(bool now) {
  Palette* screen = FrontEndFlow.screenPalette;
  if (!screen || !FrontEndFlow.gamePalette) return;
  screen->CopyPaletteColors(FrontEndFlow.gamePalette);
  if (!now && FrontEndFlow.paletteResetPending) {
    *FrontEndFlow.paletteResetPending = 1;
    return;
  }
  if (canvas) canvas->SetPalette(screen, IsWindowed() ? 1 : 0);
}

void IntroWindow::Paint(MWin* window) {
  auto* w = static_cast<IntroWindow*>(window);
  if (w->advertMode) {
    MWin::DefaultPaint(w);
    // The paint that loads the advert leaves the count at 0. Paints 1 to 225 keep it up, and
    // number 226 draws it once more and ends the intro.
    if (++w->advertPaints > kAdvertPaints) {
      // The callback in End may delete the window, so `w` is not touched after it.
      w->Stop();
      w->End();
    }
    return;
  }
  if (!w->player.HasMoreFrames()) {
    w->RestoreGamePalette(false);
    w->advertMode = 1;
    w->advertPaints = 0;
    // The remainder 0..14 plus 1 gives 1..15: a random 31 leaves 1 and picks "ad2".
    w->advertNumber = SharedRandom().Next() % kAdvertCount + 1;
    char name[16];
    std::snprintf(name, sizeof name, "ads\\ad%u.tga", w->advertNumber);
    if (w->advert.LoadFile(name) == kOk) {
      w->bitmapPainter = &w->advert;
      w->backgroundMode = kBackBitmap;
    } else {
      ReportFrontEndFailure(FormatDebugText(
          "The advert %s cannot be read: the intro shows none. Rebuild the game data.", name));
    }
    MWin::DefaultPaint(w);
    return;
  }
  Canvas& pic = w->picture;
  if (pic.QueryPixelBase()) {
    // A damaged frame keeps what it drew before the fault; the next frame
    // goes on from there.
    w->player.DecodeCurrentFrame(pic.QueryPixelBase(), pic.QueryByteSize());
    // On an 800 by 600 canvas the picture lands at 80, 60. The sizes are made signed first, so a
    // narrower canvas gives a negative offset, which the clip flags allow for, and not a wrapped
    // one.
    if (w->canvas) {
      // Centred, also on a screen smaller than the picture.
      const int x = (static_cast<int>(w->canvas->QueryWidth()) - static_cast<int>(kIntroWidth)) / 2;
      const int y =
          (static_cast<int>(w->canvas->QueryHeight()) - static_cast<int>(kIntroHeight)) / 2;
      pic.Blit(0, 0, static_cast<i16>(x), static_cast<i16>(y), kIntroWidth, kIntroHeight, w->canvas,
               kBlitClipSource | kBlitClipDest);
    }
  }
  // Advances even when nothing could be drawn, so the animation still reaches its end.
  w->player.NextFrame();
}

u32 IntroWindow::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* w = static_cast<IntroWindow*>(window);
  switch (MessageType(message)) {
    case MWM_LBUTTON_CLICK:
    case MWM_BUTTON_CLICKED:
    case MWM_CHAR:
      w->Stop();
      w->End();
      return 1;
    default:
      return 0;
  }
}
