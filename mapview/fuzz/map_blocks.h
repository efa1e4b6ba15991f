// The map fuzzer's input: the map's five data blocks as records of u8 block
// (an index into kMapFuzzBlocks), u16 size and that many bytes. A later
// record of a block replaces an earlier one; an index past the list and a
// record cut short end the input.
#pragma once

#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/bytes.h"

inline constexpr const char* kMapFuzzBlocks[] = {"RegExists", "GridPack", "AdjacencyPack",
                                                 "Adjacency", "NumOfRegions"};

inline std::map<std::string, std::vector<u8>> ReadMapFuzzBlocks(std::span<const u8> input) {
  std::map<std::string, std::vector<u8>> blocks;
  ByteReader r(input.data(), input.size());
  for (;;) {
    u8 which = r.U8();
    u16 size = r.U16();
    std::span<const u8> data = r.View(size);
    if (!r.ok() || which >= std::size(kMapFuzzBlocks)) break;
    blocks[kMapFuzzBlocks[which]].assign(data.begin(), data.end());
  }
  return blocks;
}

inline void WriteMapFuzzBlock(ByteWriter& w, u8 which, const std::vector<u8>& data) {
  w.U8(which);
  w.U16(static_cast<u16>(data.size()));
  w.Bytes(data.data(), data.size());
}
