/*
 * Runs two kinds of pop-up dialog, a one-line text prompt in two variants and a message box.
 * Activate records the owner and a value, shows the window and takes the mouse lock; the child
 * controls then report to the dialog's callback, which closes it through Deactivate. The owner
 * hears the closed message first and the accepted message second, both with the value given to
 * Activate. The owner may destroy windows while handling the first, so WatchScope objects are
 * consulted before the second is sent.
 */
#include "dialogs/dialogs.h"

#include <cstdio>

#include "canvas/canvas.h"
#include "memory/systems.h"
#include "sprite/sprite_manager.h"

namespace {

MemManager* Popup() {
  return &EngineMemory(EngineSystem::kPopup);
}

// The parent's callback tells the buttons apart by id: 0 accepts and 1 cancels.
Button* MakeButton(MWin* parent, SpriteManager* sprites, u16 id, const _FontDef* font,
                   const char* text, i16 x, i16 y) {
  auto* b = new Button(parent, sprites, id);
  b->SetPosition(x, y);
  b->SetSize(79, 20);
  b->SetFont(font);
  b->SetText(text);
  b->SetFrame(0, 1);
  return b;
}

void OutlinePaint(MWin* w) {
  MWin::DefaultPaint(w);
  if (!w->canvas) return;
  u16 sx = 0, sy = 0;
  w->LocalToScreen(static_cast<u16>(w->x), static_cast<u16>(w->y), &sx, &sy);
  w->canvas->SetColor(0);
  // A window partly off the left edge works through wrap-around: x = -5 arrives as 65531, and with
  // a width of 319 the sum 65531 + 319 - 1 = 65849 is cut back to 313, the same as -5 + 318.
  w->canvas->Rectangle(static_cast<i16>(sx), static_cast<i16>(sy),
                       static_cast<i16>(sx + w->width - 1), static_cast<i16>(sy + w->height - 1));
}

}  // namespace

u32 DialogCallback(void* window, u32 message, WinParam, WinParam) {
  auto* d = static_cast<classFileDialog*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  const bool accepted = (type == MWM_BUTTON_CLICKED && id == 0) || type == MWM_EDIT_ENTER;
  if (type == MWM_BUTTON_CLICKED && id == 1) {
    d->Deactivate();
    return 1;
  }
  if (accepted) {
    WatchScope self(d);
    MWin* owner = d->owner;
    WatchScope ownerAlive(owner);
    // Both are read before Deactivate, whose closed message lets the owner destroy the dialog or
    // activate it again with another value.
    const u32 value = d->value;
    const u16 acceptedMessage = d->acceptedMessage_;
    d->Deactivate();
    if (self.dead() || ownerAlive.dead() || !d->entry) return 1;
    const char* text = d->entry->GetText();
    while (*text == ' ') ++text;
    // Leading spaces are skipped by now, so "  abc" is sent as "abc" and a blank field yields the
    // closed message alone. The text points into the entry's own buffer, so the owner must copy it
    // to keep it beyond the call.
    if (*text && owner && owner->callback)
      owner->callback(owner, static_cast<u32>(acceptedMessage) << 16,
                      reinterpret_cast<WinParam>(text), value);
    return 1;
  }
  return type == MWM_BUTTON_CLICKED ? 1 : 0;
}

u32 FileDialogCallback(void* window, u32 message, WinParam p1, WinParam p2) {
  return DialogCallback(window, message, p1, p2);
}

u32 NameEntryCallback(void* window, u32 message, WinParam p1, WinParam p2) {
  return DialogCallback(window, message, p1, p2);
}

classFileDialog::classFileDialog(MWin* parentWindow, Canvas* c, SpriteManager* sm,
                                 const _FontDef* entryFont, const _FontDef* buttonFont, u16 id)
    : classFileDialog(parentWindow, c, sm, entryFont, buttonFont, id, "Enter File Name",
                      MWM_FILE_DIALOG_CLOSED, MWM_FILE_ACCEPTED) {
  // The constructor this one delegates to installs no callback, so each variant sets its own after
  // it.
  callback = &FileDialogCallback;
}

classFileDialog::classFileDialog(MWin* parentWindow, Canvas* c, SpriteManager* sm,
                                 const _FontDef* entryFont, const _FontDef* buttonFont, u16 id,
                                 const char* prompt, u16 closed, u16 acceptedMsg)
    : MWin(parentWindow), sprites(sm), closedMessage_(closed), acceptedMessage_(acceptedMsg) {
  SetPosition(160, 196);
  SetSize(319, 87);
  SetCanvas(c);
  paint = &classFileDialog::Paint;
  backgroundMode = kBackFill;
  backgroundColor = 0;
  hotSpot.id = id;
  spriteManager = sm;
  accept = MakeButton(this, sm, 0, buttonFont, "Accept", 5, 61);
  cancel = MakeButton(this, sm, 1, buttonFont, "Cancel", 87, 61);
  entry = new TextEntry(this, Popup(), sm, 2);
  entry->SetPosition(6, 28);
  entry->SetSize(309, 20);
  entry->SetFont(entryFont);
  entry->SetMaxLength(256);
  entry->SetText("");
  entry->SetFrame(0, 1);
  label = new TextLabel(this, Popup(), sm, 3, 0);
  label->SetPosition(6, 8);
  label->SetSize(300, 15);
  label->SetFont(entryFont);
  label->SetFrame(0, 0);
  label->SetText(prompt);
}

classFileDialog::~classFileDialog() {
  delete accept;
  delete cancel;
  delete entry;
  delete label;
}

// Nulls the pointer to a child that is going away, so the destructor does not delete it a second
// time and DialogCallback sees that the entry is missing.
void classFileDialog::Forget(MWin* gone) {
  if (gone == accept) accept = nullptr;
  if (gone == cancel) cancel = nullptr;
  if (gone == entry) entry = nullptr;
  if (gone == label) label = nullptr;
}

// The owner must outlive the open dialog, because Deactivate calls through the stored pointer.
void classFileDialog::Activate(MWin* ownerWindow, u32 v) {
  value = v;
  owner = ownerWindow;
  if (entry) entry->SetKeyboardFocus();
  Show();
  LockMouseFocus();
}

void classFileDialog::Deactivate() {
  // Another window may hold the lock by now, and its lock must stay.
  if (QueryMouseLockHolder() == this) UnlockMouseFocus();
  WatchScope self(this);
  Hide(1);
  if (self.dead()) return;
  if (owner && owner->callback)
    owner->callback(owner, static_cast<u32>(closedMessage_) << 16, 0, value);
}

void classFileDialog::Paint(MWin* window) {
  OutlinePaint(window);
}

classNameEntry::classNameEntry(MWin* parentWindow, Canvas* c, SpriteManager* sm,
                               const _FontDef* entryFont, const _FontDef* buttonFont, u16 id)
    : classFileDialog(parentWindow, c, sm, entryFont, buttonFont, id, "Enter Library Name",
                      MWM_NAME_DIALOG_CLOSED, MWM_NAME_ACCEPTED) {
  callback = &NameEntryCallback;
}

classMessageBox::classMessageBox(MWin* parentWindow, Canvas* c, SpriteManager* sm, u16 id,
                                 const _FontDef*, const _FontDef* buttonFont, FTDataManager* d)
    : MWin(parentWindow), sprites(sm), data(d) {
  SetPosition(160, 196);
  SetSize(319, 130);
  SetCanvas(c);
  paint = &classMessageBox::Paint;
  callback = &MessageBoxCallback;
  backgroundMode = kBackFill;
  backgroundColor = 0;
  hotSpot.id = id;
  spriteManager = sm;
  accept = MakeButton(this, sm, 0, buttonFont, "Accept", 5, 61);
  cancel = MakeButton(this, sm, 1, buttonFont, "Cancel", 87, 61);
  title = new FTDisplayWindow(this, sm, 3);
  title->text.SetDataManager(d);
  title->SetPosition(6, 8);
  title->SetSize(300, 20);
  title->text.SetDefaultColor("RED");
  title->SetDefaultFont("Arial12B");
  title->SetText("Title Text", -1);
  title->UpdateLineHeight();
  title->lineLimit = 1;
  title->SetTopLine(0);
  body = new FTDisplayWindow(this, sm, 3);
  body->text.SetDataManager(d);
  body->SetPosition(6, 8);
  body->SetSize(300, 20);
  body->text.SetDefaultColor("BLACK");
  body->SetDefaultFont("Arial12B");
  body->lineLimit = 0xFFFFFFFF;
  const char* sentence = "This is a test message to check for wrapping and display of long text.";
  char message[400];
  // The sample comes to 4 * 70 characters of sentence, 12 of numbering and 6 of spacing, 298 in
  // all, and fits the 400 bytes.
  std::snprintf(message, sizeof message, "1. %s  2. %s  3. %s  4. %s", sentence, sentence, sentence,
                sentence);
  SetMessage(message);
  Hide(1);
}

classMessageBox::~classMessageBox() {
  DeleteChildren();
}

void classMessageBox::Forget(MWin* gone) {
  if (gone == accept) accept = nullptr;
  if (gone == cancel) cancel = nullptr;
  if (gone == title) title = nullptr;
  if (gone == body) body = nullptr;
}

void classMessageBox::Activate(MWin* ownerWindow, u32 v) {
  value = v;
  owner = ownerWindow;
  Show();
  LockMouseFocus();
  // Repeated on each activation, so margins, gap or icon settings changed since the last layout
  // take effect.
  Layout();
}

void classMessageBox::Deactivate() {
  if (QueryMouseLockHolder() == this) UnlockMouseFocus();
  WatchScope self(this);
  Hide(1);
  if (self.dead()) return;
  if (owner && owner->callback) owner->callback(owner, 0x82050000u, 0, value);
}

void classMessageBox::Layout() {
  if (!title || !body || !accept || !cancel) return;
  const i32 w = width, h = height;
  const i32 tm = static_cast<i32>(topMargin), sm = static_cast<i32>(sideMargin),
            g = static_cast<i32>(gap);
  title->SetPosition(static_cast<i16>(sm), static_cast<i16>(tm));
  title->SetSize(static_cast<i16>(w - 2 * sm), 20);
  i32 bodyWidth = w - 2 * sm;
  if (iconFlag) bodyWidth -= static_cast<i32>(iconWidth) + g;
  body->SetPosition(static_cast<i16>(sm), static_cast<i16>(tm + g + title->height));
  // The body gets what is left between title and buttons. With a height of 130, a top margin of 8,
  // a gap of 5 and title and buttons 20 high, it starts at 33 and gets 130 - 20 - 26 - 20 = 64; it
  // ends at 97, one gap above the buttons at 102.
  body->SetSize(static_cast<i16>(bodyWidth),
                static_cast<i16>(h - accept->height - 2 * (tm + g) - title->height));
  const i16 by = static_cast<i16>(h - tm - accept->height);
  // Buttons are placed from the right edge inwards and a hidden one takes no room. With a width of
  // 319, a side margin of 8, a gap of 5 and buttons 79 wide, Cancel goes to 232 and Accept to 148;
  // without Cancel, Accept moves to 232.
  i32 bx = w - sm;
  if (!cancel->hidden()) {
    bx -= cancel->width;
    cancel->SetPosition(static_cast<i16>(bx), by);
    bx -= g;
  }
  if (!accept->hidden()) {
    bx -= accept->width;
    accept->SetPosition(static_cast<i16>(bx), by);
  }
  Invalidate();
}

void classMessageBox::SetMessage(const char* text) {
  if (!body) return;
  body->SetText(text, -1);
  body->UpdateLineHeight();
  body->SetTopLine(0);
  Layout();
  if (backgroundMode == kBackFill) {
    // The line count depends on the body's width, which the Layout call above has just set. The
    // box height is Layout's sum turned round, so the second Layout gives the body just what its
    // lines need: 3 lines of 15 make 45, and 45 + 2 * (8 + 5) + 20 + 20 = 111.
    const i32 lines = static_cast<i32>(body->text.CountLines(body->formatFlags, body->width));
    i32 bodyHeight = lines * body->lineHeight;
    if (bodyHeight < static_cast<i32>(iconHeight)) bodyHeight = static_cast<i32>(iconHeight);
    const i32 tm = static_cast<i32>(topMargin), g = static_cast<i32>(gap);
    SetSize(width, static_cast<i16>(bodyHeight + 2 * (tm + g) + title->height + accept->height));
    Layout();
  }
}

void classMessageBox::Paint(MWin* window) {
  auto* m = static_cast<classMessageBox*>(window);
  MWin::DefaultPaint(m);
  u16 sx = 0, sy = 0;
  m->LocalToScreen(static_cast<u16>(m->x), static_cast<u16>(m->y), &sx, &sy);
  if ((m->backgroundMode & kBackFill) && m->canvas) {
    m->canvas->SetColor(0);
    m->canvas->Rectangle(static_cast<i16>(sx), static_cast<i16>(sy),
                         static_cast<i16>(sx + m->width - 1), static_cast<i16>(sy + m->height - 1));
  }
  if (m->iconFlag && m->iconBook != 0xFFFF && m->spriteManager && m->title) {
    // The point passed on is the middle of the icon's area, right of the body: with a width of
    // 319, a side margin of 8 and an icon 32 wide it lies 319 - 8 - 16 = 295 from the left edge.
    const i32 ix =
        sx + m->width - static_cast<i32>(m->sideMargin) - static_cast<i32>(m->iconWidth) / 2;
    const i32 iy = sy + static_cast<i32>(m->topMargin + m->gap) + m->title->height +
                   static_cast<i32>(m->iconHeight) / 2;
    m->spriteManager->PutSprite(static_cast<i16>(ix), static_cast<i16>(iy), m->iconBook,
                                m->iconSprite, 1, 0, nullptr);
  }
}

u32 MessageBoxCallback(void* window, u32 message, WinParam, WinParam) {
  auto* m = static_cast<classMessageBox*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  if (type == MWM_BUTTON_CLICKED && id == 1) {
    m->Deactivate();
    return 1;
  }
  if ((type == MWM_BUTTON_CLICKED && id == 0) || type == MWM_EDIT_ENTER) {
    // The box has no text field: the acceptance carries no text, only the value.
    WatchScope self(m);
    MWin* owner = m->owner;
    WatchScope ownerAlive(owner);
    const u32 value = m->value;
    m->Deactivate();
    // The type is the one classNameEntry sends, but with 0 where that dialog passes its text, so
    // an owner of both must test the argument before reading it.
    if (!self.dead() && !ownerAlive.dead() && owner && owner->callback)
      owner->callback(owner, static_cast<u32>(MWM_NAME_ACCEPTED) << 16, 0, value);
    return 1;
  }
  return type == MWM_BUTTON_CLICKED ? 1 : 0;
}
