/*
 * Derives ratings from a player's mirror without changing it: a technology level from the known
 * records, and a score for one company's product attribute against the others.
 */
#include "player/player_queries.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "market/market.h"
#include "player/player.h"

u16 TechLevelOf(const Player& player) {
  auto known = [&](u32 i) {
    const u8 id = TechLevelIds[i];
    return id < kTechRecords && player.known[id] != 0;
  };
  // Tries the highest level first; level 3 needs the first six entries of TechLevelIds known.
  for (u32 level = 7; level >= 1; --level) {
    bool all = true;
    for (u32 i = 0; i < 2 * level && all; ++i) all = known(i);
    if (all) return static_cast<u16>(level);
  }
  return 0;
}

i32 RateAgainstCompetitors(const Player& player, u32 attribute, u32 company) {
  if (attribute >= kAttributes || company >= kCompanySlots) return 0;
  auto value = [&](u32 c) { return player.rivalDesigns[c].attribute[attribute] & 0xFFFF; };
  u32 max = 0, min = 50000, mean = 0, k = 0;
  for (u32 c = 0; c < kCompanySlots; ++c) {
    const u32 v = value(c);
    // A value of 0 stays out of the mean and minimum.
    if (v == 0) continue;
    max = std::max(max, v);
    min = std::min(min, v);
    mean = ((k * mean + v) % 65536) / (k + 1);
    ++k;
  }
  const u32 v = value(company);
  auto band = [](u32 r, std::initializer_list<std::pair<u32, i32>> above, i32 last) {
    for (const auto& [limit, rating] : above)
      if (r > limit) return rating;
    return last;
  };
  // Limits are strict: 300 against a mean of 199 gives 30000 / 200 = 150, not above 150, so 10.
  // The + 1 prevents division by zero.
  if (v >= max) return band(v * 100 / (mean + 1), {{200, 12}, {150, 11}, {120, 10}, {105, 9}}, 8);
  const u32 r = max * 100 / (v + 1);
  if (v == min) return band(r, {{300, 0}, {250, 1}, {200, 2}, {150, 3}, {120, 4}}, 5);
  if (v <= mean) return band(r, {{300, 1}, {200, 2}, {180, 3}, {150, 4}, {130, 5}, {120, 6}}, 7);
  return band(r, {{300, 2}, {250, 3}, {200, 4}, {180, 5}, {150, 6}, {130, 7}, {120, 8}}, 9);
}
