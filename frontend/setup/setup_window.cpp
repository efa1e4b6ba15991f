/*
 * Lets a single player or a host choose opponents, difficulty, start cash, world and market, and
 * shows a joined player the same values as plain labels. The constructor makes the controls once,
 * hidden; Open fills them and Layout shows the set that fits GameMode. OnMessage sends the
 * player's input through plrPlayer, and Refresh copies shared globals such as ClientPlayerSlots
 * and ClientStartCash back into the controls. The ready click clears SetupChangesAllowed, after
 * which FollowTheWait names the players the start still waits for; Reset sets it again.
 */
#include "setup/setup_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/game_init.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "image/bitmap.h"
#include "lobby/lobby_client.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "pick/prefs.h"
#include "player/player.h"
#include "seams/client.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "server/server.h"
#include "setup/setup.h"
#include "shared/front_end_moves.h"
#include "shared/front_windows.h"
#include "shell/shell.h"
#include "sim/calendar.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/messages.h"
#include "windows/modal.h"
#include "world/world.h"

const char kConnectingText[] = "connecting...";
const char kStillConnectingText[] = "einen Spieler, der sich noch verbindet";

namespace {

constexpr u8 kRowText = palette::kWhite;
constexpr i16 kNameLength = 30;

// Rows stand 23 pixels apart, row 0 at 103 and row 7 at 264. Paint steps its lights and row
// overlays by the same 23, so a change here has to be made there too.
i16 RowY(u32 row) {
  return static_cast<i16>(103 + 23 * row);
}

// The canvas is taken from the parent, which must therefore have its own set before it makes
// labels.
TextLabel* MakeLabel(MWin* parent, MemManager* memory, SpriteManager* sprites, u16 id, u32 flagBits,
                     i16 x, i16 y, i16 w, i16 h, const _FontDef* def, u8 colour, i16 margin) {
  auto* l = new TextLabel(parent, memory, sprites, id, flagBits);
  l->canvas = parent->canvas;
  l->SetPosition(x, y);
  l->SetSize(w, h);
  l->SetFont(def);
  l->SetForegroundColor(colour);
  l->backgroundMode = 0;
  l->SetMargins(margin, margin);
  return l;
}

constexpr u8 kChosenLineFill = palette::kPurpleDark;

// The scroll bar lies over the right end of its list: the list spans x 462 to 579, the bar 562 to
// 577. It is handed back through bar because Layout shows and hides it separately from the list.
ListBox* MakeList(MWin* parent, MemManager* memory, SpriteManager* sprites, u16 listId,
                  u16 scrollId, i16 y, i16 scrollY, ScrollBar** bar) {
  auto* l = new ListBox(parent, memory, sprites, listId);
  l->canvas = parent->canvas;
  l->SetPosition(462, y);
  l->SetSize(117, 73);
  l->SetFont(&Font2Def);
  l->SetLineHeight(17);
  l->SetTextColors(palette::kLabel, palette::kBarText);
  // The chosen entry stands on a dark purple bar, not only in its own text
  // colour; the other lines keep the picture's black.
  l->backgroundMode |= kBackFill;
  l->SetColors(0, 0, kChosenLineFill, kChosenLineFill);
  auto* s = new ScrollBar(parent, sprites, scrollId);
  s->canvas = parent->canvas;
  s->SetPosition(562, scrollY);
  s->SetSize(15, 79);
  if (Books.buttons20 != kNoSprite)
    s->SetSprites(static_cast<u8>(Books.buttons20), sprites::buttons20::kScrollUp,
                  sprites::buttons20::kScrollUpPressed, sprites::buttons20::kScrollDown,
                  sprites::buttons20::kScrollDownPressed, 0);
  l->AttachScrollBar(s);
  *bar = s;
  return l;
}

// Null is accepted because row 0 gets no slot button, while Refresh runs over the whole
// slotButtons array.
void ShowIf(MWin* w, bool shown) {
  if (!w) return;
  if (shown)
    w->Show();
  else
    w->Hide(0);
}

void SilenceMusic() {
  if (!GameMixer || MusicSound == kNoSoundId) return;
  GameMixer->SetNewStream(MusicSound, &MusicStreams[0]);
  GameMixer->Poll();
}

// The result can index the slots: an index outside them falls back to row 0. A joiner that has no
// slot yet has index 0 and so lands on row 0 as well, which is why Refresh tests for that case
// separately.
u16 OwnRow() {
  return plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
}

// A joiner's slot holds blanks until its player has named the company.
bool Named(const PlayerSlot& slot) {
  // The loop ends at the terminator or at the end of the field, so a name that fills its field
  // needs no terminator.
  for (std::size_t i = 0; i < kNameSize && slot.companyName[i]; ++i)
    if (slot.companyName[i] != ' ') return true;
  return false;
}

// An open slot without flags is not waited for, nor is a computer, a closed slot or a player who
// is ready. That leaves active humans who have not clicked yet, including those still joining.
bool WaitedFor(const PlayerSlot& slot) {
  const u8 f = slot.flags;
  return (f & PlayerSlotFlag::kActive) &&
         !(f & (PlayerSlotFlag::kComputer | PlayerSlotFlag::kClosed | PlayerSlotFlag::kReady));
}

// An own name entry that shows nothing yet.
bool Typing(const char* text) {
  // Null counts as empty. The cast matters for umlauts: 0xD6 as a signed char is negative and
  // would pass for a blank.
  for (const char* c = text; c && *c; ++c)
    if (static_cast<unsigned char>(*c) > ' ') return false;
  return true;
}

// The name the Core gives a company whose name reads as nothing.
bool FallbackName(const PlayerSlot& slot, u32 row) {
  // Row 0 gives "Player1", row 7 "Player8". The comparison takes in the terminator, so "Player12"
  // does not match.
  char fallback[16];
  std::snprintf(fallback, sizeof fallback, "Player%u", row + 1);
  return std::strncmp(slot.companyName, fallback, kNameSize) == 0;
}

// Both sizes come from the array types. The source is first bounded by its own field, because it
// may lack a terminator, and CopyName then gets the size of the target.
template <std::size_t Field, std::size_t Size>
void CopyEntry(char (&to)[Size], const char (&from)[Field]) {
  CopyName(to, Size, std::string(from, strnlen(from, Field)).c_str());
}

}  // namespace

SetupWindow::SetupWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                         SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  // Set before any control is made, since the helpers above copy the canvas from their parent.
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 4;
  SetPosition(45, 100);
  SetSize(550, 280);
  if (Books.backgrounds != kNoSprite)
    SetTiledBackground(Books.backgrounds, sprites::backgrounds::kTexture);
  paint = &SetupWindow::Paint;
  callback = &SetupWindow::OnMessage;

  for (u32 row = 0; row < 8; ++row) {
    // Row 0 gets no button, so slotButtons[0] has to be tested before use.
    if (row > 0) {
      // The id carries the row: OnMessage subtracts kFirstSlotButton to get it back. Name entries
      // and difficulty buttons are numbered in the same way, so each group needs a run of free
      // ids.
      auto* b = new Button(this, sprites, static_cast<u16>(SetupId::kFirstSlotButton + row));
      b->canvas = target;
      b->SetPosition(65, RowY(row));
      b->SetSize(20, 20);
      if (Books.buttons20 != kNoSprite)
        b->SetSprites(Books.buttons20, sprites::buttons20::kSquare,
                      sprites::buttons20::kSquarePressed);
      if (SoundIds[0] != kNoSoundId) b->SetClickSound(SoundIds[0], 0xFFFF, 0xFFFF);
      slotButtons[row] = b;
    }
    controllers[row] = MakeLabel(this, memory, sprites, 0, kLabelCentre | kLabelShadow, 215,
                                 RowY(row), 70, 15, &Font1Def, palette::kLabel, 4);
    controllers[row]->SetText("...Thinking...");
    names[row] = MakeEntry(this, memory, sprites, static_cast<u16>(SetupId::kFirstNameEntry + row),
                           93, RowY(row), 118, 15, &Font1Def, palette::kInk, 4);
    names[row]->SetText("...Thinking...");
    // All rows start locked; SetOwnNameEditable opens the own row alone.
    names[row]->SetReadOnly(1);
  }

  ButtonSpec difficultySpecs[5];
  for (u16 i = 0; i < 5; ++i) {
    // The five buttons stand 30 pixels apart, from y 106 to 226, and their order is that of
    // DifficultyNames, so the position of a button is the difficulty it sends.
    difficultySpecs[i] = {static_cast<u16>(SetupId::kFirstDifficulty + i),
                          DifficultyNames[i],
                          339,
                          static_cast<i16>(106 + 30 * i),
                          102,
                          25,
                          &Books.buttons20,
                          sprites::buttons20::kDifficulty,
                          sprites::buttons20::kDifficultyPressed,
                          &Font2Def,
                          DifficultyColours[i],
                          31,
                          16};
  }
  MakeButtons(this, sprites, difficultySpecs, difficulties);

  difficultyLabel = MakeLabel(this, memory, sprites, SetupId::kDifficultyLabel, kLabelShadow, 350,
                              93, 200, 14, &Font2Def, palette::kWhite, 1);
  fundingLabel = MakeLabel(this, memory, sprites, SetupId::kFundingLabel, kLabelShadow, 350, 108,
                           200, 14, &Font2Def, palette::kWhite, 1);
  marketLabel = MakeLabel(this, memory, sprites, SetupId::kMarketLabel, kLabelShadow, 350, 131, 200,
                          14, &Font2Def, palette::kWhite, 1);
  marketLabel->SetText("Market: Computers");
  worldLabel = MakeLabel(this, memory, sprites, SetupId::kWorldLabel, kLabelShadow, 350, 150, 200,
                         14, &Font2Def, palette::kWhite, 1);
  funding = MakeEntry(this, memory, sprites, SetupId::kFunding, 340, 279, 95, 15, &Font2Def,
                      palette::kWhite, 4);
  funding->SetNumericOnly(1);
  funding->SetText("5,000,000");
  worlds = MakeList(this, memory, sprites, SetupId::kWorldList, SetupId::kWorldScroll, 107, 109,
                    &worldScroll);
  markets = MakeList(this, memory, sprites, SetupId::kMarketList, SetupId::kMarketScroll, 209, 210,
                     &marketScroll);
  chat = MakeEntry(this, memory, sprites, SetupId::kChat, 65, 416, 500, 16, &Font2Def,
                   palette::kWhite, 2);

  // Made last, so a search by id 0 finds "Fertig" before the row labels.
  const ButtonSpec mainButtons[] = {
      {SetupId::kReady, "Fertig", 486, 323, 102, 38, &Books.buttons20, sprites::buttons20::kLarge,
       sprites::buttons20::kLargePressed, &Font1Def, palette::kInk, palette::kWhite,
       palette::kWarmGrey},
      {SetupId::kCancel, "Abbruch", 486, 367, 102, 38, &Books.buttons20, sprites::buttons20::kLarge,
       sprites::buttons20::kLargePressed, &Font1Def, palette::kInk, palette::kWhite,
       palette::kWarmGrey},
  };
  Button* made[2] = {};
  // The buttons come back in the order of mainButtons, so a new entry there also changes the
  // indices below.
  MakeButtons(this, sprites, mainButtons, made);
  ready = made[0];
  cancel = made[1];

  FillWorldAndMarketLists();
  Refresh();
  // The window has to start hidden, because Open returns at once when it is already shown.
  Hide(0);
}

SetupWindow::~SetupWindow() {
  // Members are destroyed before the MWin base, so the base must not be left with a pointer to the
  // picture.
  bitmapPainter = nullptr;
  DeleteChildren();
}

// Item numbers are the array index plus one, which leaves 0 free for "nothing chosen". Empty names
// are skipped without closing the gap: with entry 1 empty, entry 2 still gets number 3, and
// ChooseMarket finds it again at index 2.
void SetupWindow::FillWorldAndMarketLists() {
  markets->Clear();
  for (u32 e = 0; e < kFileNames; ++e) {
    if (!MarketFileNames[e][0]) continue;
    const std::string name(MarketFileNames[e], strnlen(MarketFileNames[e], kMarketFileNameSize));
    markets->AddItem(name.c_str(), e + 1, kListAddTail);
    // An item the list lacks has no colours to change.
    (void)markets->SetItemColors(e + 1, palette::kValueText, palette::kMidGrey);
  }
  // Selected without a notice, so ChooseMarket does not run and the chosen name is copied by hand
  // on the next line.
  markets->SelectItem(1, 0);
  CopyEntry(ChosenMarketName, MarketFileNames[0]);
  worlds->Clear();
  for (u32 e = 0; e < kFileNames; ++e) {
    if (!MapFileNames[e][0]) continue;
    const std::string name(MapFileNames[e], strnlen(MapFileNames[e], kMapNameSize));
    worlds->AddItem(name.c_str(), e + 1, kListAddTail);
    // An item the list lacks has no colours to change.
    (void)worlds->SetItemColors(e + 1, palette::kValueText, palette::kMidGrey);
  }
  worlds->SelectItem(1, 0);
  CopyEntry(ChosenWorldName, MapFileNames[0]);
}

namespace {

// The row's position becomes the item's number and is what ChooseWorld and ChooseMarket later read
// as data. Names that not all players have stay in the list, but in grey.
void ShowList(ListBox* list, const SetupListView& view) {
  list->Clear();
  for (const SetupListRow& row : view.rows) {
    list->AddItem(row.name.c_str(), row.position, kListAddTail);
    // The item was just added: it has colours to change.
    (void)list->SetItemColors(row.position, row.common ? palette::kWhite : palette::kGreyRamp + 11,
                              palette::kPurple);
  }
  // Positions count from 1, so a chosen of 0 leaves the list without a selection.
  if (view.chosen) list->SelectItem(view.chosen, 0);
}

}  // namespace

void SetupWindow::ShowLists(const SetupListView& worldRows, const SetupListView& marketRows) {
  ShowList(worlds, worldRows);
  ShowList(markets, marketRows);
}

// Reads as far as the digits go: "5,000,000" gives 5000000, "12a" gives 12, and "-5", an empty
// text or null give 0. Numbers too large for 32 bits give 0xFFFFFFFF instead of wrapping.
u32 SetupWindow::ParseFunding(const char* text) {
  u64 value = 0;
  for (const char* c = text; c && *c; ++c) {
    if (*c == ',') continue;  // the thousands separator the entry is shown with
    if (*c < '0' || *c > '9') return *c == '-' && c == text ? 0 : static_cast<u32>(value);
    value = value * 10 + static_cast<u32>(*c - '0');
    // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication and
    // the u64 cannot overflow.
    if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<u32>(value);
}

// One click moves a slot a step on. In a network game the cycle is computer, closed, open and
// computer again; a single player skips the open state, as nobody could join. The other flag bits
// are kept.
u8 SetupWindow::NextSlotFlags(u8 flags, bool singlePlayer) {
  if (flags & PlayerSlotFlag::kComputer)
    return static_cast<u8>((flags & ~PlayerSlotFlag::kComputer) | PlayerSlotFlag::kClosed);
  if (flags & PlayerSlotFlag::kClosed) {
    flags = static_cast<u8>(flags & ~PlayerSlotFlag::kClosed);
    return singlePlayer ? static_cast<u8>(flags | PlayerSlotFlag::kComputer) : flags;
  }
  return static_cast<u8>(flags | PlayerSlotFlag::kComputer);
}

void SetupWindow::Layout() {
  const bool joined = GameMode == GameModeKind::kJoined;
  const bool single = GameMode == GameModeKind::kSinglePlayer;
  // A joined player's narrower window is centred: further left it would
  // leave the title's logo showing at its top right.
  SetPosition(joined ? 125 : 75, 50);
  // A host uses the single player's size, so its backdrop covers every
  // control whatever the window showed before.
  // A joined player's window reaches down to the chat entry, which it shows.
  if (joined)
    SetSize(550, 440);
  else
    SetSize(650, 500);
  // The chat entry belongs to both kinds of network game, host and joined, and starts empty at
  // each layout.
  ShowIf(chat, !single);
  if (!single) chat->SetText(nullptr);
  if (picture_) {
    // The raw pointer and the mode bit go before the picture itself, so the window never refers to
    // a freed picture, even when the next load yields none.
    bitmapPainter = nullptr;
    backgroundMode &= static_cast<u16>(~kBackBitmap);
    picture_.reset();
  }
  picture_ = LoadWindowPicture(this, joined ? "setupc.tga" : "setup.tga");
  // Each choice has two forms, a control for whoever sets up the game and a label for a joined
  // player. They take up the same area, so exactly one of the two may be shown.
  for (MWin* w : {static_cast<MWin*>(worlds), static_cast<MWin*>(markets),
                  static_cast<MWin*>(worldScroll), static_cast<MWin*>(marketScroll)})
    ShowIf(w, !joined);
  ShowIf(worldLabel, joined);
  ShowIf(marketLabel, joined);
  for (Button* b : difficulties) ShowIf(b, !joined);
  ShowIf(difficultyLabel, joined);
  ShowIf(funding, !joined);
  ShowIf(fundingLabel, joined);
}

void SetupWindow::Open() {
  if (!hidden()) return;
  UnlockMouseFocus();
  if (ModalWindow && ModalWindow != this) ModalWindow->Hide(1);
  SilenceMusic();
  RefreshSetupLists();
  worlds->SelectFirst();
  markets->SelectFirst();
  // One button at most is down; a Difficulty above 4 leaves all of them up.
  for (u16 i = 0; i < 5; ++i) difficulties[i]->SetDown(i == Difficulty ? 1 : 0);
  // In the screens' number format; the separators are skipped when read.
  char text[kFormatNumberSize];
  // FormatNumber takes a signed number. Without the cap a cash of 3,000,000,000 would turn
  // negative in the cast; with it the entry shows 2,147,483,647.
  FormatNumber(static_cast<i32>(ClientStartCash > 0x7FFFFFFFu ? 0x7FFFFFFFu : ClientStartCash),
               text, 0);
  funding->SetText(text);
  Layout();
  ResetNewsTicker();
  Show();
  LockMouseFocus();
  // A network game's players chat here: the entry keeps the keys.
  if (GameMode == GameModeKind::kSinglePlayer)
    SetKeyboardFocus();
  else
    chat->SetKeyboardFocus();
  ModalWindow = this;
  // Set before the Refresh below, which does its one-time work while this is 1. Clearing toldWait_
  // as well makes that Refresh treat a wait told in an earlier opening as new.
  firstRefreshPending = 1;
  toldWait_.clear();
  Refresh();
}

// Brings the controls in line with the shared globals and can run at any time, also while the
// player types. The part after the firstRefreshPending test is done once per opening; for a joined
// player it is put off until a slot has arrived.
void SetupWindow::Refresh() {
  const bool joined = GameMode == GameModeKind::kJoined;
  char text[64];
  char digits[kFormatNumberSize];
  FormatNumber(static_cast<i32>(ClientStartCash > 0x7FFFFFFFu ? 0x7FFFFFFFu : ClientStartCash),
               digits, 0);
  std::snprintf(text, sizeof text, "Funding: $%s", digits);
  fundingLabel->SetText(text);
  // The cap keeps the index inside the five names.
  std::snprintf(text, sizeof text, "Difficulty: %s",
                DifficultyNames[Difficulty > 4 ? 4 : Difficulty]);
  difficultyLabel->SetText(text);
  std::snprintf(text, sizeof text, "World: %.11s", WorldName);
  worldLabel->SetText(text);
  std::snprintf(text, sizeof text, "Market: %.15s", ClientMarketName);
  marketLabel->SetText(text);

  // A joiner without a slot knows nothing of the host's game yet: no
  // settings and no rows rather than placeholders or an earlier game's.
  const bool unknown = joined && plrPlayer.index == 0;
  if (joined)
    for (MWin* label : {static_cast<MWin*>(fundingLabel), static_cast<MWin*>(difficultyLabel),
                        static_cast<MWin*>(worldLabel), static_cast<MWin*>(marketLabel)})
      ShowIf(label, !unknown);
  ShowTakenFunding();

  const u16 own = OwnRow();
  for (u32 row = 0; row < 8; ++row) {
    const PlayerSlot& slot = ClientPlayerSlots[row];
    const u8 f = slot.flags;
    // Reset to white first, so a row whose player has left loses the company colour it had.
    names[row]->SetForegroundColor(kRowText);
    controllers[row]->SetForegroundColor(kRowText);
    const bool active = f & PlayerSlotFlag::kActive;
    // The order of the tests decides, since a slot can carry several flags: closed goes before
    // computer, and computer before active. A computer's slot that is also active therefore does
    // not read "NetLink".
    if (unknown)
      controllers[row]->SetText(nullptr);
    else if (f & PlayerSlotFlag::kClosed)
      controllers[row]->SetText("Geschlossen");
    else if (f & PlayerSlotFlag::kComputer)
      controllers[row]->SetText("Computer");
    else if (active)
      controllers[row]->SetText(row == own ? "Sie" : "NetLink");
    else if (row > 0)
      controllers[row]->SetText(
          "Ge\xF6"
          "ffnet");
    else
      controllers[row]->SetText(nullptr);
    const bool human = active && !(f & (PlayerSlotFlag::kClosed | PlayerSlotFlag::kComputer));
    // A connection still joining is no player yet: the host may close it.
    if (GameMode == GameModeKind::kHost && slotButtons[row])
      ShowIf(slotButtons[row], !human || SlotJoining(row));
    // The slot's colour is an index into the table; one outside it leaves the row white.
    if (human && slot.colour < kCompanySlots) {
      names[row]->SetForegroundColor(CompanyColourTable[slot.colour]);
      controllers[row]->SetForegroundColor(CompanyColourTable[slot.colour]);
    }
    char name[kNameSize];
    // The slot's name may fill its field without a terminator, so it passes through a bounded
    // string.
    CopyName(name, sizeof name,
             std::string(slot.companyName, strnlen(slot.companyName, kNameSize)).c_str());
    if (human && row != own && !Named(slot)) CopyName(name, sizeof name, kConnectingText);
    // A joined player's own row, once it has a slot, is written by neither branch. Its entry gets
    // the name in the one-time part below.
    if (row != own || unknown) {
      names[row]->SetText(unknown ? nullptr : name);
    } else if (!joined && !(Typing(names[row]->GetText()) && FallbackName(slot, row))) {
      // An entry emptied to type anew keeps its place for the new name; the
      // Core plays the company under the fallback meanwhile.
      const u32 caret = names[row]->GetCaretPos();
      // The caret was read before the text is replaced and is put back after it, so a refresh
      // during typing does not throw the player out of place.
      names[row]->SetText(name);
      names[row]->SetCaretPos(caret);
    }
  }
  FollowTheWait();

  if (firstRefreshPending != 1) return;
  if (!joined) {
    // A single player or host has its settings at once, so one pass is enough.
    firstRefreshPending = 0;
    for (Button* b : slotButtons) ShowIf(b, true);
    funding->SetReadOnly(0);
    return;
  }
  for (Button* b : slotButtons) ShowIf(b, false);
  funding->SetReadOnly(1);
  // A joined player commits name, specialisation and colour once the host
  // has given it a slot.
  if (plrPlayer.index == 0 || plrPlayer.index >= kCompanySlots ||
      ClientPlayerSlots[plrPlayer.index].flags == 0)
    return;
  // Cleared once the slot is there. Until then each Refresh returns above with the flag still at 1
  // and tries again; from here on the commit is not repeated.
  firstRefreshPending = 0;
  PlayerSlot& mine = ClientPlayerSlots[plrPlayer.index];
  // Online, the lobby's name of the login, by which it takes the result.
  CopyName(mine.companyName, kNameSize, lobby::Lobby.CompanyNameToPlay(PrefsCompanyName).c_str());
  names[plrPlayer.index]->SetText(mine.companyName);
  // The preference is 32 bits wide, the slot's field one byte; ReadPrefs lets nothing above 2
  // through.
  mine.specialisation = static_cast<u8>(PrefsSpecialisation & 0xFF);
  plrPlayer.SendSlot(ClientPlayerSlots);
  plrPlayer.SendColour(static_cast<u16>(PrefsColour));
  plrPlayer.SendVersionReport();
}

// Returns an empty string when nobody is waited for. With Alpha not ready and a nameless joiner at
// 12 seconds it gives "Start wartet auf: Alpha, einen Spieler, der sich noch verbindet (bis 12
// s)". The own row is left out.
std::string SetupWindow::StartWaitsFor(u16 own, const u32 (&secondsLeft)[8]) {
  std::string who;
  for (u32 row = 0; row < 8; ++row) {
    const PlayerSlot& slot = ClientPlayerSlots[row];
    if (row == own || !WaitedFor(slot)) continue;
    if (!who.empty()) who += ", ";
    if (Named(slot)) {
      who += std::string(slot.companyName, strnlen(slot.companyName, kNameSize));
    } else {
      // The text needs at most 58 bytes: 38 for the phrase, 19 for the addition with a ten-digit
      // number, and the terminator.
      char text[80];
      std::snprintf(text, sizeof text, "%s (bis %u s)", kStillConnectingText, secondsLeft[row]);
      // Zero seconds means no known limit, so the phrase stands without the time.
      who += secondsLeft[row] ? text : kStillConnectingText;
    }
  }
  return who.empty() ? who : "Start wartet auf: " + who;
}

void SetupWindow::TellWhomTheStartWaitsFor() {
  // Only the host knows how long a silent joiner may keep its slot.
  u32 seconds[8] = {};
  if (GameMode == GameModeKind::kHost)
    for (u32 row = 0; row < 8; ++row) seconds[row] = JoiningSecondsLeft(row);
  // The remembered text is built without seconds. With them it would differ at each tick of the
  // countdown, and FollowTheWait would repeat the notice each time.
  const u32 none[8] = {};
  toldWait_ = StartWaitsFor(OwnRow(), none);
  const std::string line = StartWaitsFor(OwnRow(), seconds);
  // When nobody is left to wait for, toldWait_ is emptied but no line is added.
  if (!line.empty()) Screens().AddNoticeLine(line.c_str());
}

// Does nothing for a single player, before the own ready click or while the window is hidden.
// Refresh calls it each time, so a change in the slots is told by the next refresh.
void SetupWindow::FollowTheWait() {
  if (GameMode == GameModeKind::kSinglePlayer || SetupChangesAllowed == 1 || hidden()) return;
  const u32 none[8] = {};
  // With Alpha and Beta told, Beta becoming ready changes the text and brings one new notice
  // naming Alpha; further refreshes find it equal and stay silent.
  if (StartWaitsFor(OwnRow(), none) != toldWait_) TellWhomTheStartWaitsFor();
}

void SetupWindow::ShowTakenFunding() {
  if (GameMode == GameModeKind::kJoined || !funding) return;
  // Compared as numbers, not as text: a typed "5000000" equals a cash of 5,000,000 and is left as
  // it stands. The entry is rewritten when the cash in force differs from what was typed.
  if (ParseFunding(funding->GetText()) == ClientStartCash) return;
  char text[kFormatNumberSize];
  FormatNumber(static_cast<i32>(ClientStartCash > 0x7FFFFFFFu ? 0x7FFFFFFFu : ClientStartCash),
               text, 0);
  funding->SetText(text);
  // The new text may be shorter than the old one, so the caret goes to its end.
  funding->SetCaretPos(static_cast<u32>(std::strlen(text)));
}

void SetupWindow::SetOwnNameEditable(int on) {
  // An online game's company keeps the lobby's name of the login: the lobby
  // matches the host's results to the login by it.
  names[OwnRow()]->SetReadOnly(on && !LobbyLink ? 0 : 1);
  names[OwnRow()]->Invalidate();
}

// Undoes the lock set by the ready click. Open leaves both settings as they are, so a window
// closed without this would come back with its choices still refused.
void SetupWindow::Reset() {
  SetupChangesAllowed = 1;
  SetOwnNameEditable(1);
  CloseFrontEndWindow(this);
}

void SetupWindow::Paint(MWin* window) {
  auto* s = static_cast<SetupWindow*>(window);
  MWin::DefaultPaint(s);
  const bool joined = GameMode == GameModeKind::kJoined;
  // Centred inside the picture's title bar.
  if (PrepareFont(s, s->font, &Font1Def)) {
    const char* title = joined ? "Netzwerkspiel" : "Neues Spiel";
    // Half of the free width goes to the left: a title 100 pixels wide in a window of 650 starts
    // at x 275.
    DrawShadowText(s, s->font, &Font1Def,
                   static_cast<i16>((s->width - TextWidth(s->font, title)) / 2), 5, title,
                   palette::kWhite, palette::kBlack);
  }
  if (!joined) {
    struct Heading {
      i16 x;
      i16 y;
      const char* text;
    };
    // Inside the light bars of the picture (rows 72-89 and 253-270).
    const Heading headings[] = {{91, 76, "Firma"},
                                {206, 76, "Controller"},
                                {346, 76, "Schwierigkeit"},
                                {466, 76, "Karten/Industrie"},
                                {343, 257, "Startkapital"}};
    for (const Heading& h : headings)
      DrawShadowText(s, s->font, &Font1Def, h.x, h.y, h.text, palette::kBlack, palette::kBlack);
  }
  SpriteManager* sprites = s->spriteManager;
  // PutSprite is given screen coordinates, so the origin is added to each sprite position; the
  // texts are placed in window coordinates.
  const ScreenPoint o = ScreenOrigin(s);
  for (u32 row = 0; row < 8; ++row) {
    const u8 f = ClientPlayerSlots[row].flags;
    const bool active = f & PlayerSlotFlag::kActive, computer = f & PlayerSlotFlag::kComputer;
    const bool isReady = f & PlayerSlotFlag::kReady;
    // The ready light is drawn for human players. Row 0 depends on it, having no button of its own
    // to show the state.
    if (sprites && Books.buttons20 != kNoSprite && active && !computer)
      sprites->PutSprite(static_cast<i16>(o.x + 65), static_cast<i16>(o.y + 102 + 23 * row),
                         Books.buttons20,
                         isReady ? sprites::buttons20::kSquarePressed : sprites::buttons20::kSquare,
                         0, 0, nullptr);
    Button* b = s->slotButtons[row];
    if (!joined && b && Books.buttons20 != kNoSprite) {
      // A computer or ready slot looks pressed in both states. An active human who is not ready
      // matches neither case, so the button keeps the faces it had.
      if (computer || (active && isReady))
        b->SetSprites(Books.buttons20, sprites::buttons20::kSquarePressed,
                      sprites::buttons20::kSquarePressed);
      else if (!active)
        b->SetSprites(Books.buttons20, sprites::buttons20::kSquare,
                      sprites::buttons20::kSquarePressed);
    }
    if (sprites && Books.overlays != kNoSprite) {
      const i16 y = static_cast<i16>(o.y + 104 + 23 * row);
      sprites->PutSprite(static_cast<i16>(o.x + 87), y, Books.overlays,
                         sprites::overlays::kSetupRow, 0, 0, nullptr);
      sprites->PutSprite(static_cast<i16>(o.x + 200), y, Books.overlays,
                         sprites::overlays::kSetupRow, 0, 0, nullptr);
    }
  }
  // The last four chat lines under the slot rows.
  if (GameMode != GameModeKind::kSinglePlayer) {
    const u32 n = NewsTicker.count;
    // With six lines in the ticker, i runs from 2 to 5 while k runs from 0 to 3, which puts them
    // at y 337, 347, 357 and 367.
    for (u32 i = n > 4 ? n - 4 : 0, k = 0; i < n; ++i, ++k)
      DrawShadowText(s, s->font, &Font2Def, 76, static_cast<i16>(337 + 10 * k), NewsTicker.lines[i],
                     NewsTicker.colours[i], palette::kInk);
  }
  s->InvalidateTree(0);
}

void SetupWindow::ChooseWorld() {
  const ListItem* item = worlds->GetSelectedItem();
  if (!item || item->data == 0 || item->data > kFileListEntries) return;
  u32 chosen = item->data;
  // Not every player need have the chosen world. FirstCommonWorld returns a number counted from 1,
  // or 0 when there is none in common.
  if (!CommonWorld[chosen - 1]) {
    if (const u32 first = FirstCommonWorld()) {
      // The selection moves to a world everybody has; its notice chooses it.
      if (first != chosen && worlds->SelectItem(first, 1)) return;
      // Reached when the selection could not be moved, or already stood there: the common world is
      // then taken directly instead of through a notice.
      chosen = first;
    } else {
      // With no world in common the list loses its selection, while chosen keeps the entry that
      // was clicked.
      worlds->SelectItem(0, 0);
    }
  }
  // Item numbers count from 1, the names from 0; the range test at the top keeps this index inside
  // the list.
  CopyEntry(ChosenWorldName, HostWorldNames[chosen - 1]);
  SendWorldName();
}

// Follows the same path as ChooseWorld, with the markets' own list of common entries: a choice not
// shared by all moves to the first shared one, whose notice leads back here.
void SetupWindow::ChooseMarket() {
  const ListItem* item = markets->GetSelectedItem();
  if (!item || item->data == 0 || item->data > kFileListEntries) return;
  u32 chosen = item->data;
  if (!CommonMarket[chosen - 1]) {
    if (const u32 first = FirstCommonMarket()) {
      if (first != chosen && markets->SelectItem(first, 1)) return;
      chosen = first;
    } else {
      markets->SelectItem(0, 0);
    }
  }
  CopyEntry(ChosenMarketName, HostMarketNames[chosen - 1]);
  SendMarketName();
}

u32 SetupWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* s = static_cast<SetupWindow*>(window);
  const u16 type = MessageType(message);
  const u16 id = MessageId(message);
  switch (type) {
    case MWM_BUTTON_CLICKED:
      // Handled before the test of SetupChangesAllowed, so a player who waits for the others can
      // still leave.
      if (id == SetupId::kCancel) {
        CloseFrontEndWindow(s);
        ShutdownKind = ShutdownKindValue::kToMenu;
        ShutdownRequest = 1;
        SendQuitRequest(plrPlayer.index);
        return 1;
      }
      // A host that waits may still close a slot whose connection is joining.
      if (SetupChangesAllowed != 1 &&
          !(GameMode == GameModeKind::kHost && id > SetupId::kFirstSlotButton &&
            id < SetupId::kFirstSlotButton + 8 && SlotJoining(id - SetupId::kFirstSlotButton)))
        return 1;
      if (id == SetupId::kReady) {
        SilenceMusic();
        // A joiner without a slot has nothing to declare ready yet, so the click is dropped before
        // anything is locked.
        if (GameMode == GameModeKind::kJoined && plrPlayer.index == 0) return 1;
        FirstVisitHints = 0xFFFF;
        // A network player waits here for the others, its ready light shown;
        // the game's start hides the title.
        if (GameMode == GameModeKind::kSinglePlayer) Moves().HideTitleBackdrop();
        DebugMessage("GameSetup - user hit start");
        // Must be cleared before FollowTheWait below, which returns at once while it is 1.
        SetupChangesAllowed = 0;
        s->SetOwnNameEditable(0);
        // Emptied before the message goes out. If the answer has already told the wait by the time
        // FollowTheWait runs, the texts match and nothing is told twice.
        s->toldWait_.clear();
        plrPlayer.SendStartGameReady();
        // Told here, or already by the Core's answer; later again whenever
        // whom it waits for changes.
        s->FollowTheWait();
      } else if (id >= SetupId::kFirstDifficulty && id < SetupId::kFirstDifficulty + 5) {
        // The id gives the difficulty, 0 to 4. It is sent on, not stored here.
        plrPlayer.SendDifficulty(static_cast<u16>(id - SetupId::kFirstDifficulty));
      } else if (id > SetupId::kFirstSlotButton && id < SetupId::kFirstSlotButton + 8 &&
                 plrPlayer.index == 0) {
        const u8 row = static_cast<u8>(id - SetupId::kFirstSlotButton);
        PlayerSlot& slot = ClientPlayerSlots[row];
        // The local slot changes first, because SendSlotType is handed the slots and has to find
        // the new flags in them.
        slot.flags = NextSlotFlags(slot.flags, GameMode == GameModeKind::kSinglePlayer);
        plrPlayer.SendSlotType(row, ClientPlayerSlots);
      }
      return 1;
    case MWM_EDIT_CHANGED:
      if (id == SetupId::kFirstNameEntry + OwnRow()) {
        // A longer entry is cut to 30 characters before it reaches the slot.
        char name[kNameLength + 1];
        std::snprintf(name, sizeof name, "%s", s->names[OwnRow()]->GetText());
        CopyName(ClientPlayerSlots[OwnRow()].companyName, kNameSize, name);
        plrPlayer.SendSlot(ClientPlayerSlots);
      } else if (id == SetupId::kFunding) {
        // Sent at each change of the entry. An emptied entry sends 0; once that is in force,
        // ShowTakenFunding finds both equal and leaves the entry blank for typing.
        plrPlayer.SendStartCash(ParseFunding(s->funding->GetText()));
      }
      s->Invalidate();
      return 1;
    case MWM_EDIT_ENTER:
      // Enter has a meaning in the chat entry alone; from another entry the message is left
      // unhandled.
      if (id != SetupId::kChat) return 0;
      plrPlayer.SendChat(s->chat->GetText(), 0xFF);
      s->chat->SetText(nullptr);
      s->Invalidate();
      return 1;
    case MWM_LIST_SELECT:
    case MWM_LIST_DBLCLK:
      // Selecting and double-clicking do the same. The id tells the two lists apart, and other
      // lists fall through without effect.
      if (id == SetupId::kWorldList) s->ChooseWorld();
      if (id == SetupId::kMarketList) s->ChooseMarket();
      return 1;
    case MWM_CHAR:
      if (IsEscape(message, p1)) {
        ShutdownKind = ShutdownKindValue::kToMenu;
        SendQuitRequest(plrPlayer.index);
      }
      return 1;
    default:
      return 0;
  }
}
