// Staff hiring and firing, and the price.
#include <algorithm>

#include "computer_player.h"
#include "market/market.h"
#include "player/player.h"
#include "queries.h"
#include "random/random.h"
#include "requests/client_msg_ids.h"
#include "sim/core_calendar.h"
#include "world/office.h"

namespace {

// Between these two stock levels, workers are neither hired nor fired once the opening hire is
// done.
constexpr u32 kOverstock = 20000;
constexpr u32 kLowStock = 6666;

}  // namespace

// Walks up to seven offices and orders workers, engineers and marketing staff for each. Demand,
// production and price are read once, so every office is judged on the same figures, while stock
// and money are read again for each.
void ComputerPlayer::HireEmployees() {
  if (!NewMonth(state_.hireMonth)) return;
  const ProductDesign product = player_.design;
  const u64 demand = product.demand;
  const u64 production = product.weeklyProduction;
  const u32 price = product.price;
  const u32 unitCost = product.attribute[2];
  // The price must exceed unit cost by this factor for the margin hire: at cost 1000 and price
  // 1400 it passes with 1.3 but not with 1.6.
  const float margin = Market && Market->marketBaseValue > 5000 ? 1.3f : 1.6f;
  auto hire = [&](u32 kind, u32 count, u16 region) {
    player_.SendStaffOrder(ClientMsgId::kHireStaff, kind, count, region);
  };
  auto fire = [&](u32 kind, u32 count, u16 region) {
    player_.SendStaffOrder(ClientMsgId::kFireStaff, kind, count, region);
  };
  for (u32 n = 1; n <= 7; ++n) {
    const u16 region = NthOfficeRegion(player_, n);
    if (region == 0) continue;
    const u32 stock = player_.design.stock;
    // The flag belongs to the company, not the office, so only the first office found gets the
    // opening hire. InitOdds clears it.
    if (!state_.firstHireDone) {
      state_.firstHireDone = 1;
      hire(StaffKind::kWorkers, config_.openingHire, region);
    } else if (stock > kOverstock) {
      fire(StaffKind::kWorkers, 10, region);
    } else if (demand > production && stock < kLowStock && GameCalendar.year < 4) {
      hire(StaffKind::kWorkers, 15, region);
    } else if (stock < kLowStock && 2 * demand >= production) {
      // Demand of at least half of production is enough here: 500 against 1000 passes.
      hire(StaffKind::kWorkers, config_.demandHire, region);
    } else if (config_.marginHire &&
               stock<kLowStock&& static_cast<float>(price)> margin * static_cast<float>(unitCost)) {
      // Reached only when demand is under half of production, so a good margin alone justifies
      // these workers.
      hire(StaffKind::kWorkers, 10, region);
    }

    const i32 flow = CashFlow();
    // Below 50 engineers the office hires even in debt; firing needs at least 50 and negative
    // money.
    if (flow != 0 && Money() > 10000 && OfficeLevel(player_, region, BuildingKind::kLab) != 0)
      hire(StaffKind::kEngineers, config_.engineerHire, region);
    else if (OfficeStaffCount(player_, StaffKind::kEngineers, region) < 50)
      hire(StaffKind::kEngineers, config_.engineerHire, region);
    else if (Money() < 0)
      fire(StaffKind::kEngineers, config_.engineerFire, region);

    // The same pattern as for engineers, with a floor of 20 staff and any positive money.
    if (flow != 0 && Money() > 0 && OfficeLevel(player_, region, BuildingKind::kMarketing) != 0)
      hire(StaffKind::kMarketing, 100, region);
    else if (OfficeStaffCount(player_, StaffKind::kMarketing, region) < 20)
      hire(StaffKind::kMarketing, 100, region);
    else if (Money() < 0)
      fire(StaffKind::kMarketing, 500, region);
  }
}

// Moves the price by at most one random step a call, sized by the market's base value, and sends
// the changed design.
void ComputerPlayer::AdjustPrice() {
  if (!NewMonth(state_.priceMonth)) return;
  const u32 base = Market ? Market->marketBaseValue : 0;
  const u32 range = base / 8;
  // The limit shrinks as the base value grows: 8000 gives 21000 - 2666 = 18334. Signed arithmetic
  // lets a base above about 63000 go negative, which the next line turns into 50.
  const i64 stockLimitRaw = 21000 - i64{base / 3};
  const u64 stockLimit = stockLimitRaw < 0 ? 50 : static_cast<u64>(stockLimitRaw);
  if (!(player_.design.flags & kDesignOnSale)) return;
  ProductDesign copy = player_.design;
  const u64 p = copy.price;
  const u64 cost = copy.attribute[2];
  const u64 production = copy.weeklyProduction;
  const u64 demand = copy.demand;
  const u64 stock = player_.design.stock;
  const u32 year = GameCalendar.year;
  const double pd = static_cast<double>(p), cd = static_cast<double>(cost);
  auto step = [&](u32 divisorRange) { return u64{SharedRandom().Below(divisorRange)}; };
  // A cut never takes the price below 1.
  auto lower = [&](u64 by) { return by < p ? p - by : 1; };
  // The first matching case wins, and only that case draws a random number. Cutting an overstocked
  // product with a good margin comes before raising a price under 1.2 times cost; the demand cases
  // follow.
  u64 next = p;
  if (pd > 1.3 * cd && stock > stockLimit)
    next = lower(step(range) / 3);
  else if (pd < 1.2 * cd)
    next = p + step(range) / 4;
  else if (year < 3 && static_cast<double>(demand) > 1.2 * static_cast<double>(production) &&
           p < 6 * cost + 100)
    next = p + step(range);
  else if (year < 3 && demand > 2 * production && p < 10 * (cost + 10))
    next = p + step(range / 3);
  else if (static_cast<double>(demand) > 1.2 * static_cast<double>(production) && p < 2 * cost &&
           stock < stockLimit)
    next = p + step(range) / 4;
  else if (demand < production && year < 5 && pd > 100 + 1.75 * cd + base / 5)
    next = lower(step(range) / 5);
  else if (demand < production && year >= 5 && pd > 100 + 1.2 * cd + base / 100)
    next = lower(step(range) / 3);
  // Capped before the narrowing to 32 bits, where a larger price would wrap to a small one.
  next = std::min<u64>(next, UINT32_MAX);
  // A step that rounds to 0 sends nothing.
  if (next == p) return;
  copy.price = static_cast<u32>(next);
  player_.SendProductDesign(&copy, 0);
}
