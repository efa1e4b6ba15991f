/*
 * Shows the save and load windows and carries out the player's choice in them. SaveLoadWindow
 * builds the common picture, buttons and slot list, and each derived class adds its own Open,
 * Close, Paint and OnMessage. Open refills the list and takes the mouse and keyboard focus; a
 * confirm click reads or writes the saved game and closes the window on success. Close has to
 * follow Open to return the mouse lock and, for saving, the pause. Slot n is SaveSlotTable[n - 1],
 * and 0 means no slot.
 */
#include "windows/save_windows.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/text_entry.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/format_number.h"
#include "frame/local_core.h"
#include "frame/screen_seams.h"
#include "image/bitmap.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "save/saved_game.h"
#include "seams/client.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/keys.h"

namespace {

constexpr u8 kInfoColour = palette::kBarTextLight;

const ButtonSpec kLoadButtons[] = {
    {SaveWindowControl::kConfirm, "Laden", 275, 114, 102, 25, &Books.buttons20,
     sprites::buttons20::kMediumPressed, sprites::buttons20::kMediumPressed, &Font1Def,
     palette::kInk, palette::kWhite, palette::kWarmGrey},
    {SaveWindowControl::kCancel, "Abbruch", 275, 141, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
};
const ButtonSpec kSaveButtons[] = {
    {SaveWindowControl::kConfirm, "Speichern", 275, 114, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {SaveWindowControl::kCancel, "Abbruch", 275, 141, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
};

bool IsEscape(u32 message, WinParam p1) {
  return MessageType(message) == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE;
}

}  // namespace

// A debt travels through u32 as its bit pattern: -500 becomes 4294966796, and the cast in
// MoneyText turns it back into -500.
u32 SaveWindowMoney() {
  // The figure of the main screen, which shows a purchase at once; the
  // mirror's money follows only with the Core's next cash message.
  i32 cash = 0;
  return DisplayedCash(&cash) ? static_cast<u32>(cash) : plrPlayer.money;
}

void MoneyText(u32 money, char* out, std::size_t size) {
  char number[kFormatNumberSize];
  // Money is signed: a company in debt shows its minus.
  FormatNumber(static_cast<i32>(money), number, 2);
  std::snprintf(out, size, "%s: %s", "Geld", number);
}

namespace {

void Info(SaveLoadWindow* w, i16 x, i16 y, const char* text) {
  DrawShadowText(w, w->font, &Font1Def, x, y, text, kInfoColour, palette::kBlack);
}

void MoneyLine(SaveLoadWindow* w, u32 money) {
  char text[64];
  MoneyText(money, text, sizeof text);
  Info(w, 206, 61, text);
}

// Players count the years from 1, as the date display does.
void YearLine(SaveLoadWindow* w, u32 year) {
  char text[32];
  std::snprintf(text, sizeof text, "%s: %u", "Jahr", year + 1);
  Info(w, 217, 76, text);
}

// The failure of the last try in at most two lines of the small font beside
// the buttons, the second cut with "..." when the text is longer; the whole
// sentence is on standard error and in "debug.err".
void FailureLine(SaveLoadWindow* w, const char* text) {
  // The stored failure decides whether anything is drawn, while `text` is what is drawn; the save
  // window passes a fixed phrase. The font has to be active here because the widths below are
  // measured with it.
  if (w->failure.empty() || !PrepareFont(w, w->font, &Font2Def)) return;
  constexpr u16 kWidth = 196;
  std::string first, rest = text;
  // Each pass ends at a space, so `first` grows by whole words as long as it fits. The last word
  // has no space after it, which is why the full text is measured separately after the loop.
  for (std::size_t end = rest.find(' '); end != std::string::npos; end = rest.find(' ', end + 1)) {
    if (TextWidth(w->font, rest.substr(0, end).c_str()) > kWidth) break;
    first = rest.substr(0, end);
  }
  // Two cases put everything on the first line: the whole text fits, or its first word alone is
  // too wide and FitText has to cut it.
  if (first.empty() || TextWidth(w->font, rest.c_str()) <= kWidth) first = rest;
  // The + 1 drops the space at the break: if "Fehlt: welt.dat" breaks after the colon, `first` has
  // 6 characters and the second line starts at index 7.
  rest = rest.size() > first.size() ? rest.substr(first.size() + 1) : std::string();
  char line[2][160];
  std::snprintf(line[0], sizeof line[0], "%s", first.c_str());
  std::snprintf(line[1], sizeof line[1], "%s", rest.c_str());
  for (int i = 0; i < 2; ++i) {
    FitText(w->font, line[i], sizeof line[i], kWidth);
    DrawShadowText(w, w->font, &Font2Def, 190, static_cast<i16>(92 + 10 * i), line[i], kInfoColour,
                   palette::kBlack);
  }
}

}  // namespace

void GameLine(Font& font, const char* name, char* out, std::size_t size) {
  std::snprintf(out, size, "%s: %s", "Spiel", name);
  FitText(font, out, size, kGameLineWidth);
}

// `saving` picks the button table and decides whether there is a name entry; in the load window
// `name` stays null. The window starts hidden, which Open relies on, as it returns at once for a
// window already shown.
SaveLoadWindow::SaveLoadWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                               SpriteManager* sprites, bool saving)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetSize(392, 178);
  picture_ = std::make_unique<BitmapPainter>();
  picture_->transparentFlag = 1;
  picture_->transparentIndex = 255;
  if (picture_->LoadFile("loadsave.tga") == kOk) {
    bitmapPainter = picture_.get();
    backgroundMode |= kBackBitmap;
  } else {
    DebugMessage("Unable to load loadsave.tga: the window is drawn without it.");
  }
  if (saving)
    MakeButtons(this, sprites, kSaveButtons);
  else
    MakeButtons(this, sprites, kLoadButtons);
  slots = new ListBox(this, memory, sprites, SaveWindowControl::kSlots);
  slots->SetPosition(21, 34);
  slots->SetFont(&Font2Def);
  slots->SetLineHeight(18);
  slots->SetSize(150, 127);
  slots->SetColors(palette::kDarkGreen, palette::kGreyRamp + 3, palette::kGreyRamp + 14,
                   palette::kGreyRamp + 3);
  slots->SetTextColors(palette::kWhite, palette::kPurple);
  slots->backgroundMode = 0;
  if (saving) {
    name = new TextEntry(this, memory, sprites, SaveWindowControl::kName);
    name->SetPosition(221, 43);
    name->SetSize(135, 15);
    name->SetFont(&Font2Def);
    name->SetMargins(4, 4);
    name->SetForegroundColor(palette::kBarText);
    name->SetCaretColor(palette::kBarText);
    name->SetMaxLength(kSaveNameLength);
    name->backgroundMode = 0;
  }
  flags |= kWinAlwaysPaint;
  Hide(0);
}

SaveLoadWindow::~SaveLoadWindow() {
  // This pointer only borrows the bitmap, which picture_ frees after this body and before the MWin
  // destructor runs. The children are deleted here too, while the members of this class still
  // exist.
  bitmapPainter = nullptr;
  DeleteChildren();
}

// Returns the number FillSlots stored with the chosen item. No selection, or a number out of
// range, gives 0, which callers must test before they index with n - 1.
u32 SaveLoadWindow::SelectedSlot() const {
  const ListItem* item = slots ? slots->GetSelectedItem() : nullptr;
  return item && item->data >= 1 && item->data <= kSaveSlots ? item->data : 0;
}

// The slots are read again first, so the list takes its names from the table as it now stands.
// Unused slots get a line too, so that a game can be saved into them.
void SaveLoadWindow::FillSlots() {
  ReadSaveSlots();
  slots->Clear();
  for (u32 n = 1; n <= kSaveSlots; ++n) slots->AddItem(SaveSlotTable[n - 1].name, n, kListAddTail);
  slots->SelectFirst();
}

// LockMouseFocus hands back the window that held the lock before. If that is this window, nothing
// is remembered, so RestoreHolder does not lock the mouse to the window being closed. Forget
// clears the pointer if the holder is deleted meanwhile.
void SaveLoadWindow::RememberHolder() {
  MWin* before = LockMouseFocus();
  previousHolder = before != this ? before : nullptr;
}

void SaveLoadWindow::RestoreHolder() {
  UnlockMouseFocus();
  if (previousHolder) {
    previousHolder->LockMouseFocus();
    previousHolder = nullptr;
  }
}

LoadGameWindow::LoadGameWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                               SpriteManager* sprites, void (*gone)(const MWin*))
    : SaveLoadWindow(parentWindow, target, memory, sprites, false), gone_(gone) {
  SetPosition(124, 290);
  paint = &LoadGameWindow::Paint;
  callback = &LoadGameWindow::OnMessage;
}

LoadGameWindow::~LoadGameWindow() {
  if (gone_) gone_(this);
}

void LoadGameWindow::Open() {
  // A second Open must do nothing: the window would find itself holding the mouse lock and lose
  // the earlier holder it had remembered.
  if (!hidden()) return;
  RaiseWindow(this);
  failure.clear();
  failureLine.clear();
  Show();
  FillSlots();
  RememberHolder();
  SetKeyboardFocus();
}

void LoadGameWindow::Close() {
  if (hidden()) return;
  Hide(1);
  MWin::ClearKeyboardFocus();
  RestoreHolder();
}

namespace {

// Centred inside the picture's title bar, whose bottom line lies at y 24.
void TitleLine(SaveLoadWindow* w, const char* text) {
  // The font must be active before the width is measured. In this window, 392 wide, a text 100
  // wide starts at x 146.
  if (!PrepareFont(w, w->font, &Font1Def)) return;
  const i16 x = static_cast<i16>((w->width - TextWidth(w->font, text)) / 2);
  DrawShadowText(w, w->font, &Font1Def, x, 5, text, palette::kWhite, palette::kBlack);
}

}  // namespace

void LoadGameWindow::Paint(MWin* window) {
  auto* w = static_cast<LoadGameWindow*>(window);
  MWin::DefaultPaint(w);
  TitleLine(w, "Spiel laden");
  const u32 n = w->SelectedSlot();
  if (n && SaveSlotTable[n - 1].used) {
    const SaveSlot& slot = SaveSlotTable[n - 1];
    char text[64];
    // The definition is never null here, so this cannot fail.
    (void)PrepareFont(w, w->font, &Font1Def);
    GameLine(w->font, slot.name, text, sizeof text);
    Info(w, 217, 46, text);
    MoneyLine(w, slot.money);
    YearLine(w, slot.year);
  } else {
    Info(w, 217, 46, "Spiel: -");
    Info(w, 206, 61, "Geld: -");
    Info(w, 217, 76, "Jahr: -");
  }
  FailureLine(w, w->failureLine.c_str());
  w->InvalidateTree(0);
}

u32 LoadGameWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<LoadGameWindow*>(window);
  const u16 type = MessageType(message);
  // The failure belonged to the slot tried before, so a new choice clears it.
  if (type == MWM_LIST_SELECT) {
    w->failure.clear();
    w->failureLine.clear();
    return 1;
  }
  const bool clicked = type == MWM_BUTTON_CLICKED;
  // Leaving without a game goes back to the main menu; a successful load further down closes the
  // window without opening it.
  if ((clicked && MessageId(message) == SaveWindowControl::kCancel) || IsEscape(message, p1)) {
    w->Close();
    FrontEndScreens().OpenMainMenu();
    return 1;
  }
  if (clicked && MessageId(message) == SaveWindowControl::kConfirm) {
    const u32 n = w->SelectedSlot();
    if (!n || !SaveSlotTable[n - 1].used) return 1;
    // Checked whole before anything changes: a refused file leaves the
    // window open and the game as it was.
    const std::string fileName = SaveSlotFileName(n);
    const Outcome loaded = LoadSavedGame(fileName.c_str());
    if (loaded.failed()) {
      // `failure` keeps the full sentence for the report. `failureLine` is the short form for the
      // window: it names the missing world file if there is one, and the reason otherwise.
      w->failure = RefusedLoadSentence(fileName.c_str(), loaded.why());
      const std::string world = MissingWorldFile(fileName.c_str());
      w->failureLine = world.empty() ? "Nicht ladbar: " + loaded.why() : "Fehlt: " + world;
      ReportRefusedSavedGame(w->failure);
      return 1;
    }
    w->Close();
    return 1;
  }
  return clicked || type == MWM_CHAR ? 1 : 0;
}

SaveGameWindow::SaveGameWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                               SpriteManager* sprites)
    : SaveLoadWindow(parentWindow, target, memory, sprites, true) {
  SetPosition(124, 146);
  paint = &SaveGameWindow::Paint;
  callback = &SaveGameWindow::OnMessage;
}

void SaveGameWindow::Open() {
  if (!hidden()) return;
  RaiseWindow(this);
  if (ModalWindow && ModalWindow != this) ModalWindow->Hide(1);
  failure.clear();
  failureLine.clear();
  Show();
  RememberHolder();
  SetKeyboardFocus();
  ModalWindow = this;
  FillSlots();
  char proposal[64];
  // LocalCoreYear counts from 0, so a company "Alpha" in year 2 gets "Alpha, Jahr 3". The
  // terminator set below keeps the proposal within the length the entry accepts.
  std::snprintf(proposal, sizeof proposal, "%s, %s %u", ClientPlayerSlots[0].companyName, "Jahr",
                LocalCoreYear() + 1u);
  proposal[kSaveNameLength] = 0;
  name->SetText(proposal);
  pause_.Hold(this, false);
}

void SaveGameWindow::Close() {
  // Without this return, deleting a save window that was never opened would clear ModalWindow
  // while another window holds it.
  if (hidden()) return;
  Hide(1);
  MWin::ClearKeyboardFocus();
  RestoreHolder();
  ModalWindow = nullptr;
  pause_.Release();
}

void SaveGameWindow::Paint(MWin* window) {
  auto* w = static_cast<SaveGameWindow*>(window);
  MWin::DefaultPaint(w);
  TitleLine(w, "Spiel speichern");
  MoneyLine(w, SaveWindowMoney());
  YearLine(w, LocalCoreYear());
  // The window shows this short phrase alone; the reason went to a notice line when the write
  // failed.
  FailureLine(w, "Nicht gespeichert");
  w->InvalidateTree(0);
}

u32 SaveGameWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<SaveGameWindow*>(window);
  const u16 type = MessageType(message);
  const bool clicked = type == MWM_BUTTON_CLICKED;
  if ((clicked && MessageId(message) == SaveWindowControl::kCancel) || IsEscape(message, p1)) {
    w->Close();
    return 1;
  }
  if (clicked && MessageId(message) == SaveWindowControl::kConfirm) {
    const u32 n = w->SelectedSlot();
    if (!n) return 1;
    // Zeroed first, because strncpy adds no terminator when the name fills all kSaveNameLength
    // characters, and because the copy into the table below takes the whole buffer.
    char saved[kSaveHeaderNameSize] = {};
    std::strncpy(saved, w->name->GetText(), kSaveNameLength);
    const Outcome written = WriteSavedGame(SaveSlotFileName(n).c_str(), saved);
    if (written.failed()) {
      w->failure = written.why();
      Screens().AddNoticeLine(written.why().c_str());
      return 1;
    }
    // Comes after the check of the write, so a failed try leaves the old name in the table.
    std::memcpy(SaveSlotTable[n - 1].name, saved, sizeof saved);
    w->Close();
    // The window just closes either way: the line says the file is there.
    char text[96];
    // The limit of 40 keeps the line inside the buffer: with a full 40 characters of name and a
    // one-digit slot it is 77 long.
    std::snprintf(text, sizeof text, "Spiel gespeichert: \"%.40s\" (Spielstand %u).", saved, n);
    Screens().AddNoticeLine(text);
    return 1;
  }
  return clicked || type == MWM_CHAR ? 1 : 0;
}
