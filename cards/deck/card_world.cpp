/*
 * Gives the card code checked access to the Core's companies, regions and offices, along with
 * random draws and news text. Lookups turn a number into a record or null, and the helpers built
 * on them pass that null on as an empty name, a zero count or no change. Offices sit in two linked
 * lists, one per region and one per company, and SiteOf walks the first while NthOffice and
 * OfficeCount walk the second. The records returned are the Core's own, so a write through such a
 * pointer changes the running game.
 */
#include "deck/card_world.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "random/random.h"
#include "server/core_links.h"
#include "sim/cash.h"
#include "sim/core_map.h"
#include "world/player_slot.h"

Company* CompanyAt(u32 c) {
  return c < kCompanySlots ? Companies[c] : nullptr;
}

bool SlotActive(u32 c) {
  return c < kCompanySlots && (PlayerSlots[c].flags & PlayerSlotFlag::kActive);
}

// The name comes from the player slot, not the Company record, so it can be read even where
// CompanyAt gives null. strnlen bounds the read when a name fills its field with no terminating
// zero.
std::string CompanyName(u32 c) {
  if (c >= kCompanySlots) return {};
  const char* name = PlayerSlots[c].companyName;
  return std::string(name, strnlen(name, kNameSize));
}

Region* RegionFor(u32 r) {
  // Region 0 means no region. Both limits are needed because RegionCount and the size of the table
  // are separate values.
  if (r == 0 || r > RegionCount || r >= Regions.size()) return nullptr;
  return &Regions[r];
}

std::string RegionName(u32 r) {
  const Region* region = RegionFor(r);
  return region ? std::string(region->name, strnlen(region->name, kNameSize)) : std::string();
}

Office* SiteOf(u32 company, u32 region) {
  const Region* r = RegionFor(region);
  if (!r) return nullptr;
  for (Office* o = r->offices; o; o = o->nextInRegion)
    if (o->owner == company) return o;
  return nullptr;
}

// A k at or beyond the end of the list gives null, since the walk stops when the offices run out.
Office* NthOffice(const Company* c, u32 k) {
  Office* o = c ? c->offices : nullptr;
  for (; o && k > 0; --k) o = o->nextInCompany;
  return o;
}

u32 OfficeCount(const Company* c) {
  u32 n = 0;
  for (const Office* o = c ? c->offices : nullptr; o; o = o->nextInCompany) ++n;
  return n;
}

u8 Steps(u32 a, u32 b) {
  // Adjacency takes bytes, so larger numbers are refused before the casts could turn them into
  // another region, as 257 would become 1.
  if (!CoreWorldMap || a > 255 || b > 255) return 255;
  return CoreWorldMap->Adjacency(static_cast<u8>(a), static_cast<u8>(b));
}

bool Reachable(u32 a, u32 b) {
  // The 255 that Steps gives for no map or a bad number is above this limit, so such pairs count
  // as unreachable.
  return Steps(a, b) < 100;
}

void AddCash(Company* c, i64 delta) {
  if (c) c->cash = SaturatedCash(c->cash, delta);
}

void ResearchRegionFor(Region* r, u32 company) {
  if (!r || company >= kCompanySlots) return;
  // Bits already set are kept, so research by other companies stays: company 2 adds 4, turning a
  // mask of 1 into 5. The range test above keeps the bit inside the byte.
  r->researchedBy = static_cast<u8>(r->researchedBy | (1u << company));
  r->flags |= RegionFlag::kChanged | RegionFlag::kResearchedChanged;
}

std::string Thousands(i64 value) {
  // Negating the lowest i64 directly would overflow, so 1 is added before the negation and again
  // after it in unsigned arithmetic.
  u64 magnitude = value < 0 ? static_cast<u64>(-(value + 1)) + 1 : static_cast<u64>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: 1234567 has seven digits, so
    // commas fall before digits 1 and 4, counting from 0, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return value < 0 ? "-" + out : out;
}

u32 Rand() {
  return SharedRandom().Next();
}

u32 RandBelow(u32 n) {
  return n ? Rand() % n : 0;
}

std::string Format(const char* format, ...) {
  char text[2048];
  va_list args;
  va_start(args, format);
  // At most 2047 characters are kept, as the last byte holds the terminating zero.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}
