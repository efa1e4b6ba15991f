/*
 * Builds, totals and serialises one product design. Install takes a finished project, SumTotals
 * turns its values into attribute totals and a tech score, and Serialize and Save write the result
 * for FromWire and Load. Install leaves the totals as they were until SumTotals runs. The
 * installed project is borrowed: only its id is written, and reading looks that id up in the
 * caller's list, so the list must be filled first and outlive the design's use of the pointer.
 */
#include "product/product_design.h"

#include <cstring>

#include "product/product_type.h"

ProductDesign::ProductDesign() {
  std::memset(static_cast<void*>(this), 0, sizeof *this);
  // Copied whole: a mirror makes a design for every product message it reads.
  static constexpr char kDefaultName[] = "Unknown Product";
  static_assert(sizeof kDefaultName <= sizeof name);
  std::memcpy(name, kDefaultName, sizeof kDefaultName);
  installed = nullptr;
  // The 0 left by memset could match a real project; this id makes FindResearchProject return
  // null.
  installedId = kNoResearchId;
  quality = 50;
}

void ProductDesign::SetName(const char* text) {
  CopyName(name, sizeof name, text);
}

void ProductDesign::Install(ResearchProject* project) {
  if (project && project->IsDone()) {
    installed = project;
    installedId = project->id;
  }
}

void ProductDesign::SumTotals(u32 attributeCount, const ProductType* type) {
  for (u32& a : attribute) a = 0;
  const u32 count = attributeCount > kAttributes ? kAttributes : attributeCount;
  if (installed && type) {
    for (u32 a = 0; a < count; ++a) {
      // The totals are u32, so an inverted value wraps: 40 is held as 4294967256 until the
      // negation at the end turns slots 1 and 2 back to 40.
      if (type->IsInverted(a))
        attribute[a] -= installed->value[a];
      else
        attribute[a] += installed->value[a];
    }
  }
  // Attributes 0 to 2 take no part in the score. With a count of 3 or less it is 0, since slot 3
  // was cleared above.
  techScore = attribute[3];
  for (u32 a = 4; a < count; ++a)
    if (attribute[a] > techScore) techScore = attribute[a];
  // Technologies carry points and cost per unit as inverted contributions.
  attribute[1] = 0u - attribute[1];
  attribute[2] = 0u - attribute[2];
}

ProductDesign ProductDesign::Assign(ProductDesign source) {
  *this = source;
  return *this;
}

void ProductDesign::Serialize(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  for (u32 v : attribute) w.U32(v);
  w.U32(installedId);
  w.U32(quality);
  w.U32(designId);
  w.U32(price);
  w.U32(stock);
  w.U32(weeklyProduction);
  w.U32(demand);
  w.U16(designWord);
  w.U32(flags);
  w.U32(productionOutput);
  w.U32(outputFactorSum);
  w.U32(researchOutput);
  w.U32(marketingOutput);
}

namespace {

u32 Load32(const u8* p) {
  // The top byte is widened first, because shifting 128 or more into bit 31 does not fit an int.
  return static_cast<u32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24);
}

}  // namespace

bool ProductDesign::FromWire(ByteReader& r, ResearchProject* researchList) {
  // A whole record is taken at once (the mirrors read one per product
  // message); a short one field by field, as far as it goes.
  if (r.remaining() >= kProductDesignWireSize) {
    const u8* p = r.View(kProductDesignWireSize).data();
    std::memcpy(name, p, kNameSize);
    name[kNameSize - 1] = '\0';
    p += kNameSize;
    for (u32& v : attribute) v = Load32(p), p += 4;
    // These lists follow the wire order: techScore is left out and the 16-bit designWord splits
    // the u32 run in two. A change must be matched in Serialize and in the field-by-field path
    // below.
    u32* const fields[] = {&installedId, &quality,          &designId, &price,
                           &stock,       &weeklyProduction, &demand};
    for (u32* f : fields) *f = Load32(p), p += 4;
    designWord = static_cast<u16>(p[0] | p[1] << 8);
    p += 2;
    u32* const rest[] = {&flags, &productionOutput, &outputFactorSum, &researchOutput,
                         &marketingOutput};
    for (u32* f : rest) *f = Load32(p), p += 4;
    installed = FindResearchProject(installedId, researchList);
    return true;
  }
  ReadFixedString(r, name, kNameSize);
  for (u32& v : attribute) v = r.U32();
  installedId = r.U32();
  quality = r.U32();
  designId = r.U32();
  price = r.U32();
  stock = r.U32();
  weeklyProduction = r.U32();
  demand = r.U32();
  designWord = r.U16();
  flags = r.U32();
  productionOutput = r.U32();
  outputFactorSum = r.U32();
  researchOutput = r.U32();
  marketingOutput = r.U32();
  installed = FindResearchProject(installedId, researchList);
  return r.ok();
}

void ProductDesign::Save(ByteWriter& w) const {
  Serialize(w);
  w.U32(techScore);
}

bool ProductDesign::Load(ByteReader& r, ResearchProject* researchList) {
  // The reader's failure is sticky: its ok() is checked after the record.
  (void)FromWire(r, researchList);
  techScore = r.U32();
  return r.ok();
}
