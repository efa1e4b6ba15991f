/*
 * Drives the file dialog, the name entry and the message box with keys and mouse messages, and
 * checks what they tell their owner. The fixture hangs an owner window under the global
 * RootWindow, and its callback records messages in Log(). A test opens a dialog with
 * Activate(owner, id), clears the log, acts, and then counts the dialog messages that Told() picks
 * out; the id comes back in p2.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/dialogs.h"
#include "window/keys.h"
#include "window_test_support.h"

using wintest::Log;

namespace {

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().clear();
    ResetFocus();
    // The red, green and blue masks of a 5-6-5 pixel, to suit the 16-bit canvas.
    Canvas::SetRGBFormat(0xF800, 0x07E0, 0x001F);
    wintest::GreyPalette(&palette);
    canvas.AssociatePalette(&palette);
    book = wintest::LoadBook(sprites, wintest::FontBook(8, 14), "font");
    def = {book, 5, 0, 0, 0, kFontProportional | kFontColored};
    data.AddColor("BLACK", 0);
    data.AddColor("RED", 100);
    data.AddFont("Arial12B", def, 11);
    RootWindow.SetSize(800, 600);
    RootWindow.SetCanvas(&canvas);
    owner = new MWin(&RootWindow);
    owner->SetSize(800, 600);
    owner->callback = &wintest::Recorder;
  }
  void TearDown() override {
    ResetFocus();
    // RootWindow outlives the fixture, so the windows made with new are deleted through it and its
    // pointer to the fixture's canvas is cleared.
    RootWindow.DeleteChildren();
    RootWindow.SetCanvas(nullptr);
  }
  void Click(i16 x, i16 y) {
    for (u16 type : {MWM_LBUTTON_DOWN, MWM_MOUSE_MOVE, MWM_LBUTTON_CLICK, MWM_LBUTTON_UP})
      MWin::DispatchMouse(&RootWindow, static_cast<u32>(type) << 16,
                          reinterpret_cast<WinParam>(&RootWindow.hotSpot), PackPoint(x, y));
  }
  // The owner's dialog messages (mouse messages reach it too once a dialog hides).
  std::vector<wintest::Logged> Told() {
    std::vector<wintest::Logged> t;
    // The type is the upper half of the message: 0x82040000 has type 0x8204 and is kept.
    for (const auto& l : Log())
      if (MessageType(l.message) >= 0x8200) t.push_back(l);
    return t;
  }
  Palette palette;
  Canvas canvas{800, 600, 1, kCanvasMemory | kCanvasDepth16};
  SpriteManager sprites;
  FTDataManager data{&sprites};
  u16 book = 0;
  _FontDef def;
  MWin* owner = nullptr;
};

TEST_F(DialogsTest, FileDialogAcceptsTheNameWithoutLeadingBlanks) {
  auto* d = new classFileDialog(&RootWindow, &canvas, &sprites, &def, &def, 4);
  d->Activate(owner, 77);
  EXPECT_EQ(QueryMouseLockHolder(), d);
  EXPECT_EQ(QueryKeyboardFocus(), d->entry);
  for (char c : std::string("  save1")) d->entry->HandleKey(static_cast<u8>(c));
  Log().clear();
  Click(160 + 10, 196 + 65);  // Accept
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[0].message, 0x82040000u);
  EXPECT_EQ(Told()[0].p2, 77u);
  EXPECT_EQ(Told()[1].message, 0x82010000u);
  // p1 points into the entry's own text, two blanks in, and not at a copy, so it is good only
  // while that text stands.
  EXPECT_EQ(reinterpret_cast<const char*>(Told()[1].p1), d->entry->GetText() + 2);
  EXPECT_EQ(Told()[1].p2, 77u);
  EXPECT_TRUE(d->hidden());
  EXPECT_EQ(QueryMouseLockHolder(), nullptr);
}

TEST_F(DialogsTest, EnterAcceptsAndBlankNamesOnlyClose) {
  auto* d = new classNameEntry(&RootWindow, &canvas, &sprites, &def, &def, 4);
  d->Activate(owner, 5);
  d->entry->SetText("lib");
  Log().clear();
  d->entry->HandleKey(KEY_ENTER);
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[0].message, 0x82050000u);
  EXPECT_EQ(Told()[1].message, 0x82020000u);
  EXPECT_STREQ(reinterpret_cast<const char*>(Told()[1].p1), "lib");
  // Accepting only hides the dialog, so the same object can be activated again with a new id.
  d->Activate(owner, 6);
  d->entry->SetText("   ");
  Log().clear();
  d->entry->HandleKey(KEY_ENTER);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].message, 0x82050000u);
  // Cancel only closes.
  d->Activate(owner, 7);
  Log().clear();
  Click(160 + 90, 196 + 65);
  ASSERT_EQ(Told().size(), 1u);
  EXPECT_EQ(Told()[0].p2, 7u);
}

TEST_F(DialogsTest, MessageBoxFitsItsHeightAndLaysOutButtons) {
  auto* m = new classMessageBox(&RootWindow, &canvas, &sprites, 9, &def, &def, &data);
  EXPECT_TRUE(m->hidden());
  m->SetMessage("one\ntwo\nthree\nfour\nfive");
  EXPECT_EQ(m->body->lineHeight, 14);
  EXPECT_EQ(m->height, 2 * 15 + 20 + 20 + 70);
  m->SetMessage("one\ntwo");
  // Two lines of 14 need 28, but the body still counts 50, so a short text does not shrink the box
  // further.
  EXPECT_EQ(m->height, 2 * 15 + 20 + 20 + 50);
  EXPECT_EQ(m->cancel->x, 319 - 10 - 79);
  EXPECT_EQ(m->accept->x, 319 - 10 - 79 - 5 - 79);
  m->cancel->Hide(0);
  m->Layout();
  // With Cancel hidden, Layout moves Accept from 146 to Cancel's old place at 230, which is why
  // the click below reads accept->x.
  EXPECT_EQ(m->accept->x, 319 - 10 - 79);
  m->Activate(owner, 3);
  Log().clear();
  Click(static_cast<i16>(160 + m->accept->x + 5), static_cast<i16>(196 + m->accept->y + 5));
  ASSERT_EQ(Told().size(), 2u);
  EXPECT_EQ(Told()[0].message, 0x82050000u);
  EXPECT_EQ(Told()[1].message, 0x82020000u);
  EXPECT_EQ(Told()[1].p2, 3u);
}

}  // namespace
