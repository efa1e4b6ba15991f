// A product: its attribute totals from the installed technology, quality,
// price and the figures of the last week.
//
// Wire form kProductDesignWireSize bytes; saved form the wire form and the
// u32 tech score. The installed technology is a pointer into the owner's
// research list (or the market's templates), found again by id on reading.
#pragma once

#include "base/bytes.h"
#include "product/research_project.h"
#include "world/world.h"

struct ProductType;

// ProductDesign::flags
constexpr u32 kDesignOnSale = 0x4;
constexpr u32 kDesignFlag16 = 0x10;
constexpr u32 kDesignCompanyFlags = 0x14;

struct ProductDesign {
  char name[kNameSize];
  u32 attribute[kAttributes];
  ResearchProject* installed;
  u32 installedId;
  u32 techScore;
  u32 quality;
  u32 designId;
  u32 price;
  u32 stock;
  u32 weeklyProduction;
  u32 demand;
  u16 designWord;
  u32 flags;
  u32 productionOutput;
  u32 outputFactorSum;
  u32 researchOutput;
  u32 marketingOutput;

  // "Unknown Product", nothing installed, quality 50, all figures 0.
  ProductDesign();
  void SetName(const char* text);  // cut to 31 characters
  // Takes a done project as the installed one (pointer and id); anything
  // else changes nothing. The totals are the caller's (market.h).
  void Install(ResearchProject* project);
  // Totals of the installed technology over the first attributeCount
  // attributes as the type signs them (none without a type), and the tech
  // score. What the market makes of the score is market.h's RecomputeTotals.
  void SumTotals(u32 attributeCount, const ProductType* type);
  ProductDesign Assign(ProductDesign source);

  void Serialize(ByteWriter& w) const;
  // All fields from the wire form; the installed project is found by id in
  // the list (null when none matches).
  [[nodiscard]] bool FromWire(ByteReader& r, ResearchProject* researchList);
  void Save(ByteWriter& w) const;
  [[nodiscard]] bool Load(ByteReader& r, ResearchProject* researchList);
};
constexpr std::size_t kProductDesignWireSize = kNameSize + 4 * kAttributes + 4 * 7 + 2 + 4 * 5;
static_assert(kProductDesignWireSize == 114);
constexpr std::size_t kProductDesignSavedSize = kProductDesignWireSize + 4;
static_assert(kProductDesignSavedSize == 118);
constexpr std::size_t kProductDesignRecordSize = kProductDesignWireSize + kPointerWord + 4;
static_assert(kProductDesignRecordSize == 122);
