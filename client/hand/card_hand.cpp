/*
 * Shows the local player's hand twice: as a strip of icons with the resource counts above it, and
 * as a modal screen for one card with its cost, rules and possible targets. A click on an icon
 * hands the card to the screen, whose Show lists the targets and decides whether the card can be
 * played. Play then either sends the action at once or starts a pick on the map, and the map view
 * reports back through CardTargetSentHook. Both windows read the hand and resources from plrPlayer
 * and share the strip's selectedSlot, which names the slot in each action sent. Core messages that
 * touch the hand, the resources, the regions or the companies refill what is on show.
 */
#include "hand/card_hand.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "canvas/canvas.h"
#include "controls/button.h"
#include "controls/text_label.h"
#include "deck/card.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "market/market.h"
#include "messages/core_msg_ids.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "screens/map_view.h"
#include "seams/front_end.h"
#include "sprite/sprite_manager.h"
#include "tables/region_table.h"
#include "testing/screen_access.h"
#include "widgets/control_table.h"
#include "widgets/window_text.h"
#include "window/hotspot.h"
#include "window/keys.h"
#include "world/region_record.h"

// Set by the strip's mouse handler and cleared again by each paint of the strip, so the name lasts
// for one paint unless the mouse moves on.
u32 HoveredCardSlot = kNoHoveredCard;

namespace {

// Null while the window does not exist. The strip is a child of the main screen and can be deleted
// along with it, so code that reaches it through this pointer tests it first.
CardHandBar* TheCardHandBar = nullptr;
CardHandWindow* TheCardHandWindow = nullptr;

// Slot 0 covers x 3 to 26, slot 1 covers 27 to 50, and so on. The sprites themselves start 8
// pixels in and use the same step.
constexpr i16 kIconLeft = 3;  // the first icon's hover area starts here
constexpr i16 kIconStep = 24;

// The market attributes beyond the three built-in ones, by desire trait.
constexpr u16 kPreferenceAttribute[4] = {3, 5, 4, 6};

// A slot number outside the hand gives null just as an empty slot does, so callers can pass the
// "no slot" markers without a test of their own.
const Card* HandCard(u32 slot) {
  return slot < kHandSlots ? plrPlayer.hand[slot] : nullptr;
}

void InvalidateStrip() {
  if (TheCardHandBar) TheCardHandBar->Invalidate();
}

// The map view took the play: the strip forgets the slot and shows the hand.
void OnCardTargetSent() {
  // The slot must stay selected until this point, because the map pick was started with it and the
  // play is not sent before the player has chosen a place.
  if (!TheCardHandBar) return;
  TheCardHandBar->selectedSlot = kNoCardSlot;
  TheCardHandBar->Refresh();
}

// The constructor takes the made buttons by their position in this table (play, discard, done,
// close, previous, next), so a new or moved row needs the same change there.
const ButtonSpec kActionButtons[] = {
    {CardControl::kPlay, "Spielen", 333, 191, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {CardControl::kDiscard, "Ablegen", 333, 218, 102, 25, &Books.buttons20,
     sprites::buttons20::kMedium, sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk,
     palette::kWhite, palette::kWarmGrey},
    {CardControl::kDone, "Fertig", 333, 245, 102, 25, &Books.buttons20, sprites::buttons20::kMedium,
     sprites::buttons20::kMediumPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {CardControl::kClose, "", 406, 36, 21, 21, &Books.buttons20, sprites::buttons20::kClose,
     sprites::buttons20::kClosePressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {CardControl::kPrevious, "", 356, 36, 21, 21, &Books.buttons20, sprites::buttons20::kPrevious,
     sprites::buttons20::kPreviousPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
    {CardControl::kNext, "", 381, 36, 21, 21, &Books.buttons20, sprites::buttons20::kNext,
     sprites::buttons20::kNextPressed, &Font1Def, palette::kInk, palette::kWhite,
     palette::kWarmGrey},
};

// Kinds whose play needs a chosen line: a company, a building kind or a trait.
bool TakesLine(u32 kind) {
  // Must name the same kinds for which FillTargets lists lines. A kind listed only here could not
  // be played for want of a line; one listed only there would play without its choice being
  // checked.
  switch (kind) {
    case CardTarget::kCompanySite:
    case CardTarget::kBuilding:
    case CardTarget::kAnyCompany:
    case CardTarget::kRegionTrait:
    case CardTarget::kOpponent:
    case CardTarget::kOpponentSite:
    case CardTarget::kOpponentRegion:
      return true;
    default:
      return false;
  }
}

i16 LineX(u32 i) {
  return static_cast<i16>(i < 5 ? 210 : 310);
}
i16 LineY(u32 i) {
  return static_cast<i16>(i < 5 ? 150 + 22 * i : 40 + 22 * i);
}

}  // namespace

// --- the strip ---

CardHandBar::CardHandBar(MWin* parentWindow, Canvas* target, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(593, 535);
  SetSize(300, 30);
  backgroundMode = 0;
  paint = &CardHandBar::Paint;
  callback = &CardHandBar::OnMouse;
  selectedSlot = kNoCardSlot;
  Refresh();
}

CardHandBar::~CardHandBar() {
  // The main screen may delete the strip first; clearing the pointer here keeps DeleteCardWindows
  // from deleting it a second time.
  if (TheCardHandBar == this) TheCardHandBar = nullptr;
}

void CardHandBar::Refresh() {
  // Paint reads the cards live but their main types from this cache, so this has to run after each
  // change of the hand or an icon shows the type of the card before.
  for (u32 i = 0; i < kHandSlots; ++i) mainType[i] = MainResourceType(HandCard(i));
  Invalidate();
}

// Finds the resource the card costs most of, which picks its icon. The comparison is strict, so a
// tie goes to the lower type: 3 points each of types 1 and 2 give 1. A card without cost keeps
// kFreeCardType, and an empty slot gives 0, which Paint does not use because it skips empty slots.
u8 CardHandBar::MainResourceType(const Card* card) {
  if (!card) return 0;
  u8 best = kFreeCardType, most = 0;
  for (u8 t = 0; t < kResourceTypes; ++t) {
    if (card->GetCost(t) > most) {
      most = card->GetCost(t);
      best = t;
    }
  }
  return best;
}

// The result has no upper bound: x 205 gives 202 / 24 = 8, past the hand, so callers compare it
// with kHandSlots. The test on the left edge is needed because integer division rounds towards
// zero and would turn x 2 into slot 0.
u32 CardHandBar::SlotAt(i32 px) {
  if (px < kIconLeft) return kNoHoveredCard;
  return static_cast<u32>((px - kIconLeft) / kIconStep);
}

void CardHandBar::Paint(MWin* window) {
  auto* b = static_cast<CardHandBar*>(window);
  MWin::DefaultPaint(b);
  // The hovered card's name stands on the main screen above the strip.
  if (b->parent && HoveredCardSlot < kHandSlots) {
    if (const Card* c = HandCard(HoveredCardSlot))
      DrawShadowText(b->parent, b->font, &Font2Def, 593, 480, c->GetName(), palette::kBarTextLight,
                     palette::kInk);
  }
  // Cleared even when no name was drawn; the next mouse move over a card sets it again.
  HoveredCardSlot = kNoHoveredCard;
  if (!b->spriteManager) return;
  const ScreenPoint o = ScreenOrigin(b);
  if (Books.buttons20 != kNoSprite) {
    for (u32 i = 0; i < kHandSlots; ++i) {
      const Card* c = HandCard(i);
      if (!c) continue;
      // Affordability is worked out at each paint, so a change in resources needs only a repaint
      // to brighten or dim the icon.
      const u16 sprite = c->CanAfford(plrPlayer)
                             ? sprites::buttons20::CardIconBright(b->mainType[i])
                             : sprites::buttons20::CardIcon(b->mainType[i]);
      b->spriteManager->PutSprite(static_cast<i16>(o.x + 8 + kIconStep * i),
                                  static_cast<i16>(o.y + 4), Books.buttons20, sprite, 0, 0,
                                  nullptr);
    }
  }
  // The resources stand on the main screen above the strip.
  MWin::HintPainted(o.x, o.y - 25, o.x + b->width, o.y);
  // Small shifts per resource type: kDy moves the icon down, kDx moves the number sideways.
  static constexpr i16 kDy[kResourceTypes] = {6, 0, 2, 2, 0};
  static constexpr i16 kDx[kResourceTypes] = {1, -3, 0, -5, -1};
  for (u32 t = 0; t < kResourceTypes; ++t) {
    if (Books.buttons20 != kNoSprite)
      b->spriteManager->PutSprite(static_cast<i16>(o.x + 8 + 35 * t),
                                  static_cast<i16>(o.y - 25 + kDy[t]), Books.buttons20,
                                  sprites::buttons20::ResourceIcon(t), 0, 0, nullptr);
    char text[8];
    const unsigned n = plrPlayer.resources[t];
    // A single digit gets a leading space, so " 9" and "10" both take two characters.
    std::snprintf(text, sizeof text, n < 10 ? " %u" : "%u", n);
    DrawShadowText(b, b->font, &Font2Def, static_cast<i16>(25 + 35 * t + kDx[t]), -25, text,
                   palette::kWhite, palette::kInk);
  }
}

// Turns mouse moves into the hovered name and a left click into the opened card. Outside the
// accepted area the slot stays "none" and the hover state is left alone.
u32 CardHandBar::OnMouse(void* window, u32 message, WinParam, WinParam p2) {
  auto* b = static_cast<CardHandBar*>(window);
  const u16 type = MessageType(message);
  if (type != MWM_MOUSE_MOVE && type != MWM_LBUTTON_DOWN) return 0;
  const i32 px = PointX(p2), py = PointY(p2);
  u32 slot = kNoHoveredCard;
  if (px >= 2 && px < 206 && py >= 1 && py < 70) {
    slot = SlotAt(px);
    // The accepted area is wider than the seven slots, which end at x 170. Beyond them, and over
    // empty slots, nothing is hovered.
    HoveredCardSlot = slot < kHandSlots && HandCard(slot) ? slot : kNoHoveredCard;
    b->Invalidate();
  }
  // The card is set before Show because Show fills the target lines from it, and FillTargets
  // returns at once without a card. selectedSlot goes with it: the actions sent later take the
  // slot from the strip and the id from the card.
  if (type == MWM_LBUTTON_DOWN && slot < kHandSlots && HandCard(slot) && TheCardHandWindow) {
    b->selectedSlot = static_cast<u8>(slot);
    TheCardHandWindow->card = HandCard(slot);
    HoveredCardSlot = kNoHoveredCard;
    TheCardHandWindow->Show();
  }
  return 0;
}

// --- the card screen ---

CardHandWindow::CardHandWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                               SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetPosition(70, 115);
  SetSize(450, 268);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kCardScreen;
  flags |= kWinAlwaysPaint;
  paint = &CardHandWindow::Paint;
  callback = &CardHandWindow::OnMessage;
  Button* made[std::size(kActionButtons)] = {};
  // Fills made in the order of the table, which the six assignments below rely on.
  MakeButtons(this, sprites, kActionButtons, made);
  play = made[0];
  discard = made[1];
  done = made[2];
  close = made[3];
  previous = made[4];
  next = made[5];
  for (u32 i = 0; i < kCardLines; ++i) {
    // Each line starts without a value; FillTargets gives it one when it has a target to offer.
    lineValues[i] = kNoLine;
    const ButtonSpec line[] = {{static_cast<u16>(CardControl::kFirstLine + i), "", LineX(i),
                                LineY(i), 20, 20, &Books.buttons20, sprites::buttons20::kSquare,
                                sprites::buttons20::kSquarePressed, &Font1Def, palette::kInk,
                                palette::kWhite, palette::kWarmGrey}};
    MakeButtons(this, sprites, line, &lineButtons[i]);
    auto* label = new TextLabel(this, memory, sprites,
                                static_cast<u16>(CardControl::kFirstLabel + i), kLabelShadow);
    label->canvas = target;
    // The eighth line's label stands under its button, the only free place
    // beside the action buttons.
    if (i < 5)
      label->SetPosition(230, LineY(i));
    else if (i < 7)
      label->SetPosition(330, LineY(i));
    else
      label->SetPosition(230, 252);
    label->SetSize(100, 15);
    label->SetFont(&Font1Def);
    label->SetMargins(0, 2);
    label->foregroundColor = palette::kInk;
    label->backgroundColor = palette::kLightGrey;
    label->backgroundMode = 0;
    lineLabels[i] = label;
  }
  rules = new WrapText(this, memory, sprites, CardControl::kRules, 0);
  rules->canvas = target;
  rules->SetPosition(205, 64);
  // Wider than the picture's text field: at 170 the longest rules wrap into
  // the target lines below.
  rules->SetSize(225, 82);
  rules->SetFont(&Font2Def);
  rules->foregroundColor = palette::kWhite;
  rules->backgroundColor = palette::kBrightWhite;
  rules->backgroundMode = 0;
  rules->SetSpacing(13);
  // Show does nothing unless the window is hidden, so it has to start that way. The base class is
  // named because this class's own Hide takes no argument and would hide the inherited one.
  MWin::Hide(0);
}

CardHandWindow::~CardHandWindow() {
  if (TheCardHandWindow == this) TheCardHandWindow = nullptr;
  DeleteChildren();
}

// The window below is only borrowed. When it is deleted while this one is open, the pointer must
// be dropped, or Hide would give the focus to a deleted window.
void CardHandWindow::Forget(MWin* gone) {
  if (under == gone) under = nullptr;
}

// Opens the screen for the card already set. A map pick still waiting is cancelled first, even if
// the screen turns out to be open, so that an older play cannot be finished by a later click.
void CardHandWindow::Show() {
  CancelMapPick();
  if (!hidden()) return;
  // Remembers the modal window this one covers so that Hide can return to it; the test keeps the
  // window from remembering itself.
  under = ModalWindow != this ? ModalWindow : nullptr;
  ModalWindow = this;
  pause_.Hold(this);
  // The choice made for the previous card must go before FillTargets, which uses selectedLine to
  // decide whether the card can be played.
  selectedLine = 0;
  FillTargets();
  // Over the main screen and every window built before it.
  SetZOrder(1);
  MWin::Show();
  LockMouseFocus();
  SetKeyboardFocus();
}

// Undoes Show and may be called when already hidden. The card pointer and the strip's selectedSlot
// are left as they are, since Play and Discard still use them around this call.
void CardHandWindow::Hide() {
  if (hidden()) return;
  UnlockMouseFocus();
  MWin::ClearKeyboardFocus();
  MWin::Hide(1);
  ModalWindow = under;
  // The covered window gets the focus back only if it is still visible; otherwise no window is
  // left modal, so that a hidden one cannot hold the input.
  if (under && !under->hidden()) {
    under->LockMouseFocus();
    under->SetKeyboardFocus();
  } else {
    ModalWindow = nullptr;
  }
  under = nullptr;
  pause_.Release();
}

// Rebuilds the lines, the rules and the state of the play button from the current card. It runs on
// opening, on each click on a line and on Core messages while the screen is open, so it keeps
// selectedLine where it can instead of starting afresh.
void CardHandWindow::FillTargets() {
  if (!card) return;
  // Everything is cleared first, because the new list may be shorter than the last and its unused
  // lines must lose their button, text and value.
  for (u32 i = 0; i < kCardLines; ++i) {
    lineLabels[i]->foregroundColor = palette::kWhite;
    lineLabels[i]->SetText("");
    lineButtons[i]->Hide(0);
    lineValues[i] = kNoLine;
  }
  u32 n = 0;
  auto add = [&](const char* text, u8 colour, u8 value) {
    if (n >= kCardLines) return;
    lineLabels[n]->foregroundColor = colour;
    lineLabels[n]->SetText(text);
    lineValues[n] = value;
    ++n;
  };
  const u32 kind = card->GetTargetKind();
  switch (kind) {
    case CardTarget::kCompanySite:
    case CardTarget::kAnyCompany:
    case CardTarget::kOpponent:
    case CardTarget::kOpponentSite:
    case CardTarget::kOpponentRegion: {
      // These two kinds may aim at the player's own company; for the other three it is left out of
      // the list.
      const bool own = kind == CardTarget::kCompanySite || kind == CardTarget::kAnyCompany;
      for (u8 s = 0; s < kCompanySlots; ++s) {
        const PlayerSlot& slot = ClientPlayerSlots[s];
        if (!(slot.flags & PlayerSlotFlag::kActive)) continue;
        if (!own && s == plrPlayer.index) continue;
        // The mask keeps the index within 0 to 7 whatever colour the slot holds.
        add(slot.companyName, CompanyColourTable[slot.colour & 7], s);
      }
      // If the list has shrunk below the choice, these kinds fall back to the first company. The
      // opponent kinds do not: their choice stays out of range and the card is refused until a
      // line is clicked.
      if (own && selectedLine >= n) selectedLine = 0;
      break;
    }
    case CardTarget::kBuilding: {
      static const char* const kNames[5] = {"Factory", "Research", "Sales", "Marketing", "Morale"};
      static constexpr u8 kKinds[5] = {0, 2, 3, 4, 5};
      for (u32 i = 0; i < 5; ++i) add(kNames[i], 31, kKinds[i]);
      break;
    }
    case CardTarget::kRegionTrait: {
      // Without market data the count is 0 and only the "Prestige" line remains, with the value 4.
      // The other lines carry the trait number t, not the index of the attribute whose name they
      // show.
      const u32 count = Market ? Market->attributeCount : 0;
      for (u8 t = 0; t < 4 && t + 3u < count; ++t)
        add(Market->attributeName[kPreferenceAttribute[t]], 31, t);
      add("Prestige", 31, 4);
      break;
    }
    default:
      break;
  }
  lineCount_ = n;
  for (u32 i = 0; i < n; ++i) lineButtons[i]->Show();
  // The first three names end before the buttons of lines 5 to 7 beside
  // them, where those lines are listed.
  for (u32 i = 0; i < 3; ++i) lineLabels[i]->SetSize(i + 5 < n ? 78 : 100, 15);
  rules->SetText(card->GetRulesText());
  // A card that needs a line plays only with one chosen: never "no line".
  const bool lineReady =
      !TakesLine(kind) || (selectedLine < n && lineValues[selectedLine] != kNoLine);
  const bool affordable = card->CanAfford(plrPlayer);
  // Null means the card can be played. Cost is checked first, so a card that is both too dear and
  // without a target shows only the cost message. The \xE4 is a single byte, and the escape ends
  // there because the following h is no hex digit.
  playRefusal_ = !affordable ? "Zu wenig Punkte" : !lineReady ? "Erst Ziel w\xE4hlen" : nullptr;
  if (!playRefusal_)
    play->Show();
  else
    play->Hide(1);
  // Only one line button is held down at a time, so the buttons act as a single choice.
  for (u32 i = 0; i < kCardLines; ++i) lineButtons[i]->SetDown(i == selectedLine);
  Invalidate();
  InvalidateTree(0);
}

// Kinds that need no place on the map are sent at once; the others close the screen and go on as a
// map pick.
void CardHandWindow::Play() {
  if (!card || !TheCardHandBar) return;
  const u32 kind = card->GetTargetKind();
  const u32 value = selectedLine < kCardLines ? lineValues[selectedLine] : kNoLine;
  if (kind == CardTarget::kNone || kind == CardTarget::kAnyCompany ||
      kind == CardTarget::kOpponent) {
    if (TakesLine(kind) && value == kNoLine) return;
    // A card without a target sends 0 instead of the "no line" marker. The slot is read for the
    // message here, so it may be cleared only afterwards.
    plrPlayer.SendCardAction(kCardActionPlay, kind == CardTarget::kNone ? 0 : value, 0,
                             TheCardHandBar->selectedSlot, card->GetCardId());
    TheCardHandBar->selectedSlot = kNoCardSlot;
    Hide();
    TheCardHandBar->Refresh();
    return;
  }
  if (TakesLine(kind) && value == kNoLine) return;
  // The screen must give up the mouse before the map can be clicked. selectedSlot is kept this
  // time; OnCardTargetSent clears it once the map view has sent the play. Kinds that list no lines
  // pass kNoLine as their value.
  Hide();
  StartMapPick(kind, value, TheCardHandBar->selectedSlot, card->GetCardId());
  InvalidateStrip();
}

void CardHandWindow::Discard() {
  if (!card || !TheCardHandBar) return;
  // The message needs both the slot and the card's id, so it is sent before the slot is cleared.
  plrPlayer.SendCardAction(kCardActionDiscard, 0, 0, TheCardHandBar->selectedSlot,
                           card->GetCardId());
  Hide();
  TheCardHandBar->selectedSlot = kNoCardSlot;
  TheCardHandBar->Refresh();
}

// Moves to the next or previous card in the hand, skipping empty slots. The screen is closed first
// because Show ignores a window that is already open; reopening it resets the chosen line and
// refills the targets.
void CardHandWindow::Step(int direction) {
  Hide();
  if (!TheCardHandBar) return;
  const u32 from = TheCardHandBar->selectedSlot < kHandSlots ? TheCardHandBar->selectedSlot : 0;
  // Seven steps come back to the start: an emptied hand ends the search.
  for (u32 i = 1; i <= kHandSlots; ++i) {
    // Going back i steps is written as going forward kHandSlots - i, which keeps the unsigned sum
    // from dropping below zero. From slot 2 one step back is (2 + 7 + 6) % 7 = 1; from slot 6 one
    // step forward is 14 % 7 = 0. The last step tests the starting slot itself, so a lone card
    // opens again.
    const u32 slot = (from + kHandSlots + (direction < 0 ? kHandSlots - i : i)) % kHandSlots;
    if (const Card* c = HandCard(slot)) {
      TheCardHandBar->selectedSlot = static_cast<u8>(slot);
      card = c;
      InvalidateStrip();
      Show();
      return;
    }
  }
  // No card was found: the screen stays closed and nothing is selected.
  TheCardHandBar->selectedSlot = kNoCardSlot;
  InvalidateStrip();
}

void CardHandWindow::Paint(MWin* window) {
  auto* w = static_cast<CardHandWindow*>(window);
  MWin::DefaultPaint(w);
  if (!w->card) return;
  DrawShadowText(w, w->font, &Font1Def, 24, kFramedTitleY, w->card->GetName(), palette::kWhite,
                 palette::kInk);
  DrawCost(w);
  // The dots are the card's cost; without "Spielen" the player reads why.
  if (w->playRefusal_)
    DrawShadowText(w, w->font, &Font1Def, 340, 197, w->playRefusal_, palette::kWhite,
                   palette::kInk);
  const ScreenPoint o = ScreenOrigin(w);
  if (w->spriteManager && Books.cards != kNoSprite)
    w->spriteManager->PutSprite(static_cast<i16>(o.x + 21), static_cast<i16>(o.y + 31), Books.cards,
                                static_cast<u16>(w->card->GetPlayPicture() & 0xFFFF), 0, 0,
                                nullptr);
  // Drawn after the picture and 2 pixels further up and left, so that the frame lies over the
  // picture's edge.
  if (w->spriteManager && Books.overlays != kNoSprite)
    w->spriteManager->PutSprite(static_cast<i16>(o.x + 19), static_cast<i16>(o.y + 29),
                                Books.overlays, sprites::overlays::kCardFrame, 0, 0, nullptr);
  w->InvalidateTree(1);
}

namespace {

// Walks the cost's pips as they are laid out, calling pip(type, point, x, y)
// for each; returns where the walk ends. The second row starts once the
// first has passed x 120.
template <typename Pip>
ScreenPoint WalkCostPips(const Card* card, Pip pip) {
  u32 total = 0, kinds = 0;
  for (u32 t = 0; t < kResourceTypes; ++t) {
    total += card->GetCost(t);
    kinds += card->GetCost(t) > 0;
  }
  i32 x = 20, y = 228;
  // A free card has no pips, and nothing to divide its row by.
  if (total > 0) {
    // Up to 8 points share the row's width, less 18 for each kind, but at most 12 apart: 5 points
    // of two kinds give (309 - 36) / 5 = 54, cut to 12. Dearer cards use a step of 4, so their
    // pips overlap.
    i32 step = total > 8 ? 4 : (309 - 18 * static_cast<i32>(kinds)) / static_cast<i32>(total);
    if (step > 12) step = 12;
    for (u32 t = 0; t < kResourceTypes; ++t) {
      const u32 cost = card->GetCost(t);
      if (cost == 0) continue;
      for (u32 p = 0; p < cost; ++p) {
        pip(t, p, x, y);
        x += step;
      }
      // x already stands one step past the last pip, so this puts the next kind 18 to the right of
      // it. Three pips at 20, 32 and 44 leave x at 56, and the next kind starts at 62.
      x += 18 - step;
      // The break comes between kinds, not within one, and happens once. It can also follow the
      // last kind: four kinds of 2 points end at x 140, so the walk returns (22, 240) although no
      // pip stands in the second row.
      if (x > 120 && y == 228) x = 22, y = 240;
    }
  }
  return {static_cast<i16>(x), static_cast<i16>(y)};
}

}  // namespace

std::string CardHandWindow::CostCaption() const {
  if (!card) return {};
  u32 total = 0, held = 0;
  for (u32 t = 0; t < kResourceTypes; ++t) {
    const u32 cost = card->GetCost(t);
    total += cost;
    // Counted per type, so a surplus of one resource does not make up for another. A cost of 3 and
    // 2 with 5 and 1 held gives 3 + 1, and the caption reads "5 Punkte, 4 davon vorhanden".
    held += std::min<u32>(cost, plrPlayer.resources[t]);
  }
  if (total == 0) return "Kosten: keine Punkte";
  // A cost of zero has returned above, so held == 0 really means that none of the points are
  // there.
  const std::string there = held == total ? std::string(total == 1 ? "vorhanden" : "alle vorhanden")
                            : held == 0   ? std::string("keiner vorhanden")
                                          : std::to_string(held) + " davon vorhanden";
  return "Kosten: " + std::to_string(total) + (total == 1 ? " Punkt, " : " Punkte, ") + there;
}

ScreenPoint CardHandWindow::CostCaptionPlace() const {
  // Under the last row of pips (10 high, drawn a pixel down); where the pips
  // would stand for a free card.
  i32 lastRow = 216;
  if (card)
    (void)WalkCostPips(card, [&lastRow](u32, u32, i32, i32 y) { lastRow = std::max(lastRow, y); });
  // Uses the rows of the pips actually visited, not the end of the walk, which may already lie on
  // an empty second row. This gives y 228 for a free card, 240 for one row and 252 for two.
  return {20, static_cast<i16>(lastRow + 12)};
}

void CardHandWindow::DrawCost(CardHandWindow* w) {
  const Card* card = w->card;
  if (!card || !w->spriteManager) return;
  const ScreenPoint o = ScreenOrigin(w);
  const bool icons = Books.icons != kNoSprite;
  // The walk runs even without the icon sprites, because its end point places the bonus number
  // below.
  const ScreenPoint end = WalkCostPips(card, [&](u32 t, u32 p, i32 x, i32 y) {
    if (!icons) return;
    w->spriteManager->PutSprite(static_cast<i16>(o.x + x + 1), static_cast<i16>(o.y + y + 1),
                                Books.icons, sprites::icons::CostPipEmpty(t), 0, 0, nullptr);
    // The empty pip is drawn first and the filled one over it, a pixel up and left. p counts from
    // 0 within a type, so 2 points held against a cost of 3 fill the first two pips.
    if (p < plrPlayer.resources[t])
      w->spriteManager->PutSprite(static_cast<i16>(o.x + x), static_cast<i16>(o.y + y), Books.icons,
                                  sprites::icons::CostPip(t), 0, 0, nullptr);
  });
  const i32 x = end.x, y = end.y;
  // The pips alone do not say they are points, nor which of them are there.
  const ScreenPoint at = w->CostCaptionPlace();
  DrawShadowText(w, w->font, &Font2Def, at.x, at.y, w->CostCaption().c_str(), palette::kWhite,
                 palette::kInk);
  // For a card with bonus centres, the number after the pips counts the regions the player leads
  // whose centre is of a type the card rewards.
  if (card->Row().bonusCentres) {
    u32 n = 0;
    for (u32 r = 1; r <= ClientRegionCount; ++r) {
      // Regions are numbered from 1. A centre type outside the resource range is sorted out before
      // the card is asked about it.
      const u8 type = RegionCentreType(RegionFlagsOf(r));
      if (type < kResourceTypes && card->IsBonusCentreType(type) &&
          ClientRegionLeader(r) == plrPlayer.index)
        ++n;
    }
    char text[12];
    std::snprintf(text, sizeof text, "%u", n);
    DrawShadowText(w, w->font, &Font1Def, static_cast<i16>(x), static_cast<i16>(y), text,
                   palette::kWhite, palette::kInk);
  }
}

u32 CardHandWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<CardHandWindow*>(window);
  const u16 type = MessageType(message);
  if (type == MWM_CHAR) {
    // Escape closes the screen; other characters are answered with 1 as well and have no effect
    // here.
    if ((p1 & 0xFFFF) == KEY_ESCAPE) w->Hide();
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  const u16 id = MessageId(message);
  // The button's id is used directly as the line number. This holds only while kFirstLine is 0 and
  // the ids of the other buttons are not below kCardLines.
  if (id < kCardLines) {
    w->selectedLine = static_cast<u8>(id);
    // Refilling also redraws the pressed button and brings "Spielen" back once a target is chosen.
    w->FillTargets();
  } else if (id == CardControl::kPlay) {
    w->Play();
  } else if (id == CardControl::kDiscard) {
    w->Discard();
  } else if (id == CardControl::kDone) {
    w->Hide();
  } else if (id == CardControl::kPrevious || id == CardControl::kNext) {
    w->Step(id == CardControl::kPrevious ? -1 : 1);
  }
  return 0;
}

// --- the game's windows ---

void BuildCardWindows(MWin* mainScreen) {
  // Windows of an earlier game go first, so calling this twice does not leave a second pair
  // behind. Without a main screen there is no strip, but the card screen is still made, since it
  // hangs on the root window.
  DeleteCardWindows();
  if (mainScreen) TheCardHandBar = new CardHandBar(mainScreen, mainScreen->canvas, GameSprites);
  TheCardHandWindow = new CardHandWindow(&RootWindow, DisplayCanvas(), GameMemory, GameSprites);
  CardTargetSentHook = &OnCardTargetSent;
  HoveredCardSlot = kNoHoveredCard;
}

void DeleteCardWindows() {
  // The hook is cleared only if it still points here, so another handler set in the meantime
  // survives.
  if (CardTargetSentHook == &OnCardTargetSent) CardTargetSentHook = nullptr;
  if (TheCardHandWindow) {
    // Hiding before deletion returns the modal state, the focus and the pause; without it they
    // could stay with a window that no longer exists.
    TheCardHandWindow->Hide();
    delete TheCardHandWindow;
    TheCardHandWindow = nullptr;
  }
  // The strip is the main screen's child and goes with it; the one still
  // standing is deleted here.
  delete TheCardHandBar;
  TheCardHandBar = nullptr;
}

// Passes on the Core messages that change what these windows show. Hand, resources and regions
// affect both the strip and the card screen; the two slot messages affect only the companies
// listed as targets, so they enter below the strip's refresh.
void CardWindowsOnCoreMessage(u16 id, bool active) {
  if (!active) return;
  switch (id) {
    case CoreMsgId::kCardDealt:
    case CoreMsgId::kResources:
    case CoreMsgId::kRegionChanges:
      if (TheCardHandBar) TheCardHandBar->Refresh();
      [[fallthrough]];
    case CoreMsgId::kSlots:
    case CoreMsgId::kSlot:
      // A hidden screen is skipped, as Show fills the targets afresh when it opens.
      if (TheCardHandWindow && !TheCardHandWindow->hidden()) TheCardHandWindow->FillTargets();
      break;
    default:
      break;
  }
}

// Null before BuildCardWindows and after DeleteCardWindows, as is the strip's accessor below.
CardHandWindow* TestCardHandWindow() {
  return TheCardHandWindow;
}

CardHandBar* TestCardHandBar() {
  return TheCardHandBar;
}
