// The hand under the map and the card screen in a headless game: cards dealt
// through the Core's own records, then played by clicks only, from the strip
// through the card screen and, for map targets, a click on the map; the
// Core's records show each card's effect. PNGs of the strip and of each
// kind's card screen are saved for review.
#include <cstring>
#include <string>

#include "canvas/canvas.h"
#include "client_fixture.h"
#include "controls/button.h"
#include "controls/text_label.h"
#include "deck/card.h"
#include "deck/services.h"
#include "drawing/region_manager.h"
#include "frame/game_screens.h"
#include "hand/card_hand.h"
#include "label_contrast.h"
#include "map_points.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "offices/welcome_window.h"
#include "screens/map_view.h"
#include "seams/cards.h"
#include "sim/core_calendar.h"
#include "tables/offices_units.h"
#include "tables/region_table.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

TEST(CardHandBarRules, MainResourceTypeTakesTheFirstLargestCostAndFiveForAFreeCard) {
  InstallCardServices();
  struct Case {
    u32 id;
    u8 type;
  } cases[] = {
      {14, 2},  // political 6 over media 4
      {17, 3},  // research 3 ties media 3: the first
      {75, 0},  // labor 5 ties research 5
      {78, 0},  // two of each
      {47, 2},  // political only
      {33, 1},  // underworld 15 over media 10
      {27, kFreeCardType},
      {34, kFreeCardType},
  };
  for (const Case& c : cases) {
    const Card* card = Cards().GetCard(c.id);
    ASSERT_NE(card, nullptr) << c.id;
    EXPECT_EQ(CardHandBar::MainResourceType(card), c.type) << card->GetName();
  }
  EXPECT_EQ(CardHandBar::MainResourceType(nullptr), 0);
}

TEST(CardHandBarRules, APointerLeftOfTheFirstIconIsNoSlot) {
  struct Case {
    i32 x;
    u32 slot;
  } cases[] = {{-30, kNoHoveredCard},
               {1, kNoHoveredCard},
               {2, kNoHoveredCard},
               {3, 0},
               {26, 0},
               {27, 1},
               {50, 1},
               {51, 2},
               {170, 6},
               {171, 7}};
  for (const Case& c : cases) EXPECT_EQ(CardHandBar::SlotAt(c.x), c.slot) << c.x;
}

class CardHandTest : public ScreensGameTest {
 protected:
  void SetUp() override {
    InstallCardServices();
    ScreensGameTest::SetUp();
  }

  // The local company's hand as the Core deals it: slot h gets the card
  // (kEmptyHandSlot empties it), and the mirror follows the Core's message.
  void Deal(u32 h, u32 id) {
    Company* c = Companies[plrPlayer.index];
    ASSERT_NE(c, nullptr);
    c->hand[h] = id == kEmptyHandSlot ? nullptr : Cards().GetCard(id);
    SendCardDealt(1, plrPlayer.index, h, id);
  }
  void EmptyHand() {
    for (u32 h = 0; h < kHandSlots; ++h) Deal(h, kEmptyHandSlot);
  }
  void GiveResources(u8 each) {
    Company* c = Companies[plrPlayer.index];
    for (u32 t = 0; t < kResourceTypes; ++t) c->resources[t] = each;
    SendResources(plrPlayer.index);
    Frames(2);
  }

  // Moves the pointer over a hand slot's icon and clicks it.
  void ClickSlot(u32 h) {
    const int x = TestCardHandBar()->x + 3 + 24 * static_cast<int>(h) + 12;
    const int y = TestCardHandBar()->y + 15;
    Event(platform::InputKind::kMouseMove, x, y);
    Event(platform::InputKind::kButtonDown, x, y);
    Event(platform::InputKind::kButtonUp, x, y);
    Frames(1);
  }
  void ClickView(i16 x, i16 y) {
    Event(platform::InputKind::kMouseMove, TestMapView()->x + x, TestMapView()->y + y);
    Event(platform::InputKind::kButtonDown, TestMapView()->x + x, TestMapView()->y + y);
    Event(platform::InputKind::kButtonUp, TestMapView()->x + x, TestMapView()->y + y);
    Frames(1);
  }

  // A point of the view in region `want` whose hit test passes `fits`
  // (marker, slot, right), the view centred on the region first.
  template <typename Fits>
  bool FindPoint(u8 want, i16 step, Fits fits, i16* px, i16* py) {
    CentreViewOn(want);
    return FindViewPoint(
        4, step,
        [&](const MapHit& h) { return h.region == want && fits(h.marker, h.slot, h.right); }, px,
        py);
  }
  // On the region, off every marker.
  bool RegionPoint(u8 want, i16* px, i16* py) {
    return FindPoint(
        want, 4, [](u32 marker, u32, u8) { return marker == 0; }, px, py);
  }
  // On the sales-executive marker of `owner`.
  bool SalesExecMarker(u8 want, u16 owner, i16* px, i16* py) {
    auto fits = [owner](u32 marker, u32 slot, u8 right) {
      return marker && slot >= 3 && slot <= 9 && !right &&
             RegionManager::UnitMarkerOwner(static_cast<u16>(slot), plrPlayer.index) == owner;
    };
    return FindPoint(want, 1, fits, px, py);
  }

  static u8 HomeOf(u32 company) {
    const Company* c = Companies[company];
    return c && c->offices ? static_cast<u8>(c->offices->region) : 0;
  }
  static u32 SalesExecs(u8 region, u16 owner) {
    u32 n = 0;
    for (const Unit* u = Regions[region].units; u; u = u->nextInRegion)
      n += (u->flags & UnitFlag::kSalesExec) && u->owner == owner;
    return n;
  }

  // Opens the card screen from the strip and checks it shows the card.
  void OpenFromStrip(u32 h, const char* png) {
    ClickSlot(h);
    ASSERT_FALSE(TestCardHandWindow()->hidden()) << "slot " << h;
    EXPECT_EQ(TestCardHandWindow()->card, plrPlayer.hand[h]);
    EXPECT_EQ(TestCardHandBar()->selectedSlot, h);
    EXPECT_EQ(ModalWindow, TestCardHandWindow());
    Frames(1);
    Save(png);
    EXPECT_TITLE_CENTRED(DisplayCanvas(), TestCardHandWindow(), 24, 200);
  }
  void ChooseLineFor(u8 company) {
    for (u32 i = 0; i < TestCardHandWindow()->LineCount(); ++i)
      if (TestCardHandWindow()->lineValues[i] == company) {
        Click(TestCardHandWindow()->lineButtons[i]);
        ASSERT_EQ(TestCardHandWindow()->selectedLine, i);
        return;
      }
    FAIL() << "no line for company " << int{company};
  }
};

TEST_F(CardHandTest, ACardOfEachTargetKindIsPlayedByClicksAndTheCoreRecordsItsEffect) {
  StartSinglePlayer(2);
  ASSERT_NE(TestCardHandBar(), nullptr);
  ASSERT_NE(TestCardHandWindow(), nullptr);
  // The calendar stands still, so no weekly deal refills the hand meanwhile;
  // the card screen leaves the pause as it found it.
  CorePaused = 1;
  EmptyHand();
  GiveResources(40);
  const u8 home = HomeOf(plrPlayer.index), rivalHome = HomeOf(1);
  ASSERT_NE(home, 0);
  ASSERT_NE(rivalHome, 0);
  Deal(0, 74);  // Labor College: a region
  Deal(1, 18);  // Happy Workers: an own office
  Deal(2, 19);  // Incite Labor Strike: a rival's office
  Deal(3, 56);  // Brain Drain: a sales executive's marker
  Deal(4, 3);   // Class Action Suit: a rival from its line
  Deal(5, 27);  // Robin Hood: free
  Frames(2);
  for (u32 h = 0; h < 6; ++h) ASSERT_NE(plrPlayer.hand[h], nullptr) << h;
  EXPECT_EQ(TestCardHandBar()->mainType[0], 0);
  EXPECT_EQ(TestCardHandBar()->mainType[5], kFreeCardType);
  Save("card_strip");

  // A region.
  u8 target = 0;
  for (u8 r = 1; r <= ClientRegionCount && !target; ++r)
    if (r != home && r != rivalHome && Regions[r].staffQuality[0] != 151) target = r;
  i16 x = 0, y = 0;
  OpenFromStrip(0, "card_screen_region");
  EXPECT_EQ(TestCardHandWindow()->LineCount(), 0u);
  EXPECT_EQ(CorePaused, 1u);
  Click(TestCardHandWindow()->play);
  EXPECT_TRUE(TestCardHandWindow()->hidden());
  EXPECT_EQ(TestMapView()->pickMode, CardTarget::kRegion);
  EXPECT_FALSE(TestMapView()->pickBar->hidden());
  Save("card_pick_region");
  ASSERT_TRUE(RegionPoint(target, &x, &y));
  ClickView(x, y);
  Frames(3);
  EXPECT_EQ(TestMapView()->pickMode, PickKind::kNone);
  EXPECT_EQ(plrPlayer.hand[0], nullptr);
  EXPECT_EQ(Companies[plrPlayer.index]->hand[0], nullptr);
  EXPECT_EQ(Regions[target].staffQuality[0], 151u);
  EXPECT_EQ(plrPlayer.resources[0], 30);  // ten labor paid
  EXPECT_EQ(TestCardHandBar()->selectedSlot, kNoCardSlot);

  // An own office: a click on a rival's region is no target, the home is.
  OpenFromStrip(1, "card_screen_own_office");
  Click(TestCardHandWindow()->play);
  ASSERT_TRUE(RegionPoint(rivalHome, &x, &y));
  ClickView(x, y);
  EXPECT_EQ(TestMapView()->pickMode, CardTarget::kOwnSite);
  EXPECT_EQ(NewestTickerText(),
            std::string("Abgelehnt: Sie haben in ") + ClientRegionName(rivalHome) +
                " keinen Standort. W\xE4hlen Sie eine Region mit Ihrem B\xFCro.");
  ASSERT_TRUE(RegionPoint(home, &x, &y));
  ClickView(x, y);
  Frames(3);
  const Office* own = Companies[plrPlayer.index]->offices;
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(own->cardEffects & 0x1) << "no morale card on the home office";
  EXPECT_GT(own->moraleModifier[2], 0);

  // A rival's office: the rival chosen from the lines, then its office.
  OpenFromStrip(2, "card_screen_rival_office");
  EXPECT_EQ(TestCardHandWindow()->LineCount(), 2u);  // both rivals, not the player
  ChooseLineFor(1);
  Save("card_screen_rival_office_line");
  Click(TestCardHandWindow()->play);
  EXPECT_EQ(TestMapView()->pickMode, CardTarget::kOpponentSite);
  ASSERT_TRUE(RegionPoint(home, &x, &y));
  ClickView(x, y);  // the player's own office is not the rival's
  EXPECT_EQ(TestMapView()->pickMode, CardTarget::kOpponentSite);
  EXPECT_EQ(NewestTickerText(),
            std::string("Abgelehnt: ") + ClientPlayerSlots[1].companyName + " hat in " +
                ClientRegionName(home) +
                " keinen Standort. W\xE4hlen Sie eine Region mit seiner Fahne.");
  ASSERT_TRUE(RegionPoint(rivalHome, &x, &y));
  ClickView(x, y);
  Frames(3);
  const Office* rival = Companies[1]->offices;
  ASSERT_NE(rival, nullptr);
  EXPECT_TRUE(rival->cardEffects & 0x2) << "the rival's office is not on strike";

  // A unit marker: the rival's sales executive changes sides.
  OpenFromStrip(3, "card_screen_unit");
  Click(TestCardHandWindow()->play);
  EXPECT_EQ(TestMapView()->pickMode, CardTarget::kSalesExec);
  Save("card_pick_unit");
  const u32 rivalsBefore = SalesExecs(rivalHome, 1), oursBefore = SalesExecs(rivalHome, 0);
  ASSERT_GT(rivalsBefore, 0u);
  ASSERT_TRUE(SalesExecMarker(rivalHome, 1, &x, &y)) << "no marker of the rival's executive";
  ClickView(x, y);
  Frames(3);
  EXPECT_EQ(SalesExecs(rivalHome, 1), rivalsBefore - 1);
  EXPECT_EQ(SalesExecs(rivalHome, 0), oursBefore + 1);

  // A line: the rival pays for the suit.
  OpenFromStrip(4, "card_screen_line");
  ChooseLineFor(2);
  const i32 cashBefore = Companies[2]->cash;
  Click(TestCardHandWindow()->play);
  Frames(3);
  EXPECT_TRUE(TestCardHandWindow()->hidden());
  EXPECT_EQ(Companies[2]->cash, cashBefore - 50000);  // $5,000,000 in $100 units
  EXPECT_EQ(plrPlayer.hand[4], nullptr);

  // A free card shows no pips and can be played.
  OpenFromStrip(5, "card_screen_free");
  EXPECT_FALSE(TestCardHandWindow()->play->hidden());
  Click(TestCardHandWindow()->discard);
  Frames(2);
  EXPECT_EQ(Companies[plrPlayer.index]->hand[5], nullptr);
  // A desire card lists the market's traits, then prestige.
  Deal(6, 4);  // Changing Tastes
  Frames(2);
  OpenFromStrip(6, "card_screen_trait");
  const u32 traits = Market->attributeCount > 7 ? 4 : Market->attributeCount - 3;
  ASSERT_EQ(TestCardHandWindow()->LineCount(), traits + 1);
  EXPECT_EQ(TestCardHandWindow()->lineValues[traits], 4);
  Click(TestCardHandWindow()->done);
  EXPECT_TRUE(TestCardHandWindow()->hidden());
  EXPECT_EQ(CorePaused, 1u) << "the pause before the card screen stays";
  Save("card_strip_empty");
}

// Under the pips the screen says they are the cost in points and how many of
// them the company holds; that line and every other text of the screen stay
// inside their places and read against what lies behind them.
TEST_F(CardHandTest, TheCardScreenNamesTheCostInPointsAndItsTextsStayInTheirPlaces) {
  StartSinglePlayer(7);  // eight companies: the most target lines
  CorePaused = 1;
  EmptyHand();
  GiveResources(9);
  Font font(ShellSprites());
  const auto width = [&font](const _FontDef* def, const char* text) {
    font.ActivateFont(def, 1);
    return static_cast<i32>(font.QueryStringWidth(text, static_cast<u16>(std::strlen(text))));
  };
  const struct Case {
    u32 id;
    const char* caption;
    i16 y;  // under one row of pips (240), two (252) or none (228)
  } cases[] = {
      {51, "Kosten: 50 Punkte, 45 davon vorhanden", 252},  // ten of each, two rows
      {40, "Kosten: 44 Punkte, 18 davon vorhanden", 252},
      {35, "Kosten: 48 Punkte, 9 davon vorhanden", 240},  // one long row
      {3, "Kosten: 2 Punkte, alle vorhanden", 240},
      {60, "Kosten: 1 Punkt, vorhanden", 240},
      {27, "Kosten: keine Punkte", 228},
      {32, "Kosten: 19 Punkte, 18 davon vorhanden", 240},  // a line per company
  };
  for (const Case& c : cases) {
    Deal(0, c.id);
    GiveResources(9);
    OpenFromStrip(0, ("card_cost_" + std::to_string(c.id)).c_str());
    CardHandWindow* w = TestCardHandWindow();
    EXPECT_EQ(w->CostCaption(), c.caption) << c.id;
    const ScreenPoint at = w->CostCaptionPlace();
    EXPECT_EQ(at.x, 20) << c.id;
    EXPECT_EQ(at.y, c.y) << c.id;
    // Left of the rules box and the target lines (x 205), above the
    // screen's frame; a line of the font inks 11 rows, its shadow a column.
    EXPECT_LE(at.x + width(&Font2Def, c.caption) + 1, 205) << c.caption;
    EXPECT_LE(at.y + 11, w->height - 4) << c.caption;
    const ScreenPoint o = ScreenOrigin(w);
    Canvas* display = DisplayCanvas();
    // Behind the words lies the row just above them, clear of the pips.
    const double worst =
        WorstLabelContrast(display, &Font2Def, static_cast<i16>(o.x + at.x),
                           static_cast<i16>(o.y + at.y), c.caption, [&](i16 px, i16) {
                             return reinterpret_cast<const u16*>(display->Row(o.y + at.y - 1))[px];
                           });
    EXPECT_GE(worst, 4.5) << c.caption;
    // The card's name ends before the arrows, the reason for a missing
    // "Spielen" inside that button's place, each line's name in its label.
    EXPECT_LE(24 + width(&Font1Def, w->card->GetName()) + 1, w->previous->x) << w->card->GetName();
    if (w->PlayRefusal()) {
      EXPECT_LE(340 + width(&Font1Def, w->PlayRefusal()) + 1, 333 + 102) << w->PlayRefusal();
    }
    // A label draws its name clipped to its width: the label is clear of
    // the cost line (beside it or above it) and of every line's button.
    for (u32 i = 0; i < w->LineCount(); ++i) {
      const TextLabel* l = w->lineLabels[i];
      ASSERT_NE(l->text(), nullptr);
      EXPECT_TRUE(l->x >= 205 || l->y >= at.y + 11 || l->y + l->height <= at.y) << l->text();
      for (u32 b = 0; b < w->LineCount(); ++b) {
        const Button* k = w->lineButtons[b];
        EXPECT_TRUE(l->x + l->width <= k->x || k->x + k->width <= l->x ||
                    l->y + l->height <= k->y || k->y + k->height <= l->y)
            << l->text() << " meets the button of line " << b;
      }
    }
    Click(w->done);
  }
}

TEST_F(CardHandTest, TheScreenRestoresThePauseStepsThroughTheHandAndRefusesEmptyLines) {
  StartSinglePlayer(1);
  CorePaused = 0;
  EmptyHand();
  GiveResources(1);
  Deal(2, 3);   // Class Action Suit: costs two political
  Deal(5, 60);  // See Treasury: one media
  Frames(2);
  // Hovering names a card for the next paint only; the edges hover nothing.
  struct Hover {
    int x, y;
    u32 slot;
  } hovers[] = {{1, 10, kNoHoveredCard},      {2, 10, kNoHoveredCard}, {3 + 48, 10, 2},
                {3 + 24, 10, kNoHoveredCard}, {3 + 120, 10, 5},        {206, 10, kNoHoveredCard},
                {3 + 48, 0, kNoHoveredCard}};
  for (const Hover& h : hovers) {
    HoveredCardSlot = kNoHoveredCard;
    Event(platform::InputKind::kMouseMove, TestCardHandBar()->x + h.x, TestCardHandBar()->y + h.y);
    EXPECT_EQ(HoveredCardSlot, h.slot) << h.x << "," << h.y;
  }
  Event(platform::InputKind::kMouseMove, TestCardHandBar()->x + 3 + 48, TestCardHandBar()->y + 10);
  Frames(1);
  Save("card_strip_hover");
  EXPECT_EQ(HoveredCardSlot, kNoHoveredCard);
  // A click on an empty slot opens nothing.
  ClickSlot(0);
  EXPECT_TRUE(TestCardHandWindow()->hidden());
  EXPECT_EQ(TestCardHandBar()->selectedSlot, kNoCardSlot);

  // The game ran before: paused while open, running again after.
  ClickSlot(2);
  ASSERT_FALSE(TestCardHandWindow()->hidden());
  EXPECT_EQ(CorePaused, 1u);
  EXPECT_TRUE(TestCardHandWindow()->play->hidden()) << "one political cannot pay two";
  EXPECT_STREQ(TestCardHandWindow()->PlayRefusal(), "Zu wenig Punkte");
  Save("card_screen_too_few_points");
  Key(0x1B);
  EXPECT_TRUE(TestCardHandWindow()->hidden());
  EXPECT_EQ(CorePaused, 0u);
  EXPECT_EQ(ModalWindow, nullptr);

  // Next and previous wrap to the other card, and back.
  ClickSlot(5);
  Click(TestCardHandWindow()->next);
  EXPECT_EQ(TestCardHandBar()->selectedSlot, 2);
  Click(TestCardHandWindow()->next);
  EXPECT_EQ(TestCardHandBar()->selectedSlot, 5);
  Click(TestCardHandWindow()->previous);
  EXPECT_EQ(TestCardHandBar()->selectedSlot, 2);
  EXPECT_EQ(CorePaused, 1u);
  // No opponent left to name: no line, so no play with "no line".
  const PlayerSlot saved = ClientPlayerSlots[1];
  ClientPlayerSlots[1].flags &= ~PlayerSlotFlag::kActive;
  GiveResources(9);
  EXPECT_EQ(TestCardHandWindow()->LineCount(), 0u);
  EXPECT_TRUE(TestCardHandWindow()->play->hidden());
  EXPECT_STREQ(TestCardHandWindow()->PlayRefusal(), "Erst Ziel w\xE4hlen");
  ClientPlayerSlots[1] = saved;
  TestCardHandWindow()->FillTargets();
  EXPECT_EQ(TestCardHandWindow()->LineCount(), 1u);
  EXPECT_FALSE(TestCardHandWindow()->play->hidden());
  EXPECT_EQ(TestCardHandWindow()->PlayRefusal(), nullptr);
  // The hand emptied while the screen is open (a network game's deal):
  // next finds nothing and leaves the screen closed.
  EmptyHand();
  Frames(2);
  Click(TestCardHandWindow()->next);
  EXPECT_TRUE(TestCardHandWindow()->hidden());
  EXPECT_EQ(ModalWindow, nullptr);
  EXPECT_EQ(CorePaused, 0u);

  // A map card cancelled on the map stays in the hand, its cost unpaid.
  Deal(1, 74);
  GiveResources(10);
  ClickSlot(1);
  Click(TestCardHandWindow()->play);
  ASSERT_EQ(TestMapView()->pickMode, CardTarget::kRegion);
  ClickButton(TestMapView()->pickBar, 0);
  EXPECT_EQ(TestMapView()->pickMode, PickKind::kNone);
  Frames(2);
  EXPECT_NE(plrPlayer.hand[1], nullptr);
  EXPECT_EQ(plrPlayer.resources[0], 10);
  // Opening the screen again cancels a pending pick.
  ClickSlot(1);
  Click(TestCardHandWindow()->play);
  ASSERT_EQ(TestMapView()->pickMode, CardTarget::kRegion);
  ClickSlot(1);
  EXPECT_EQ(TestMapView()->pickMode, PickKind::kNone);
  EXPECT_TRUE(TestMapView()->pickBar->hidden());
}

}  // namespace
