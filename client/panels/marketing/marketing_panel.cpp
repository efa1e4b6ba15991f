/*
 * Shows the marketing panel, where the player picks a campaign's kind and its focus or target,
 * orders it and ends running ones. Paint is the centre: it reads plrPlayer, the points and the
 * company slots anew, fills the rows and targets, shows or hides the buttons and asks for the next
 * frame. OnMessage changes the choice (medium, negative, focus, target) or the scroll offset,
 * closes the panel or calls CreateCampaign, so a new choice shows with the next Paint. Each
 * MarketerRow keeps a unit's id and looks the unit up whenever it needs it.
 */
#include "panels/marketing/marketing_panel.h"

#include <cstdio>
#include <cstring>

#include "controls/button.h"
#include "controls/scroll_bar.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "market/market.h"
#include "panels/panel_common.h"
#include "player/player.h"
#include "sim/campaigns.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "widgets/control_table.h"
#include "widgets/output_points.h"
#include "widgets/progress_bar.h"
#include "widgets/status_displays.h"
#include "widgets/window_text.h"
#include "world/office.h"
#include "world/region_record.h"
#include "world/unit.h"

// In button order, medium * 2 + negative, so each medium's plain campaign is followed by its
// attack. Entry 3 is medium 1 (radio) with negative set. The order must match kindButtons, which
// Paint labels from here.
const char* const kCampaignKindNames[6] = {"Print-Kampagne", "Verunsichern",
                                           "Radio-Kampagne", "Evil Media Tour",
                                           "TV-Kampagne",    "TV-Offensivkampagne"};

namespace {

// The three kFirst values are bases of id ranges: kinds take 100 to 105, targets 200 to 207 and
// focuses 300 to 304. OnMessage subtracts the base to get the index, so the ranges must not
// overlap.
constexpr u16 kClose = 0, kCreate = 6, kScroll = 10, kFirstKind = 100, kFirstTarget = 200,
              kFirstFocus = 300, kDescription = 500;

// Grouped differently from kCampaignKindNames: the three plain campaigns come first, then the
// three attacks. Paint picks the entry by KindIndex(), not by button number. The literals are
// split after some hex escapes because a following letter from a to f would be read as one more
// hex digit, as in the b of "bertragen".
const char* const kDescriptions[6] = {
    "Print-Kampagnen k\xF6nnen ein effektiver und g\xFCnstiger Weg sein, die Message zu "
    "\xFC"
    "bertragen. Anzeigen in Magazinen und Zeitungen sind ein gro\xDF"
    "er Bonus im Vergleich zu passiven Wettbewerbern.",
    "Spots in beliebten Radiosendungen k\xF6nnen Ihrem Produkt helfen, ins \xF6"
    "ffentliche Bewu\xDFtsein zu gelangen. Sie sind teurer als Printanzeigen, aber auch viel "
    "effektiver.",
    "Die ultimative Marketingkampagne stellt Ihr Produkt im TV vor. Sehr effektiv und sehr "
    "teuer. Daher k\xF6nnen sich nur gro\xDF"
    "e Firmen diese Kampagne leisten.",
    "Ger\xFC"
    "chte und Unwahrheiten \xFC"
    "ber Ihren Wettbewerb verbreiten ist schmierig aber sehr effektiv. Besonders, weil viele "
    "Journalisten Ihre Ger\xFC"
    "chte nicht pr\xFC"
    "fen.",
    "Gehen Sie mit Ihrer Negativkampagne auf Medientour. Ihr anvisierter Wettbewerber wird nun "
    "Ihre Giftpfeile zu sp\xFCren bekommen.",
    "Der v\xF6llige Marketingkrieg. Vernichten Sie den Wettbewerber in einer nationalen "
    "TV-Kampagne. Seine Ums\xE4tze in der Zielregion werden drastisch fallen.",
};

// The constructor takes buttons[0] as the close button and buttons[1] as the create button, so the
// order of these entries matters.
const ButtonSpec kMarketingButtons[] = {
    {kClose, "Fertig", 347, 393, 88, 33, &Books.buttons20, sprites::buttons20::kDone,
     sprites::buttons20::kDonePressed, &Font1Def, palette::kInk, palette::kInk, palette::kBlack},
    {kCreate, "Erstellen", 26, 202, 61, 27, &Books.buttons20, sprites::buttons20::kCreateCampaign,
     sprites::buttons20::kCreateCampaignPressed, &Font1Def, palette::kInk, palette::kInk,
     palette::kBlack},
};

// The pressed face lies right after the face, as for the squares, boxes and
// toggles the panel makes.
static_assert(sprites::buttons20::kSquarePressed == sprites::buttons20::kSquare + 1 &&
              sprites::buttons20::kCheckBoxPressed == sprites::buttons20::kCheckBox + 1 &&
              sprites::buttons20::kTogglePressed == sprites::buttons20::kToggle + 1);
// Makes a square button whose pressed face is the sprite after `up`, which the assertion above
// guarantees for the three faces used here. The face and the click sound are set only when the
// book and the sound are loaded; without them the button still works by its id.
Button* SmallButton(MWin* parent, SpriteManager* sprites, u16 id, i16 x, i16 y, i16 size, u16 up) {
  auto* b = new Button(parent, sprites, id);
  b->canvas = parent->canvas;
  b->SetPosition(x, y);
  b->SetSize(size, size);
  if (Books.buttons20 != kNoSprite) b->SetSprites(Books.buttons20, up, static_cast<u16>(up + 1));
  if (SoundIds[0] != kNoSoundId) b->SetClickSound(SoundIds[0], 0xFFFF, 0xFFFF);
  return b;
}

// The slot may come from a unit's data, so it is checked before it indexes the table.
const char* CompanyNameOf(u32 slot) {
  return slot < kCompanySlots ? ClientPlayerSlots[slot].companyName : "";
}

bool IsCampaign(const Unit* u) {
  return (u->flags & UnitFlag::kCampaign) != 0;
}

}  // namespace

// A row starts without a campaign and with its end button hidden. MarketingPanel::FillRows gives
// it a unit id through Attach and then calls UpdateButton.
MarketerRow::MarketerRow(MWin* parentWindow, Canvas* target, MemManager*, SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  canvas = target;
  spriteManager = sprites;
  SetSize(233, 25);
  backgroundMode = 0;
  paint = &MarketerRow::Paint;
  callback = &MarketerRow::OnMessage;
  endButton = new Button(this, sprites, 0);
  endButton->canvas = target;
  endButton->SetPosition(140, 3);
  endButton->SetSize(52, 21);
  if (Books.buttons1 != kNoSprite)
    endButton->SetSprites(Books.buttons1, sprites::buttons1::kEnd, sprites::buttons1::kEndPressed);
  if (SoundIds[0] != kNoSoundId) endButton->SetClickSound(SoundIds[0], 0xFFFF, 0xFFFF);
  endButton->SetFont(&Font2Def);
  endButton->SetTextColors(palette::kInk, palette::kWhite, palette::kSlate);
  endButton->flags |= kButtonLabelShadow;
  endButton->SetText("Ende");
  endButton->Hide(0);
}

MarketerRow::~MarketerRow() {
  DeleteChildren();
}

// Walks the player's own units for the stored id on each call, so a row never holds a pointer to a
// unit that has since been removed. Id 0 marks an empty row, and a unit that no longer carries the
// campaign flag counts as gone too.
const Unit* MarketerRow::Shown() const {
  if (unitId == 0) return nullptr;
  for (const Unit* u = plrPlayer.ownUnits; u; u = u->nextInCompany)
    if (u->id == unitId && IsCampaign(u)) return u;
  return nullptr;
}

// Must follow a change of the row's unit, since the button's visibility depends on what Shown
// finds now.
void MarketerRow::UpdateButton() {
  if (Shown())
    endButton->Show();
  else
    endButton->Hide(0);
  Invalidate();
}

void MarketerRow::Paint(MWin* window) {
  auto* row = static_cast<MarketerRow*>(window);
  MWin::DefaultPaint(row);
  const Unit* u = row->Shown();
  if (!u) return;
  const u16 medium = static_cast<u16>(UnitMedium(u));
  PanelSprite(row, Books.icons, sprites::icons::Campaign(medium), 2, 1);
  // The shape is drawn over the icon at the same spot in the owner's colour. Both remainders keep
  // the lookups inside their tables: one bounds the owner as a slot, the other the slot's colour
  // number.
  PanelSpriteTinted(
      row, Books.icons, sprites::icons::CampaignShape(medium), 2, 1,
      CompanyColourTable[ClientPlayerSlots[u->owner % kCompanySlots].colour % kCompanySlots]);
  // A travelling unit is not yet at work in a region, so the row says that it is moving instead of
  // naming one.
  const char* place = (u->flags & UnitFlag::kTravelling) ? "Bewegen" : ClientRegionName(u->region);
  DrawShadowText(row, row->font, &Font1Def, 30, 4, place, palette::kBarTextLight, palette::kInk);
  char text[64];
  // An attack shows its target company; other campaigns show their focus, where 0 to 3 name a
  // component and higher values read "Prestige".
  if (IsNegativeUnit(u)) {
    std::snprintf(text, sizeof text, "vs. %s", CompanyNameOf(UnitTargetCompany(u)));
  } else {
    const u32 f = UnitFocus(u);
    std::snprintf(text, sizeof text, "%s", f < 4 ? ComponentName(f) : "Prestige");
  }
  DrawShadowText(row, row->font, &Font1Def, 30, 16, text, palette::kBarTextLight, palette::kInk);
}

u32 MarketerRow::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* row = static_cast<MarketerRow*>(window);
  const u16 type = MessageType(message);
  // A right click goes to the office of the campaign's region and then to the main screen. An
  // empty row takes the click as well but does nothing with it.
  if (type == MWM_RBUTTON_DOWN) {
    if (const Unit* u = row->Shown()) {
      Screens().GotoOffice(static_cast<u8>(u->region));
      SwitchScreen(Screen::kMain);
    }
    return 1;
  }
  if (type == MWM_BUTTON_CLICKED && MessageId(message) == 0) {
    // The unit is looked up again at the click, so one that vanished after the last painting sends
    // no removal. The row is not cleared here; it follows the player's unit list at the next
    // FillRows.
    if (const Unit* u = row->Shown()) plrPlayer.SendRemoveUnit(u->region, u->id);
    return 1;
  }
  return 0;
}

// Builds the children once; Paint later decides which of them show. The focus and target buttons
// share the same area on the left, so one set has to be hidden while the other is in use. The
// panel itself ends up hidden until it is asked for.
MarketingPanel::MarketingPanel(MWin* parentWindow, Canvas* target, MemManager* mem,
                               SpriteManager* sprites)
    : MWin(parentWindow), font(sprites), memory(mem) {
  FrameLeftPanel(this, target, sprites);
  paint = &MarketingPanel::Paint;
  callback = &MarketingPanel::OnMessage;
  Button* buttons[2] = {};
  MakeButtons(this, sprites, kMarketingButtons, buttons);
  closeButton = buttons[0];
  createButton = buttons[1];
  // Five buttons 24 apart, at y 237, 261, 285, 309 and 333. Paint writes their labels with the
  // same step, so both have to change together.
  for (u16 f = 0; f < 5; ++f)
    focusButtons[f] = SmallButton(this, sprites, static_cast<u16>(kFirstFocus + f), 34,
                                  static_cast<i16>(237 + 24 * f), 20, sprites::buttons20::kSquare);
  // These positions are provisional: Paint moves the buttons of the rivals together, while each
  // button keeps its id and with it its entry in targetSlot.
  for (u16 i = 0; i < 8; ++i)
    targetButtons[i] =
        SmallButton(this, sprites, static_cast<u16>(kFirstTarget + i), 35,
                    static_cast<i16>(238 + 16 * i), 14, sprites::buttons20::kCheckBox);
  for (u16 k = 0; k < 6; ++k)
    kindButtons[k] = SmallButton(this, sprites, static_cast<u16>(kFirstKind + k), 33,
                                 static_cast<i16>(57 + 24 * k), 20, sprites::buttons20::kToggle);
  description = new WrapText(this, mem, sprites, kDescription, 0);
  description->canvas = target;
  description->SetPosition(210, 55);
  // As wide as the dark box behind it: at 160 our font wraps the longer texts
  // into the cost line below.
  // Five lines of 16, the longest description's, above the costs.
  description->SetSize(228, 85);
  description->SetSpacing(16);
  description->foregroundColor = palette::kDescriptionText;
  description->backgroundMode = 0;
  description->SetFont(&Font2Def);
  pointsDisplay = new OutputPointsDisplay(this, target, mem, sprites, StaffKind::kMarketing);
  pointsDisplay->Hide(0);
  // The rows are fixed windows onto the campaign list. Scrolling changes which unit each one
  // holds, not where it stands.
  for (u32 r = 0; r < kCampaignRows; ++r) {
    rows[r] = new MarketerRow(this, target, mem, sprites);
    rows[r]->SetPosition(208, static_cast<i16>(240 + 25 * r));
  }
  scrollBar = new ScrollBar(this, sprites, kScroll);
  scrollBar->canvas = target;
  scrollBar->SetPosition(405, 232);
  scrollBar->SetSize(16, 144);
  DressPanelScrollBar(scrollBar);
  // The bar reports to the panel, whose OnMessage turns MWM_SCROLL into a new rowOffset.
  scrollBar->AddListener(this);
  progressBar = new ProgressBar(this, target, sprites, &Font2Def);
  progressBar->SetPosition(110, 205);
  progressBar->SetSize(310, 18);
  progressBar->SetMode(0);
  progressBar->foregroundColor = palette::kLandRamp + 10;
  progressBar->backgroundColor = palette::kLandRamp + 3;
  progressBar->Hide(0);
  Hide(0);
}

MarketingPanel::~MarketingPanel() {
  DeleteChildren();
}

// Maps each target button to a company slot, or to kNoTarget when the slot is inactive or is the
// player's own. With the player in slot 0, rivals in 2 and 5 and a target of 3, the target moves
// to 2. Without a rival it becomes kNoTarget.
void MarketingPanel::FillTargets() {
  const u16 local = plrPlayer.index;
  bool chosenValid = false;
  u8 first = kNoTarget;
  for (u8 i = 0; i < 8; ++i) {
    const bool rival = (ClientPlayerSlots[i].flags & PlayerSlotFlag::kActive) && i != local;
    targetSlot[i] = rival ? i : kNoTarget;
    if (!rival) continue;
    if (first == kNoTarget) first = i;
    if (target == i) chosenValid = true;
  }
  // The player never attacks itself: a choice that is no rival (the start
  // value, a company that left) moves to the first rival.
  if (!chosenValid) target = first;
}

// Writes into weeksLabel how long the preparation takes at `points` a week. pointsDisplay must be
// up to date, because its total tells busy staff from none when no points are free. The zero case
// comes first and so keeps the divisions below from dividing by zero.
void MarketingPanel::WeeksLabel(u32 points) {
  const u32 kind = KindIndex();
  if (points == 0) {
    // Staff whose points the running campaigns take are busy, not missing:
    // a campaign runs and takes them until its "Ende".
    std::snprintf(weeksLabel, sizeof weeksLabel, "%s",
                  pointsDisplay->total > 0 ? "Belegt: eine Kampagne mit \"Ende\" beenden"
                                           : "Keine Marketingkr.");
  } else if (plrPlayer.campaignTarget > 0) {
    // Progress may have reached or passed the target; the test keeps the unsigned subtraction from
    // wrapping to a huge number.
    const u32 left = plrPlayer.campaignTarget > plrPlayer.campaignProgress
                         ? plrPlayer.campaignTarget - plrPlayer.campaignProgress
                         : 0;
    // Rounds up, as a started week counts whole: 10 points left at 4 a week give 2 + 1 = 3 weeks.
    const u32 w = left / points + (left % points != 0);
    // Up to 155 weeks are given in weeks; from 156 on the label changes to years, where 156 / 52
    // reads 3.0.
    if (w == 1)
      std::snprintf(weeksLabel, sizeof weeksLabel, "1 %s", "W");
    else if (w > 155)
      std::snprintf(weeksLabel, sizeof weeksLabel, "%.1f %s", w / 52.0, "Jahre");
    else
      std::snprintf(weeksLabel, sizeof weeksLabel, "%u %s", w, "Wochen");
  } else {
    // Nothing is in preparation, so this is an estimate for the chosen kind, with its full need
    // and the same rounding up.
    const u32 need = CampaignPreparationPoints[kind];
    std::snprintf(weeksLabel, sizeof weeksLabel, "%u %s", need / points + (need % points != 0),
                  "Wochen");
  }
}

// Spreads the player's campaigns over the rows, starting at rowOffset. Here rowCount is not the
// number of rows but the largest offset: two campaigns more than kCampaignRows give 2, and a list
// that fits gives 0.
void MarketingPanel::FillRows() {
  u32 count = 0;
  for (const Unit* u = plrPlayer.ownUnits; u; u = u->nextInCompany)
    if (IsCampaign(u)) ++count;
  const u32 scrollable = count > kCampaignRows ? count - kCampaignRows : 0;
  // Capped at 255 because rowCount is a u8; a plain cast would turn 256 into 0 and stop the
  // scrolling.
  rowCount = static_cast<u8>(scrollable > 255 ? 255 : scrollable);
  // When a campaign has ended the list may be shorter than the old offset allows, so the offset is
  // pulled back before it is used.
  if (rowOffset > rowCount) rowOffset = rowCount;
  scrollBar->SetPos(rowOffset);
  scrollBar->SetCount(rowCount);
  u32 skipped = 0, r = 0;
  for (const Unit* u = plrPlayer.ownUnits; u && r < kCampaignRows; u = u->nextInCompany) {
    if (!IsCampaign(u)) continue;
    // Only campaigns reach this count, so other units do not use up the offset. With rowOffset 2
    // the first two campaigns are passed over and the third goes into row 0.
    if (skipped++ < rowOffset) continue;
    rows[r]->Attach(u->id);
    rows[r++]->UpdateButton();
  }
  // The rows left over are emptied, or they would go on showing the unit they held before.
  for (; r < kCampaignRows; ++r) {
    rows[r]->Attach(0);
    rows[r]->UpdateButton();
  }
}

// Orders the chosen campaign after checking the points, the department and the money, in that
// order. Each refusal plays a sound and returns before anything is paid.
void MarketingPanel::CreateCampaign() {
  const u32 kind = KindIndex();
  // Refreshed here so that the test uses the points of this moment, not those of the last
  // painting.
  pointsDisplay->Update();
  // One campaign can be prepared at a time, and each marketing level opens one medium with both
  // its kinds. Level 2 gives 4, so print (0, 1) and radio (2, 3) pass while plain TV fails, as 4
  // is not above 4. This is the rule by which Paint offers the kind buttons.
  const bool canOrder = plrPlayer.MaxMarketingLevel() > 0 && pointsDisplay->available > 0 &&
                        plrPlayer.campaignTarget == 0 &&
                        2u * plrPlayer.MaxMarketingLevel() > medium * 2u + negative &&
                        (!negative || target < kCompanySlots);
  if (!canOrder) {
    PlaySoundEffect(2);
    ShowRefusal(
        plrPlayer.campaignTarget > 0 ? "Abgelehnt: Es wird schon eine Kampagne vorbereitet."
        : pointsDisplay->available == 0
            ? "Abgelehnt: Ihre Marketingkr\xE4\x66te sind ausgelastet."
            : "Abgelehnt: Diese Kampagne braucht eine gr\xF6\xDF\x65re Marketingabteilung.");
    return;
  }
  // The player's money is counted in hundreds of the cost's unit, so a cost of 1000000 is compared
  // as 10000. The comparison is signed: a player in debt has less than any price, where an
  // unsigned one would see a fortune.
  if (static_cast<i32>(plrPlayer.money) < static_cast<i32>(CampaignCost[kind] / 100)) {
    PlaySoundEffect(2);
    ShowRefusedPurchase("Die Kampagne", CampaignCost[kind]);
    return;
  }
  // The campaign starts in the home office's region. A plain campaign passes 0 as its target,
  // whatever rival was picked earlier. A result other than 0 means that the order was not sent, so
  // the payment is shown only after this test.
  if (plrPlayer.SendStartCampaign(
          plrPlayer.HomeOfficeRegion(), medium,
          negative ? UnitFlag::kNegative : UnitFlag::kPositive, focus, negative ? target : 0,
          DayCounter, ClientPlayerSlots[plrPlayer.index % kCompanySlots].specialisation) != 0) {
    PlaySoundEffect(2);
    return;
  }
  ShowPayment(static_cast<i32>(CampaignCost[kind]));
}

// Draws from the back to the front: plates and frames first, then texts and bars over them. It
// also sets the state of the child controls, so a change to the choice needs nothing more than
// another painting.
void MarketingPanel::Paint(MWin* window) {
  auto* w = static_cast<MarketingPanel*>(window);
  MWin::DefaultPaint(w);
  static const struct {
    u16 sprite;
    i16 x, y;
  } kOverlays[8] = {{sprites::overlays::kPointsPlate, 339, 20},
                    {sprites::overlays::kTitlePlate, 25, 20},
                    {sprites::overlays::kMarketingWell, 72, 386},
                    {sprites::overlays::kMarketingFrameBottomRight, 203, 232},
                    {sprites::overlays::kMarketingFrameTopRight, 203, 49},
                    {sprites::overlays::kMarketingFrameTopLeft, 26, 49},
                    {sprites::overlays::kMarketingFrameBottomLeft, 26, 232},
                    {sprites::overlays::kMarketingBar, 80, 402}};
  for (const auto& o : kOverlays) PanelSprite(w, Books.overlays, o.sprite, o.x, o.y);
  // Has to come before WeeksLabel and the capacity bar, which read the display's totals.
  w->pointsDisplay->Update();
  const u32 points = w->pointsDisplay->available;
  char text[160];
  Font& font = w->font;
  std::snprintf(text, sizeof text, "%u Q-Pts", points);
  PanelText(w, font, &Font1Def, 355, 24, text, palette::kValueText);
  PanelText(w, font, &Font1Def, 44, 26, "Marketing", palette::kValueText);
  const bool preparing = plrPlayer.campaignTarget > 0;
  if (preparing) PanelSprite(w, Books.overlays, sprites::overlays::kCampaignPreparing, 107, 202);
  w->WeeksLabel(points);
  // The bar runs to campaignTarget, filled to campaignProgress. `pending` is set with it, and the
  // button loops below use it to lock the choice to what is being prepared.
  if (preparing) {
    w->progressBar->SetRange(plrPlayer.campaignTarget);
    w->progressBar->SetTarget(plrPlayer.campaignProgress);
    w->progressBar->SetLabel(w->weeksLabel);
    w->progressBar->Finish();
    w->progressBar->Show();
    w->pending = 1;
  } else {
    w->progressBar->SetRange(100);
    w->progressBar->SetTarget(0);
    w->progressBar->Finish();
    w->progressBar->Hide(0);
    w->pending = 0;
  }
  const u32 kind = w->KindIndex();
  // CampaignEffect is a percentage around 100. A plain kind at 120 reads +20%, and an attack at 70
  // reads -30%, which is why the two branches subtract in opposite directions.
  if (w->negative)
    std::snprintf(text, sizeof text, "%s-%d%%", "Erkannter Wert des Gegners f\xE4llt ",
                  100 - static_cast<i32>(CampaignEffect[kind]));
  else
    std::snprintf(text, sizeof text, "%s +%d%%", "Vorz\xFCge besser wahrgenommen von:",
                  static_cast<i32>(CampaignEffect[kind]) - 100);
  // One row higher than the figures had been, so that the points and the
  // region the campaign begins in fit above the weeks line.
  PanelText(w, font, &Font2Def, 210, 155, text, palette::kValueText);
  std::snprintf(text, sizeof text, "%s $ %.1fM", "Kosten", CampaignCost[kind] / 1000000.0);
  PanelText(w, font, &Font2Def, 210, 142, text, palette::kValueText);
  std::snprintf(text, sizeof text, "%s: %u Pts. %s", "Wartung", CampaignWeeklyPoints[kind],
                "je Woche");
  PanelText(w, font, &Font2Def, 210, 168, text, palette::kValueText);
  // What the points are, and where the campaign will stand: it begins in
  // the home office's region whatever the map shows.
  PanelText(w, font, &Font2Def, 210, 181, kPointsText, palette::kValueText);
  char home[32];
  std::snprintf(home, sizeof home, "%s", ClientRegionName(plrPlayer.HomeOfficeRegion()));
  // FitText works on the local copy in `home`, so a name too wide for the line is shortened
  // without touching the region's own.
  if (PrepareFont(w, font, &Font2Def)) FitText(font, home, sizeof home, kHomeNameWidth);
  std::snprintf(text, sizeof text, kStartText, home);
  PanelText(w, font, &Font2Def, 210, 194, text, palette::kValueText);
  w->description->SetText(kDescriptions[kind]);
  PanelText(w, font, &Font1Def, 123, 210, w->weeksLabel, palette::kValueText);

  const u32 total = w->pointsDisplay->total;
  // Spending above the total is cut to it, which keeps the bar's right end from passing its left
  // one.
  const u32 used = plrPlayer.marketingSpend[1] < total ? plrPlayer.marketingSpend[1] : total;
  // Without marketing staff there is no capacity: an empty bar and 0%, not
  // a full one.
  if (w->canvas && total > 0) {
    const ScreenPoint o = ScreenOrigin(w);
    // The amber bar shows the free share and shrinks from the right: nothing used ends it at 300,
    // everything used at 82, its left edge. With 5 of 20 used, 218 * 5 / 20 is 54 and the end lies
    // at 246. The 64-bit product cannot overflow before the division.
    const i16 right = static_cast<i16>(300 - u64{218} * used / total);
    DrawColorBar(palette::kAmberRamp + 8, 7, 0, static_cast<i16>(o.x + 82),
                 static_cast<i16>(o.y + 406), static_cast<i16>(o.x + right),
                 static_cast<i16>(o.y + 417), w->canvas);
  }
  std::snprintf(w->capacityLabel, sizeof w->capacityLabel, "%s %u%%", "Marketingkapazit\xE4ten",
                total == 0 ? 0u : static_cast<u32>(100 - u64{used} * 100 / (u64{total} + 1)));
  PanelText(w, font, &Font2Def, 86, 393, w->capacityLabel, palette::kValueText);
  // An empty bar says why: no staff, or the running campaigns' upkeep takes
  // the points.
  w->capacityNote = total == 0 ? "(kein Personal)" : points == 0 ? "(belegt)" : nullptr;
  // Placed by the label's measured width, so the note follows the percentage however many digits
  // it has.
  if (w->capacityNote)
    PanelText(w, font, &Font2Def, static_cast<i16>(90 + TextWidth(font, w->capacityLabel)), 393,
              w->capacityNote, palette::kLoss);

  // Both must run before the button loops: FillRows settles the offset, and FillTargets sets the
  // targetSlot entries and the valid target that the loops read.
  w->FillRows();
  w->FillTargets();
  // Two buttons for each level, so level 1 offers numbers 0 and 1 and level 3 offers all six.
  const u32 m = 2u * plrPlayer.MaxMarketingLevel();
  const u32 chosenButton = w->medium * 2u + w->negative;
  for (u32 k = 0; k < 6; ++k) {
    Button* b = w->kindButtons[k];
    const bool chosen = k == chosenButton;
    b->SetDown(chosen ? 1 : 0);
    // Every offered kind keeps its label; while a campaign is in
    // preparation only the chosen kind's button stays.
    if (k < m && (chosen || !w->pending))
      b->Show();
    else
      b->Hide(0);
    if (k < m)
      PanelText(w, font, &Font2Def, 55, static_cast<i16>(60 + 24 * k), kCampaignKindNames[k],
                palette::kValueText);
  }
  // Plain campaigns choose a focus and attacks choose a rival. The unused set is hidden first, as
  // both lie in the same place.
  if (!w->negative) {
    for (Button* b : w->targetButtons) b->Hide(0);
    for (u32 f = 0; f < 5; ++f) {
      const bool chosen = f == w->focus;
      w->focusButtons[f]->SetDown(chosen ? 1 : 0);
      if (chosen || !w->pending) {
        w->focusButtons[f]->Show();
        PanelText(w, font, &Font2Def, 64, static_cast<i16>(242 + 24 * f), ComponentName(f),
                  palette::kValueText);
      } else {
        w->focusButtons[f]->Hide(0);
      }
    }
  } else {
    for (Button* b : w->focusButtons) b->Hide(0);
    // Counts the rivals, so their buttons stand without gaps: rivals in slots 2 and 5 appear at y
    // 238 and 254. A click on the second still carries id 205 and finds slot 5 through targetSlot.
    u32 n = 0;
    for (u32 i = 0; i < 8; ++i) {
      Button* b = w->targetButtons[i];
      const u8 slot = w->targetSlot[i];
      if (slot == kNoTarget) {
        b->Hide(0);
        continue;
      }
      const bool chosen = slot == w->target;
      b->SetPosition(34, static_cast<i16>(238 + 16 * n));
      b->SetDown(chosen ? 1 : 0);
      if (chosen || !w->pending) {
        b->Show();
        const u8 colour = CompanyColourTable[ClientPlayerSlots[slot].colour % kCompanySlots];
        PanelText(w, font, &Font2Def, 64, static_cast<i16>(240 + 16 * n),
                  ClientPlayerSlots[slot].companyName, colour);
      } else {
        b->Hide(0);
      }
      // Counted even when the button is hidden, so the chosen rival keeps its place while a
      // campaign is being prepared.
      ++n;
    }
  }
  // Shown only when an order could begin at all. CreateCampaign tests again, because the points
  // may have changed since this painting and the chosen kind is not checked here.
  if (points > 0 && m > 0 && !preparing)
    w->createButton->Show();
  else
    w->createButton->Hide(0);
  // The Core's campaign messages do not reach the panel: it follows the
  // mirror by drawing again on every frame while shown.
  w->InvalidateTree(0);
}

// Scroll messages return 1 as handled, while clicks return 0 even when they have been acted on.
u32 MarketingPanel::OnMessage(void* window, u32 message, WinParam p1, WinParam p2) {
  auto* w = static_cast<MarketingPanel*>(window);
  const u16 type = MessageType(message), id = MessageId(message);
  if (type == MWM_SCROLL) {
    w->Invalidate();
    if (id != kScroll) return 1;
    switch (p1) {
      case SCROLL_LINE_UP:
        // Each scroll step keeps rowOffset between 0 and rowCount, the range FillRows expects. The
        // tests come before the subtractions because the offset is unsigned and would wrap below
        // 0.
        w->rowOffset = w->rowOffset > 0 ? static_cast<u8>(w->rowOffset - 1) : 0;
        break;
      case SCROLL_LINE_DOWN:
        w->rowOffset = w->rowOffset < w->rowCount ? static_cast<u8>(w->rowOffset + 1) : w->rowCount;
        break;
      case SCROLL_PAGE_UP:
        w->rowOffset = w->rowOffset > 5 ? static_cast<u8>(w->rowOffset - 5) : 0;
        break;
      case SCROLL_PAGE_DOWN: {
        // A page is five rows, or fewer near the end: from offset 4 with a rowCount of 6 only 2
        // are left, so it stops at 6.
        const u32 left = w->rowCount > w->rowOffset ? w->rowCount - w->rowOffset : 0;
        w->rowOffset = static_cast<u8>(w->rowOffset + (left < 5 ? left : 5));
        break;
      }
      case SCROLL_THUMB_MOVED:
      case SCROLL_THUMB_RELEASED:
        // p2 is the thumb's position; it is limited while still wide, before the cast to u8 could
        // cut it to a wrong small number.
        w->rowOffset = static_cast<u8>(p2 < w->rowCount ? p2 : w->rowCount);
        break;
      default:
        break;
    }
    return 1;
  }
  if (type != MWM_BUTTON_CLICKED) return 0;
  w->InvalidateTree(0);
  if (id == kClose) {
    ClosePanel(w);
  } else if (id == kCreate) {
    w->CreateCampaign();
  } else if (id >= kFirstKind && id < kFirstKind + 6) {
    // The reverse of medium * 2 + negative: id 103 gives 3, whose low bit sets negative and whose
    // half, 1, is the medium.
    w->negative = (id - kFirstKind) & 1;
    w->medium = static_cast<u16>((id - kFirstKind) / 2);
  } else if (id >= kFirstTarget && id < kFirstTarget + 8) {
    // Read from the table of the last painting, which is what the player saw. A button without a
    // rival leaves the target as it was.
    const u8 slot = w->targetSlot[id - kFirstTarget];
    if (slot != kNoTarget) w->target = slot;
  } else if (id >= kFirstFocus && id < kFirstFocus + 5) {
    w->focus = static_cast<u16>(id - kFirstFocus);
  }
  return 0;
}
