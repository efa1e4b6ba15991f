// What the card kinds reach of the Core's records, in one place: the
// companies, regions and sites a card names (null when absent), checked cash
// changes, region research, and the bounded news text.
//
// Every lookup takes numbers from a play, an event or a saved effect, so an
// index outside the tables gives null or an empty name rather than a read
// past a table.
#pragma once

#include <string>

#include "base/types.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"

// Companies[c] for c 0..7, else null.
Company* CompanyAt(u32 c);
// The slot's active flag (0 for c outside 0..7).
bool SlotActive(u32 c);
// The company's name from its player slot; empty for c outside 0..7.
std::string CompanyName(u32 c);
// Region 1..RegionCount, else null.
Region* RegionFor(u32 r);
std::string RegionName(u32 r);
// The first office of the company in the region's list, or null.
Office* SiteOf(u32 company, u32 region);
// The k-th office (from 0) of the company's list, or null.
Office* NthOffice(const Company* c, u32 k);
u32 OfficeCount(const Company* c);
// Steps between two regions of the running map (255 without one).
u8 Steps(u32 a, u32 b);
bool Reachable(u32 a, u32 b);

// cash + delta, held within the 32-bit range.
void AddCash(Company* c, i64 delta);
// Sets bit company of the region's researched-by mask and marks it to be sent.
void ResearchRegionFor(Region* r, u32 company);
// The value with "," between groups of three digits.
std::string Thousands(i64 value);

// A draw from the shared generator (0..32767).
u32 Rand();
// A draw modulo n; 0 without a draw when n is 0.
u32 RandBelow(u32 n);

// printf into a bounded buffer (longer texts are cut).
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The popup bit of a company; 0 for the world.
inline u8 Bit(u32 c) {
  return c < kCompanySlots ? static_cast<u8>(1u << c) : 0;
}
// Whether a play's source is the world.
inline bool IsWorld(u32 source) {
  return source >= kCompanySlots;
}

// value + delta, held within the i16 range (morale modifiers).
inline i16 AddSaturated(i16 value, i32 delta) {
  i32 v = value + delta;
  return static_cast<i16>(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}
