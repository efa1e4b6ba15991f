// Writes the seed corpus of fuzz_mirror: the Core's messages to one player,
// captured from the Core's own senders in a small world.
#include <vector>

#include "link_capture.h"
#include "messages/core_messages.h"
#include "seed_corpus.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "testing/seam_stand_ins.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"

// Gives company 2 an office and a research project, hangs a capturing link in its slot and calls
// the senders in turn; what is in CapturedInput at the end becomes one seed. Exits 1 without an
// argument or when saving fails.
int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  InitCoreTables();
  (void)AllocateRegions(5);
  PlayerSlots[2].flags = PlayerSlotFlag::kActive;
  Company* c = new Company(2);
  Companies[2] = c;
  c->cash = 123456;
  Office* office = c->AddOffice("Buero", &Regions[3]);
  office->underConstruction = 4;
  auto* p = new ResearchProject;
  p->id = 3;
  p->cost = 100;
  p->flags = 0x3;
  c->research = p;
  c->currentProject = p;
  NetLink link(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
  link.AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
  link.callback = CaptureMessage;
  // The global table only borrows this link from main's stack, so the entry is cleared again
  // before main returns.
  CoreLinks[2] = &link;
  Unit u;
  u.id = 7;
  u.owner = 2;
  u.region = 3;
  u.flags = 0x10;
  SendPlayerIndex(2);
  SendCash(2, 99999);
  SendOfficeInfo(2);
  SendOffice(2, office);
  SendResearchList(2);
  // The research list went out with flags 0x3; from here they are 0x3 | 0x11 = 0x13 and progress
  // equals the cost of 100, so the progress message carries another state.
  p->flags |= 0x11;
  p->progress = 100;
  SendResearchProgress(2);
  SendConstruction(2, office);
  SendProduct(2);
  SendProductFigures(2);
  SendUnitCreated(3, u);
  SendUnitMoved(3, 4, 20, 7);
  SendDate(2);
  SendUnitChanged(u);
  SendUnitRemoved(4, 7);
  SendCardDealt(1, 2, 3, 5);
  SendResources(2);
  SendCampaignProgress(2);
  SendMarketingSpend(2);
  SendRegionResearch(2, 4, 1000, 3);
  SendRegionRevealed(2, 4);
  SendPlayerRemoved(2, 0);
  CoreLinks[2] = nullptr;
  Companies[2] = nullptr;
  c->product.installed = nullptr;
  delete c;
  // Regions go after the company, whose office was made with a pointer to Regions[3].
  FreeRegions();
  return SaveSeed(argv[1], "messages.bin", CapturedInput) ? 0 : 1;
}
