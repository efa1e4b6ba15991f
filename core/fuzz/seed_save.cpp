// Writes the seed corpus of fuzz_save: the Core's part of a game on three
// regions with the host, one computer company and a research project.
#include "base/bytes.h"
#include "player/player.h"
#include "save/core_save.h"
#include "seed_corpus.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  AllocateRegions(3);
  PlayerSlots[0].flags = PlayerSlotFlag::kActive;
  PlayerSlots[1].flags = PlayerSlotFlag::kActive | PlayerSlotFlag::kComputer;
  auto* project = new ResearchProject;
  project->id = 0x80000001;
  plrPlayer.researchList = project;
  plrPlayer.running = project;
  Company* host = new Company(0);
  ++host->officesBuilt;
  host->AddOffice("Home Office", &Regions[1]);
  Companies[0] = host;
  ByteWriter w;
  CoreSaveGame(w);
  return SaveSeed(argv[1], "game.sav", w) ? 0 : 1;
}
