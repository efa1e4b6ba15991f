#include "screens/main_screen.h"

#include "image/bitmap.h"
#include "memory/debug_log.h"

MainScreen::MainScreen(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow), picture_(std::make_unique<BitmapPainter>()) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(0, 0);
  SetSize(800, 600);
  backgroundColor = 0;
  if (picture_->LoadFile("mainscreen.tga") == kOk) {
    bitmapPainter = picture_.get();
    backgroundMode = kBackBitmap;
  } else {
    DebugMessage("Unable to load mainscreen.tga: the main screen is drawn without its picture.");
    backgroundMode = kBackFill;
  }
  Hide(0);
}

MainScreen::~MainScreen() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

void MainScreen::Open() {
  Show();
}
