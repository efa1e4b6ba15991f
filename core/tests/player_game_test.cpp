// A headless game in which every side plays only through its mirror: the
// human's mirror and the computer players' mirrors send scripted requests
// each week (buildings, staff, research, prices, moves, campaigns, region
// research, new offices). After a quiet last week every mirror agrees with
// the Core's records: money, offices, units, products and research.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <tuple>

#include "game_fixture.h"
#include "game_technologies.h"
#include "player/player.h"
#include "requests/client_msg_ids.h"
#include "requests/requests.h"
#include "seams/computer_players.h"
#include "server/core_links.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "testing/seam_stand_ins.h"
#include "world/core_units.h"

namespace {

constexpr u32 kYears = 3;
// RunAIPlayers reads this gate, so clearing it silences the computer players. The human side falls
// silent because the test's main loop has ended by then.
bool scripting = true;
// All sides draw from this one generator, so one extra or missing draw shifts every later choice
// in the game.
RandomGenerator script(77);

// One turn for one side. Apart from the map, every decision rests on the mirror's own data, so a
// mirror that drifts from the Core would also play differently.
void Play(Player& p, u16 day) {
  const CoreMap* map = CoreWorldMap;
  u8 home = p.HomeOfficeRegion();
  if (!home || !map) return;
  const u32 reserve = 30000;
  for (u32 r = 1; r < kMirrorRegions; ++r) {
    const OfficeRecord* o = p.offices[r];
    if (!o) continue;
    // The draw comes last in the condition, so a side that is short of money or already building
    // uses up no random number here.
    if (o->underConstruction == BuildingKind::kNone && p.money > reserve && script.Below(3) == 0) {
      const u32 kinds[] = {BuildingKind::kProduction, BuildingKind::kLab, BuildingKind::kMarketing,
                           BuildingKind::kSalesOffice, BuildingKind::kIntelligence};
      p.SendBuild(static_cast<u16>(r), kinds[script.Below(5)]);
    }
    for (u32 k = 0; k < kStaffKinds; ++k) {
      u8 building = kStaffBuilding[k];
      u32 cap = BuildingTable.staffCapacity[BuildingEntry(building, o->level[building])];
      // The order asks for the whole gap, so 4 staff under a cap of 10 gives an order for 6. The
      // comparison also keeps the unsigned subtraction from wrapping.
      if (o->staff.count[k] < cap && script.Below(2) == 0)
        p.SendStaffOrder(ClientMsgId::kHireStaff, k, cap - o->staff.count[k], r);
    }
  }
  if (!p.running && script.Below(2) == 0) {
    // An id of 0 is taken to mean that nothing can be researched now.
    if (u32 id = FirstResearchable(p.known)) {
      ResearchProject project = PanelProject(p, id);
      p.QueueResearch(&project);
    }
  }
  for (Unit* u = p.ownUnits; u; u = u->nextInCompany) {
    // Both bits are masked, so only an executive with the travelling bit clear passes. One already
    // on its way shows both bits and is skipped.
    if ((u->flags & (UnitFlag::kTravelling | UnitFlag::kSalesExec)) != UnitFlag::kSalesExec)
      continue;
    if (script.Below(4) != 0) continue;
    auto next = map->Neighbours(static_cast<u8>(u->region));
    if (next.empty()) continue;
    p.SendMoveUnit(u->region, next[script.Below(static_cast<u32>(next.size()))], u->id, map, day);
    break;  // the list changes under a move
  }
  // The draw spans 0 to 199, so a price of 2500 becomes something from 2400 to 2599.
  if (script.Below(8) == 0) p.SendSetPrice(p.design.price + script.Below(200) - 100, 0);
  // The listed cost is divided by 100 before it is compared with money, and four times the result
  // must be exceeded.
  if (p.campaignTarget == 0 && p.money > CampaignCost[0] / 100 * 4 && script.Below(6) == 0)
    (void)p.SendStartCampaign(home, 0, UnitFlag::kPositive, script.Below(4), 0, day, 0);
  if (p.researchState == 0 && p.money > 20000 && script.Below(10) == 0)
    p.SendResearchRegion(static_cast<u8>(1 + script.Below(map->RegionCount())), 0, 0);
  if (p.money > p.NextOfficePrice() / 100 * 3 && script.Below(8) == 0) {
    // The first neighbour without an own office gets the request, and the break keeps it to one
    // new office a turn.
    for (u8 r : map->Neighbours(home)) {
      if (!p.offices[r]) {
        p.SendBuild(r, BuildingKind::kSalesOffice);
        break;
      }
    }
  }
}

// The computer players play through their mirrors, as their routines would.
class ScriptedComputers : public StandInComputerPlayers {
 public:
  void RunAIPlayers() override {
    if (!scripting) return;
    // Slots may be empty, and ServerActive is read again for each player so that no side plays
    // once the server has stopped.
    for (Player* p : ComputerPlayers)
      if (p && ServerActive) Play(*p, GameCalendar.dayCounter);
  }
};

// The human's side: its mirror follows every message; its units arrive as
// the travel icons would finish, by the date.
LinkAnswer HumanSide(u32, u8* message, u32 status, u32 size) {
  if (status || !message || size < 2) return LinkAnswer::kNothing;
  u16 id = static_cast<u16>(message[0] | message[1] << 8);
  plrPlayer.HandleCoreMessage(id, message + 2, size - 2, CoreWorldMap);
  // The day counter is the last of five 16-bit fields, low byte first, after the two-byte id.
  // Bytes 0x2C and 0x01 there mean day 300.
  if (id == CoreMsgId::kDate && size >= 12) {
    u16 day = static_cast<u16>(message[10] | message[11] << 8);
    for (Unit* u = plrPlayer.travelling; u;) {
      // The next link is read before the arrival, because arriving takes the unit off the
      // travelling list that this loop walks.
      Unit* next = u->nextInRegion;
      if (u->day <= day) plrPlayer.ArriveUnit(u);
      u = next;
    }
  }
  return LinkAnswer::kTaken;
}

using UnitKey = std::tuple<u32, u16, u16, bool>;  // id, owner, region, travelling

// Keying by id makes the comparison independent of list order, which need not be the same in the
// Core and in a mirror.
std::map<u32, UnitKey> CoreUnits() {
  std::map<u32, UnitKey> units;
  auto add = [&](const Unit* u) {
    units[u->id] = {u->id, u->owner, u->region, (u->flags & UnitFlag::kTravelling) != 0};
  };
  for (u32 r = 0; r < Regions.size(); ++r)
    for (const Unit* u = Regions[r].units; u; u = u->nextInRegion) add(u);
  for (const Unit* u = TravelList; u; u = u->nextInRegion) add(u);
  return units;
}

std::map<u32, UnitKey> MirrorUnits(const Player& p) {
  std::map<u32, UnitKey> units;
  auto add = [&](const Unit* u) {
    units[u->id] = {u->id, u->owner, u->region, (u->flags & UnitFlag::kTravelling) != 0};
  };
  for (const Unit* list : p.units)
    for (const Unit* u = list; u; u = u->nextInRegion) add(u);
  for (const Unit* u = p.travelling; u; u = u->nextInRegion) add(u);
  return units;
}

// A failed ASSERT leaves only this function, so the caller still goes on to check the other slots.
void ExpectMirrorAgrees(const Player& p, u32 slot) {
  SCOPED_TRACE("slot " + std::to_string(slot));
  const Company* c = Companies[slot];
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(p.money, static_cast<u32>(c->cash));
  u32 offices = 0;
  for (u32 r = 1; r <= RegionCount; ++r) {
    const Office* o = Regions[r].FindOffice(slot);
    const OfficeRecord* copy = p.offices[r];
    // The office must exist on both sides or on neither. This has to be an ASSERT, since the lines
    // below read through both pointers.
    ASSERT_EQ(o != nullptr, copy != nullptr) << "region " << r;
    if (!o) continue;
    ++offices;
    EXPECT_EQ(std::vector<u8>(o->level, o->level + 9),
              std::vector<u8>(copy->level, copy->level + 9));
    EXPECT_EQ(o->underConstruction, copy->underConstruction);
    EXPECT_EQ(o->weeksBuilt, copy->weeksBuilt);
    for (u32 k = 0; k < kStaffKinds; ++k) EXPECT_EQ(o->staff.count[k], copy->staff.count[k]);
    EXPECT_EQ(o->number, copy->number);
  }
  EXPECT_EQ(p.siteCount, offices);
  // The mirror's units are held against those of the whole Core, so it must know the units of all
  // companies and not just its own.
  EXPECT_EQ(MirrorUnits(p), CoreUnits());
  // The company's own slot is not skipped, so its entry in rivalDesigns must be current as well.
  for (u32 s = 0; s < kCompanySlots; ++s) {
    const Company* rival = Companies[s];
    if (!rival) continue;
    const ProductDesign& d = p.rivalDesigns[s];
    EXPECT_STREQ(d.name, rival->product.name) << "product of " << s;
    EXPECT_EQ(d.price, rival->product.price) << "product of " << s;
    EXPECT_EQ(d.installedId, rival->product.installedId) << "product of " << s;
    EXPECT_EQ(d.quality, rival->product.quality) << "product of " << s;
  }
  EXPECT_EQ(p.design.installedId, c->product.installedId);
  EXPECT_EQ(p.design.stock, c->product.stock);
  ASSERT_EQ(p.running != nullptr, c->currentProject != nullptr);
  if (p.running) {
    EXPECT_EQ(p.running->id, c->currentProject->id);
    EXPECT_EQ(p.running->progress, c->currentProject->progress);
  }
  EXPECT_EQ(std::vector<u8>(p.resources, p.resources + 5),
            std::vector<u8>(c->resources, c->resources + 5));
  EXPECT_EQ(p.campaignTarget, c->campaignTarget);
}

TEST(PlayerGame, EveryMirrorAgreesWithTheCoreAfterAWholeGame) {
  ScriptedComputers computers;
  RegisterComputerPlayerServices(&computers);
  scripting = true;
  // Seeding again here gives the same script when the test is repeated within one process.
  script.Seed(77);
  {
    const u8 islands[2] = {9, 7};
    CoreGame game(GraphMap::Islands(islands), 4242);
    ASSERT_TRUE(ReadGameTechnologies(*Market)) << "the data folder has not been built";
    // The callback and the mirror's slot and link are set before Start, so the mirror follows the
    // game from its first messages.
    CoreLinks[0]->callback = HumanSide;
    plrPlayer.Clear();
    plrPlayer.SetIndex(0);
    plrPlayer.link = game.clientLink();
    plrPlayer.SendStartCash(25000000);
    game.Start();
    ASSERT_EQ(CoreState, kCoreStateRunning);
    GameSpeed = kMaxGameSpeed;
    u32 computerMirrors = 0;
    for (Player* p : ComputerPlayers) computerMirrors += p ? 1 : 0;
    EXPECT_EQ(computerMirrors, 4u);
    u16 month = GameCalendar.month;
    while (ServerActive && GameCalendar.year < kYears) {
      game.Step(500);
      // A step can end the game, so the state is checked again before the human side sends
      // anything.
      if (!ServerActive) break;
      Play(plrPlayer, GameCalendar.dayCounter);
      // The host's chat code keeps its company building (a single-player
      // game): the cash it adds reaches the mirror as any other.
      if (GameCalendar.month != month) {
        month = GameCalendar.month;
        plrPlayer.SendChat("freecashnow", 1);
      }
    }
    ASSERT_TRUE(ServerActive) << "the game ended in year " << GameCalendar.year;
    // A last week without requests, so that cash and the figures settle.
    scripting = false;
    u16 week = GameCalendar.dayCounter;
    while (ServerActive && GameCalendar.dayCounter == week) game.Step(500);
    ASSERT_TRUE(ServerActive);

    u32 offices = 0;
    for (u32 slot = 0; slot < kCompanySlots; ++slot) {
      if (!Companies[slot]) continue;
      const Player* mirror = slot == 0 ? &plrPlayer : ComputerPlayers[slot];
      ASSERT_NE(mirror, nullptr) << slot;
      ExpectMirrorAgrees(*mirror, slot);
      offices += mirror->siteCount;
    }
    // The script did play: more offices than the home offices, units on
    // their way or moved, technologies finished.
    EXPECT_GT(offices, 5u);
    u32 known = 0;
    for (u8 k : plrPlayer.known) known += k;
    EXPECT_GT(known, 1u);
    // The mirror is a global that outlives the game, so it must let go of the game's link before
    // the block ends.
    plrPlayer.link = nullptr;
  }
  plrPlayer.Clear();
  RegisterComputerPlayerServices(&TestComputerPlayers());
}

}  // namespace

namespace {

u32 closingNotices[kCompanySlots];

// Counts a status of 1 as a closing notice, then passes everything on to CoreLinkReceive so that
// the Core still handles its own link.
LinkAnswer CountClosing(u32 slot, u8* message, u32 status, u32 size) {
  if (status == 1 && slot < kCompanySlots) ++closingNotices[slot];
  return CoreLinkReceive(slot, message, status, size);
}

TEST(PlayerGame, ShuttingDownClosesEachComputerLinkWithOneNotice) {
  {
    CoreGame game(GraphMap::Chain(12), 99);
    game.Start();
    ASSERT_EQ(CoreState, kCoreStateRunning);
    // Clearing after Start leaves only what the shutdown itself sends to be counted.
    std::fill(std::begin(closingNotices), std::end(closingNotices), 0u);
    for (NetLink* link : ComputerLinks)
      if (link) link->callback = CountClosing;
    ShutdownServer(0);
    // Slots 1 to 4 are the computer players. They are checked before UninitializeCore, while the
    // state left by the shutdown can still be read.
    for (u32 slot = 1; slot <= 4; ++slot) {
      EXPECT_EQ(closingNotices[slot], 1u) << slot;
      EXPECT_EQ(FailedLinks[slot], 1u) << slot;
      EXPECT_EQ(ComputerPlayers[slot], nullptr) << slot;
    }
    UninitializeCore();
  }
}

}  // namespace
