/*
 * Holds the front end's run switches, the difficulty tables and the helpers that dress, paint and
 * query its windows. Both background helpers add their flag to backgroundMode without clearing
 * what is there, whereas MakeEntry sets it to 0.
 */
#include "shared/front_windows.h"

#include "common/front_end_hooks.h"

#include "content/sprite_names.h"
#include "controls/text_entry.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "sprite/sprite_manager.h"
#include "window/keys.h"
#include "window/messages.h"

FrontEndRunState FrontEndRun;
// Aliases of the fields, so assigning a whole new FrontEndRun changes what these read.
u32& SetupChangesAllowed = FrontEndRun.SetupChangesAllowed;
u32& SoundEffectsEnabled = FrontEndRun.SoundEffectsEnabled;

// The n after \xE4 is no hex digit, so it ends the escape.
const char DifficultyNames[5][16] = {"Anf\xE4nger", "Leicht", "Normal", "Schwierig", "Schmerzhaft"};
// Both windows write the names on dark art, so "Leicht" is white, not black.
const u8 DifficultyColours[5] = {palette::kOrange, palette::kWhite, palette::kBarText,
                                 palette::kYellow, palette::kRed};

// The window gets only a raw pointer: the caller must keep the returned painter as long as the
// window draws with it.
std::unique_ptr<BitmapPainter> LoadWindowPicture(MWin* window, const char* name, int clearIndex) {
  auto picture = std::make_unique<BitmapPainter>();
  // Index 0 can be the clear colour too, so only a negative value means none.
  if (clearIndex >= 0) {
    picture->transparentFlag = 1;
    picture->transparentIndex = static_cast<u8>(clearIndex);
  }
  if (picture->LoadFile(name) != kOk) {
    ReportFrontEndFailure(FormatDebugText(
        "The picture %s cannot be read: its window is drawn without it. Rebuild the game data.",
        name));
    // Still non-null, but never attached to the window.
    return picture;
  }
  window->bitmapPainter = picture.get();
  window->backgroundMode |= kBackBitmap;
  return picture;
}

void SetSpriteBackground(MWin* window, u16 book, u16 sprite) {
  // An earlier background stays as it was.
  if (book == kNoSprite) return;
  window->backgroundBook = book;
  window->backgroundSprite = sprite;
  window->backgroundMode |= kBackSprite;
}

bool IsEscape(u32 message, WinParam p1) {
  return MessageType(message) == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE;
}

void PaintWindowAndTree(MWin* window) {
  MWin::DefaultPaint(window);
  window->InvalidateTree(0);
}

TextEntry* MakeEntry(MWin* parent, MemManager* memory, SpriteManager* sprites, u16 id, i16 x, i16 y,
                     i16 w, i16 h, const _FontDef* def, u8 colour, i16 margin) {
  auto* e = new TextEntry(parent, memory, sprites, id);
  e->canvas = parent->canvas;
  e->SetPosition(x, y);
  e->SetSize(w, h);
  e->SetFont(def);
  e->SetForegroundColor(colour);
  e->backgroundMode = 0;
  e->SetCaretColor(palette::kWhite);
  e->SetMargins(margin, margin);
  return e;
}
