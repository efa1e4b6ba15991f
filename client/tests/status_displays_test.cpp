// The status widgets' own rules: the date's text, the cash shown at once
// after a purchase, the banded colour bar and the output points.
#include <gtest/gtest.h>

#include <set>

#include "canvas/canvas.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "messages/core_messages.h"
#include "player/player.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"
#include "widgets/output_points.h"
#include "widgets/pie_chart.h"
#include "widgets/status_displays.h"
#include "window/mwin.h"
#include "world/office.h"

namespace {

TEST(DateDisplayTest, TheCoresDateShowsWithTheMonthsNameAndTheYearFromOne) {
  DateDisplay d(nullptr, nullptr, nullptr);
  DateDisplay copy(nullptr, nullptr, nullptr);
  d.AddListener(&copy);
  // Read as 16-bit pairs, low byte first: 3 is the day, 4 the month counted from 0, so May, and a
  // year of 0 prints as 1. The 2 and the 9 do not appear in the text.
  const u8 fields[10] = {3, 0, 2, 0, 4, 0, 0, 0, 9, 0};
  EXPECT_EQ(DateDisplay::OnMessage(&d, u32{CoreMsgId::kDate} << 16,
                                   reinterpret_cast<WinParam>(fields), 10),
            1u);
  char text[48];
  d.Text(text, sizeof text);
  EXPECT_STREQ(text, "May 3, Jahr: 1");
  EXPECT_EQ(copy.month, 4) << "the listener follows";
  // A message with another id returns 0, which tells the caller it was not taken, and its null
  // payload goes unused.
  EXPECT_EQ(DateDisplay::OnMessage(&d, u32{CoreMsgId::kCash} << 16, 0, 0), 0u);
  d.RemoveListener(&copy);
  EXPECT_EQ(copy.owner, nullptr);
}

TEST(CashDisplayTest, APurchaseShowsAtOnceInEveryCopy) {
  CashDisplay main(nullptr, nullptr, nullptr);
  CashDisplay office(nullptr, nullptr, nullptr);
  main.AddListener(&office);
  main.cash = office.cash = 10000;
  // Amounts are in hundredths, cash in whole units: 250050 takes off 2500, and the odd 50 does not
  // show.
  main.AddAmount(250050);
  EXPECT_EQ(main.cash, 10000 - 2500);
  EXPECT_EQ(office.cash, 10000 - 2500);
  // A negative amount gives money back. The expected 7501 rules out rounding -150 down to -2,
  // which would give 7502.
  main.AddAmount(-150);
  EXPECT_EQ(main.cash, 10000 - 2499);
}

// The colours of one row of the bar, left to right.
std::vector<u8> Row(Canvas& c, int y, int from, int to) {
  std::vector<u8> out;
  // Both ends are included, and one byte is one pixel, which holds for the 8-bit canvases used
  // below.
  for (int x = from; x <= to; ++x) out.push_back(c.Row(y)[x]);
  return out;
}

TEST(ScoreChartTest, TheSlicesAreTheYearlyScoresOfTheActiveCompanies) {
  ResetClientForTests();
  // Slots and scores are globals shared with other tests, so they are copied here and put back at
  // the end; a failed EXPECT does not return early, so the restore still runs.
  const PlayerSlot savedSlots[2] = {ClientPlayerSlots[0], ClientPlayerSlots[1]};
  const u32 savedScores[2] = {ClientYearlyScores[0], ClientYearlyScores[1]};
  ClientPlayerSlots[0].flags = PlayerSlotFlag::kActive;
  ClientPlayerSlots[1].flags = 0;
  ClientYearlyScores[0] = 40;
  // The inactive company keeps a score above 0, so an empty slice can only come from its flags.
  ClientYearlyScores[1] = 25;
  ScoreChartPanel chart(nullptr, nullptr, nullptr);
  EXPECT_EQ(chart.pie->values[1], 15u) << "every slice starts at 15";
  chart.Refresh();
  EXPECT_EQ(chart.pie->values[0], 40u);
  EXPECT_EQ(chart.pie->values[1], 0u) << "a company that is not playing has no slice";
  ClientPlayerSlots[0] = savedSlots[0];
  ClientPlayerSlots[1] = savedSlots[1];
  ClientYearlyScores[0] = savedScores[0];
  ClientYearlyScores[1] = savedScores[1];
}

TEST(ColorBarTest, BandsOfConsecutiveColoursFillTheBar) {
  struct Case {
    i16 x2;
    u32 bands;
    u32 widest;
  };
  // The bar may use up to 16 colours: 26 pixels at two a band give 13 bands, while 10 pixels at
  // one each give 10.
  for (const Case& k : {Case{26, 13, 2}, Case{10, 10, 1}}) {
    Canvas c(64, 8, 1, kCanvasMemory | kCanvasDepth8);
    // 255 lies outside the bar's colours, so a pixel left unpainted would count as one band too
    // many.
    c.SetColor(255);
    c.FillRect(0, 0, 63, 7);
    DrawColorBar(40, 16, 0, 1, 2, static_cast<i16>(1 + k.x2), 4, &c);
    const std::vector<u8> row = Row(c, 3, 1, k.x2);
    std::set<u8> colours(row.begin(), row.end());
    EXPECT_EQ(colours.size(), k.bands) << k.x2;
    EXPECT_EQ(row.front(), 40);
    // The set is sorted, so its last entry is the highest colour: 52 for 13 bands starting at 40.
    EXPECT_EQ(*colours.rbegin(), 40 + k.bands - 1);
    EXPECT_EQ(c.Row(1)[1], 0) << "the frame";
  }
  Canvas c(16, 8, 1, kCanvasMemory | kCanvasDepth8);
  c.SetColor(255);
  c.FillRect(0, 0, 15, 7);
  // Left and right are both 5, a width of zero; checking the whole canvas shows that the frame is
  // left out too.
  DrawColorBar(40, 16, 0, 5, 2, 5, 4, &c);
  for (int y = 0; y < 8; ++y)
    for (u8 v : Row(c, y, 0, 15)) EXPECT_EQ(v, 255) << "an empty bar draws nothing";
}

}  // namespace

namespace {

struct Quality80 : StandInGameScreens {
  // The first argument is ignored, and an index other than 0 gets no quality at all.
  u32 RegionStaffQuality(u8, u32 index) override { return index == 0 ? 80 : 0; }
};

TEST(OutputPointsTest, TheOfficesOutputCountsQualityFactorMoraleAndTraining) {
  ResetClientForTests();
  InitCoreTables();
  Quality80 quality;
  RegisterGameScreenServices(&quality);
  plrPlayer.SetIndex(0);
  ClientPlayerSlots[0].specialisation = 1;  // marketing: no bonus for production
  auto* o = new OfficeRecord;
  o->staff.output[StaffKind::kWorkers] = 1000;
  o->level[BuildingKind::kProduction] = 1;
  o->level[BuildingKind::kTraining] = 2;
  o->morale = 50;
  plrPlayer.offices[3] = o;
  const u32 factor = BuildingTable.outputFactor[BuildingEntry(BuildingKind::kProduction, 1)];
  ASSERT_GT(factor, 0u);
  // 1000 x 80% x factor% x 50%, then a quarter more per training level.
  const u32 plain = 800 * factor / 100 * 50 / 100 * 6 / 4;
  // With a factor of 100, 800 is halved by morale to 400 and raised by two training levels to 600.
  // The divisions are whole-number ones, so their order matters.
  EXPECT_EQ(ComputeOutputPoints(StaffKind::kWorkers), plain);
  ClientPlayerSlots[0].specialisation = 0;
  // Specialisation 0 adds half to production: 800 becomes 1200 before the other factors.
  EXPECT_EQ(ComputeOutputPoints(StaffKind::kWorkers), 1200 * factor / 100 * 50 / 100 * 6 / 4);
  EXPECT_EQ(ComputeOutputPoints(StaffKind::kMarketing), 0u) << "no marketing quality there";

  OutputPointsDisplay display(nullptr, nullptr, nullptr, nullptr, StaffKind::kWorkers);
  plrPlayer.marketingSpend[0] = 100;
  display.Update();
  EXPECT_EQ(display.available, display.total - 100);
  // One more than the total would wrap around in unsigned arithmetic; the display has to stop at
  // 0.
  plrPlayer.marketingSpend[0] = display.total + 1;
  display.Update();
  EXPECT_EQ(display.available, 0u);
  plrPlayer.marketingSpend[0] = 0;
  // The player's table lets go of the office before it is deleted, so no dangling pointer stays
  // behind.
  plrPlayer.offices[3] = nullptr;
  delete o;
  ClientPlayerSlots[0] = PlayerSlot{};
  InstallScreenStandIns();
}

}  // namespace
