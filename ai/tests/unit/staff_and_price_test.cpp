// The staff rules in their order of precedence and the price rules with
// the draws they take.
#include "ai_world.h"
#include "sim/core_calendar.h"

namespace {

// One office setup and the worker orders it must lead to. An order lists the message, the region,
// the staff kind and the amount, so {kHire, 2, 0, 30} hires 30 workers in region 2.
struct HireCase {
  const char* what;
  u32 copy;
  u16 year;
  u32 demand, production, stock, price, unitCost, base;
  bool opening;
  std::vector<StaffOrder> workers;  // the worker orders expected
};

// The rows make rules compete. The opening rows have a stock of 30,000 that would otherwise count
// as overstock, and the overstock row fires workers although demand is far above production. The
// base value picks the margin limit: at 2,000 a price of 1.5 times the unit cost misses 1.6, while
// at 6,000 a price of 1.4 times passes 1.3.
TEST(StaffTest, WorkerRulesInOrder) {
  constexpr u16 kHire = ClientMsgId::kHireStaff, kFire = ClientMsgId::kFireStaff;
  const std::vector<HireCase> cases = {
      {"opening hire, second copy", 2, 1, 0, 0, 30000, 0, 0, 2000, true, {{kHire, 2, 0, 30}}},
      {"opening hire, first copy", 1, 1, 0, 0, 30000, 0, 0, 2000, true, {{kHire, 2, 0, 10}}},
      {"overstock", 2, 1, 5000, 100, 25000, 0, 0, 2000, false, {{kFire, 2, 0, 10}}},
      {"demand in the first years", 1, 2, 500, 400, 1000, 0, 0, 2000, false, {{kHire, 2, 0, 15}}},
      {"demand hire, first copy", 1, 4, 500, 400, 1000, 0, 0, 2000, false, {{kHire, 2, 0, 10}}},
      {"demand hire, second copy", 2, 4, 500, 400, 1000, 0, 0, 2000, false, {{kHire, 2, 0, 50}}},
      {"no margin rule", 1, 4, 100, 300, 1000, 1700, 1000, 2000, false, {}},
      {"margin 1.6 passed", 2, 4, 100, 300, 1000, 1700, 1000, 2000, false, {{kHire, 2, 0, 10}}},
      {"margin 1.6 missed", 2, 4, 100, 300, 1000, 1500, 1000, 2000, false, {}},
      {"margin 1.3 passed", 2, 4, 100, 300, 1000, 1400, 1000, 6000, false, {{kHire, 2, 0, 10}}},
      {"margin 1.3 missed", 2, 4, 100, 300, 1000, 1250, 1000, 6000, false, {}},
  };
  for (const HireCase& c : cases) {
    SCOPED_TRACE(c.what);
    AIWorld w;
    OfficeRecord& office = w.AddOffice(2);
    // Enough engineers and marketing staff that only the workers change.
    office.staff.count[StaffKind::kEngineers] = 60;
    office.staff.count[StaffKind::kMarketing] = 30;
    w.market_.marketBaseValue = c.base;
    w.player.design.demand = c.demand;
    w.player.design.weeklyProduction = c.production;
    w.player.design.stock = c.stock;
    w.player.design.price = c.price;
    // Attribute 2 of a design is its unit cost, the figure the margin rules divide the price by.
    w.player.design.attribute[2] = c.unitCost;
    // The flag belongs to the copy and not to the office, so it is set in the slot of the copy
    // under test.
    w.context.slots[c.copy].firstHireDone = c.opening ? 0 : 1;
    GameCalendar.year = c.year;
    GameCalendar.month = 1;
    w.Copy(c.copy).HireEmployees();
    std::vector<StaffOrder> workers;
    for (const StaffOrder& o : StaffOrders())
      if (o.kind == StaffKind::kWorkers) workers.push_back(o);
    EXPECT_EQ(workers, c.workers);
    // The flag must be 1 afterwards in every row: the opening hire sets it and the later rules
    // leave it alone.
    EXPECT_EQ(w.context.slots[c.copy].firstHireDone, 1);
  }
}

// The order to fire 500 is larger than either staff count in the office, so the amount expected is
// the rule's own figure and not one trimmed to the people present.
TEST(StaffTest, EngineersAndMarketingStaff) {
  struct Case {
    const char* what;
    u32 copy;
    i32 money;
    u32 oldCash, newCash;  // history entries four calls apart
    u8 lab;
    std::vector<StaffOrder> orders;
  };
  constexpr u16 kHire = ClientMsgId::kHireStaff, kFire = ClientMsgId::kFireStaff;
  const std::vector<Case> cases = {
      {"broke, first copy", 1, -5, 0, 0, 0, {{kFire, 3, 2, 1}, {kFire, 3, 1, 500}}},
      {"broke, second copy", 2, -5, 0, 0, 0, {{kFire, 3, 2, 5}, {kFire, 3, 1, 500}}},
      {"a falling cash flow still hires",
       1,
       50000,
       1000,
       800,
       1,
       {{kHire, 3, 2, 150}, {kHire, 3, 1, 100}}},
      {"no lab, no building", 1, 50000, 1000, 800, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AIWorld w;
    OfficeRecord& office = w.AddOffice(3);
    office.staff.count[StaffKind::kEngineers] = 60;
    office.staff.count[StaffKind::kMarketing] = 30;
    office.level[BuildingKind::kLab] = c.lab;
    office.level[BuildingKind::kMarketing] = c.lab;
    // Money is unsigned in the mirror, so -5 is stored as 4294967291. The rule for a broke company
    // has to read it as signed.
    w.player.money = static_cast<u32>(c.money);
    w.player.design.stock = 10000;  // no worker rule applies
    w.context.slots[c.copy].firstHireDone = 1;
    w.context.shared.cashHistoryIndex = 9;
    // With the index at 9, entry 5 is the one from four turns earlier. The fall from 1000 to 800
    // must not stop the hiring.
    w.context.shared.cashHistory[AIWorld::kSlot][5] = c.oldCash;
    w.context.shared.cashHistory[AIWorld::kSlot][9] = c.newCash;
    GameCalendar.month = 2;
    w.Copy(c.copy).HireEmployees();
    // Compares the complete list, so the sequence of the orders counts and a stray worker order
    // would fail too.
    EXPECT_EQ(StaffOrders(), c.orders);
  }
}

TEST(StaffTest, OfficesInRegionOrderOncePerMonth) {
  AIWorld w;
  // The offices are added out of order on purpose, because the orders must come by region number
  // and not by when an office was opened.
  for (u32 r : {5u, 2u, 4u}) w.AddOffice(r);
  w.context.slots[1].firstHireDone = 1;
  w.player.design.stock = 25000;
  GameCalendar.month = 1;
  ComputerPlayer cp = w.Copy(1);
  cp.HireEmployees();
  std::vector<u8> regions;
  for (const StaffOrder& o : StaffOrders())
    if (o.kind == StaffKind::kWorkers) regions.push_back(o.region);
  EXPECT_EQ(regions, (std::vector<u8>{2, 4, 5}));
  Requests().clear();
  // The stock is still too high, so only the month stamp keeps a second round of orders from going
  // out.
  cp.HireEmployees();
  EXPECT_TRUE(Requests().empty());
}

// The expected step is the draw modulo the range, divided by the divisor. Range 250 with divisor 3
// therefore gives steps from 0 to 83.
struct PriceCase {
  const char* what;
  u16 year;
  u32 price, demand, production, stock;
  i32 sign;  // +1 raised, -1 lowered, 0 unchanged
  u32 range, divisor;
};

// Reads the price from the single design request, after two 16-bit fields. A result of 0 stands
// for no request or more than one.
u32 SentPrice() {
  const auto sent = RequestsWithId(ClientMsgId::kProductDesign);
  if (sent.size() != 1) return 0;
  ByteReader r(sent[0]->fields.data(), sent[0]->fields.size());
  r.U16();
  r.U16();
  ProductDesign d;
  EXPECT_TRUE(d.FromWire(r, nullptr));
  return d.price;
}

// The first two rows have the same overstock, but a price of 1,100 is under 1.2 x 1,000, so the
// cost rule wins and the price goes up. The range of 83 for early strong demand is a third of the
// usual 250.
TEST(PriceTest, RulesWithTheirDraws) {
  // Base value 2,000: range 250, stock limit 20,334; unit cost 1,000.
  const std::vector<PriceCase> cases = {
      {"overstocked", 1, 1400, 1000, 1000, 25000, -1, 250, 3},
      {"below 1.2 x cost", 1, 1100, 1000, 1000, 25000, +1, 250, 4},
      {"early demand", 1, 5000, 1300, 1000, 5000, +1, 250, 1},
      {"early strong demand", 1, 6500, 2500, 1000, 5000, +1, 83, 1},
      {"later demand", 6, 1500, 1300, 1000, 5000, +1, 250, 4},
      {"later slack demand", 6, 1400, 900, 1000, 5000, -1, 250, 3},
      {"early slack demand", 2, 1400, 900, 1000, 5000, 0, 0, 1},
  };
  for (const PriceCase& c : cases) {
    SCOPED_TRACE(c.what);
    AIWorld w;
    ProductDesign& d = w.player.design;
    d.flags = kDesignOnSale;
    d.attribute[2] = 1000;
    d.price = c.price;
    d.demand = c.demand;
    d.weeklyProduction = c.production;
    d.stock = c.stock;
    GameCalendar.year = c.year;
    GameCalendar.month = 1;
    // Looks ahead at the number AdjustPrice is about to draw. Nothing may draw from the shared
    // generator between here and that call, or the expected step would be wrong.
    const u32 draw = AIWorld::NextDraws(1)[0];
    w.Copy(1).AdjustPrice();
    const u32 step = c.sign ? draw % c.range / c.divisor : 0;
    const u32 expected = c.sign > 0 ? c.price + step : c.price - step;
    // A small draw can round to nothing, as 2 / 3 does, and then no request may be sent at all.
    if (expected == c.price)
      EXPECT_TRUE(RequestsWithId(ClientMsgId::kProductDesign).empty());
    else
      EXPECT_EQ(SentPrice(), expected);
  }
}

TEST(PriceTest, NoChangeWithoutSaleFlagASmallBaseOrBelowOne) {
  {
    AIWorld w;
    // The price is below 1.2 times the cost and would be raised if the design were on sale, so the
    // flag alone stops it.
    w.player.design.flags = 0;
    w.player.design.price = 1100;
    w.player.design.attribute[2] = 1000;
    GameCalendar.month = 1;
    w.Copy(1).AdjustPrice();
    EXPECT_TRUE(Requests().empty());
  }
  {
    // A base value of 16 leaves the early strong demand's range at 0: no
    // draw and no change.
    AIWorld w;
    // At 2,000 the range is 250, an eighth of the base. Here an eighth is 2 and a third of that is
    // 0, and a modulo by 0 would be undefined.
    w.market_.marketBaseValue = 16;
    ProductDesign& d = w.player.design;
    d.flags = kDesignOnSale;
    d.attribute[2] = 1000;
    d.price = 6500;
    d.demand = 2500;
    d.weeklyProduction = 1000;
    d.stock = 5000;
    GameCalendar.year = 1;
    GameCalendar.month = 1;
    const u32 before = SharedRandom().state();
    w.Copy(1).AdjustPrice();
    // An unchanged generator state proves that no number was drawn, which the empty request list
    // alone would not show.
    EXPECT_EQ(SharedRandom().state(), before);
    EXPECT_TRUE(Requests().empty());
  }
  {
    // A cut larger than the price leaves 1.
    AIWorld w;
    ProductDesign& d = w.player.design;
    d.flags = kDesignOnSale;
    d.attribute[2] = 5;
    d.price = 10;
    d.stock = 25000;
    GameCalendar.month = 1;
    // Picks a seed whose step is at least the whole price of 10. The price is unsigned, so a plain
    // subtraction could wrap to a huge value. At 10 it is also above 1.2 times the cost of 5, so
    // the overstock cut applies.
    AIWorld::SeedWhere(1, [](const std::vector<u32>& r) { return r[0] % 250 / 3 >= 10; });
    w.Copy(1).AdjustPrice();
    EXPECT_EQ(SentPrice(), 1u);
  }
}

}  // namespace
