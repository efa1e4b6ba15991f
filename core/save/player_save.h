// The saved form of a Player mirror, inside the Core's part of a saved game.
//
// Layout (little-endian, packed):
//   u32 mask, u8[100] region flags,
//   research list from its head: per project u8 1 and its 124-byte record,
//   then u8 0,
//   own design (114-byte record + u32 tech score), the eight rival designs,
//   u32 money, u16 AI copy, u16 index, u32 flags, u8 region researched,
//   u32 research days, u32 research state, u32 campaign target,
//   u32 campaign progress, u32[3] marketing spend, u32 research setting,
//   running project: u8 0, or u8 1 and its u32 id,
//   per non-empty queue entry k: u32 k and the u32 id, then u32 3,
//   u8 queue count, u8[100] known technologies.
// Offices, units, hand, resources and link are not saved: the messages sent
// after loading bring them back; the site count starts again at 0.
#pragma once

#include "base/bytes.h"
#include "player/player.h"

constexpr u32 kSavedQueueEnd = 3;

void SavePlayer(ByteWriter& w, const Player& player);

// A player record read and checked, not yet applied. Owns its projects until
// ApplyPlayer hands them over.
struct SavedPlayer {
  SavedPlayer() = default;
  ~SavedPlayer();
  SavedPlayer(const SavedPlayer&) = delete;
  SavedPlayer& operator=(const SavedPlayer&) = delete;

  u32 mask = 0;
  u8 regionFlags[kMirrorRegions] = {};
  ResearchProject* research = nullptr;  // file order, first is the head
  ProductDesign design;
  ProductDesign rivalDesigns[kCompanySlots];
  u32 money = 0;
  u16 aiCopy = 0;
  u16 index = 0;
  u32 flags = 0;
  u8 researchRegion = 255;
  u32 researchDays = 0;
  u32 researchState = 0;
  u32 campaignTarget = 0;
  u32 campaignProgress = 0;
  u32 marketingSpend[kMirrorOutputKinds] = {};
  u32 researchSetting = 1;
  ResearchProject* running = nullptr;
  ResearchProject* queue[kResearchQueueSize] = {};
  u8 queueCount = 0;
  u8 known[kTechRecords] = {};
};

// False on a short or malformed record (a project marker other than 0 or 1,
// a queue key out of range or twice, a player index or queue count beyond
// its table); the reader is then failed.
bool ParsePlayer(ByteReader& r, SavedPlayer* out);

// Clears the mirror and gives it the record; the link stays.
void ApplyPlayer(SavedPlayer* saved, Player* player);
