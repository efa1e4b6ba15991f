/*
 * Turns a table of button rows into live Button controls on a parent window, and finds a window's
 * child again by its id. Each row's font goes through FittingFont first, so a label too wide for
 * its button drops to Font2Def.
 */
#include "widgets/control_table.h"

#include <cstring>

#include "controls/button.h"
#include "frame/client_state.h"
#include "sprite/sprite_manager.h"
#include "window/mwin.h"

const _FontDef* FittingFont(SpriteManager* sprites, const _FontDef* font, const char* label,
                            i16 width) {
  if (!font || !label || font == &Font2Def) return font;
  Font f(sprites);
  f.ActivateFont(font, 1);
  const u32 n = static_cast<u32>(std::strlen(label));
  const u32 drawn = f.QueryStringWidth(label, static_cast<u16>(n));
  // The margin counts as part of the label: at width 80 a drawn width of 72 keeps the font, while
  // 73 falls back.
  return drawn + kLabelMargin > static_cast<u32>(width) ? &Font2Def : font;
}

void MakeButtons(MWin* parent, SpriteManager* sprites, std::span<const ButtonSpec> table,
                 Button** out) {
  std::size_t i = 0;
  for (const ButtonSpec& s : table) {
    auto* b = new Button(parent, sprites, s.id);
    b->canvas = parent->canvas;
    b->SetPosition(s.x, s.y);
    b->SetSize(s.width, s.height);
    if (s.book && *s.book != kNoSprite) b->SetSprites(*s.book, s.upSprite, s.downSprite);
    // The tiled face goes under the sprites (SetSprites resets the mode).
    if (s.tiledBook && *s.tiledBook != kNoSprite)
      b->SetTiledSprites(*s.tiledBook, s.tiledSprite, s.tiledSprite);
    b->SetFont(FittingFont(sprites, s.font, s.label, s.width));
    b->SetTextColors(s.colour, s.hoverColour, s.shadowColour);
    b->flags |= kButtonLabelShadow;
    b->SetText(s.label);
    if (SoundIds[0] != kNoSoundId) b->SetClickSound(SoundIds[0], 0xFFFF, 0xFFFF);
    // The array behind out needs room for one pointer per row, filled in table order.
    if (out) out[i] = b;
    ++i;
  }
}

MWin* FindChild(MWin* window, u16 id) {
  for (MWin* c = window ? window->firstChild : nullptr; c; c = c->nextSibling)
    if (c->id() == id) return c;
  return nullptr;
}
