// What the three left-bar panels share: plain text at a panel position, the
// market's technology pictures, the letter grades of the product against
// the rivals, and the close that hands the map area back.
#pragma once

#include "player/player_queries.h"

#include "base/types.h"
#include "font/font.h"

class Canvas;
class MWin;
class SpriteManager;
class Player;
class ScrollBar;

// Panels' position and size inside the main screen or the office window.
constexpr i16 kPanelX = 89, kPanelY = 39, kPanelWidth = 471, kPanelHeight = 445;
// Places a left-bar panel there with the panels' background picture.
void FrameLeftPanel(MWin* panel, Canvas* canvas, SpriteManager* sprites);

// A left-bar panel's scroll bar: the small arrows and the panels' colours.
void DressPanelScrollBar(ScrollBar* bar);

// Text in one palette colour at (x, y) inside the window; centred on x
// when `centred`.
void PanelText(MWin* window, Font& font, const _FontDef* def, i16 x, i16 y, const char* text,
               u32 colour, bool centred = false);
// A sprite of a book at (x, y) inside the window, without its hot spot.
void PanelSprite(MWin* window, u16 book, u16 sprite, i16 x, i16 y);
// The same drawn in one palette colour (a company's colour).
void PanelSpriteTinted(MWin* window, u16 book, u16 sprite, i16 x, i16 y, u8 colour);

// The "techs" book of the current market's picture library ("<market>.mg"),
// found whatever the case of its name; kNoSprite when the library or the
// book is missing (the picture is then not drawn).
u16 MarketTechBook();
// Releases the book and its library (at a game's end).
void ForgetMarketTechBook();

// "F" .. "A+"; "?" outside 0..12.
const char* GradeText(i32 grade);
// The signed change d (a u32 word) as a whole per cent of a, toward zero, an
// a of 0 counted as 1, without wrapping. Not the computer players' formula,
// whose (a + 1) divisor shows a step of 1 on 8 as 0 per cent.
i32 PercentChangeOf(u32 a, u32 d);

// The market's name of a demand component 0..3 (attributes 3, 5, 4, 6), 4
// the market's default component name.
const char* ComponentName(u32 component);
constexpr u16 kDesireTraitAttribute[4] = {3, 5, 4, 6};

// Hides the panel and gives the map area back to the map view and the
// office window's information panel.
void ClosePanel(MWin* panel);
