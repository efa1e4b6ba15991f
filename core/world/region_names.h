// The region names of a world's names file, as a new world takes them and
// as a saved game is checked against them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/types.h"

// The names a new world of `count` regions gets from a names text, regions
// 0..count: "Water" first, then one line a region (LF ends a line, a CR
// before it is dropped, a line keeps 99 characters and a name 31), an empty
// or missing line repeats the name before it, "Region N" when there is none.
std::vector<std::string> WorldRegionNames(std::span<const u8> text, u32 count);
// The text of the world's names file, "<world>.reg", else "regions.reg";
// false when neither can be read.
[[nodiscard]] bool ReadWorldNamesText(const std::string& worldName, std::vector<u8>* text);
