// The production, research and marketing panels in a running game: what
// a player's clicks change in the Core's records, and what the panels
// refuse.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include "client_fixture.h"
#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/text_entry.h"
#include "controls/text_label.h"
#include "font/wrap_text.h"
#include "frame/game_screens.h"
#include "frame/screen_seams.h"
#include "fresh_process.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "offices/welcome_window.h"
#include "panels/left_panels.h"
#include "panels/marketing/marketing_panel.h"
#include "panels/panel_common.h"
#include "panels/production/production_panel.h"
#include "panels/research/research_panel.h"
#include "panels/unit_list_page.h"
#include "player/player_queries.h"
#include "requests/client_msg_ids.h"
#include "save/saved_game.h"
#include "screens/main_screen.h"
#include "screens/map_region_panel.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/units.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/output_points.h"
#include "widgets/window_text.h"
#include "windows/modal.h"
#include "windows/report_screens.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"
#include "world/unit.h"

namespace {

class PanelsTest : public ScreensGameTest {
 protected:
  void Show(u32 panel) {
    Screens().ShowLeftPanel(panel, FrameWindows().mainScreen);
    Frames(1);
  }
  Company& Own() { return *Companies[plrPlayer.index]; }
  Office* HomeOffice() {
    for (Office* o = Regions[plrPlayer.HomeOfficeRegion()].offices; o; o = o->nextInRegion)
      if (o->owner == plrPlayer.index) return o;
    return nullptr;
  }
  // The home office's building raised to the level, then staff hired: the
  // office window's work, done here by its requests.
  void Equip(u8 building, u8 level, u32 staffKind, u32 staff) {
    // A yearly report would pause the years this runs through (the game's
    // start sets the option, so it is cleared here).
    YearlyReportEnabled = 0;
    const u8 home = plrPlayer.HomeOfficeRegion();
    for (int week = 0; week < 200 && HomeOffice()->level[building] < level; ++week) {
      // Buildings cost more than a company starts with.
      if (Own().cash < 2000000) Own().cash = 2000000;
      if (HomeOffice()->underConstruction == BuildingKind::kNone)
        plrPlayer.SendBuild(home, building);
      RunWeeks(1);
    }
    ASSERT_GE(HomeOffice()->level[building], level);
    plrPlayer.SendStaffOrder(ClientMsgId::kHireStaff, staffKind, staff, home);
    RunWeeks(1);
    ASSERT_GT(HomeOffice()->staff.count[staffKind], 0u);
  }
  void Type(const char* text) {
    for (const char* c = text; *c; ++c) Char(*c);
  }
  u32 OwnCampaigns() {
    u32 n = 0;
    for (const Unit* u = Own().units; u; u = u->nextInCompany)
      if (u->flags & UnitFlag::kCampaign) ++n;
    return n;
  }
};

TEST_F(PanelsTest, ThePriceTypedIsTheCoresPriceAndTheFirstPaintHasItsSums) {
  StartSinglePlayer(1);
  Equip(BuildingKind::kProduction, 1, StaffKind::kWorkers, 5);
  Show(LeftPanel::kProduction);
  ProductionPanel* panel = TestLeftPanels().production;
  ASSERT_FALSE(panel->hidden());
  EXPECT_GT(panel->staffProduction, 0u) << "the first frame was drawn without the office sums";
  EXPECT_GT(panel->Figures().grossCosts, 0) << "costs drawn as zero";
  EXPECT_NE(MarketTechBook(), kNoSprite) << "the market library's product pictures";
  EXPECT_STREQ(panel->priceEntry->GetText(), "800") << "the entry shows the product's price";
  RunWeeks(2);
  // The one office makes all of the output.
  const std::vector<OfficeOutput> offices = OfficeOutputs();
  ASSERT_EQ(offices.size(), 1u);
  EXPECT_EQ(offices[0].region, plrPlayer.HomeOfficeRegion());
  EXPECT_EQ(offices[0].units, plrPlayer.design.weeklyProduction);
  EXPECT_GT(offices[0].units, 0u);
  Save("production_panel");

  Click(panel->priceEntry);
  Key(0x23);  // End
  for (int i = 0; i < 6; ++i) Key(0x08);
  Type("1234");
  ClickButton(panel, 1);
  Frames(2);
  EXPECT_EQ(Own().product.price, 1234u);
  EXPECT_EQ(plrPlayer.design.price, 1234u);

  // A price of 0 is sent as 1, never as 0.
  Click(panel->priceEntry);
  Key(0x23);
  for (int i = 0; i < 6; ++i) Key(0x08);
  Type("0");
  Key(0x0D);
  Frames(2);
  EXPECT_EQ(Own().product.price, 1u);

  // A click past the text puts the caret at its end; a price far above the
  // dearest rival's is asked about before it is sent, and "Fertig" keeps
  // the panel open while it asks.
  ASSERT_GT(DearestRivalPrice(), 0u);
  Click(panel->priceEntry);
  Type("850800");
  EXPECT_STREQ(panel->priceEntry->GetText(), "0850800");
  ClickButton(panel, 0);
  Frames(2);
  EXPECT_FALSE(panel->hidden());
  EXPECT_EQ(Own().product.price, 1u) << "sent without asking";
  EXPECT_EQ(panel->priceToConfirm, 850800u);
  Save("production_panel_confirm");
  ClickButton(panel, 1);
  Frames(2);
  EXPECT_EQ(Own().product.price, 850800u);
  EXPECT_EQ(panel->priceToConfirm, 0u);
  ClickButton(panel, 0);
  EXPECT_TRUE(panel->hidden());

  // The yearly report opens by itself while a price is being typed: the
  // entry keeps what was typed and takes the keys again once it closes.
  Show(LeftPanel::kProduction);
  Click(panel->priceEntry);
  Key(0x23);
  for (int i = 0; i < 7; ++i) Key(0x08);
  Type("12");
  Screens().OpenGameWindow(GameWindow::kYearlyReport);
  ASSERT_NE(ModalWindow, nullptr);
  Key(0x1B);
  ASSERT_EQ(ModalWindow, nullptr);
  Type("34");
  Key(0x0D);
  Frames(2);
  EXPECT_EQ(Own().product.price, 1234u);
}

TEST(ProductionOutlookTest, StockInWeeksOfDemandAndItsWeeklyTrend) {
  struct Case {
    u32 stock, production, demand, sold;
    i32 tenths;
    i64 trend;
  } cases[] = {{11093, 427, 277, 277, 400, 150},
               {0, 0, 170, 0, 0, 0},
               {100, 99, 170, 98, 5, 1},
               {500, 10, 0, 0, -1, 10}};
  for (const Case& c : cases) {
    const StockOutlook o = StockOutlookOf(c.stock, c.production, c.demand, c.sold);
    EXPECT_EQ(o.tenths, c.tenths) << c.stock;
    EXPECT_EQ(o.trend, c.trend) << c.stock;
  }
  // Whole weeks as the analysis and the ticker show them: the panel's
  // tenths cut, never a larger figure, and a stock without demand at most.
  EXPECT_EQ(StockWeeks(11093, 277), 40u);
  EXPECT_EQ(StockWeeks(12079, 261), 46u);
  EXPECT_EQ(StockWeeks(99, 10), 9u);
  EXPECT_EQ(StockWeeks(500, 0), 9999u);
  EXPECT_EQ(StockWeeks(0, 0), 0u);
  EXPECT_EQ(StockWeeks(4000000000u, 1), 9999u);
}

TEST_F(PanelsTest, AResearchChosenByClicksRunsInTheCoreAndItsTechnologyEntersTheProduct) {
  StartSinglePlayer(1);
  Equip(BuildingKind::kLab, 1, StaffKind::kEngineers, 8);
  Show(LeftPanel::kResearch);
  ResearchPanel* panel = TestLeftPanels().research;
  ASSERT_GT(panel->available->itemCount(), 0);
  // The Core's research list, sent again, fills the lists anew.
  const u32 listed = panel->available->itemCount();
  panel->available->Clear();
  SendResearchList(plrPlayer.index);
  Frames(2);
  ASSERT_EQ(panel->available->itemCount(), listed);
  const u32 first = panel->available->firstItem()->data;
  ClickAt(panel->available, 20, 9);
  ASSERT_EQ(panel->selectedTech, first);
  Save("research_panel_selected");
  // Each effect says its way in its word: "senkt ... um 20%", never "-20%".
  u32 lowering = 0;
  for (const ListItem* item = panel->available->firstItem(); item; item = item->next) {
    panel->selectedTech = static_cast<u8>(item->data);
    panel->UpdateStatus();
    for (const TextLabel* l : panel->effects) {
      if (!l || l->hidden() || !l->text()) continue;
      const std::string text = l->text();
      if (text.rfind("senkt", 0) == 0) ++lowering;
      EXPECT_EQ(text.find('-'), std::string::npos) << text;
    }
  }
  EXPECT_GT(lowering, 0u) << "no technology lowers a figure";
  panel->selectedTech = static_cast<u8>(first);
  panel->UpdateStatus();

  // The ids of the panel's children are each its own.
  std::vector<u16> ids;
  for (MWin* c = panel->firstChild; c; c = c->nextSibling)
    if (c->id() != 0 || c == panel->doneButton) ids.push_back(c->id());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two children share an id";

  const TechRecord before = TechnologyTable[first];
  const u32 productBefore = plrPlayer.design.attribute[3];
  ClickButton(panel, ResearchId::kCreate);
  Frames(2);
  const ResearchProject* p = Own().currentProject;
  ASSERT_NE(p, nullptr) << "the Core did not take the project";
  EXPECT_EQ(p->id, first);
  EXPECT_EQ(p->cost, before.researchCost);
  for (u32 a = 3; a < Market->attributeCount && a <= 6; ++a)
    EXPECT_EQ(static_cast<i64>(p->value[a]),
              std::max<i64>(1, i64{plrPlayer.design.installed->value[a]} +
                                   static_cast<i32>(before.ratingChange[a - 1])))
        << "attribute " << a;
  Save("research_panel_running");

  for (int week = 0; week < 80 && Own().currentProject; ++week) RunWeeks(1);
  Frames(2);
  ASSERT_EQ(Own().currentProject, nullptr) << "the research never finished";
  EXPECT_EQ(Own().product.installedId, first) << "the finished technology is not in the product";
  EXPECT_EQ(plrPlayer.known[first], 1);
  EXPECT_EQ(std::memcmp(&before, &TechnologyTable[first], sizeof before), 0)
      << "the panel wrote into the technology table";
  EXPECT_NE(Own().product.attribute[3] + Own().product.attribute[4] + Own().product.attribute[5] +
                Own().product.attribute[6],
            productBefore + 0u);
  // The finished technology left the lists.
  for (const ListItem* i = panel->available->firstItem(); i; i = i->next) EXPECT_NE(i->data, first);
  EXPECT_EQ(panel->pipeline->itemCount(), 0);
}

// What a player sees of the research: the product's level, the finished
// technologies, the running project with its progress and time, the queue
// and the two lists of the research panel (its selection aside, which a
// click makes).
std::string ResearchReport() {
  ResearchPanel* panel = TestLeftPanels().research;
  std::ostringstream out;
  out << "level " << TechLevelOf(plrPlayer) << "\nknown";
  for (u32 t = 0; t < kTechRecords; ++t)
    if (plrPlayer.known[t]) out << ' ' << t;
  out << "\ninstalled " << plrPlayer.design.installedId;
  if (const ResearchProject* r = plrPlayer.running)
    out << "\nrunning " << r->id << ' ' << r->name << ' ' << r->progress << '/' << r->cost;
  out << "\nqueue " << u32{plrPlayer.queueCount};
  for (u32 i = 0; i < plrPlayer.queueCount && i < kResearchQueueSize; ++i)
    out << ' ' << (plrPlayer.queue[i] ? plrPlayer.queue[i]->id : 999);
  out << "\navailable";
  for (const ListItem* i = panel->available->firstItem(); i; i = i->next) out << ' ' << i->data;
  out << "\npipeline";
  for (const ListItem* i = panel->pipeline->firstItem(); i; i = i->next) out << ' ' << i->data;
  out << "\nbar " << panel->runningText << '\n';
  return out.str();
}

// A game with finished technologies, one running and two queued, saved
// (paused) in this process and loaded in a new one, shows the same research
// there: the level, the lists, the queue and the running project with its
// progress and description.
TEST_F(PanelsTest, AGameLoadedInANewProcessKeepsItsResearch) {
  StartSinglePlayer(1);
  Equip(BuildingKind::kLab, 1, StaffKind::kEngineers, 40);
  Show(LeftPanel::kResearch);
  ResearchPanel* panel = TestLeftPanels().research;
  auto start = [&] {
    ASSERT_GT(panel->available->itemCount(), 0);
    ClickAt(panel->available, 20, 9);
    ClickButton(panel, ResearchId::kCreate);
    Frames(2);
  };
  u32 finished = 0;
  for (int week = 0; week < 400 && finished < 3; ++week) {
    if (!plrPlayer.running) start();
    RunWeeks(1);
    finished = 0;
    for (u32 t = 1; t < kTechRecords; ++t) finished += plrPlayer.known[t];
  }
  ASSERT_GE(finished, 3u) << "the research never finished";
  if (!plrPlayer.running) start();
  start();
  start();
  ASSERT_NE(plrPlayer.running, nullptr);
  ASSERT_EQ(plrPlayer.queueCount, 2);
  RunWeeks(1);
  ASSERT_GT(plrPlayer.running->progress, 0u);
  Char(' ');
  ASSERT_EQ(CorePaused, 1u);
  Frames(1);
  const std::string live = ResearchReport();
  ASSERT_GT(TechLevelOf(plrPlayer), 0) << live;
  ASSERT_TRUE(WriteSavedGame("sg1.sav", "Forschung").ok());

  const std::filesystem::path log = playerDir_ / "child.log";
  const bool passed =
      fresh_process::RunCase("PanelsTest.DISABLED_LoadsTheResearchGameOfAnotherProcess",
                             {{"VENDARIA_TEST_SAVED_GAME", (playerDir_ / "sg1.sav").string()},
                              {"VENDARIA_TEST_REPORT", (playerDir_ / "report.txt").string()}},
                             log);
  EXPECT_TRUE(passed) << fresh_process::ReadLog(log);
  std::ifstream in(playerDir_ / "report.txt");
  const std::string loaded{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(loaded, live) << "saved | loaded in a new process";
}

// The half of the test above that runs in the new process.
TEST_F(PanelsTest, DISABLED_LoadsTheResearchGameOfAnotherProcess) {
  const std::string file = fresh_process::Setting("VENDARIA_TEST_SAVED_GAME");
  if (file.empty()) GTEST_SKIP() << "run by AGameLoadedInANewProcessKeepsItsResearch";
  std::filesystem::copy_file(file, playerDir_ / "sg1.sav");
  const Outcome loaded = LoadSavedGame("sg1.sav");
  ASSERT_TRUE(loaded.ok()) << loaded.why();
  for (int i = 0; i < 20 && !GameUiActive; ++i) Frames(1);
  ASSERT_EQ(GameUiActive, 1u);
  ASSERT_EQ(CorePaused, 1u) << "the weeks would move the progress";
  Show(LeftPanel::kResearch);
  ResearchPanel* panel = TestLeftPanels().research;
  ASSERT_NE(plrPlayer.running, nullptr);
  EXPECT_STREQ(panel->description->text(), TechnologyTable[plrPlayer.running->id].description)
      << "the running project's description";
  Save("research_panel_loaded_in_a_new_process");
  std::ofstream(fresh_process::Setting("VENDARIA_TEST_REPORT")) << ResearchReport();
}

// Each campaign, once ready, is checked in the Core's units and then
// withdrawn with its row's "Ende": a running campaign holds the marketing
// points the next one would be prepared with.
TEST_F(PanelsTest, CampaignsOfEveryMediumStartedByClicksRunInTheCore) {
  StartSinglePlayer(1);
  Equip(BuildingKind::kMarketing, 3, StaffKind::kMarketing, 40);
  Show(LeftPanel::kMarketing);
  MarketingPanel* panel = TestLeftPanels().marketing;
  Save("marketing_panel");
  const struct {
    u16 kindButton, choice;
    u32 medium;
    bool negative;
    u32 focusOrTarget;
  } orders[] = {
      {100, 302, 0, false, 2},  // print, stressing the third component
      {103, 201, 1, true, 1},   // radio against the rival in slot 1
      {104, 300, 2, false, 0},  // television
  };
  for (const auto& o : orders) {
    SCOPED_TRACE(o.kindButton);
    ClickButton(panel, o.kindButton);
    if (o.negative) {
      EXPECT_EQ(panel->target, 1) << "the target is not the first rival";
      EXPECT_EQ(Find(panel, 200), nullptr) << "the player is offered as its own target";
    }
    ClickButton(panel, o.choice);
    const i32 cash = Own().cash;
    ClickButton(panel, 6);
    Frames(2);
    ASSERT_GT(Own().campaignTarget, 0u);
    EXPECT_EQ(Own().cash, cash - static_cast<i32>(CampaignCost[o.negative * 3 + o.medium] / 100));
    if (o.kindButton == 103) Save("marketing_panel_preparing");
    for (int week = 0; week < 200 && Own().campaignTarget > 0; ++week) RunWeeks(1);
    ASSERT_EQ(Own().campaignTarget, 0u) << "the campaign was never ready";
    Frames(2);
    ASSERT_EQ(OwnCampaigns(), 1u);
    const Unit* u = Own().units;
    while (!(u->flags & UnitFlag::kCampaign)) u = u->nextInCompany;
    EXPECT_EQ(UnitMedium(u), o.medium);
    EXPECT_EQ(IsNegativeUnit(u) != 0, o.negative);
    EXPECT_EQ(o.negative ? UnitTargetCompany(u) : UnitFocus(u), o.focusOrTarget);
    if (o.kindButton == 104) {
      Save("marketing_panel_campaign");
      // The television campaign's upkeep takes every point: the staff are
      // busy, not missing.
      EXPECT_EQ(panel->pointsDisplay->available, 0u);
      EXPECT_GT(panel->pointsDisplay->total, 0u);
      EXPECT_STREQ(panel->weeksLabel, "Belegt: eine Kampagne mit \"Ende\" beenden");
    }

    // The row holds the campaign's id; its "Ende" withdraws that campaign.
    MarketerRow* row = panel->rows[0];
    ASSERT_EQ(row->unitId, u->id);
    const u32 id = u->id;
    Click(row->endButton);
    Frames(3);
    EXPECT_EQ(OwnCampaigns(), 0u) << "campaign " << id << " still runs";
    EXPECT_EQ(panel->rows[0]->Shown(), nullptr);
  }
}

// The capacity line follows the marketing staff: none employed, none free.
TEST_F(PanelsTest, TheMarketingCapacityIsZeroWithoutStaff) {
  StartSinglePlayer(1);
  Show(LeftPanel::kMarketing);
  MarketingPanel* panel = TestLeftPanels().marketing;
  Frames(2);
  Save("marketing_panel_no_staff");
  EXPECT_STREQ(panel->weeksLabel, "Keine Marketingkr.");
  EXPECT_STREQ(panel->capacityLabel, "Marketingkapazit\xE4ten 0%");
  EXPECT_STREQ(panel->capacityNote, "(kein Personal)");
  Equip(BuildingKind::kMarketing, 1, StaffKind::kMarketing, 20);
  Frames(2);
  EXPECT_STREQ(panel->capacityLabel, "Marketingkapazit\xE4ten 100%");
  EXPECT_EQ(panel->capacityNote, nullptr);
  // Label and note end inside the bar's frame.
  Font font(ShellSprites());
  font.ActivateFont(&Font2Def, 1);
  const auto width = [&](const char* t) {
    return font.QueryStringWidth(t, static_cast<u16>(std::strlen(t)));
  };
  EXPECT_LE(90 + width("Marketingkapazit\xE4ten 0%") + width("(kein Personal)"), 300u);
}

// Under the price: what the rivals charge where the product sells, and the
// region lost on price, from the client's tables as they stand.
TEST_F(PanelsTest, ThePriceShowsTheRivalsPricesAndTheRegionLostOnPrice) {
  StartSinglePlayer(2);
  Show(LeftPanel::kProduction);
  RunWeeks(1);
  // Held, so no week brings the Core's figures back before the frame.
  CorePaused = 1;
  const u32 home = plrPlayer.HomeOfficeRegion();
  ASSERT_LT(home, kClientRegionSlots);
  // A price-conscious home region the product reaches, where a rival a
  // third of the price sells far more.
  u8* record = RegionRecord(home);
  ASSERT_NE(record, nullptr);
  record[RegionField::kReach] = 80;
  const u16 wealthClass = 2;
  std::memcpy(record + RegionField::kWealthClass, &wealthClass, sizeof wealthClass);
  const u32 own = plrPlayer.index, rival = own == 1 ? 2 : 1;
  plrPlayer.design.price = 3300;
  plrPlayer.rivalDesigns[rival].price = 1201;
  RegionUnitsSold[home][own] = RegionDemand[home][own] = 4;
  RegionUnitsSold[home][rival] = 180;
  const RivalPrices prices = RivalPricesWhereSold();
  EXPECT_EQ(prices.highest, 1201u);
  EXPECT_EQ(prices.lostOnPrice, std::vector<u32>{home});
  Frames(1);
  Save("production_panel_rival_prices");
}

TEST_F(PanelsTest, LabelsFitTheirControls) {
  StartSinglePlayer(1);
  Font font(ShellSprites());
  auto width = [&](const _FontDef& def, const char* text) {
    font.ActivateFont(&def, 1);
    return font.QueryStringWidth(text, static_cast<u16>(std::strlen(text)));
  };
  std::vector<MWin*> windows = {TestLeftPanels().production, TestLeftPanels().marketing,
                                TestLeftPanels().research, TestLeftPanels().marketing->rows[0]};
  TestLeftPanels().research->createButton->SetText("Zuf\xFCgen");
  for (MWin* w : windows)
    for (MWin* c = w->firstChild; c; c = c->nextSibling)
      if (auto* b = dynamic_cast<Button*>(c); b && b->fontDef && b->label()[0]) {
        EXPECT_LE(width(*b->fontDef, b->label()) + kLabelMargin, static_cast<u32>(b->width))
            << "\"" << b->label() << "\"";
      }
  // Kind names run from x 55 to the description's frame at x 203.
  for (const char* name : kCampaignKindNames) EXPECT_LE(55 + width(Font2Def, name), 203) << name;
  // Attribute names and their grades in their 80-pixel labels.
  for (u32 a = 1; a < Market->attributeCount && a < kAttributes; ++a) {
    std::string name = std::string(Market->attributeName[a]) + ":";
    EXPECT_LE(width(Font2Def, name.c_str()), 80) << name;
  }
  EXPECT_LE(width(Font2Def, "9,999 Std (A+)"), 80);
  // The production figures end before their values at x 355.
  EXPECT_LE(184 + width(Font1Def, "Bruttoverk\xE4ufe"), 355);
  // The rivals' prices under the price entry end before "Fertig" (the line
  // of the regions lost on price is cut to that room), and the regions left
  // to explore fit under the mini map.
  for (const char* line : {"Rivalen, wo Sie verkaufen: $99,999 bis $99,999",
                           "Wo Sie verkaufen, verkauft noch kein Rivale."})
    EXPECT_LE(width(Font2Def, line), 330) << line;
  EXPECT_LE(570 + width(Font2Def, "Unerkundet: 99 Regionen"), 757);
  for (const CaptionRow& row : kSalesAnalysisCaption) EXPECT_LE(width(Font2Def, row.words), 61);
  EXPECT_LE(width(Font2Def, "Vertreter: 17, neuer ab $700M"), kSalesExecCountRoom);
  EXPECT_LE(width(Font2Def, "Vertreter: 18, die H\xF6\x63hstzahl"), kSalesExecCountRoom);
  // The yearly report's executive lines inside its 450 pixels, short of
  // the frame's edge.
  for (const char* line : {"Ziel von $550 Mio. Umsatz verfehlt: kein neuer Vertreter.",
                           "Ziel von $550 Mio. Umsatz erreicht: ein neuer Vertreter."})
    EXPECT_LE(55 + width(Font1Def, line), kYearlyLineEnd) << line;
  // The new executive's region, in the brief form where the line is too
  // long for the report's inner box, at the largest target.
  for (u32 r = 1; r <= ClientRegionCount && r < kMirrorRegions; ++r) {
    char line[160];
    ASSERT_TRUE(SalesExecYearText(true, kSalesExecThresholds, ClientRegionName(r), line,
                                  sizeof line, true));
    EXPECT_LE(55 + width(Font1Def, line), kYearlyBoxRight) << line;
  }
  EXPECT_LE(30 + width(Font1Def,
                       "F\xFCr einen weiteren Vertreter m\xFCssen Sie dieses Jahr $700 Millionen "
                       "umsetzen."),
            445);
  // The campaign's upkeep, its points and where it begins, the longest home
  // name cut as the panel cuts it, end inside the description's box.
  char home[32] = "Tidemarrow Reach and Grisholm";
  font.ActivateFont(&Font2Def, 1);
  FitText(font, home, sizeof home, MarketingPanel::kHomeNameWidth);
  char start[96];
  std::snprintf(start, sizeof start, MarketingPanel::kStartText, home);
  for (const char* line : {"Wartung: 9999 Pts. je Woche", MarketingPanel::kPointsText,
                           static_cast<const char*>(start)})
    EXPECT_LE(width(Font2Def, line), MarketingPanel::kTextBoxWidth) << line;
}

// What the Core holds that a refused order would change.
struct CoreSnapshot {
  i32 cash;
  u32 campaignTarget, campaignProgress;
  const ResearchProject* project;
  u32 units;
  bool operator==(const CoreSnapshot&) const = default;
};

TEST_F(PanelsTest, RefusedOrdersChangeNothing) {
  StartSinglePlayer(1);
  auto snapshot = [&] {
    u32 units = 0;
    for (const Unit* u = Own().units; u; u = u->nextInCompany) ++units;
    return CoreSnapshot{Own().cash, Own().campaignTarget, Own().campaignProgress,
                        Own().currentProject, units};
  };
  MarketingPanel* marketing = TestLeftPanels().marketing;
  ResearchPanel* research = TestLeftPanels().research;
  // Each case runs in the state the cases before it left.
  const struct {
    const char* name;
    std::function<void()> prepare, order;
  } cases[] = {
      {"no laboratory", [&] { Show(LeftPanel::kResearch); },
       [&] {
         ClickAt(research->available, 20, 9);
         ASSERT_LT(research->selectedTech, kNoTechnology);
         ClickButton(research, ResearchId::kCreate);
         EXPECT_EQ(plrPlayer.running, nullptr);
       }},
      {"no marketing building", [&] { Show(LeftPanel::kMarketing); },
       [&] {
         EXPECT_EQ(Find(marketing, 6), nullptr) << "the create button is offered";
         EXPECT_EQ(Find(marketing, 100), nullptr) << "a campaign kind is offered";
         marketing->CreateCampaign();
       }},
      {"no money",
       [&] {
         Equip(BuildingKind::kMarketing, 1, StaffKind::kMarketing, 20);
         Show(LeftPanel::kMarketing);
         Own().cash = 100;
         plrPlayer.money = 100;  // the mirror's copy, as the next cash message brings it
       },
       [&] { ClickButton(marketing, 6); }},
      {"a campaign in preparation",
       [&] {
         Own().cash = plrPlayer.money = 2000000;
         ClickButton(marketing, 6);
         Frames(2);
         ASSERT_GT(Own().campaignTarget, 0u);
       },
       [&] {
         EXPECT_EQ(Find(marketing, 6), nullptr) << "the create button is offered";
         EXPECT_EQ(Find(marketing, 101), nullptr) << "another kind is offered";
         marketing->CreateCampaign();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    Frames(1);
    const CoreSnapshot before = snapshot();
    c.order();
    Frames(3);
    EXPECT_TRUE(snapshot() == before) << "the Core changed";
  }
}

// The panels' arithmetic at its edges.
TEST(PanelFigures, PricesBarsAndWeeks) {
  const struct {
    const char* text;
    u32 price;
  } prices[] = {{"1234", 1234}, {"0", 1},        {"", 1},
                {"-5", 1},      {"  42abc", 42}, {"99999999999", 0x7FFFFFFF}};
  for (const auto& c : prices) EXPECT_EQ(ProductionPanel::EntryPrice(c.text), c.price) << c.text;

  // value, maximum quality, width
  const struct {
    i64 value;
    u32 maximum, width;
  } bars[] = {{50, 100, 50}, {250, 100, 100}, {-3, 100, 0}, {40, 0, 0}, {0x7FFFFFFF, 500, 100}};
  for (const auto& c : bars)
    EXPECT_EQ(ProductionPanel::BarWidth(c.value, c.maximum), c.width)
        << c.value << "/" << c.maximum;

  EXPECT_EQ(ResearchPanel::WeeksFor(650, 0), 0u);
  EXPECT_EQ(ResearchPanel::WeeksFor(650, 100), 7u);
  EXPECT_EQ(ResearchPanel::WeeksFor(0xFFFFFFFF, 1), 0xFFFFFFFFu) << "wrapped to a short time";
  EXPECT_FALSE(ResearchPanel::InYears(155));
  EXPECT_TRUE(ResearchPanel::InYears(156));
  // The change as a share of the attribute: one hour more on eight is 12 per
  // cent, not the 0 the (a + 1) divisor gives.
  const struct {
    u32 a, d;
    i32 percent;
  } percents[] = {{8, 1, 12},  {100, static_cast<u32>(-50), -50}, {1520, static_cast<u32>(-30), -1},
                  {0, 5, 500}, {0xFFFFFFFF, 0x7FFFFFFF, 49},      {1, 0x7FFFFFFF, INT32_MAX}};
  for (const auto& c : percents)
    EXPECT_EQ(PercentChangeOf(c.a, c.d), c.percent) << c.a << " " << c.d;

  const char* grades[] = {"F", "C", "A+", "?"};
  const i32 values[] = {0, 5, 12, 13};
  for (u32 i = 0; i < 4; ++i) EXPECT_STREQ(GradeText(values[i]), grades[i]);
}

}  // namespace
