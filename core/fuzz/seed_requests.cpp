// Writes the seed corpus of fuzz_requests: the requests a player's mirror
// sends, captured from its link, in a running game and in the setup phase,
// the host's own setup, card plays and discards of the dealt hand, a unit's
// change, the last human leaving, and the same from a peer whose link the
// Core polls: joining, falling silent, refused late, and failing.
#include <vector>

#include "base/bytes.h"

#include "link_capture.h"
#include "net/net_link.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "seed_corpus.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_map.h"
#include "testing/seam_stand_ins.h"

int main(int argc, char** argv) {
  InstallCoreStandIns();
  if (argc < 2) return 1;
  InitCoreTables();
  InitCampaignDescriptions();
  MsgBuffers pool;
  NetLink link(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
  link.AssociateMsgBuffers(&pool, &pool);
  link.callback = CaptureMessage;
  GraphMap map = GraphMap::Chain(6);
  PlayerSlot table[kCompanySlots];
  CopyName(table[2].companyName, kNameSize, "Kesselbau");
  table[2].specialisation = 1;
  table[6].flags = 0x40;
  bool ok = true;
  {
    Player p;
    p.link = &link;
    p.SetIndex(2);
    p.money = 100000000;
    CapturedInput = {0};
    p.SendSlot(table);
    p.SendColour(6);
    p.SendStartCash(2000000);
    p.SendDifficulty(2);
    p.SendSlotType(6, table);
    p.SendVersionReport();
    p.SendStartGameReady();
    ok = ok && SaveSeed(argv[1], "setup.bin", CapturedInput);
    CapturedInput[0] = 2;  // the same from a network peer
    ok = ok && SaveSeed(argv[1], "setup_peer.bin", CapturedInput);
  }
  {
    Player p;
    p.link = &link;
    p.SetIndex(2);
    p.money = 100000000;
    Unit u;
    u.id = 2;
    u.owner = 2;
    u.region = 3;
    u.flags = UnitFlag::kSalesExec;
    Unit* copy = new Unit(u);
    p.units[3] = copy;
    copy->nextInCompany = nullptr;
    p.ownUnits = copy;
    CapturedInput = {1};
    p.SendSetPrice(2500, 0);
    p.SendBuild(3, 0);
    p.SendBuild(5, 3);
    p.SendStaffOrder(ClientMsgId::kHireStaff, 0, 10, 3);
    p.SendStaffOrder(ClientMsgId::kSetStaff, 1, 3, 3);
    ResearchProject technology;
    technology.id = 1;
    p.QueueResearch(&technology);
    technology.id = 3;
    p.QueueResearch(&technology);
    ProductDesign design;
    design.installedId = 3;
    design.price = 3000;
    p.SendProductDesign(&design, 0);
    p.SendResearchRegion(6, 0, 0);
    p.SendMoveUnit(3, 4, 2, &map, 10);
    (void)p.SendStartCampaign(3, 1, UnitFlag::kNegative, 2, 3, 0, 0);
    p.SendChat("hallo", 255);
    p.SendCardAction(2, 1, 2, 0, 5);
    p.SendRemoveUnit(4, 2);
    ok = ok && SaveSeed(argv[1], "running.bin", CapturedInput);
    CapturedInput[0] = 3;
    ok = ok && SaveSeed(argv[1], "running_peer.bin", CapturedInput);
  }
  {
    // The host lists SOLVARD and KLEIN, Teekessel and Bicycles; this report
    // holds one of each and a name the host does not have. Then the last
    // slot gets ready while everyone else is.
    ByteWriter report;
    report.U16(ClientMsgId::kAvailableFiles);
    report.U16(2);
    report.U32(2);
    report.FixedString("KLEIN", 10);
    report.FixedString("ANDERSWO", 10);
    report.U32(2);
    report.FixedString("Bicycles", 20);
    report.FixedString("Teekessel", 20);
    CapturedInput = {4};
    CapturedInput.push_back(static_cast<u8>(report.size()));
    CapturedInput.push_back(static_cast<u8>(report.size() >> 8));
    CapturedInput.insert(CapturedInput.end(), report.data(), report.data() + report.size());
    Player p;
    p.link = &link;
    p.SetIndex(2);
    p.SendStartGameReady();
    ok = ok && SaveSeed(argv[1], "files_all_ready.bin", CapturedInput);
  }
  {
    // The local player of a single-player game types every code.
    Player p;
    p.link = &link;
    p.SetIndex(0);
    CapturedInput = {1 | 8};
    for (const char* code : {"lowfeeloanforplayer", "freecashnow", "giveusbigfunds", "handytrick",
                             "cardplease", "dazzleyou", "openallmaps", "bozmu", "keincode"})
      p.SendChat(code, 255);
    ok = ok && SaveSeed(argv[1], "cheat_codes.bin", CapturedInput);
  }
  {
    // The host sets up its own game: start cash, difficulty, slots.
    Player p;
    p.link = &link;
    p.SetIndex(0);
    CapturedInput = {8};
    p.SendStartCash(4000000);
    p.SendDifficulty(3);
    p.SendSlotType(5, table);
    p.SendSlot(table);
    p.SendColour(4);
    p.SendStartGameReady();
    ok = ok && SaveSeed(argv[1], "setup_host.bin", CapturedInput);
  }
  // A request as the client writes it: the id, the sender, the fields.
  auto request = [](u16 id, const ByteWriter& fields) {
    ByteWriter w;
    w.U16(static_cast<u16>(2 + 2 + fields.size()));
    w.U16(id);
    w.U16(2);
    w.Bytes(fields.data(), fields.size());
    return std::vector<u8>(w.data(), w.data() + w.size());
  };
  auto append = [](std::vector<u8>* to, const std::vector<u8>& more) {
    to->insert(to->end(), more.begin(), more.end());
  };
  {
    // The dealt hand played (one play allowed, one not) and discarded, and
    // the own sales executive selected and changed.
    Player p;
    p.link = &link;
    p.SetIndex(2);
    CapturedInput = {1};
    p.SendCardAction(kCardActionPlay, 1, 0, 1, 0);
    p.SendCardAction(kCardActionPlay, 1, 2, 0, 0);
    p.SendCardAction(kCardActionDiscard, 0, 0, 2, 0);
    p.SendCardAction(kCardActionPlay, 1, 0, 2, 0);
    Unit u;
    u.id = 2;
    u.owner = 2;
    u.region = 3;
    u.flags = UnitFlag::kSalesExec | UnitFlag::kSelected;
    u.day = 9;
    ByteWriter unit;
    u.Write(unit);
    append(&CapturedInput, request(ClientMsgId::kChangeUnit, unit));
    ok = ok && SaveSeed(argv[1], "hand_and_unit.bin", CapturedInput);
    // The last human quits: the game ends.
    CapturedInput = {1 | 32};
    append(&CapturedInput, request(ClientMsgId::kQuit, ByteWriter()));
    ok = ok && SaveSeed(argv[1], "last_human_quits.bin", CapturedInput);
  }
  // Events of a polled peer's link.
  auto event = [](std::vector<u8>* to, u16 e) {
    to->push_back(static_cast<u8>(e));
    to->push_back(static_cast<u8>(e >> 8));
  };
  {
    // A peer connects in the setup phase, reports, sets up and gets ready;
    // a second one connects; then the first falls silent past the timeout.
    Player p;
    p.link = &link;
    p.SetIndex(2);
    CapturedInput = {16};
    event(&CapturedInput, 0xFFFF);
    p.SendVersionReport();
    p.SendSlot(table);
    p.SendColour(3);
    p.SendStartGameReady();
    event(&CapturedInput, 0xFFFF);
    event(&CapturedInput, 0xFFFC);
    ok = ok && SaveSeed(argv[1], "polled_setup.bin", CapturedInput);
    CapturedInput = {16};
    event(&CapturedInput, 0xFFFF);
    event(&CapturedInput, 0xFFFE);
    ok = ok && SaveSeed(argv[1], "polled_silent.bin", CapturedInput);
  }
  {
    // A running game: the peer's requests, a late joiner refused, and the
    // peer's link failing; and the same peer as the last human.
    Player p;
    p.link = &link;
    p.SetIndex(2);
    p.money = 100000000;
    CapturedInput = {1 | 16};
    p.SendSetPrice(2600, 0);
    p.SendBuild(3, 1);
    p.SendCardAction(kCardActionPlay, 1, 0, 1, 0);
    p.SendChat("hallo", 255);
    event(&CapturedInput, 0xFFFF);
    event(&CapturedInput, 0xFFFC);
    event(&CapturedInput, 0xFFFD);
    ok = ok && SaveSeed(argv[1], "polled_running.bin", CapturedInput);
    CapturedInput = {1 | 16 | 32};
    event(&CapturedInput, 0xFFFF);
    event(&CapturedInput, 0xFFFD);
    ok = ok && SaveSeed(argv[1], "polled_last_human.bin", CapturedInput);
  }
  return ok ? 0 : 1;
}
