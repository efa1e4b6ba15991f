// Every caption in a window tree measured against its control with the
// game's own fonts: a button's label inside its face less a margin, a text
// label's text inside its margins. Hidden windows count too: the screens
// are built once and shown later.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "controls/button.h"
#include "controls/text_label.h"
#include "font/font.h"
#include "window/mwin.h"

struct CaptionFit {
  int measured = 0;                // captions measured
  std::vector<std::string> wider;  // those that do not fit, said with their sizes
};

inline int CaptionWidth(SpriteManager* sprites, const _FontDef* def, const char* text) {
  Font font(sprites);
  font.ActivateFont(def, 1);
  return font.QueryStringWidth(text, static_cast<u16>(std::strlen(text)));
}

inline void MeasureCaptions(MWin* window, SpriteManager* sprites, int buttonMargin,
                            CaptionFit* fit) {
  for (MWin* c = window->firstChild; c; c = c->nextSibling) {
    const char* text = nullptr;
    const _FontDef* def = nullptr;
    int room = 0;
    if (auto* b = dynamic_cast<Button*>(c)) {
      text = b->label();
      def = b->fontDef;
      room = b->width - buttonMargin;
    } else if (auto* l = dynamic_cast<TextLabel*>(c)) {
      text = l->text();
      def = l->fontDef;
      room = l->width - 2 * l->marginX;
    }
    if (text && text[0] && def) {
      ++fit->measured;
      const int w = CaptionWidth(sprites, def, text);
      if (w > room) {
        char said[160];
        std::snprintf(said, sizeof said, "\"%s\" is %d pixels in %d", text, w, room);
        fit->wider.emplace_back(said);
      }
    }
    MeasureCaptions(c, sprites, buttonMargin, fit);
  }
}
