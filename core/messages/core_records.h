// Wire records that several messages from the Core carry, written field by
// field. Layouts (little-endian, packed):
//
// Office record, kOfficeRecordSize bytes:
//   0 char[32] name      32 u32 region        36 u8 office number
//  37 u32 card-effect bits 41 u32 cost flags  45 u8[9] levels
//  54 u8 under construction  55 u16 weeks built  57 u32 weekly upkeep
//  61 u32 weekly salaries    65 u8 office flags  66 u32 client word
//  70 8 reserved (0)         78 staff block (30) 108 u16 morale
// 110 u16 morale target
//
// Region record of the region table, 128 bytes (127 for a receiver whose
// version is below 191, without the standard setter):
//   0 char[32] name   32 u32 flags   36 u32 index   40 u16 leader
//  42 u32[6] wishes   66 u32[5] staff quality   86 u32[8] leadership shares
// 118 u16 wealth class  120 u32 population  124 u8 researched-by
// 125 u8 sales-block  126 u8 standard setter  127 u8 the receiver's reach
//
// Player results, kPlayerResultsSize bytes, a block of 8 by slot:
//   0 char[50] company name  50 i32 cash  54 u32 final score  58 u32 units
//  sold  62 u32 gross income  66 u32 yearly score  70 u8 units  71 u8
//  offices  72 u8 the slot's colour (0..7)  73 u8 strength
#pragma once

#include "base/bytes.h"
#include "world/world.h"

struct MarketDescription;
struct Office;
struct Region;

constexpr std::size_t kOfficeRecordSize = 112;
constexpr std::size_t kRegionRecordSize = 128;
constexpr std::size_t kOldRegionRecordSize = 127;
constexpr u8 kFullRegionRecordVersion = 191;
constexpr std::size_t kPlayerResultsSize = 74;
constexpr std::size_t kResultsBlockSize = kPlayerResultsSize * kCompanySlots;
static_assert(kResultsBlockSize == 592);

void WriteOfficeRecord(ByteWriter& w, const Office& office);
// The record as the receiver of that slot sees it.
void WriteRegionRecord(ByteWriter& w, const Region& region, u32 receiverSlot, bool full);

struct PlayerResults {
  char companyName[50] = {};
  i32 cash = 0;  // CashUnit, negative in debt
  u32 finalScore = 0;
  u32 unitsSold = 0;
  u32 grossIncome = 0;  // CashUnit
  u32 yearlyScore = 0;
  u8 units = 0;
  u8 offices = 0;
  u8 colour = 0;  // PlayerSlot::colour; the screens choose its palette colour
  u8 strength = 0;

  void Write(ByteWriter& w) const;
  bool Read(ByteReader& r);
  bool operator==(const PlayerResults&) const = default;
};
static_assert(50 + 4 * 5 + 4 == kPlayerResultsSize);

// The market block of MSG_CORE_MARKET_DATA, also the Core's saved market:
// the description's fields in order, each product type's settings and tables,
// 16 reserved bytes and the first 4 bytes of the first template's name.
void WriteMarketRecord(ByteWriter& w, const MarketDescription& m);
