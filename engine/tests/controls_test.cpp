/*
 * Drives buttons, labels, text entries, list boxes and scroll bars with simulated mouse and key
 * input, then checks their state, the pixels they paint and the messages their owner window
 * receives. The fixture hangs one owner window under the global RootWindow, and its recorder
 * callback fills a shared log that the tests clear and read. Mouse events enter at the root, so
 * focus and the mouse lock take part, while keys, painting and some scroll messages go straight to
 * the control. Focus, lock, log and root canvas outlive a single test, so the fixture resets them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "memory/mem_manager.h"
#include "window/keys.h"
#include "window_test_support.h"

using wintest::Log;
using wintest::Types;

namespace {

// Controls made with new hang under owner and are not deleted by the tests, except where the
// deletion itself is under test; TearDown gets rid of them through the window tree.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    ResetFocus();
    // These masks give red 5 bits, green 6 and blue 5, which fits the 16-bit canvas below; the
    // pixel checks depend on the two agreeing.
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    wintest::GreyPalette(&palette);
    canvas.AssociatePalette(&palette);
    book = wintest::LoadBook(sprites, wintest::FontBook(8, 10), "font");
    def = {book, 5, 0, 0, 0, kFontProportional | kFontColored};
    RootWindow.SetSize(800, 600);
    RootWindow.SetCanvas(&canvas);
    owner = new MWin(&RootWindow);
    owner->SetSize(400, 300);
    owner->callback = &wintest::Recorder;
  }
  void TearDown() override {
    // Focus and mouse lock refer to windows, so they are dropped before those windows are deleted.
    ResetFocus();
    RootWindow.DeleteChildren();
    // The canvas is a member of the fixture and dies with it, while RootWindow lives on; without
    // this the root would keep a dangling pointer.
    RootWindow.SetCanvas(nullptr);
  }
  // Sends one event through the root, as real input would go. The type sits in the high 16 bits of
  // the message and the low 16 stay zero; x and y are root coordinates, not relative to a control.
  u32 Mouse(u16 type, i16 x, i16 y) {
    return MWin::DispatchMouse(&RootWindow, static_cast<u32>(type) << 16,
                               reinterpret_cast<WinParam>(&RootWindow.hotSpot), PackPoint(x, y));
  }
  // One full press and release at a point, in the order the controls see it: the click comes
  // before the button-up, and a move follows both the press and the release.
  void Click(i16 x, i16 y) {
    Mouse(MWM_LBUTTON_DOWN, x, y);
    Mouse(MWM_MOUSE_MOVE, x, y);
    Mouse(MWM_LBUTTON_CLICK, x, y);
    Mouse(MWM_LBUTTON_UP, x, y);
    Mouse(MWM_MOUSE_MOVE, x, y);
  }
  // Filters the shared log down to what the owner received, in order of arrival. Parameters are
  // dropped, so a test that needs p1 or p2 reads Log() itself.
  std::vector<u32> OwnerMessages() {
    std::vector<u32> m;
    for (const auto& l : Log())
      if (l.window == owner) m.push_back(l.message);
    return m;
  }
  Palette palette;
  Canvas canvas{800, 600, 1, kCanvasMemory | kCanvasDepth16};
  SpriteManager sprites;
  // Labels, entries and lists are given this manager. As a member it is still alive when TearDown
  // deletes them.
  MemManager mem{"ControlsTest"};
  u16 book = 0;
  _FontDef def;
  MWin* owner = nullptr;
};

TEST_F(ControlsTest, ButtonClicksOnReleaseEvenAfterDraggingOff) {
  Button* b = new Button(owner, &sprites, 7);
  b->SetPosition(10, 10);
  b->SetSize(80, 20);
  MWin* modal = owner;
  // The owner takes the lock first, as a modal window would, so the test can see the button borrow
  // it on the press and hand it back on the release.
  modal->LockMouseFocus();
  Mouse(MWM_LBUTTON_DOWN, 20, 20);
  EXPECT_TRUE(b->down());
  EXPECT_EQ(QueryMouseLockHolder(), b);
  // This point is off the button, which spans 10 to 89 across and 10 to 29 down, but still within
  // the 400 by 300 owner. Only the lock keeps the events coming to the button.
  Mouse(MWM_MOUSE_MOVE, 300, 250);
  Mouse(MWM_LBUTTON_CLICK, 300, 250);
  Mouse(MWM_LBUTTON_UP, 300, 250);
  EXPECT_FALSE(b->down());
  // The lock goes back to the modal window and the owner hears the click.
  // The plain click of that release went to the lock holder, the button.
  EXPECT_EQ(QueryMouseLockHolder(), modal);
  EXPECT_EQ(OwnerMessages(), std::vector<u32>{MakeMessage(MWM_BUTTON_CLICKED, 7)});
  modal->UnlockMouseFocus();
}

TEST_F(ControlsTest, ButtonStateAndDrawing) {
  Button* b = new Button(owner, &sprites, 1);
  b->SetPosition(0, 0);
  b->SetSize(60, 20);
  b->SetText("a label of forty characters, far too long");
  // The text has 41 characters; the label keeps 29 of them.
  EXPECT_EQ(std::strlen(b->label()), 29u);
  b->SetFrame(3, 1);
  b->SetFrame(4, 1);
  // Setting a frame widens the bevel by one, from 2 to 3. The second call finds a frame already
  // there and changes neither width nor colour; likewise the second removal below must not bring
  // the width down to 1.
  EXPECT_EQ(b->bevelWidth, 3);
  EXPECT_EQ(b->frameColor, 3u);
  b->SetFrame(0, 0);
  b->SetFrame(0, 0);
  EXPECT_EQ(b->bevelWidth, 2);
  b->SetSprites(0, 1, 2);
  // Each setter replaces the background mode instead of adding to it, so bevel colours after tiled
  // sprites leave plain fill.
  EXPECT_EQ(b->backgroundMode, kBackSprite);
  b->SetTiledSprites(0, 1, 2);
  EXPECT_EQ(b->backgroundMode, kBackSprite | kBackTile);
  b->SetBevelColors(250, 50, 150);
  EXPECT_EQ(b->backgroundMode, kBackFill);
  // A centred label moves one pixel right and down when the button is down.
  b->SetFont(&def);
  b->SetText("A");
  b->SetTextColors(255, 255, 0);
  canvas.Fill(0);
  Button::Paint(b);
  // With an 8 by 10 glyph on a 60 by 20 button this gives 26 and 5. The pixel read at (26, 7) is
  // on the glyph's left edge, which the comparison with column 25 confirms.
  const i16 lx = (60 - 8) / 2, ly = (20 - 10) / 2;
  const u32 up = canvas.GetPixel(lx, static_cast<i16>(ly + 2));
  EXPECT_NE(up, canvas.GetPixel(static_cast<i16>(lx - 1), static_cast<i16>(ly + 2)));
  // The same edge pixel must now be found at (27, 8), with (26, 8) showing something else.
  b->SetDown(1);
  canvas.Fill(0);
  Button::Paint(b);
  EXPECT_EQ(canvas.GetPixel(static_cast<i16>(lx + 1), static_cast<i16>(ly + 3)), up);
  EXPECT_NE(canvas.GetPixel(lx, static_cast<i16>(ly + 3)), up);
}

TEST_F(ControlsTest, LabelAlignsAndReportsClicks) {
  struct Case {
    u32 flags;
    // Two 8-pixel glyphs make 16 pixels, with a margin of 4 on both sides of the 100-pixel label.
    // That puts the text at column 4 when left aligned, 42 when centred and 80 when right aligned.
    int firstColumn;
  } cases[] = {{0, 4}, {kLabelCentre, 4 + (100 - 8 - 16) / 2}, {kLabelRight, 100 - 4 - 16}};
  for (const Case& c : cases) {
    // This label is on the stack, so it is gone before the next case starts and before TearDown
    // deletes the window tree.
    TextLabel label(owner, &mem, &sprites, 3, c.flags);
    label.SetSize(100, 20);
    label.SetFont(&def);
    label.SetText("AB");
    label.foregroundColor = 255;
    label.backgroundColor = 0;
    canvas.Fill(0);
    TextLabel::Paint(&label);
    // Background is colour 0 on a canvas cleared to 0, so the first nonzero pixel in row 6 is the
    // left edge of the "A".
    int first = -1;
    for (int x = 0; x < 100 && first < 0; ++x)
      if (canvas.GetPixel(static_cast<i16>(x), 6)) first = x;
    EXPECT_EQ(first, c.firstColumn) << c.flags;
  }
  TextLabel* label = new TextLabel(owner, &mem, &sprites, 3, 0);
  label->SetPosition(0, 100);
  label->SetSize(50, 20);
  Log().clear();
  Mouse(MWM_LBUTTON_CLICK, 5, 105);
  std::vector<u32> m = OwnerMessages();
  // One click gives the owner two messages: the label's own notice first, then the plain mouse
  // click passed on.
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0], MakeMessage(MWM_LABEL_CLICKED, 3));
  EXPECT_EQ(MessageType(m[1]), MWM_LBUTTON_CLICK);
  // A null text removes the string, and text() then returns null, not an empty string. The label
  // can be given a new text afterwards.
  label->SetText(nullptr);
  EXPECT_EQ(label->text(), nullptr);
  label->SetText("again");
  EXPECT_STREQ(label->text(), "again");
}

TEST_F(ControlsTest, TextEntryLimitsAndEdits) {
  TextEntry* e = new TextEntry(owner, &mem, &sprites, 4);
  EXPECT_STREQ(e->GetText(), "Another Test String.");
  e->SetText("");
  // A fresh entry takes 39 characters. HandleKey returns 1 for a key it used and 0 for one it
  // leaves to others.
  for (int i = 0; i < 39; ++i) EXPECT_EQ(e->HandleKey('x'), 1u);
  EXPECT_EQ(e->HandleKey('y'), 0u);  // the fortieth is refused at the end
  e->SetCaretPos(0);
  EXPECT_EQ(e->HandleKey('a'), 1u);  // in the middle the last one drops off
  EXPECT_EQ(std::strlen(e->GetText()), 39u);
  EXPECT_EQ(e->GetText()[0], 'a');

  const std::string sixty(60, 'q');
  // A longer text raises the limit to its own length instead of being cut.
  e->SetText(sixty.c_str());
  EXPECT_EQ(e->maxLength(), 60u);
  EXPECT_EQ(e->GetText(), sixty);

  // One key press with the expected result, text and caret after it. The steps build on each
  // other, so inserting or moving one changes what the later rows must expect.
  struct Step {
    u16 key;
    u32 result;
    const char* text;
    u32 caret;
  };
  e->SetText("abc");
  e->SetCaretPos(3);
  // KEY_INSERT switches to overwriting, which is why 'z' at caret 0 replaces the "b". At the end
  // of the text, 0xE4 still extends it. The value 0xFFE4 is refused although its low byte is that
  // same character, and 0x07 is used up without changing anything.
  const Step steps[] = {
      {KEY_BACKSPACE, 1, "ab", 2},
      {KEY_HOME, 1, "ab", 0},
      {KEY_BACKSPACE, 1, "ab", 0},
      {KEY_DELETE, 1, "b", 0},
      {KEY_END, 1, "b", 1},
      {KEY_LEFT, 1, "b", 0},
      {KEY_INSERT, 1, "b", 0},
      {'z', 1, "z", 1},
      {KEY_ENTER, 1, "z", 1},
      {KEY_TAB, 0, "z", 1},
      {KEY_UP, 0, "z", 1},
      {KEY_ENTER | kKeyCtrl, 0, "z", 1},
      {0xFFE4, 0, "z", 1},
      {0x07, 1, "z", 1},
      {0xE4, 1, "z\xE4", 2},
      {0xDF, 1, "z\xE4\xDF", 3},
      {KEY_BACKSPACE, 1, "z\xE4", 2},
  };
  Log().clear();
  for (const Step& s : steps) {
    EXPECT_EQ(e->HandleKey(s.key), s.result) << s.key;
    EXPECT_STREQ(e->GetText(), s.text) << s.key;
    EXPECT_EQ(e->GetCaretPos(), s.caret) << s.key;
  }
  // Backspace at 0 and Delete still report an edit; Enter sends its own message.
  std::vector<u32> m = OwnerMessages();
  // The seven are four backspaces and deletes (two backspaces, one of them at 0, the delete and
  // the final backspace) and three typed characters: z, 0xE4 and 0xDF. Moving the caret and 0x07
  // send nothing.
  EXPECT_EQ(std::count(m.begin(), m.end(), MakeMessage(MWM_EDIT_CHANGED, 4)), 7);
  EXPECT_EQ(std::count(m.begin(), m.end(), MakeMessage(MWM_EDIT_ENTER, 4)), 1);

  e->SetText("");
  e->SetNumericOnly(1);
  // A minus sign counts only at the start, so the second one is dropped along with the letter.
  for (char c : std::string("-1-2a3")) e->HandleKey(static_cast<u8>(c));
  EXPECT_STREQ(e->GetText(), "-123");
  e->SetReadOnly(1);
  // A read-only entry reports Tab as used, where the editable one above returned 0.
  EXPECT_EQ(e->HandleKey(KEY_TAB), 1u);
  EXPECT_STREQ(e->GetText(), "-123");
}

TEST_F(ControlsTest, TextEntryScrollsToTheCaretAndTakesFocusOnPress) {
  TextEntry* e = new TextEntry(owner, &mem, &sprites, 4);
  e->SetPosition(0, 0);
  // The width of 48 is five 8-pixel glyphs plus a margin of 4 on both sides.
  e->SetSize(8 * 5 + 8, 18);  // room for five glyphs
  e->SetFont(&def);
  e->SetText("ABCDEFGHIJ");
  e->SetCaretPos(9);
  // The scroll position is read only after painting. With the caret at 9 and five glyphs in view,
  // the first visible one is 5, which shows 5 to 9.
  TextEntry::Paint(e);
  EXPECT_EQ(e->firstVisible(), 5u);
  e->HandleKey(KEY_HOME);
  TextEntry::Paint(e);
  EXPECT_EQ(e->firstVisible(), 0u);
  // Column 15 less the margin of 4 is 11, and 11 / 8 gives glyph 1.
  Mouse(MWM_LBUTTON_DOWN, 4 + 8 + 3, 5);
  EXPECT_EQ(QueryKeyboardFocus(), e);
  EXPECT_EQ(e->GetCaretPos(), 1u);
  // A press right of a short text puts the caret at its end, so typing
  // there extends the text.
  e->SetText("800");
  Mouse(MWM_LBUTTON_DOWN, 4 + 3 * 8 + 10, 5);
  EXPECT_EQ(e->GetCaretPos(), 3u);
  e->HandleKey(KEY_BACKSPACE);
  e->HandleKey('5');
  EXPECT_STREQ(e->GetText(), "805");
  // A press on a button takes the focus away again.
  Button* b = new Button(owner, &sprites, 9);
  b->SetPosition(100, 100);
  b->SetSize(20, 20);
  Mouse(MWM_LBUTTON_DOWN, 105, 105);
  EXPECT_EQ(QueryKeyboardFocus(), b);
  EXPECT_FALSE(e->flags & kWinFocus);
  Mouse(MWM_LBUTTON_UP, 105, 105);
}

TEST_F(ControlsTest, ListSortsSelectsAndRemoves) {
  ListBox* list = new ListBox(owner, &mem, &sprites, 6);
  list->SetLineHeight(12);
  list->SetSize(100, 100);
  // The height is cut to whole lines: 100 holds eight lines of 12, which is 96.
  EXPECT_EQ(list->height, 96);
  EXPECT_EQ(list->visibleLines(), 8);
  EXPECT_EQ(list->AddItem("beta", 1, kListAddSorted), 0);
  EXPECT_EQ(list->AddItem("Alpha", 2, kListAddSorted), 0);
  // Sorting ignores case, and an item equal to one already there goes in front of it, so "alpha"
  // lands before "Alpha".
  EXPECT_EQ(list->AddItem("alpha", 3, kListAddSorted), 0);
  EXPECT_EQ(list->AddItem("zeta", 4, kListAddTail), 3);
  EXPECT_EQ(list->AddItem("first", 5, kListAddHead), 0);
  // Mode 3 adds nothing, as the order below shows, yet the call returns 1; the return value alone
  // does not prove that an item went in.
  EXPECT_EQ(list->AddItem("never", 6, 3), 1);
  std::string order;
  for (ListItem* it = list->firstItem(); it; it = it->next) order += std::string(it->text) + " ";
  EXPECT_EQ(order, "first alpha Alpha beta zeta ");
  // Backwards too, after removing the first.
  EXPECT_EQ(list->RemoveItem(5), kOk);
  ListItem* last = list->firstItem();
  while (last->next) last = last->next;
  std::string back;
  for (ListItem* it = last; it; it = it->previous) back += std::string(it->text) + " ";
  EXPECT_EQ(back, "zeta beta Alpha alpha ");
  EXPECT_EQ(list->firstItem()->previous, nullptr);

  EXPECT_EQ(list->SelectItem(1, 0), 1);
  EXPECT_EQ(list->RemoveItem(1), kOk);
  EXPECT_EQ(list->GetSelectedItem(), nullptr);
  Log().clear();
  EXPECT_EQ(list->SelectItem(99, 1), 0);
  EXPECT_TRUE(OwnerMessages().empty());
  EXPECT_EQ(list->RemoveItem(99), kFailed);

  // A click below the last item reports and keeps the selection.
  list->SelectItem(4, 0);
  // Three items of 12 pixels end at 36, so y = 90 is on no item.
  Mouse(MWM_LBUTTON_CLICK, 10, 90);
  EXPECT_EQ(OwnerMessages().back(), MakeMessage(MWM_LIST_SELECT, 6));
  EXPECT_EQ(list->GetSelectedItem()->data, 4u);
  Mouse(MWM_LBUTTON_CLICK, 10, 13);
  EXPECT_EQ(list->GetSelectedItem()->data, 2u);
}

TEST_F(ControlsTest, ListScrollsWithItsBar) {
  ListBox* list = new ListBox(owner, &mem, &sprites, 6);
  list->SetLineHeight(12);
  list->SetSize(100, 96);
  ScrollBar* bar = new ScrollBar(owner, &sprites, 8);
  bar->SetPosition(100, 0);
  bar->SetSize(16, 96);
  list->AttachScrollBar(bar);
  for (u32 i = 0; i < 10; ++i) list->AddItem("item", i, kListAddTail);
  // Ten items with eight visible lines leave three possible top lines, 0 to 2. The track counts
  // those positions, not the items.
  EXPECT_EQ(bar->track->count(), 3u);
  EXPECT_EQ(bar->track->position(), 0u);
  struct Step {
    // The code, its position and the top line expected afterwards. Only SCROLL_THUMB_MOVED uses
    // pos; a page or line step past either end stops there, and the horizontal SCROLL_LINE_RIGHT
    // is ignored.
    u32 code;
    u32 pos;
    u16 top;
  } steps[] = {{SCROLL_PAGE_DOWN, 0, 2}, {SCROLL_LINE_DOWN, 0, 2}, {SCROLL_LINE_UP, 0, 1},
               {SCROLL_PAGE_UP, 0, 0},   {SCROLL_LINE_UP, 0, 0},   {SCROLL_THUMB_MOVED, 1, 1},
               {SCROLL_LINE_RIGHT, 0, 1}};
  for (const Step& s : steps) {
    ListBox::Callback(list, MakeMessage(MWM_SCROLL, 8), s.code, s.pos);
    EXPECT_EQ(list->topLine(), s.top) << s.code;
    EXPECT_EQ(bar->track->position(), s.top) << s.code;
  }
  // The down arrow: the list (a listener) scrolls before the owner hears it.
  Log().clear();
  Click(105, 90);
  EXPECT_EQ(list->topLine(), 2);
  EXPECT_EQ(OwnerMessages().back(), MakeMessage(MWM_SCROLL, 8));
  EXPECT_EQ(Log().back().p1, SCROLL_LINE_DOWN);
  // Cleared, a scrolled list keeps its top line.
  list->Clear();
  EXPECT_EQ(list->topLine(), 2);
  // A list without a line height takes no clicks and divides by nothing.
  ListBox* bare = new ListBox(owner, &mem, &sprites, 7);
  bare->SetSize(50, 50);
  bare->SetPosition(200, 0);
  Mouse(MWM_LBUTTON_CLICK, 210, 10);
  // Deleting the list leaves the bar without a listener pointing at it.
  delete list;
  // Nothing is checked after this click: the test passes if the event returns without touching the
  // deleted list.
  Click(105, 90);
}

TEST_F(ControlsTest, ScrollBarLayoutTrackAndDrag) {
  ScrollBar* v = new ScrollBar(owner, &sprites, 1);
  v->SetSize(16, 200);
  // The two arrows take 10 pixels each, which leaves 200 - 20 = 180 for the track.
  EXPECT_EQ(v->arrow0->height, 10);
  EXPECT_EQ(v->arrow1->y, 190);
  EXPECT_EQ(v->track->height, 180);
  EXPECT_EQ(v->track->y, 10);
  ScrollBar* h = new ScrollBar(owner, &sprites, 2);
  h->SetPosition(0, 250);
  h->SetSize(200, 16);
  // SetSize picks the direction: wider than tall makes the bar horizontal, and its arrows then
  // send left and right codes.
  EXPECT_TRUE(h->flags & kScrollHorizontal);
  Log().clear();
  Click(5, 255);
  Click(195, 255);
  std::vector<WinParam> codes;
  for (const auto& l : Log())
    if (l.window == owner && MessageType(l.message) == MWM_SCROLL) codes.push_back(l.p1);
  EXPECT_EQ(codes, (std::vector<WinParam>{SCROLL_LINE_LEFT, SCROLL_LINE_RIGHT}));

  ScrollTrack* t = v->track;
  t->SetCount(11);
  t->SetPos(5);
  // Eleven positions run from 0 to 10, and a 20-pixel thumb has 180 - 20 = 160 pixels of room, so
  // position 5 sits at 5 * 160 / 10 = 80.
  EXPECT_EQ(t->thumbOffset(), 80u);
  t->SetPos(50);
  EXPECT_EQ(t->position(), 10u);
  struct Drag {
    i32 c;
    u32 pos;
  } drags[] = {{9, 0}, {171, 10}, {95, 5}, {-40, 0}, {500, 10}};
  // Pointer values before or past the track are held to the first and last position, 0 and 10.
  for (const Drag& d : drags) EXPECT_EQ(t->DragPosition(d.c), d.pos) << d.c;
  t->SetCount(0);
  EXPECT_EQ(t->position(), 0u);
  EXPECT_EQ(t->thumbOffset(), 0u);
  // A thumb as long as the track: no division by its zero room.
  t->SetCount(5);
  t->SetThumbLength(180);
  EXPECT_EQ(t->DragPosition(90), 0u);
  t->SetThumbLength(20);

  // A press before the thumb pages once; a drag holds the lock and reports.
  t->SetPos(5);
  Log().clear();
  // The count is 5 by now, so SetPos(5) was held to 4 and the thumb is at the far end. This press
  // is 10 pixels into the track, well before it.
  Mouse(MWM_LBUTTON_DOWN, 5, 10 + 10);
  Mouse(MWM_LBUTTON_UP, 5, 10 + 10);
  ASSERT_EQ(OwnerMessages().size(), 1u);
  EXPECT_EQ(Log().back().p1, SCROLL_PAGE_UP);
  Log().clear();
  // Grips the thumb 5 pixels below its top edge; that grip is subtracted from the pointer during
  // the drag.
  const i16 thumbY = static_cast<i16>(10 + t->thumbOffset() + 5);
  Mouse(MWM_LBUTTON_DOWN, 5, thumbY);
  EXPECT_EQ(QueryMouseLockHolder(), t);
  // x = 300 is far off the bar, so the move arrives only because the track holds the lock.
  Mouse(MWM_MOUSE_MOVE, 300, 10 + 95);
  Mouse(MWM_LBUTTON_UP, 300, 10 + 95);
  EXPECT_EQ(QueryMouseLockHolder(), nullptr);
  ASSERT_EQ(OwnerMessages().size(), 2u);
  EXPECT_EQ(Log()[Log().size() - 2].p1, SCROLL_THUMB_MOVED);
  EXPECT_EQ(Log().back().p1, SCROLL_THUMB_RELEASED);
  EXPECT_EQ(Log().back().p2, 2u);  // (95 - 5) * 4 / 160

  // A sprite thumb takes the sprite's length; colours make it a drawn one again.
  v->SetSprites(static_cast<u8>(book), 'A', 'B', 'C', 'D', 'E');
  EXPECT_TRUE(t->flags & kTrackThumbSprite);
  EXPECT_EQ(t->thumbLength(), 10);
  EXPECT_EQ(v->arrowLength, 10);
  v->SetColors(1, 2, 3, 4);
  EXPECT_FALSE(t->flags & kTrackThumbSprite);
}

// The second press of a quick pair comes as a double click (down, move;
// click, up, move; double click, click, move; click, up, move): a button and
// a scroll arrow take it as a press, so each press counts, while a list box
// keeps its double-click meaning.
TEST_F(ControlsTest, ADoubleClickCountsAsAPressWhereItMeansNothingElse) {
  Button* b = new Button(owner, &sprites, 7);
  b->SetPosition(10, 10);
  b->SetSize(80, 20);
  ScrollBar* bar = new ScrollBar(owner, &sprites, 8);
  bar->SetPosition(200, 0);
  bar->SetSize(16, 100);
  ListBox* list = new ListBox(owner, &mem, &sprites, 6);
  list->SetPosition(250, 0);
  list->SetLineHeight(12);
  list->SetSize(100, 96);
  list->AddItem("item", 5, kListAddTail);
  auto pair = [&](i16 x, i16 y) {
    Click(x, y);
    Mouse(MWM_LBUTTON_DBLCLK, x, y);
    Mouse(MWM_LBUTTON_CLICK, x, y);
    Mouse(MWM_MOUSE_MOVE, x, y);
    Mouse(MWM_LBUTTON_CLICK, x, y);
    Mouse(MWM_LBUTTON_UP, x, y);
    Mouse(MWM_MOUSE_MOVE, x, y);
  };
  auto count = [&](u32 message, WinParam p1) {
    std::size_t n = 0;
    // Adds 1 for a log entry where window, message and first parameter all match. The log is not
    // cleared between the three pairs below, so these filters keep them apart.
    for (const auto& l : Log()) n += l.window == owner && l.message == message && l.p1 == p1;
    return n;
  };
  Log().clear();
  pair(20, 20);
  EXPECT_EQ(count(MakeMessage(MWM_BUTTON_CLICKED, 7), 0), 2u);
  EXPECT_FALSE(b->down());
  EXPECT_EQ(QueryMouseLockHolder(), nullptr);
  // The bar is 100 high with a 10-pixel arrow at the end, so y = 95 hits the down arrow.
  pair(205, 95);
  EXPECT_EQ(count(MakeMessage(MWM_SCROLL, 8), SCROLL_LINE_DOWN), 2u);
  pair(260, 5);
  EXPECT_EQ(count(MakeMessage(MWM_LIST_DBLCLK, 6), 0), 1u);
}

TEST_F(ControlsTest, HoverTrackingButtonsLightUp) {
  Button* b = new Button(owner, &sprites, 2);
  b->SetPosition(50, 50);
  b->SetSize(40, 20);
  // Hover changes when the pointer moves onto another window; bare parent
  // background keeps the last rectangle current.
  MWin* beside = new MWin(owner);
  // It stays at the owner's corner, so (5, 5) falls on it and counts as leaving the button.
  beside->SetSize(10, 10);
  Mouse(MWM_MOUSE_MOVE, 60, 55);
  EXPECT_FALSE(b->flags & kButtonHover);
  Mouse(MWM_MOUSE_MOVE, 5, 5);
  // Set while the pointer is elsewhere, so that the next move is a fresh entry onto the button.
  b->flags |= kButtonTrackHover;
  Mouse(MWM_MOUSE_MOVE, 60, 55);
  EXPECT_TRUE(b->flags & kButtonHover);
  Mouse(MWM_MOUSE_MOVE, 5, 5);
  EXPECT_FALSE(b->flags & kButtonHover);
}

}  // namespace
