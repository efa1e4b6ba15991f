// Writes the seed corpus of fuzz_company: a region table of three regions
// followed by a company with offices, projects, units of both kinds, cards in
// its hand and resources.
#include "market/market.h"
#include "seams/cards.h"
#include "seed_corpus.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/region.h"

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  TokenCards deck;
  RegisterCardServices(&deck);
  (void)AllocateRegions(3);
  ByteWriter w;
  SaveRegions(w);
  {
    Company c(0);
    ++c.officesBuilt;
    c.AddOffice("Home Office", &Regions[1]);
    ++c.officesBuilt;
    c.AddOffice("Zweigstelle", &Regions[2]);
    for (u32 id : {3u, 0x80000002u}) {
      auto* p = new ResearchProject();
      p->id = id;
      p->cost = 500;
      p->next = c.research;
      c.research = p;
    }
    c.research->next->flags = ResearchFlag::kDone;
    InstallInDesign(c.product, c.research->next);
    c.currentProject = c.research;
    Unit exec;
    exec.id = 1;
    exec.region = 3;
    exec.flags = UnitFlag::kSalesExec;
    Unit campaign;
    campaign.id = 2;
    campaign.region = 1;
    campaign.flags = UnitFlag::kCampaign | UnitFlag::kPositive;
    exec.nextInCompany = &campaign;
    c.units = &exec;
    c.hand[0] = deck.GetCard(5);
    c.hand[3] = deck.GetCard(83);
    c.resources[2] = 7;
    c.Save(w);
    c.units = nullptr;
  }
  RegisterCardServices(&TestCards());
  return SaveSeed(argv[1], "world.sav", w) ? 0 : 1;
}
