#include "screens/main_screen.h"

#include "frame/client_state.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "screens/map_area.h"
#include "window/hotspot.h"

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
  callback = &MainScreen::OnMessage;
  Hide(0);
}

MainScreen::~MainScreen() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

void MainScreen::Open() {
  Show();
}

u32 MainScreen::OnMessage(void*, u32 message, WinParam, WinParam p2) {
  const u16 type = MessageType(message);
  if (type == MWM_MOUSE_LEAVE) EdgeScrollBits = 0;
  if (type == MWM_MOUSE_MOVE && GameUiActive == 1)
    EdgeScrollBits = EdgeScrollBitsAt(PointX(p2), PointY(p2));
  return 0;
}
