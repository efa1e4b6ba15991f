// PNG pictures of frames, so that people and tests can look at what was drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes 16-bit pixels (channel layout given by the masks) as an RGB PNG.
// False when the file cannot be written.
bool SavePng16(const std::string& path, const std::uint16_t* pixels, int width, int height,
               int pitchBytes, std::uint32_t redMask, std::uint32_t greenMask,
               std::uint32_t blueMask);
// Writes width x height R, G, B bytes (or R, G, B, A with alpha) as a PNG.
bool SavePngRgb(const std::string& path, const std::uint8_t* pixels, int width, int height,
                bool alpha);
// Reads any PNG as R, G, B, A bytes; false when it cannot be read.
bool LoadPngRgba(const std::string& path, std::vector<std::uint8_t>* rgba, int* width, int* height);

}  // namespace platform
