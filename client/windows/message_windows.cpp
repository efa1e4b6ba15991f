/*
 * Handles the player's messages in both directions: a chat entry window and a log of messages
 * received. For chat, icon clicks flip bits in recipients, and Enter passes the text with that
 * mask to SendChat. For the log, LogUserMessage unpacks the fields, AddEntry stores them in a ring
 * of entries, and ShowEntry copies the current one into the controls. Paint adds that entry's
 * card, so current is shared by paging, controls and painting. Both windows take the modal place
 * on opening and give it up in Close.
 */
#include "windows/message_windows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "canvas/canvas.h"
#include "controls/button.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/screen_seams.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "seams/client.h"
#include "sim/calendar.h"
#include "sprite/sprite_manager.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/hotspot.h"
#include "window/keys.h"

namespace {

// Icons run from right to left, the k-th at 420 - 18 * k. Painting and the click test both use
// these two constants, so the picture and the active area move together.
constexpr i16 kIconRight = 420;
constexpr i16 kIconCell = 18;

bool IsHuman(const PlayerSlot& s) {
  return (s.flags & PlayerSlotFlag::kActive) && !(s.flags & PlayerSlotFlag::kComputer);
}

// The slot of the n-th human icon, or kCompanySlots.
u32 HumanSlot(u32 n) {
  // The count goes down only on human slots, because && skips n-- for the rest. With humans in
  // slots 0 and 2, n = 1 passes slot 0 and returns 2.
  for (u32 s = 0; s < kCompanySlots; ++s)
    if (IsHuman(ClientPlayerSlots[s]) && n-- == 0) return s;
  return kCompanySlots;
}

// The order matters: the constructor takes previous, next and goTo from positions 2, 3 and 4. The
// first two rows share the id kClose, so either button closes the log.
const ButtonSpec kLogButtons[] = {
    {MessageControl::kClose, "Fertig", 333, 228, 102, 38, &Books.buttons20,
     sprites::buttons20::kLarge, sprites::buttons20::kLargePressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {MessageControl::kClose, "", 406, 36, 21, 21, &Books.buttons20, sprites::buttons20::kClose,
     sprites::buttons20::kClosePressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {MessageControl::kPrevious, "", 356, 36, 21, 21, &Books.buttons20,
     sprites::buttons20::kPrevious, sprites::buttons20::kPreviousPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {MessageControl::kNext, "", 381, 36, 21, 21, &Books.buttons20, sprites::buttons20::kNext,
     sprites::buttons20::kNextPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {MessageControl::kGoTo, "", 321, 195, 100, 16, &Books.buttons1, sprites::buttons1::kGoTo,
     sprites::buttons1::kGoToPressed, &Font2Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
};

}  // namespace

MessageEntryWindow::MessageEntryWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                                       SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(140, 400);
  SetSize(474, 76);
  picture_ = std::make_unique<BitmapPainter>();
  picture_->transparentFlag = 1;
  picture_->transparentIndex = 255;
  if (picture_->LoadFile("message.tga") == kOk) {
    bitmapPainter = picture_.get();
    backgroundMode |= kBackBitmap;
  } else {
    DebugMessage("Unable to load message.tga: the window is drawn without it.");
  }
  flags |= kWinAlwaysPaint;
  paint = &MessageEntryWindow::Paint;
  callback = &MessageEntryWindow::OnMessage;
  entry = new TextEntry(this, memory, sprites, MessageControl::kEntry);
  entry->SetPosition(35, 41);
  entry->SetSize(400, 15);
  entry->SetFont(&Font2Def);
  entry->SetForegroundColor(palette::kWhite);
  entry->SetBackgroundColor(palette::kDisplayBackground);
  entry->backgroundMode = 0;
  entry->SetCaretColor(palette::kWhite);
  entry->SetMargins(2, 2);
  // Limits the entry to 900, which is 100 below the size of a log entry's text.
  entry->SetMaxLength(kLogTextSize - 100);
  entry->SetText("");
  Hide(0);
}

MessageEntryWindow::~MessageEntryWindow() {
  // The base class must not keep a pointer to picture_, which is freed before the base destructor
  // runs.
  bitmapPainter = nullptr;
  DeleteChildren();
}

void MessageEntryWindow::Open() {
  if (!hidden()) return;
  RaiseWindow(this);
  Show();
  MWin* before = LockMouseFocus();
  // If this window already held the mouse there is nobody to give it back to, and null is stored.
  // The recipients are not reset on opening, so the last choice stays.
  previousLock = before != this ? before : nullptr;
  SetKeyboardFocus();
  ModalWindow = this;
  entry->SetText("");
  // Follows the window's own SetKeyboardFocus, so that the text field is the last to take the
  // keyboard.
  entry->SetKeyboardFocus();
}

void MessageEntryWindow::Close() {
  if (hidden()) return;
  Hide(1);
  MWin::ClearKeyboardFocus();
  ModalWindow = nullptr;
  // Has to come before the earlier holder locks the mouse again, or it would release that new
  // lock. Forget clears previousLock if that window goes away in the meantime.
  UnlockMouseFocus();
  if (previousLock) {
    previousLock->LockMouseFocus();
    previousLock = nullptr;
  }
}

void MessageEntryWindow::ToggleRecipient(u32 n) {
  const u32 slot = HumanSlot(n);
  // The mask is indexed by slot, not by icon. With humans in slots 0 and 3, n = 1 flips bit 3 and
  // turns 0xFF into 0xF7. For an n past the last human, HumanSlot returns kCompanySlots and
  // nothing changes.
  if (slot < kCompanySlots) recipients = static_cast<u8>(recipients ^ (1u << slot));
}

void MessageEntryWindow::Paint(MWin* window) {
  auto* w = static_cast<MessageEntryWindow*>(window);
  MWin::DefaultPaint(w);
  const ScreenPoint o = ScreenOrigin(w);
  const i16 ox = o.x, oy = o.y;
  i16 k = 0;
  // Without a sprite manager or the book the icons are left out, but the title below is still
  // drawn.
  for (u32 s = 0; s < kCompanySlots && w->spriteManager && Books.buttons02 != kNoSprite; ++s) {
    if (!IsHuman(ClientPlayerSlots[s])) continue;
    const bool on = w->recipients & (1u << s);
    const i16 x = static_cast<i16>(ox + kIconRight - kIconCell * k), y = static_cast<i16>(oy + 15);
    w->spriteManager->PutSprite(
        x, y, Books.buttons02,
        on ? sprites::buttons02::kRecipientOn : sprites::buttons02::kRecipientOff, 0, 0, nullptr);
    // The company colour is set on the canvas for the coloured shape that goes over the plain
    // icon. The mask keeps the table index within 0 to 7.
    if (w->canvas) w->canvas->SetColor(CompanyColourTable[ClientPlayerSlots[s].colour & 7]);
    w->spriteManager->PutSpriteColored(
        x, y, Books.buttons02,
        on ? sprites::buttons02::kRecipientOnShape : sprites::buttons02::kRecipientOffShape, 0, 0,
        nullptr);
    // Counts humans only, so the icons leave no gap for other slots and their numbering matches
    // HumanSlot.
    ++k;
  }
  DrawShadowText(w, w->font, &Font1Def, 25, 14, "Meldung eingeben", palette::kWhite,
                 palette::kBlack);
  w->InvalidateTree(0);
}

u32 MessageEntryWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* w = static_cast<MessageEntryWindow*>(window);
  switch (MessageType(message)) {
    case MWM_LBUTTON_CLICK: {
      const i32 px = PointX(p2), py = PointY(p2);
      if (py < 8 || py > 24) return 0;
      for (u32 k = 0; k < kCompanySlots; ++k) {
        // A click at x 405 misses icon 0, which starts at 420, and hits icon 1, which covers 402
        // to 419. Places beyond the last human are tested too, and ToggleRecipient ignores them.
        const i32 left = kIconRight - kIconCell * static_cast<i32>(k);
        if (px >= left && px < left + kIconCell) w->ToggleRecipient(k);
      }
      return 0;
    }
    case MWM_EDIT_ENTER:
      plrPlayer.SendChat(w->entry->GetText(), w->recipients);
      w->Close();
      return 1;
    case MWM_BUTTON_CLICKED:
      w->Close();
      return 1;
    case MWM_CHAR:
      // Other characters that reach the window are taken without effect.
      if ((p1 & 0xFFFF) == KEY_ESCAPE) w->Close();
      return 1;
    default:
      return 0;
  }
}

MessageLogWindow::MessageLogWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                                   SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(70, 115);
  SetSize(450, 250);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kMessageLog;
  flags |= kWinAlwaysPaint;
  paint = &MessageLogWindow::Paint;
  callback = &MessageLogWindow::OnMessage;
  Button* made[std::size(kLogButtons)] = {};
  MakeButtons(this, sprites, kLogButtons, made);
  previous = made[2];
  next = made[3];
  goTo = made[4];
  text = new WrapText(this, memory, sprites, MessageControl::kText, 0);
  text->canvas = target;
  text->SetPosition(205, 65);
  text->SetSize(154, 90);
  text->SetFont(&Font2Def);
  text->foregroundColor = palette::kWhite;
  text->backgroundColor = palette::kBrightWhite;
  text->backgroundMode = 0;
  text->SetSpacing(13);
  date = new TextLabel(this, memory, sprites, MessageControl::kDate, 0);
  date->canvas = target;
  date->SetPosition(15, 10);
  date->SetSize(105, 15);
  date->SetFont(&Font1Def);
  date->foregroundColor = palette::kWhite;
  date->backgroundColor = palette::kInk;
  date->backgroundMode = 0;
  Hide(0);
}

MessageLogWindow::~MessageLogWindow() {
  DeleteChildren();
}

void MessageLogWindow::AddEntry(const char* message, std::size_t length, u32 picture, u8 goTo) {
  // Moves on in the ring and, once it is full, gives up the oldest entry. The first message goes
  // to slot 1 and the twentieth to slot 0; the twenty-first returns to slot 1 and pushes oldest to
  // 2.
  newest = static_cast<u8>((newest + 1) % kLogEntries);
  if (newest == oldest) oldest = static_cast<u8>((oldest + 1) % kLogEntries);
  // Applies to the very first message: oldest leaves the unused slot 0, so paging back does not
  // reach an empty entry.
  if (newest == 1 && oldest == 0) oldest = 1;
  LogEntry& e = entries[newest];
  // The date is fixed when the message arrives, not when it is read.
  DisplayedDateText(e.dateLine, sizeof e.dateLine);
  // Only what the message holds, and only what the entry holds.
  const std::size_t n =
      message ? strnlen(message, std::min<std::size_t>(length, kLogTextSize - 1)) : 0;
  std::memcpy(e.text, message, n);
  // n is at most 999, so the terminator still fits in the array.
  e.text[n] = 0;
  e.picture = picture;
  e.goTo = goTo;
  current = newest;
}

// Has to be called after current changes. Hiding next at the newest entry and previous at the
// oldest is what keeps paging within the stored messages, as OnMessage itself only wraps around
// the ring. With an empty log all three indices are 0 and both buttons are hidden.
void MessageLogWindow::ShowEntry() {
  date->SetText(entries[current].dateLine);
  text->SetText(entries[current].text);
  if (current == newest)
    next->Hide(1);
  else
    next->Show();
  if (current == oldest)
    previous->Hide(1);
  else
    previous->Show();
  const u8 region = entries[current].goTo;
  // Region 0, a number above the region count or a region without a record leaves the entry
  // without a button to go to.
  if (region >= 1 && region <= ClientRegionCount && RegionRecord(region)) {
    goTo->SetText(ClientRegionName(region));
    goTo->Show();
  } else {
    goTo->Hide(1);
  }
  InvalidateTree(0);
  Invalidate();
}

void MessageLogWindow::Open() {
  // Comes before the test for hidden, so a log that is already open is refreshed for a new message
  // while the modal place and the pause are taken only once.
  ShowEntry();
  if (!hidden()) return;
  OpenStackedModal(this, &under);
  pause_.Hold(this);
}

void MessageLogWindow::Close() {
  if (hidden()) return;
  CloseStackedModal(this, &under);
  pause_.Release();
}

void MessageLogWindow::Paint(MWin* window) {
  auto* w = static_cast<MessageLogWindow*>(window);
  MWin::DefaultPaint(w);
  const ScreenPoint o = ScreenOrigin(w);
  const i16 ox = o.x, oy = o.y;
  // The card goes first and its frame over it. Only the low 16 bits of picture choose the sprite.
  if (w->spriteManager && Books.cards != kNoSprite)
    w->spriteManager->PutSprite(static_cast<i16>(ox + 21), static_cast<i16>(oy + 33), Books.cards,
                                static_cast<u16>(w->entries[w->current].picture & 0xFFFF), 0, 0,
                                nullptr);
  if (w->spriteManager && Books.overlays != kNoSprite)
    w->spriteManager->PutSprite(static_cast<i16>(ox + 19), static_cast<i16>(oy + 29),
                                Books.overlays, sprites::overlays::kCardFrame, 0, 0, nullptr);
  w->InvalidateTree(0);
}

u32 MessageLogWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<MessageLogWindow*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_CHAR) {
    if ((p1 & 0xFFFF) != KEY_ESCAPE) return 0;
    w->Close();
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  switch (MessageId(message)) {
    case MessageControl::kClose:
      w->Close();
      return 0;
    case MessageControl::kPrevious:
      // Steps back around the ring, from slot 0 to slot 19.
      w->current = static_cast<u8>(w->current == 0 ? kLogEntries - 1 : w->current - 1);
      w->ShowEntry();
      return 1;
    case MessageControl::kNext:
      w->current = static_cast<u8>((w->current + 1) % kLogEntries);
      w->ShowEntry();
      return 1;
    case MessageControl::kGoTo: {
      const u8 region = w->entries[w->current].goTo;
      // The log gives up the modal place and the pause before the screen changes.
      w->Close();
      Screens().GotoOffice(region);
      return 1;
    }
    default:
      return 1;
  }
}

void LogUserMessage(MessageLogWindow* log, const u8* fields, u32 size) {
  if (!log) return;
  ByteReader r(fields, size);
  // The kind byte is read only to step over it.
  r.U8();
  const u32 picture = r.U32();
  const u8 popup = r.U8();
  const u8 goTo = r.U8();
  const u32 length = r.U32();
  // One check covers all the reads above. The fixed fields take 1 + 4 + 1 + 1 + 4 = 11 bytes, and
  // a shorter message is dropped before anything is stored.
  if (!r.ok()) return;
  // The stated length is cut to the bytes that are there: 500 with 30 left gives 30.
  const std::size_t have = std::min<std::size_t>(length, r.remaining());
  log->AddEntry(reinterpret_cast<const char*>(fields + r.position()), have, picture, goTo);
  // Each player has one bit in the mask, so index 2 tests the value 4. The entry is stored in
  // either case; this decides only whether the log opens.
  if ((popup & (1u << (plrPlayer.index & 7))) && EventPopupsEnabled) log->Open();
}
