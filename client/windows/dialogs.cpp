/*
 * Builds the quit dialog and the connection error dialog, both hidden at first, and turns their
 * buttons and Escape into requests. Neither ends anything itself: ShutdownKind says what is wanted
 * and ShutdownRequest is set after it. QuitDialog leaves its closing to CloseModalWindow, while
 * ErrorDialog takes and returns the focus in its own Open and Close. Each Paint draws the window,
 * then its texts, and then invalidates the children.
 */
#include "windows/dialogs.h"

#include <cstring>

#include "controls/button.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "seams/client.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/keys.h"
#include "windows/modal.h"
#include "world/world.h"

namespace {

// The leading numbers are the ids that QuitDialog::OnMessage tests, so the two must change
// together.
const ButtonSpec kQuitButtons[] = {
    {1, "Beenden", 21, 38, 116, 32, &Books.buttons20, sprites::buttons20::kMenu,
     sprites::buttons20::kMenuPressed, &Font1Def, palette::kWhite, palette::kWhite, palette::kInk},
    {2, "Abbruch", 21, 72, 116, 32, &Books.buttons20, sprites::buttons20::kMenu,
     sprites::buttons20::kMenuPressed, &Font1Def, palette::kWhite, palette::kWhite, palette::kInk},
};

const ButtonSpec kErrorButtons[] = {
    {1, "OK", 98, 79, 116, 32, &Books.buttons20, sprites::buttons20::kMenu,
     sprites::buttons20::kMenuPressed, &Font1Def, palette::kWhite, palette::kWhite, palette::kInk},
};

struct ErrorText {
  const char* title;
  i16 titleX;
  const char* text;
  i16 textX;
};
// Indexed by ErrorDialog's kind. Entry 2 has no title, so Paint skips its texts and shows at most
// the detail. The x positions are set by hand for these wordings and have to be adjusted with
// them.
const ErrorText kErrorTexts[4] = {
    {"Network Error", 112, "Connection to server lost", 50},
    {"Server Gone", 115, "The server has quit the game", 42},
    {nullptr, 0, nullptr, 0},
    {"Network Error", 108, "Could not connect to Kestrane.Net", 42},
};

// A picture of the data folder as the window's background, index 255 clear.
std::unique_ptr<BitmapPainter> LoadPicture(MWin* window, const char* name) {
  auto picture = std::make_unique<BitmapPainter>();
  picture->transparentFlag = 1;
  picture->transparentIndex = 255;
  // On failure the painter is still returned, so the caller's pointer is not null, but the window
  // is not linked to it. On success the window holds only a raw pointer, and the caller must keep
  // the painter as long as the window uses it.
  if (picture->LoadFile(name) != kOk) {
    DebugMessage(FormatDebugText("Unable to load %s: the window is drawn without it.", name));
    return picture;
  }
  window->bitmapPainter = picture.get();
  window->backgroundMode |= kBackBitmap;
  return picture;
}

bool IsEscape(u32 message, WinParam p1) {
  return MessageType(message) == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE;
}

}  // namespace

QuitDialog::QuitDialog(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(324, 238);
  SetSize(200, 110);
  picture_ = LoadPicture(this, "quit.tga");
  // Drawn every frame: the screens under it repaint every frame too.
  flags |= kWinAlwaysPaint;
  paint = &QuitDialog::Paint;
  callback = &QuitDialog::OnMessage;
  MakeButtons(this, sprites, kQuitButtons);
  Hide(0);
}

QuitDialog::~QuitDialog() {
  // picture_ is destroyed before the MWin base, so the raw pointer is cleared first; otherwise the
  // base destructor would run with a pointer to a deleted painter.
  bitmapPainter = nullptr;
  DeleteChildren();
}

void QuitDialog::Paint(MWin* window) {
  auto* d = static_cast<QuitDialog*>(window);
  MWin::DefaultPaint(d);
  // Inside the picture's title bar, whose bottom line lies at y 24.
  DrawShadowText(d, d->font, &Font1Def, 23, 5, "Wirklich beenden?", palette::kWhite,
                 palette::kBlack);
  d->InvalidateTree(0);
}

u32 QuitDialog::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* d = static_cast<QuitDialog*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_BUTTON_CLICKED && MessageId(message) == 1) {
    CloseModalWindow(d);
    ShutdownKind = ShutdownKindValue::kQuitProgram;
    ShutdownRequest = 1;
    return 1;
  }
  // Escape does the same as the second button: it closes the dialog and opens the main menu.
  if ((type == MWM_BUTTON_CLICKED && MessageId(message) == 2) || IsEscape(message, p1)) {
    CloseModalWindow(d);
    FrontEndScreens().OpenMainMenu();
    return 1;
  }
  // Other clicks and characters are reported as handled although nothing happens.
  return type == MWM_BUTTON_CLICKED || type == MWM_CHAR ? 1 : 0;
}

ErrorDialog::ErrorDialog(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(180, 180);
  SetSize(320, 120);
  // Set before the picture is loaded: LoadPicture adds its flag to backgroundMode with |=, and if
  // the file cannot be loaded the tiles remain as the background.
  if (Books.icons20 != kNoSprite) SetTiledBackground(Books.icons20, sprites::icons20::kTexture);
  picture_ = LoadPicture(this, "connect.tga");
  // Drawn every frame: the screens under it repaint every frame too.
  flags |= kWinAlwaysPaint;
  paint = &ErrorDialog::Paint;
  callback = &ErrorDialog::OnMessage;
  MakeButtons(this, sprites, kErrorButtons);
  Hide(0);
}

ErrorDialog::~ErrorDialog() {
  bitmapPainter = nullptr;
  DeleteChildren();
}

// Call this after Open, which empties the detail. Null counts as an empty text.
void ErrorDialog::SetDetail(const char* text) {
  CopyName(detail, sizeof detail, text ? text : "");
  Invalidate();
}

void ErrorDialog::Open(u8 errorKind) {
  kind = errorKind;
  detail[0] = 0;
  // A second error while the dialog is up changes only the texts. The focus is not taken again, so
  // the previousHolder stored by the first opening stays valid for Close.
  if (!hidden()) {
    Invalidate();
    return;
  }
  UnlockMouseFocus();
  // Another modal window gives way to the error. Close sets ModalWindow to null and does not show
  // that window again.
  if (ModalWindow && ModalWindow != this) ModalWindow->Hide(1);
  RaiseWindow(this);
  Show();
  previousHolder = LockMouseFocus();
  SetKeyboardFocus();
  ModalWindow = this;
}

void ErrorDialog::Close() {
  // Closing a hidden dialog must do nothing, or it would clear the keyboard focus and the
  // ModalWindow of whichever window holds them now.
  if (hidden()) return;
  Hide(1);
  MWin::ClearKeyboardFocus();
  ModalWindow = nullptr;
  // Hands the mouse focus back to the window that held it before Open, and forgets it so that it
  // is returned only once.
  if (previousHolder) {
    previousHolder->LockMouseFocus();
    previousHolder = nullptr;
  }
}

void ErrorDialog::Paint(MWin* window) {
  auto* d = static_cast<ErrorDialog*>(window);
  MWin::DefaultPaint(d);
  // kind can hold any u8 value, so it is checked before it indexes the four entries.
  if (d->kind < 4 && kErrorTexts[d->kind].title) {
    const ErrorText& t = kErrorTexts[d->kind];
    DrawShadowText(d, d->font, &Font1Def, t.titleX, 22, t.title, palette::kErrorRed, palette::kInk);
    DrawShadowText(d, d->font, &Font1Def, t.textX, 52, t.text, palette::kWhite, palette::kInk);
  }
  if (d->detail[0]) {
    d->font.ActivateFont(&Font2Def, 1);
    // Measured in Font2Def, the font it is drawn in: a detail 200 wide in the 320-wide window
    // starts at 60.
    const i16 w = static_cast<i16>(
        d->font.QueryStringWidth(d->detail, static_cast<u16>(std::strlen(d->detail))));
    DrawShadowText(d, d->font, &Font2Def, static_cast<i16>((d->width - w) / 2), 66, d->detail,
                   palette::kWhite, palette::kInk);
  }
  d->InvalidateTree(0);
}

u32 ErrorDialog::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* d = static_cast<ErrorDialog*>(window);
  const u16 type = MessageType(message);
  // Any button counts, as the dialog has only one. Like Escape it asks for the return to the menu,
  // not for the end of the program.
  if (type == MWM_BUTTON_CLICKED || IsEscape(message, p1)) {
    ShutdownKind = ShutdownKindValue::kToMenu;
    ShutdownRequest = 1;
    d->Close();
    return 1;
  }
  return type == MWM_CHAR ? 1 : 0;
}
