/*
 * Turns a names file into one name per region. ReadWorldNamesText picks the file; WorldRegionNames
 * cuts its text into lines and fills the gaps, so it returns count + 1 names however short the
 * text is.
 */
#include "world/region_names.h"

#include "platform/file.h"
#include "world/world.h"

namespace {

constexpr std::size_t kNameLineLimit = 99;

bool LoadNamesFile(const std::string& name, std::vector<u8>* out) {
  platform::File file;
  if (!file.Open(name, platform::FileMode::kRead)) return false;
  const std::int64_t length = file.Length();
  if (length < 0 || length > (1 << 20)) return false;
  out->resize(static_cast<std::size_t>(length));
  return length == 0 || file.Read(out->data(), out->size()) == out->size();
}

std::vector<std::string> NameLines(std::span<const u8> text) {
  std::vector<std::string> lines;
  std::string line;
  // Marks a last line without LF: "A\nB" gives two lines, while "A\n" gives one and no empty line
  // after it.
  bool open = false;
  for (u8 ch : text) {
    if (ch == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line.substr(0, kNameSize - 1));
      line.clear();
      open = false;
      continue;
    }
    if (ch == 0) break;
    if (line.size() < kNameLineLimit) line.push_back(static_cast<char>(ch));
    open = true;
  }
  if (open) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line.substr(0, kNameSize - 1));
  }
  return lines;
}

}  // namespace

std::vector<std::string> WorldRegionNames(std::span<const u8> text, u32 count) {
  const std::vector<std::string> lines = NameLines(text);
  std::vector<std::string> names{"Water"};
  std::string previous;
  for (u32 i = 1; i <= count; ++i) {
    std::string name = i - 1 < lines.size() ? lines[i - 1] : std::string();
    // The lines "East", "", "West" for four regions give East, East, West, West: a filled-in name
    // is itself repeated by the next gap.
    if (name.empty()) name = previous.empty() ? "Region " + std::to_string(i) : previous;
    previous = name;
    names.push_back(name);
  }
  return names;
}

bool ReadWorldNamesText(const std::string& worldName, std::vector<u8>* text) {
  // The second attempt resizes the buffer again, so nothing from a failed first read remains when
  // it succeeds.
  return LoadNamesFile(worldName + ".reg", text) || LoadNamesFile("regions.reg", text);
}
