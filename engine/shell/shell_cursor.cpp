// The mouse cursor: the system's arrow, or in software mode a sprite of the
// shell's cursor books drawn over each frame with the background saved under
// it (one save per display page).
#include <utility>

#include "canvas/canvas.h"
#include "display/video.h"
#include "shell/shell.h"
#include "shell/shell_internal.h"
#include "sprite/sprite_manager.h"
#include "window/mwin.h"

namespace {

// One registered cursor: the id a window asks for, and the book and sprite that draw it. A book of
// 0xFFFF marks the entry as free, which is what RegisterCursor looks for.
struct CursorEntry {
  u32 id = 0;
  u16 book = 0xFFFF;
  u16 sprite = 0xFFFF;
};

constexpr int kCursorEntries = 20;
CursorEntry g_table[kCursorEntries];
u32 g_software = 0;
u32 g_current = 0;
// Index into g_table of the sprite to draw. Kept apart from g_current, which holds the cursor id
// and is also set in system-cursor mode, when the table is not consulted.
u32 g_currentEntry = 0;
u16 g_width = 0, g_height = 0;
// Offset of the hot spot inside the sprite, subtracted from the pointer position to get the
// sprite's top left corner.
i16 g_hotX = 0, g_hotY = 0;
u32 g_systemHidden = 0;
// Slot 0 belongs to the page drawn next; RotateCursorSaves moves the canvases and their positions
// together so that this stays true.
Canvas* g_saves[3] = {};
// Pointer position at each save, without the hot spot taken off.
u16 g_saveX[3] = {}, g_saveY[3] = {};
// Where the cursor was last drawn; false before it was drawn at all.
bool g_drawn = false;
u16 g_drawnX = 0, g_drawnY = 0;

}  // namespace

u32 ShellCursorMoved() {
  if (!g_software) return 0;
  u16 mx = 0, my = 0;
  GetMousePosition(&mx, &my);
  // Before the first draw the answer is 1 even when the pointer stands at 0, 0, the start value of
  // the drawn position.
  return !g_drawn || mx != g_drawnX || my != g_drawnY;
}

void SetSoftwareCursor(u32 on) {
  g_software = on;
}

u32 ShellSoftwareCursor() {
  return g_software;
}

void HideSystemCursor() {
  g_systemHidden = 1;
  if (platform::Window* w = ShellWindowInput()) w->ShowSystemCursor(false);
}

u32 ShellSystemCursorHidden() {
  return g_systemHidden;
}

u32 LoadAppCursor(u16 resourceId) {
  return resourceId;  // no cursor resources: the id stands for itself
}

u32 LoadSystemCursor(u32 id) {
  return id;
}

u32 ShellCurrentCursor() {
  return g_current;
}

void InitCursorTable() {
  for (CursorEntry& e : g_table) e = CursorEntry{};
  g_current = 0;
  g_currentEntry = 0;
  g_width = g_height = 0;
  g_hotX = g_hotY = 0;
  g_systemHidden = 0;
}

// Takes the first free entry and does not look for duplicates: with one id registered twice,
// ShellSetCursor finds the earlier entry. An id of 0 can be stored but is never matched.
int RegisterCursor(u32 id, u16 book, u16 sprite) {
  for (CursorEntry& e : g_table) {
    if (e.book == 0xFFFF) {
      e.id = id;
      e.book = book;
      e.sprite = sprite;
      return 0;
    }
  }
  return 1;
}

void QueryCursorSize(u16* width, u16* height) {
  *width = g_width;
  *height = g_height;
}

void ShellSetCursor(u32 cursor) {
  if (!g_software) {
    g_current = cursor;
    return;
  }
  int found = -1;
  // Free entries carry id 0: a window without a cursor of its own keeps the current one.
  for (int i = 0; i < kCursorEntries && found < 0; ++i)
    if (g_table[i].id == cursor && g_table[i].id != 0) found = i;
  if (found < 0) return;
  g_currentEntry = static_cast<u32>(found);
  const CursorEntry& e = g_table[found];
  SpriteManager* sm = ShellSprites();
  if (sm && e.book < sm->capacity() && e.book < sm->high_water() &&
      sm->book_state(e.book) == kBookLoaded && sm->SpriteRecord(e.book, e.sprite)) {
    u16 w = 0, h = 0;
    i16 hx = 0, hy = 0;
    sm->QuerySpriteInfo(e.book, e.sprite, &w, &h, &hx, &hy);
    // Cut to 32 by 32, the size of the save canvases; a 40 by 20 sprite counts as 32 by 20.
    g_width = w > 32 ? 32 : w;
    g_height = h > 32 ? 32 : h;
    g_hotX = hx;
    g_hotY = hy;
  }
  RootWindow.InvalidateTree(0);
  g_current = cursor;
}

void CreateCursorSaveCanvases() {
  FreeCursorSaveCanvases();
  g_drawn = false;  // a new display: the cursor is not on it yet
  for (int i = 0; i < 3; ++i) {
    g_saves[i] = new Canvas(32, 32, 1, kCanvasMemory);
    if (g_saves[i]->Lock(nullptr) == kOk) {
      g_saves[i]->Fill(0);
      g_saves[i]->Unlock();
    }
    g_saveX[i] = g_saveY[i] = 0;
  }
}

void FreeCursorSaveCanvases() {
  for (Canvas*& c : g_saves) {
    delete c;
    c = nullptr;
  }
}

void SetCursorSavePalette() {
  for (Canvas* c : g_saves)
    if (c) c->AssociatePalette(ShellPalette());
}

void RotateCursorSaves() {
  // With three pages a save made in slot 0 goes to slot 2 and is back in slot 0 after two more
  // draws, when its page comes round again. With one page slot 0 is used each time.
  if (DisplayPageCount == 3) {
    Canvas* c = g_saves[0];
    const u16 x = g_saveX[0], y = g_saveY[0];
    g_saves[0] = g_saves[1], g_saveX[0] = g_saveX[1], g_saveY[0] = g_saveY[1];
    g_saves[1] = g_saves[2], g_saveX[1] = g_saveX[2], g_saveY[1] = g_saveY[2];
    g_saves[2] = c, g_saveX[2] = x, g_saveY[2] = y;
  } else if (DisplayPageCount == 2) {
    std::swap(g_saves[0], g_saves[1]);
    std::swap(g_saveX[0], g_saveX[1]);
    std::swap(g_saveY[0], g_saveY[1]);
  }
}

void RestoreCursorBackground() {
  Canvas* primary = ShellPrimaryCanvas();
  // The size is 0 until ShellSetCursor has found a loaded sprite; until then nothing was saved and
  // there is nothing to put back.
  if (!g_software || !primary || !g_saves[0] || !g_width || !g_height) return;
  const int left = g_saveX[0] - g_hotX, top = g_saveY[0] - g_hotY;
  HintDisplayRect(left, top, left + static_cast<int>(g_width), top + static_cast<int>(g_height),
                  false);
  g_saves[0]->Blit(0, 0, static_cast<i16>(g_saveX[0] - g_hotX),
                   static_cast<i16>(g_saveY[0] - g_hotY), static_cast<i16>(g_width),
                   static_cast<i16>(g_height), primary, kBlitClipDest);
}

void DrawSoftwareCursor() {
  Canvas* primary = ShellPrimaryCanvas();
  if (!g_software || !primary || !g_saves[0]) return;
  u16 mx = 0, my = 0;
  GetMousePosition(&mx, &my);
  g_saveX[0] = mx;
  g_saveY[0] = my;
  g_drawn = true;
  g_drawnX = mx;
  g_drawnY = my;
  if (!g_width || !g_height) return;  // no cursor sprite: nothing drawn
  HintDisplayRect(mx - g_hotX, my - g_hotY, mx - g_hotX + static_cast<int>(g_width),
                  my - g_hotY + static_cast<int>(g_height), false);
  // The background has to be saved before the sprite goes on, else the save would hold the cursor
  // itself and RestoreCursorBackground would leave it on the page.
  primary->Blit(static_cast<i16>(mx - g_hotX), static_cast<i16>(my - g_hotY), 0, 0,
                static_cast<i16>(g_width), static_cast<i16>(g_height), g_saves[0], kBlitClipSource);
  SpriteManager* sm = ShellSprites();
  const CursorEntry& e = g_table[g_currentEntry];
  // The sprite manager also draws for others, so its canvas is put back after the draw.
  Canvas* previous = sm->SetCanvas(primary);
  sm->PutSprite(static_cast<i16>(mx), static_cast<i16>(my), e.book, e.sprite, 1, 0, nullptr);
  sm->SetCanvas(previous);
  RotateCursorSaves();
}
