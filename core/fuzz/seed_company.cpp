// Writes the seed corpus of fuzz_company: a region table of three regions
// followed by a company with offices, projects and a unit.
#include "seed_corpus.h"
#include "world/company.h"
#include "world/region.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  AllocateRegions(3);
  ByteWriter w;
  SaveRegions(w);
  {
    Company c(0);
    ++c.officesBuilt;
    c.AddOffice("Home Office", &Regions[1]);
    ++c.officesBuilt;
    c.AddOffice("Zweigstelle", &Regions[2]);
    auto* p = new ResearchProject();
    p->id = 3;
    c.research = p;
    c.currentProject = p;
    Unit u;
    u.id = 1;
    u.region = 3;
    u.flags = 0x10;
    c.units = &u;
    c.Save(w);
    c.units = nullptr;
  }
  return SaveSeed(argv[1], "world.sav", w) ? 0 : 1;
}
