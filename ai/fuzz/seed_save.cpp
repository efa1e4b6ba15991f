// Writes the seed corpus of fuzz_save: games saved while they run, with the
// game's own cards and computer players, the host and four computer
// companies, their hands and card effects, their offices, staff and sales
// executives, research, campaigns of both signs and the market with its
// product type; one save early, one while campaigns prepare and run, one
// late, one with timed card effects running and one with an effect no card
// stores.
#include <cstdio>
#include <string>
#include <vector>

#include "../../core/tests/game_fixture.h"
#include "campaign_unit.h"
#include "deck/effects.h"
#include "deck/services.h"
#include "driver.h"
#include "requests/client_msg_ids.h"
#include "save/core_save.h"
#include "save_world.h"
#include "seams/cards.h"
#include "seed_corpus.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"
#include "world/core_units.h"
#include "world/unit.h"

namespace {

// A request from the host's client: u16 id, then the fields.
void Request(CoreGame& game, u16 id, const ByteWriter& fields) {
  std::span<const u8> bytes = fields.bytes();
  MsgBuffers& pool = ClientSendBuffers;
  u32 index = pool.RequestIndex();
  u8 head[2] = {static_cast<u8>(id), static_cast<u8>(id >> 8)};
  pool.AddElement(index, head, 2);
  if (!bytes.empty()) pool.AddElement(index, bytes.data(), static_cast<u32>(bytes.size()));
  (void)game.clientLink()->SendBuffer(index);
  pool.ReleaseIndex(index);
}

void Campaign(CoreGame& game, u16 region, u32 medium, bool negative, u32 focusOrTarget) {
  Unit u;
  u.flags = UnitFlag::kCampaign;
  SetCampaignFlags(&u, medium, negative, focusOrTarget);
  u.region = region;
  ByteWriter w;
  u.Write(w);
  Request(game, ClientMsgId::kStartCampaign, w);
}

void RunWeeks(CoreGame& game, u32 weeks) {
  const u32 end = GameCalendar.dayCounter + 7 * weeks;
  while (ServerActive && GameCalendar.dayCounter < end) game.Step(500);
}

bool SaveNow(const char* folder, const char* name) {
  ByteWriter w;
  if (!ServerActive || CoreSaveGame(w) != 0) return false;
  return SaveSeed(folder, name, w);
}

}  // namespace

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  InstallCardServices();
  InstallComputerPlayers();
  CoreGame game(SaveFuzzWorld(), 17);
  // Two technologies of our own, the second built on the first.
  CopyName(TechnologyTable[2].name, kNameSize, "Doppelwand");
  TechnologyTable[2].ratingChange[2] = 40;
  TechnologyTable[2].researchCost = 600;
  CopyName(TechnologyTable[3].name, kNameSize, "Schnellkocher");
  TechnologyTable[3].prerequisite1 = 2;
  TechnologyTable[3].ratingChange[3] = 25;
  TechnologyTable[3].researchCost = 900;
  game.Send(ClientMsgId::kSetStartCash, {0, 0, 0x40, 0x78, 0x7D, 0x01});  // 25,000,000
  game.Start();
  if (CoreState != kCoreStateRunning || !Companies[0] || !Companies[0]->offices) return 1;
  game.Send(ClientMsgId::kSetSpeed, {2, 6});
  const u8 home = static_cast<u8>(Companies[0]->offices->region);

  auto hire = [&](u16 kind, u16 count) {
    ByteWriter w;
    w.U16(0);
    w.U8(home);
    w.U16(kind);
    w.U16(count);
    Request(game, ClientMsgId::kHireStaff, w);
  };
  auto build = [&](u32 kind) {
    ByteWriter w;
    w.U16(0);
    w.U16(home);
    w.U32(kind);
    Request(game, ClientMsgId::kBuild, w);
  };
  hire(0, 50);  // workers
  build(4);     // a marketing office, for the campaigns' points
  ResearchProject project;
  project.id = 2;
  project.cost = 600;
  ByteWriter research;
  research.U16(0);
  project.Serialize(research);
  Request(game, ClientMsgId::kStartResearch, research);
  Campaign(game, home, 0, false, 1);  // print, component 1: prepares
  RunWeeks(game, 4);
  bool ok = SaveNow(argv[1], "early.sav");

  RunWeeks(game, 22);  // the marketing office stands
  hire(1, 100);
  build(2);  // a laboratory
  ByteWriter price;
  price.U16(0);
  price.U16(0);
  price.U32(1500);
  Request(game, ClientMsgId::kSetPrice, price);
  RunWeeks(game, 12);
  // The computer companies run campaigns of their own: one for their
  // product, one against the host.
  for (u16 slot : {1, 2}) {
    const Company* c = Companies[slot];
    if (!c || !c->offices) continue;
    Unit u;
    SetUnitMedium(&u, slot);
    SetUnitSign(&u, slot == 1 ? UnitFlag::kPositive : UnitFlag::kNegative);
    if (slot == 1)
      SetUnitFocus(&u, 3);
    else
      SetUnitTargetCompany(&u, 0);
    RegionAddUnit(&Regions[c->offices->region], NextUnitId++, UnitFlag::kCampaign, slot, u.flags);
  }
  RunWeeks(game, 8);
  ok = SaveNow(argv[1], "campaigns.sav") && ok;

  RunWeeks(game, 40);
  ok = SaveNow(argv[1], "late.sav") && ok;

  // Timed card effects of the desire kinds and others, as companies play
  // them; then one no card stores (Anti-Trust's factor far above 100), which
  // the loader refuses.
  const u8 homeOf1 =
      Companies[1] && Companies[1]->offices ? static_cast<u8>(Companies[1]->offices->region) : home;
  const u32 plays[][4] = {{51, 0, home, 0}, {21, 1, homeOf1, 0}, {22, 0, 1, 0},   {23, 2, 0, 0},
                          {24, 0, 0, 0},    {25, 1, 0, 0},       {26, 0, home, 0}};
  for (const auto& p : plays)
    if (Card* card = Cards().GetCard(p[0])) Cards().Play(card, p[1], p[1], p[2], p[3]);
  RunWeeks(game, 2);
  ok = SaveNow(argv[1], "effects.sav") && ok;
  CardEffects.Add(23, 1, 2, 0x5A5A0064, 26);
  ok = SaveNow(argv[1], "bad_effect.sav") && ok;
  CardEffects.Clear();

  u32 units = 0, campaigns = 0, companies = 0;
  for (const Company* c : Companies) {
    if (!c) continue;
    ++companies;
    for (const Unit* u = c->units; u; u = u->nextInCompany) {
      ++units;
      if (u->flags & UnitFlag::kCampaign) ++campaigns;
    }
  }
  std::fprintf(stderr, "seed_save: %u companies, %u units (%u campaigns) in year %u\n", companies,
               units, campaigns, GameCalendar.year);
  return ok ? 0 : 1;
}
