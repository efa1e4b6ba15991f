// The technology table of one of the game's own markets, read from the built
// data, and a project built from it the way the research panel builds one.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "market/market.h"
#include "player/player.h"

// Fills TechnologyTable from the market's technology file; false when the
// data folder has not been built.
inline bool ReadGameTechnologies(MarketDescription& market, const std::string& name = "Bicycles") {
  std::ifstream in(std::filesystem::path(VENDARIA_DATA_DIR) / (name + ".tech"), std::ios::binary);
  if (!in) return false;
  std::vector<u8> text(std::istreambuf_iterator<char>(in), {});
  return market.ReadTechnologyText(text) == 0;
}

// A technology the company may research once it has researched `known`.
inline bool Researchable(u32 id, const u8 (&known)[kTechRecords]) {
  if (id == 0 || id >= kTechRecords) return false;
  const TechRecord& t = TechnologyTable[id];
  return t.researchCost != 0 && !known[id] && known[t.prerequisite1] && known[t.prerequisite2];
}

// The first researchable technology from `from` on, 0 when none is.
inline u32 FirstResearchable(const u8 (&known)[kTechRecords], u32 from = 1) {
  for (u32 id = from; id < kTechRecords; ++id)
    if (Researchable(id, known)) return id;
  return 0;
}

// The panel's project: the running project (else the product's technology)
// plus the technology's changes, each value at least 1, and its cost.
inline ResearchProject PanelProject(const Player& p, u32 id) {
  ResearchProject project;
  const ResearchProject* base = p.running ? p.running : p.design.installed;
  if (base) project.CopyFrom(base);
  const TechRecord& t = TechnologyTable[id];
  CopyName(project.name, sizeof project.name, t.name);
  for (u32 a = 1; a < Market->attributeCount && a < kAttributes; ++a) {
    i64 v = i64{project.value[a]} + (a <= 6 ? static_cast<i32>(t.ratingChange[a - 1]) : 0);
    project.value[a] = static_cast<u32>(v < 1 ? 1 : v);
  }
  project.cost = t.researchCost;
  project.id = id;
  return project;
}
