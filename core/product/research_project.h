// A technology: a market template, a project a company researches, or a copy
// kept by a client. Wire and saved form: kResearchProjectWireSize bytes in
// the order of Write (not field order: the first client word goes last).
#pragma once

#include "base/bytes.h"
#include "world/world.h"

// ResearchProject::flags
namespace ResearchFlag {
constexpr u32 kChanged = 0x1;
constexpr u32 kNew = 0x2;
constexpr u32 kTemplate = 0x4;
constexpr u32 kDone = 0x10;
}  // namespace ResearchFlag

constexpr u32 kNoResearchId = 0xFFFFFFFF;

struct ResearchProject {
  char name[kNameSize];
  u32 value[kAttributes];
  float weight[kAttributes];
  u32 cost;
  u32 progress;
  u16 typeSlot;
  u32 id;
  u32 clientWord1;
  u16 clientWord2;
  u32 clientWord3;
  u32 flags;
  ResearchProject* next;

  ResearchProject() { Clear(); }
  // The defaults: empty name, weights 0.00001, client words 0xFFFFFFFF,
  // 0xFFFF and 0, everything else 0, no link.
  void Clear();
  // Every field but the list link.
  void CopyFrom(const ResearchProject* source);
  ResearchProject Assign(ResearchProject source);

  // Progress += points, then CheckDone.
  u32 AddPoints(u32 points);
  // When progress >= cost: progress = cost, done flag, 1; else 0.
  u32 CheckDone();
  u32 IsDone() const { return (flags & ResearchFlag::kDone) ? 1 : 0; }
  // The template weights from the project's product type (ProductTypes).
  void ComputeWeights();

  void Serialize(ByteWriter& w) const;
  // Every field from the wire form; the link is unchanged.
  [[nodiscard]] bool FromWire(ByteReader& r);
  void Save(ByteWriter& w) const { Serialize(w); }
  [[nodiscard]] bool Load(ByteReader& r) { return FromWire(r); }
};
constexpr std::size_t kResearchProjectWireSize =
    kNameSize + 4 * kAttributes + 4 * kAttributes + 4 + 4 + 2 + 4 + 2 + 4 + 4 + 4;
static_assert(kResearchProjectWireSize == 124);
// In-memory record with its 32-bit link word.
constexpr std::size_t kResearchProjectRecordSize = kResearchProjectWireSize + kPointerWord;
static_assert(kResearchProjectRecordSize == 128);

// Null for kNoResearchId; else the first project with that id, or null.
ResearchProject* FindResearchProject(u32 id, ResearchProject* list);
// Deletes every project of a list.
void FreeResearchList(ResearchProject*& list);
