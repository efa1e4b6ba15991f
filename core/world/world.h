// The world's fixed sizes and the small globals shared by every record.
//
// Records are plain structs with public fields named after the world's own
// terms. Their saved and wire forms are written and read field by field with
// ByteWriter / ByteReader; each record states its serialized size as a
// constant that is checked at compile time. Pointer words in saved forms are
// written as 0 and ignored on reading (the loaders relink the lists).
#pragma once

#include <cstddef>

#include "base/types.h"

constexpr u32 kMaxRegions = 99;       // regions 1..RegionCount, 0 is the water
constexpr u32 kCompanySlots = 8;      // companies and player slots 0..7
constexpr u32 kNoCompany = 8;         // no leader, no winner, a world event
constexpr u32 kHandSlots = 7;         // cards a company can hold
constexpr u32 kResourceTypes = 5;     // labor, underworld, political, research, media
constexpr u32 kDemandComponents = 5;  // 0..3 wishes, 4 quality
constexpr u32 kAttributes = 8;        // product attributes 0..7
constexpr u32 kTechRecords = 100;     // technology ids 0..99
constexpr u32 kNameSize = 32;         // every record name: 31 characters and NUL
constexpr u32 kEmptyHandSlot = 100;   // card id written for an empty hand slot

// Size of a pointer word in the saved forms.
constexpr std::size_t kPointerWord = 4;

// Copies text into a fixed char field, cut to field - 1 characters.
void CopyName(char* field, std::size_t fieldSize, const char* text);
