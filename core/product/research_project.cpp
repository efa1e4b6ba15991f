/*
 * Holds a technology's data, its progress toward done and its place in a singly linked list.
 * Copying keeps the target's own link, so a project can be overwritten without leaving its list.
 * AddPoints relies on CheckDone for completion, and ComputeWeights needs the product type to be
 * loaded before it runs.
 */
#include "product/research_project.h"

#include <cstring>

#include "product/product_type.h"

void ResearchProject::Clear() {
  std::memset(name, 0, sizeof name);
  for (u32& v : value) v = 0;
  for (float& w : weight) w = 0.00001f;
  cost = 0;
  progress = 0;
  typeSlot = 0;
  id = 0;
  clientWord1 = 0xFFFFFFFF;
  clientWord2 = 0xFFFF;
  clientWord3 = 0;
  flags = 0;
  next = nullptr;
}

void ResearchProject::CopyFrom(const ResearchProject* source) {
  if (!source || source == this) return;
  ResearchProject* link = next;
  *this = *source;
  next = link;
}

ResearchProject ResearchProject::Assign(ResearchProject source) {
  CopyFrom(&source);
  return *this;
}

u32 ResearchProject::AddPoints(u32 points) {
  progress += points;
  return CheckDone();
}

u32 ResearchProject::CheckDone() {
  // With cost 500, progress 480 plus 50 points is cut to 500 and returns 1. A project already done
  // returns 1 again on each call.
  if (progress < cost) return 0;
  progress = cost;
  flags |= ResearchFlag::kDone;
  return 1;
}

void ResearchProject::ComputeWeights() {
  const ProductType* type = typeSlot < kMaxProductTypes ? ProductTypes[typeSlot] : nullptr;
  float gain[kAttributes] = {};
  if (type) {
    for (u32 a = 0; a < kAttributes; ++a) {
      // Only the part above the type's base counts; a value below it adds nothing.
      i64 d = i64{static_cast<i32>(value[a])} - type->base[a];
      if (d < 0) d = 0;
      for (u32 b = 0; b < kAttributes; ++b)
        gain[b] += static_cast<float>(type->ratio[a][b] * d / 10);
    }
  }
  for (u32 b = 0; b < kAttributes; ++b) {
    // An excess of 20 with ratio 40 gives a gain of 80; over a value of 160 that is a weight of 5.
    // A zero value gets a fixed weight instead of a division by zero.
    if (gain[b] == 0.0f && value[b] == 0)
      weight[b] = 0.0f;
    else if (value[b] == 0)
      weight[b] = 2000000000.0f;
    else
      weight[b] = gain[b] / static_cast<float>(static_cast<i32>(value[b])) * 10.0f;
  }
}

void ResearchProject::Serialize(ByteWriter& w) const {
  w.Bytes(name, kNameSize);
  for (u32 v : value) w.U32(v);
  for (float f : weight) w.F32(f);
  w.U32(cost);
  w.U32(progress);
  w.U16(typeSlot);
  w.U32(id);
  w.U16(clientWord2);
  w.U32(clientWord3);
  w.U32(flags);
  w.U32(clientWord1);
}

bool ResearchProject::FromWire(ByteReader& r) {
  ReadFixedString(r, name, kNameSize);
  for (u32& v : value) v = r.U32();
  for (float& f : weight) f = r.F32();
  cost = r.U32();
  progress = r.U32();
  typeSlot = r.U16();
  id = r.U32();
  clientWord2 = r.U16();
  clientWord3 = r.U32();
  flags = r.U32();
  clientWord1 = r.U32();
  return r.ok();
}

ResearchProject* FindResearchProject(u32 id, ResearchProject* list) {
  if (id == kNoResearchId) return nullptr;
  for (ResearchProject* p = list; p; p = p->next)
    if (p->id == id) return p;
  return nullptr;
}

void FreeResearchList(ResearchProject*& list) {
  while (list) {
    // The link is read before its owner is deleted. Other pointers into the list, such as a
    // design's installed project, must be dropped by then.
    ResearchProject* next = list->next;
    delete list;
    list = next;
  }
}
