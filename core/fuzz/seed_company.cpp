// Writes the seed corpus of fuzz_company: a region table of three regions
// followed by a company with offices, projects and a unit.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "world/company.h"
#include "world/region.h"

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string dir = argv[1];
  std::string mk = "mkdir -p '" + dir + "'";
  if (std::system(mk.c_str()) != 0) return 1;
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
  std::FILE* f = std::fopen((dir + "/world.sav").c_str(), "wb");
  if (!f) return 1;
  bool ok = std::fwrite(w.data(), 1, w.size(), f) == w.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
