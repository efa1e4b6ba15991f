// Writes the seed corpus of fuzz_dispatch: a setup phase, a game's start and
// its end, as the Core frames them, a running game whose link fails, and a
// game's start in the Core's order (the offices before the running state)
// and then the tables of a running game, as the Core's own senders write
// them for slot 0 of a small world.
#include <initializer_list>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "link_capture.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "seed_corpus.h"
#include "server/server.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "small_core_world.h"
#include "testing/seam_stand_ins.h"
#include "world/office.h"
#include "world/player_slot.h"

namespace {

void Add(ByteWriter& out, u16 id, const ByteWriter& fields) {
  out.U16(static_cast<u16>(2 + fields.size()));
  out.U16(id);
  out.Bytes(fields.data(), fields.size());
}

ByteWriter U16s(std::initializer_list<u16> values) {
  ByteWriter w;
  for (u16 v : values) w.U16(v);
  return w;
}

ByteWriter ResultsBlockFields(u16 head, bool bankrupt) {
  ByteWriter w;
  w.U16(head);
  for (u32 s = 0; s < kCompanySlots; ++s) {
    PlayerResults r;
    r.cash = 12345 * static_cast<i32>(s);
    r.yearlyScore = 10 * s;
    r.offices = static_cast<u8>(s);
    r.companyName[0] = static_cast<char>('A' + s);
    r.Write(w);
  }
  if (bankrupt) w.U8(1);
  return w;
}

// The game's start and then every table message a running Core sends.
std::vector<u8> RunningTables() {
  InitCoreTables();
  InitCampaignDescriptions();
  MarketDescription market;
  GraphMap map = GraphMap::Chain(6);
  BuildSmallCoreWorld(market, map, [](u32 slot) {
    NetLink* link = new NetLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
    link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
    link->callback =
        slot == 0 ? CaptureMessage : [](u32, u8*, u32, u32) { return LinkAnswer::kTaken; };
    link->context = slot;
    return link;
  });
  ServerActive = 1;
  CoreState = kCoreStateRunning;
  // The start sequence in the Core's order: the game begins, the market,
  // the new game's cash, research and regions, the offices, and only then
  // the running state, on which the client builds its windows and goes to
  // the player's office.
  SendPlayerIndex(0);
  SendSlots();
  SendWorldName();
  SendMarketName();
  SendGameBegins();
  SendLibraryName("qor2.kvl");
  SendMarketData();
  SendCash(0, 750000);
  SendResearchList(0);
  SendResearchProgress(0);
  SendRegions(0);
  SendProduct(0);
  SendOfficeInfo(0);
  SendCoreState(1);
  SendDate(0);
  SendScores();
  for (u32 r = 1; r <= RegionCount; ++r) Regions[r].flags |= 0xFF1u;
  SendRegionChanges();
  SendProductFigures(0);
  SendRegionSales(0);
  SendResearchProgress(0);
  SendResearchList(0);
  SendProduct(0);
  SendCampaignProgress(0);
  SendMarketingSpend(0);
  SendRegionRevealed(0, 5);
  SendRegionResearch(0, 6, 25000, 4);
  if (Companies[0]->offices) {
    SendConstruction(0, Companies[0]->offices);
    SendOffice(0, Companies[0]->offices);
  }
  SendStartCash(0);
  SendSlot(1);
  Unit unit;
  unit.id = 40;
  unit.owner = 0;
  unit.region = 2;
  unit.flags = UnitFlag::kSalesExec;
  SendUnitCreated(2, unit);
  SendUnitMoved(2, 3, 20, 40);
  unit.region = 3;
  SendUnitChanged(unit);
  SendUnitRemoved(3, 40);
  SendNewUnit(0);
  SendProductStandard(2, 1);
  CoreUserMessage("Firma baut ein Buero.", 0xFF, 1, 2, 0, 1);
  CoreUserMessage("Eine Nachricht mit Fenster.", 0xFF, 3, 0, 1, 0);
  SendCardDealt(0, 0, 0, 12);
  SendCardDealt(0, 0, 1, 40);
  SendResources(0);
  SendSpeed();
  SendPauseState();
  SendNewYear();
  SendPlayerRemoved(2, 1);
  return CapturedInput;
}

}  // namespace

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  ByteWriter setup;
  Add(setup, CoreMsgId::kYourIndex, U16s({0}));
  ByteWriter slots;
  for (u32 s = 0; s < kCompanySlots; ++s) {
    PlayerSlot p;
    p.colour = static_cast<u8>(s);
    p.flags = s < 3 ? PlayerSlotFlag::kActive : 0;
    p.Write(slots);
  }
  Add(setup, CoreMsgId::kSlots, slots);
  Add(setup, CoreMsgId::kDifficulty, U16s({2}));
  ByteWriter world;
  world.FixedString("SOLVARD", 12);
  Add(setup, CoreMsgId::kWorldName, world);
  ByteWriter market;
  market.FixedString("COMPUTERHANDEL", 16);
  Add(setup, CoreMsgId::kMarketName, market);

  ByteWriter game;
  Add(game, CoreMsgId::kGameBegins, ByteWriter());
  Add(game, CoreMsgId::kState, U16s({1}));
  Add(game, CoreMsgId::kDate, U16s({3, 2, 4, 0, 7}));
  ByteWriter cash;
  cash.U32(50000);
  Add(game, CoreMsgId::kCash, cash);
  ByteWriter scores;
  for (u32 s = 0; s < kCompanySlots; ++s) scores.U32(s * 990);
  Add(game, CoreMsgId::kScores, scores);
  Add(game, CoreMsgId::kSpeed, U16s({6}));
  ByteWriter pause;
  pause.U32(1);
  Add(game, CoreMsgId::kPause, pause);
  Add(game, CoreMsgId::kNewYear, ByteWriter());

  ByteWriter won = game, bankrupt = game;
  Add(won, CoreMsgId::kVictory, ResultsBlockFields(0, false));
  Add(bankrupt, CoreMsgId::kPlayerRemoved, ResultsBlockFields(0, true));
  Add(bankrupt, CoreMsgId::kServerQuit, ByteWriter());

  // A running game whose link fails.
  ByteWriter lost = game;
  lost.U16(0xFFFF);

  return SaveSeed(argv[1], "setup", setup) && SaveSeed(argv[1], "victory", won) &&
                 SaveSeed(argv[1], "link_lost", lost) && SaveSeed(argv[1], "bankrupt", bankrupt) &&
                 SaveSeed(argv[1], "tables", RunningTables())
             ? 0
             : 1;
}
