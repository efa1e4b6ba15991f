// The Core's handling of requests: who may send what, requests that are cut
// short or carry values outside their tables, and what the handlers change
// and answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "memory/debug_log.h"
#include "platform/time.h"
#include "test_bytes.h"

#include "requests_fixture.h"
#include "seams/cards.h"
#include "server/core_links.h"
#include "server/server.h"
#include "sim/core_calendar.h"
#include "sim/core_map.h"
#include "sim/core_step.h"
#include "testing/seam_stand_ins.h"
#include "world/core_units.h"

namespace {

using W = RequestWorld;

struct SenderRule {
  const char* rule;
  u32 state;
  u32 sender;  // refused from this slot ...
  u32 owner;   // ... and carried out from this one
  std::function<std::vector<u8>(u16 player)> message;
};

std::vector<SenderRule> SenderRules() {
  const u32 run = kCoreStateRunning;
  const u32 setupState = kCoreStateSetup;
  return {
      {"price as another player", run, 2, 3,
       [](u16) { return Msg(ClientMsgId::kSetPrice).U16(3).U16(0).U32(4321).bytes(); }},
      {"build as another player", run, 2, 3,
       [](u16) { return Msg(ClientMsgId::kBuild).U16(3).U16(4).U32(0).bytes(); }},
      {"staff as another player", run, 2, 3,
       [](u16) { return Msg(ClientMsgId::kSetStaff).U16(3).U8(4).U16(0).U16(0).bytes(); }},
      {"region research as another player", run, 2, 3,
       [](u16) { return Msg(ClientMsgId::kResearchRegion).U16(3).U8(6).U32(1).U32(1).bytes(); }},
      {"colour as another player", setupState, 2, 3,
       [](u16) { return Msg(ClientMsgId::kSetColour).U16(3).U16(6).bytes(); }},
      {"ready as another player", setupState, 2, 3,
       [](u16) { return Msg(ClientMsgId::kStartGameReady).U16(3).bytes(); }},
      {"start cash from slot 1", setupState, 1, 0,
       [](u16 p) { return Msg(ClientMsgId::kSetStartCash).U16(p).U32(900000).bytes(); }},
      {"difficulty from slot 1", setupState, 1, 0,
       [](u16 p) { return Msg(ClientMsgId::kSetDifficulty).U16(p).U16(3).bytes(); }},
      {"slot type from slot 1", setupState, 1, 0,
       [](u16) { return Msg(ClientMsgId::kSetSlotType).U8(6).U32(0x40).bytes(); }},
      {"moving a rival's unit", run, 2, 3,
       [](u16 p) {
         return Msg(ClientMsgId::kMoveUnit)
             .U16(p)
             .U16(4)
             .Unit(WireUnit(W::kUnitOfSlot3, UnitFlag::kSalesExec, 3, 6))
             .bytes();
       }},
      {"removing a rival's unit", run, 2, 3,
       [](u16) { return Msg(ClientMsgId::kRemoveUnit).U16(4).U32(W::kUnitOfSlot3).bytes(); }},
      {"changing a rival's unit", run, 2, 3,
       [](u16 p) {
         return Msg(ClientMsgId::kChangeUnit)
             .U16(p)
             .Unit(WireUnit(W::kUnitOfSlot3, UnitFlag::kSalesExec | UnitFlag::kSelected, 3, 4))
             .bytes();
       }},
      {"a campaign in a rival's name", run, 2, 3,
       [](u16) {
         ::Unit u = WireUnit(0, UnitFlag::kCampaign | UnitFlag::kPositive, 3, 4);
         return Msg(ClientMsgId::kStartCampaign).Unit(u).bytes();
       }},
  };
}

TEST(RequestSenders, ARequestOutsideItsSendersRightsChangesNothing) {
  for (const SenderRule& row : SenderRules()) {
    SCOPED_TRACE(row.rule);
    W world;
    CoreState = row.state;
    std::vector<u8> before = WorldDigest();
    W::Deliver(row.sender, row.message(static_cast<u16>(row.sender)));
    EXPECT_EQ(WorldDigest(), before);
    // The same request from the slot that may send it is carried out.
    W::Deliver(row.owner, row.message(static_cast<u16>(row.owner)));
    EXPECT_NE(WorldDigest(), before);
  }
}

TEST(RequestSenders, OnlyTheHostsOwnEndMayEndTheCore) {
  W world;
  std::vector<u8> exit = Msg(ClientMsgId::kExit).bytes();
  for (u32 peer : {1u, 2u, 3u}) {
    EXPECT_EQ(W::Deliver(peer, exit), LinkAnswer::kTaken);
    EXPECT_EQ(ServerActive, 1u);
    EXPECT_TRUE(MessagesWithId(CoreMsgId::kExit).empty());
  }
  EXPECT_EQ(W::Deliver(0, exit), LinkAnswer::kEnded);
  EXPECT_EQ(ServerActive, 0u);
  EXPECT_EQ(MessagesWithId(CoreMsgId::kExit).size(), 4u);
}

struct Malformed {
  const char* what;
  u32 state;
  u32 sender;
  std::vector<u8> message;
};

std::vector<Malformed> MalformedRequests() {
  const u32 run = kCoreStateRunning;
  const u32 setupState = kCoreStateSetup;
  std::vector<u8> noNul = Msg(ClientMsgId::kUserMessage).U8(255).U8(31).U32(3).bytes();
  noNul.insert(noNul.end(), {'a', 'b', 'c'});
  std::vector<u8> longText = Msg(ClientMsgId::kUserMessage).U8(255).U8(31).U32(400).bytes();
  longText.resize(longText.size() + 400, 'x');
  longText.back() = 0;
  return {
      {"a length past the chat text", run, 2,
       Msg(ClientMsgId::kUserMessage).U8(255).U8(31).U32(50).Raw("hi", 3).bytes()},
      {"a chat text without its end byte", run, 2, noNul},
      {"a chat text of length 0", run, 2,
       Msg(ClientMsgId::kUserMessage).U8(255).U8(31).U32(0).bytes()},
      {"a chat text over the longest line", run, 2, longText},
      {"more world names than sent", setupState, 2,
       Msg(ClientMsgId::kAvailableFiles).U16(2).U32(0x40000000).Text("Welt", 10).U32(0).bytes()},
      {"more market names than sent", setupState, 2,
       Msg(ClientMsgId::kAvailableFiles).U16(2).U32(0).U32(7).Text("Markt", 20).bytes()},
      {"no market count", setupState, 2,
       Msg(ClientMsgId::kAvailableFiles).U16(2).U32(1).Text("Welt", 10).bytes()},
      {"colour 8", setupState, 2, Msg(ClientMsgId::kSetColour).U16(2).U16(8).bytes()},
      {"slot 8", setupState, 0, Msg(ClientMsgId::kSetSlotType).U8(8).U32(0x40).bytes()},
      {"a linked slot's type", setupState, 0,
       Msg(ClientMsgId::kSetSlotType).U8(2).U32(0x20).bytes()},
      {"a slot edit in a running game", run, 2,
       Msg(ClientMsgId::kSetSlot).U16(2).U8(0).Text("Neu", 32).U8(1).U8(2).U8(0).bytes()},
      {"a specialisation of 3", setupState, 2,
       Msg(ClientMsgId::kSetSlot).U16(2).U8(0).Text("Neu", 32).U8(3).U8(2).U8(0).bytes()},
      {"difficulty 5", setupState, 0, Msg(ClientMsgId::kSetDifficulty).U16(0).U16(5).bytes()},
      {"start cash in a running game", run, 0,
       Msg(ClientMsgId::kSetStartCash).U16(0).U32(7).bytes()},
      {"a build in the water", run, 2, Msg(ClientMsgId::kBuild).U16(2).U16(0).U32(3).bytes()},
      {"a build past the regions", run, 2, Msg(ClientMsgId::kBuild).U16(2).U16(200).U32(3).bytes()},
      {"building kind 11", run, 2, Msg(ClientMsgId::kBuild).U16(2).U16(3).U32(11).bytes()},
      {"staff kind 3", run, 2, Msg(ClientMsgId::kHireStaff).U16(2).U8(3).U16(3).U16(5).bytes()},
      {"a player field of 9", run, 2, Msg(ClientMsgId::kSetPrice).U16(9).U16(0).U32(5).bytes()},
      {"design index 1", run, 2,
       [] {
         ByteWriter d;
         ProductDesign design;
         design.installedId = 3;
         design.Serialize(d);
         return Msg(ClientMsgId::kProductDesign).U16(2).U16(1).Raw(d.data(), d.size()).bytes();
       }()},
      {"an unknown technology", run, 2,
       [] {
         ResearchProject p;
         p.id = 77;
         ByteWriter r;
         p.Serialize(r);
         return Msg(ClientMsgId::kStartResearch).U16(2).Raw(r.data(), r.size()).bytes();
       }()},
      {"hand slot 7", run, 2,
       Msg(ClientMsgId::kCardAction).U32(3).U16(2).U32(0).U32(0).U32(7).U32(0).bytes()},
      {"an empty hand slot", run, 2,
       Msg(ClientMsgId::kCardAction).U32(2).U16(2).U32(0).U32(0).U32(1).U32(0).bytes()},
      {"a move to the water", run, 2,
       Msg(ClientMsgId::kMoveUnit).U16(2).U16(3).Unit(WireUnit(W::kUnitOfSlot2, 16, 2, 0)).bytes()},
      {"a move to where it stands", run, 2,
       Msg(ClientMsgId::kMoveUnit).U16(2).U16(3).Unit(WireUnit(W::kUnitOfSlot2, 16, 2, 3)).bytes()},
      {"a move from the wrong region", run, 2,
       Msg(ClientMsgId::kMoveUnit).U16(2).U16(5).Unit(WireUnit(W::kUnitOfSlot2, 16, 2, 6)).bytes()},
      {"a campaign medium 3", run, 2,
       Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20 | 0x100 | (3 << 10), 2, 3)).bytes()},
      {"a campaign without a sign", run, 2,
       Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20, 2, 3)).bytes()},
      {"a campaign focus 5", run, 2,
       Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20 | 0x100 | (5 << 12), 2, 3)).bytes()},
      {"a negative campaign on itself", run, 2,
       Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20 | 0x200 | 2, 2, 3)).bytes()},
      {"a negative campaign on no company", run, 2,
       Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20 | 0x200 | 6, 2, 3)).bytes()},
      {"a campaign from a region without an office", run, 2,
       Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20 | 0x100, 2, 7)).bytes()},
      {"an unknown request", run, 2, Msg(99).U16(2).bytes()},
  };
}

// Requests that are carried out when whole, cut short at every length.
std::vector<std::vector<u8>> WholeRequests() {
  ResearchProject p;
  MarketDescription technologies;
  ReadGameTechnologies(technologies);
  u8 known[kTechRecords] = {1};
  p.id = FirstResearchable(known);
  ByteWriter record;
  p.Serialize(record);
  ByteWriter design;
  ProductDesign d;
  d.installedId = 3;
  d.price = 100;
  d.Serialize(design);
  return {
      Msg(ClientMsgId::kSetPrice).U16(2).U16(0).U32(4321).bytes(),
      Msg(ClientMsgId::kBuild).U16(2).U16(3).U32(0).bytes(),
      Msg(ClientMsgId::kHireStaff).U16(2).U8(3).U16(0).U16(5).bytes(),
      Msg(ClientMsgId::kStartResearch).U16(2).Raw(record.data(), record.size()).bytes(),
      Msg(ClientMsgId::kProductDesign).U16(2).U16(0).Raw(design.data(), design.size()).bytes(),
      Msg(ClientMsgId::kResearchRegion).U16(2).U8(6).U32(1).U32(1).bytes(),
      Msg(ClientMsgId::kMoveUnit).U16(2).U16(3).Unit(WireUnit(W::kUnitOfSlot2, 16, 2, 5)).bytes(),
      Msg(ClientMsgId::kRemoveUnit).U16(3).U32(W::kUnitOfSlot2).bytes(),
      Msg(ClientMsgId::kStartCampaign).Unit(WireUnit(0, 0x20 | 0x100, 2, 3)).bytes(),
      Msg(ClientMsgId::kUserMessage).U8(255).U8(31).U32(3).Raw("hi", 3).bytes(),
      Msg(ClientMsgId::kSetSpeed).U8(1).U8(0).bytes(),
      Msg(ClientMsgId::kVersionReport).U16(2).U8(150).U8(0).bytes(),
      Msg(ClientMsgId::kQuit).U16(2).bytes(),
  };
}

TEST(RequestLengths, AShortOrMalformedRequestChangesNothing) {
  for (const Malformed& row : MalformedRequests()) {
    SCOPED_TRACE(row.what);
    W world;
    CoreState = row.state;
    std::vector<u8> before = WorldDigest();
    W::Deliver(row.sender, row.message);
    EXPECT_EQ(WorldDigest(), before);
  }
  for (const std::vector<u8>& whole : WholeRequests()) {
    W world;
    std::vector<u8> before = WorldDigest();
    for (std::size_t n = 2; n < whole.size(); ++n) {
      std::vector<u8> cut(whole.begin(), whole.begin() + static_cast<long>(n));
      W::Deliver(2, cut);
      ASSERT_EQ(WorldDigest(), before) << "id " << (whole[0] | whole[1] << 8) << " cut to " << n;
    }
    std::vector<u8> longer = whole;
    longer.push_back(0);
    if (whole[0] != ClientMsgId::kUserMessage) {
      W::Deliver(2, longer);
      EXPECT_EQ(WorldDigest(), before) << "id " << whole[0] << " with a byte more";
    }
    W::Deliver(2, whole);
    EXPECT_NE(WorldDigest(), before) << "id " << whole[0] << " whole";
  }
}

// The lines the debug sinks are given while a test watches them.
class WatchedRefusals {
 public:
  WatchedRefusals() {
    Lines().clear();
    SetDebugObserver([](const char* t) {
      if (std::strncmp(t, kRequestRefusalPrefix, std::strlen(kRequestRefusalPrefix)) == 0)
        Lines().emplace_back(t);
    });
  }
  ~WatchedRefusals() { SetDebugObserver(nullptr); }
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
};

// What a refusal's line ends with: the request's id, the sender's slot and why.
std::string RefusalTail(const std::vector<u8>& message, u32 sender, const std::string& reason) {
  return " (" + std::to_string(message[0] | message[1] << 8) + ") from slot " +
         std::to_string(sender) + ": " + reason;
}

void ExpectOneRefusal(const std::vector<u8>& message, u32 sender, const std::string& reason) {
  const std::vector<std::string>& lines = WatchedRefusals::Lines();
  ASSERT_EQ(lines.size(), 1u) << "refusals of one request";
  const std::string tail = RefusalTail(message, sender, reason);
  EXPECT_TRUE(lines[0].ends_with(tail)) << lines[0] << "\n  wanted its end: " << tail;
}

TEST(RequestRefusals, EachRefusalLeavesOneLineNamingRequestSlotAndReason) {
  const std::map<std::string, std::string> malformed = {
      {"a length past the chat text", "a length past the text"},
      {"a chat text without its end byte", "a text without its end byte"},
      {"a chat text of length 0", "an empty text"},
      {"a chat text over the longest line", "a text over the longest line"},
      {"more world names than sent", "more world names than it holds"},
      {"more market names than sent", "more market names than it holds"},
      {"no market count", "no market count"},
      {"colour 8", "no such colour"},
      {"slot 8", "no such slot"},
      {"a linked slot's type", "a player is linked to the slot"},
      {"a slot edit in a running game", "the game is past its setup"},
      {"a specialisation of 3", "no such specialisation"},
      {"difficulty 5", "the difficulty is past the hardest"},
      {"start cash in a running game", "the game is past its setup"},
      {"a build in the water", "its region is no land region"},
      {"a build past the regions", "its region is no land region"},
      {"building kind 11", "no such building kind"},
      {"staff kind 3", "no such staff kind"},
      {"a player field of 9", "its player field is not the sender's slot"},
      {"design index 1", "no such design"},
      {"an unknown technology", "a technology the company cannot research"},
      {"hand slot 7", "no such hand slot"},
      {"an empty hand slot", "the hand slot is empty"},
      {"a move to the water", "its region is no land region"},
      {"a move to where it stands", "the unit is already there"},
      {"a move from the wrong region", "the sender owns no such unit there"},
      {"a campaign medium 3", "no such medium"},
      {"a campaign without a sign", "the campaign is neither positive nor negative"},
      {"a campaign focus 5", "no such focus"},
      {"a negative campaign on itself", "a negative campaign on the sender itself"},
      {"a negative campaign on no company", "the target is no company"},
      {"a campaign from a region without an office", "the company has no office in the region"},
      {"an unknown request", "no such request"},
  };
  for (const Malformed& row : MalformedRequests()) {
    SCOPED_TRACE(row.what);
    ASSERT_TRUE(malformed.contains(row.what));
    W world;
    CoreState = row.state;
    WatchedRefusals watch;
    W::Deliver(row.sender, row.message);
    ExpectOneRefusal(row.message, row.sender, malformed.at(row.what));
  }
  const std::string otherPlayer = "its player field is not the sender's slot";
  const std::string notHost = "only the host may send it";
  const std::string notOwned = "the sender owns no such unit there";
  const std::map<std::string, std::string> rights = {
      {"price as another player", otherPlayer},
      {"build as another player", otherPlayer},
      {"staff as another player", otherPlayer},
      {"region research as another player", otherPlayer},
      {"colour as another player", otherPlayer},
      {"ready as another player", otherPlayer},
      {"start cash from slot 1", notHost},
      {"difficulty from slot 1", notHost},
      {"slot type from slot 1", notHost},
      {"moving a rival's unit", notOwned},
      {"removing a rival's unit", notOwned},
      {"changing a rival's unit", notOwned},
      {"a campaign in a rival's name", "its owner is not the sender's slot"},
  };
  for (const SenderRule& row : SenderRules()) {
    SCOPED_TRACE(row.rule);
    ASSERT_TRUE(rights.contains(row.rule));
    W world;
    CoreState = row.state;
    WatchedRefusals watch;
    std::vector<u8> message = row.message(static_cast<u16>(row.sender));
    W::Deliver(row.sender, message);
    ExpectOneRefusal(message, row.sender, rights.at(row.rule));
    // Carried out, it leaves none.
    WatchedRefusals::Lines().clear();
    W::Deliver(row.owner, row.message(static_cast<u16>(row.owner)));
    EXPECT_TRUE(WatchedRefusals::Lines().empty()) << WatchedRefusals::Lines()[0];
  }
  // Every cut of a whole request is refused for its length or its text.
  for (const std::vector<u8>& whole : WholeRequests()) {
    W world;
    for (std::size_t n = 2; n < whole.size(); ++n) {
      SCOPED_TRACE("id " + std::to_string(whole[0]) + " cut to " + std::to_string(n));
      WatchedRefusals watch;
      W::Deliver(2, {whole.begin(), whole.begin() + static_cast<long>(n)});
      ASSERT_EQ(WatchedRefusals::Lines().size(), 1u);
    }
  }
}

TEST(RequestRefusals, RefusalsThatDependOnWhatCameBefore) {
  W world;
  WatchedRefusals watch;
  std::vector<u8> exit = Msg(ClientMsgId::kExit).bytes();
  W::Deliver(3, exit);
  ASSERT_EQ(WatchedRefusals::Lines().size(), 1u);
  EXPECT_EQ(WatchedRefusals::Lines()[0],
            "Core refused EXIT (1) from slot 3: only the host's own end may end the Core");

  WatchedRefusals::Lines().clear();
  std::vector<u8> build = Msg(ClientMsgId::kBuild).U16(2).U16(3).U32(3).bytes();
  W::Deliver(2, build);
  EXPECT_TRUE(WatchedRefusals::Lines().empty());
  W::Deliver(2, build);
  ExpectOneRefusal(build, 2, "the office is already building");

  WatchedRefusals::Lines().clear();
  Companies[3]->cash = 0;
  std::vector<u8> office = Msg(ClientMsgId::kBuild).U16(3).U16(6).U32(3).bytes();
  W::Deliver(3, office);
  ExpectOneRefusal(office, 3, "the company cannot pay");

  WatchedRefusals::Lines().clear();
  std::vector<u8> report = Msg(ClientMsgId::kVersionReport).U16(2).U8(200).U8(0).bytes();
  W::Deliver(2, report);
  W::Deliver(2, report);
  ExpectOneRefusal(report, 2, "the slot has reported its version");

  platform::UseDrivenClock(true);
  platform::AdvanceClock(10'000'000);
  W::MakePeer(2);
  WatchedRefusals::Lines().clear();
  std::vector<u8> pause = Msg(ClientMsgId::kPause).bytes();
  for (u32 i = 0; i < 10; ++i) W::Deliver(2, pause);
  EXPECT_TRUE(WatchedRefusals::Lines().empty());
  W::Deliver(2, pause);
  ExpectOneRefusal(pause, 2, "the sender is over its notice budget");
  platform::UseDrivenClock(false);
}

TEST(RequestHandlers, HostSettingsAreBoundedAndReachEveryLinkedSlot) {
  W world;
  CoreState = kCoreStateSetup;
  W::Deliver(0, Msg(ClientMsgId::kSetStartCash).U16(0).U32(30000000).bytes());
  EXPECT_EQ(Funding, 25000000u);
  auto cash = MessagesWithId(CoreMsgId::kStartCash);
  ASSERT_EQ(cash.size(), 4u);
  for (const SentMessage& m : cash) EXPECT_EQ(LeAt(m.fields, 0, 4), 25000000u);
  W::Deliver(0, Msg(ClientMsgId::kSetDifficulty).U16(0).U16(4).bytes());
  EXPECT_EQ(Difficulty, 4u);
  EXPECT_EQ(StartDifficulty, 4u);
}

TEST(RequestHandlers, ColoursAreKeptApartAndSlotsTakeOnlyNameAndSpecialisation) {
  W world;
  CoreState = kCoreStateSetup;
  W::Deliver(2, Msg(ClientMsgId::kSetColour).U16(2).U16(3).bytes());  // slot 3's
  EXPECT_EQ(PlayerSlots[2].colour, 2u);
  W::Deliver(2, Msg(ClientMsgId::kSetColour).U16(2).U16(2).bytes());  // its own
  EXPECT_EQ(MessagesWithId(CoreMsgId::kSlot, 2).size(), 1u);
  W::Deliver(2, Msg(ClientMsgId::kSetColour).U16(2).U16(7).bytes());
  EXPECT_EQ(PlayerSlots[2].colour, 7u);
  // The sender's table would make it a ready computer player of colour 0.
  W::Deliver(2, Msg(ClientMsgId::kSetSlot)
                    .U16(2)
                    .U8(9)
                    .Raw("Zwiebel AG and more than thirty-one bytes", 32)
                    .U8(1)
                    .U8(0)
                    .U8(0x23)
                    .bytes());
  EXPECT_STREQ(PlayerSlots[2].companyName, "Zwiebel AG and more than thirty");
  EXPECT_EQ(PlayerSlots[2].specialisation, 1u);
  EXPECT_EQ(PlayerSlots[2].colour, 7u);
  EXPECT_EQ(PlayerSlots[2].flags, PlayerSlotFlag::kActive);
}

TEST(RequestHandlers, BuildingUpgradesChargesAndRefusesWhileBuilding) {
  W world;
  Company* c = Companies[2];
  W::Deliver(2, Msg(ClientMsgId::kBuild).U16(2).U16(3).U32(3).bytes());  // has an office
  Office* office = Regions[3].FindOffice(2);
  EXPECT_EQ(office->underConstruction, BuildingKind::kSalesOffice);
  EXPECT_EQ(c->offices->nextInCompany, nullptr);
  i32 cash = c->cash;
  EXPECT_EQ(cash, static_cast<i32>(W::kCash - 2000000 / 100));
  std::vector<std::string> texts;
  static std::vector<std::string>* seen = &texts;
  SetDebugObserver([](const char* t) { seen->push_back(t); });
  W::Deliver(2, Msg(ClientMsgId::kBuild).U16(2).U16(3).U32(0).bytes());
  SetDebugObserver(nullptr);
  EXPECT_EQ(c->cash, cash);
  EXPECT_NE(std::find(texts.begin(), texts.end(),
                      "Core refused BUILD (30) from slot 2: the office is already building"),
            texts.end());
  // A new office where there is none, named after its region.
  W::Deliver(2, Msg(ClientMsgId::kBuild).U16(2).U16(6).U32(3).bytes());
  Office* added = Regions[6].FindOffice(2);
  ASSERT_NE(added, nullptr);
  EXPECT_STREQ(added->name, "Region Office");
  EXPECT_TRUE(Regions[6].flags & (RegionFlag::kOfficeOfPlayer0 << 2));
  EXPECT_EQ(c->cash, cash - static_cast<i32>(NewOfficePrice(1) / 100));
}

// Intelligence past level 5 reveals every region, with one table to
// everyone; asked again, it has nothing new to send.
TEST(RequestHandlers, IntelligenceRevealsTheRegionsOnceWithOneTable) {
  W world;
  Regions[3].FindOffice(2)->level[BuildingKind::kIntelligence] = 6;
  const std::vector<u8> build = Msg(ClientMsgId::kBuild).U16(2).U16(3).U32(8).bytes();
  W::Deliver(2, build);
  EXPECT_EQ(MessagesWithId(CoreMsgId::kRegionChanges, 3).size(), 1u);
  for (u32 r = 1; r <= RegionCount; ++r) EXPECT_TRUE(Regions[r].researchedBy & 1u << 2) << r;
  for (int i = 0; i < 20; ++i) W::Deliver(2, build);
  EXPECT_EQ(MessagesWithId(CoreMsgId::kRegionChanges, 3).size(), 1u);
}

// A second centre would charge again and move the shares or reset the region.
TEST(RequestHandlers, ARegionHasOneSalesCentreAndOneEconomicCentre) {
  struct Case {
    u32 kind, flag;
    u16 region;
  };
  const Case cases[] = {{BuildingKind::kSalesCentre, RegionFlag::kSalesCentre, 3},
                        {BuildingKind::kEconomicCentre, RegionFlag::kEconomicCentre, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.kind);
    W world;
    Company* c = Companies[2];
    Regions[3].leader = 2;
    Regions[3].leadershipShare[2] = 100;
    const u32 price =
        k.kind == BuildingKind::kSalesCentre ? SalesCentrePrice(0) : c->EconomicCentrePrice();
    W::Deliver(2, Msg(ClientMsgId::kBuild).U16(2).U16(k.region).U32(k.kind).bytes());
    EXPECT_TRUE(Regions[k.region].flags & k.flag);
    EXPECT_EQ(c->cash, static_cast<i32>(W::kCash - price / 100));
    Regions[4].population = 300000;  // grown since
    const std::vector<u8> bought = WorldDigest();
    for (u32 buyer : {2u, 3u}) {
      W::Deliver(
          buyer,
          Msg(ClientMsgId::kBuild).U16(static_cast<u16>(buyer)).U16(k.region).U32(k.kind).bytes());
      EXPECT_EQ(WorldDigest(), bought) << "bought again by slot " << buyer;
    }
  }
}

TEST(RequestHandlers, StaffOrdersStayWithinCapacity) {
  W world;
  Office* office = Regions[3].FindOffice(2);
  office->level[BuildingKind::kProduction] = 1;  // room for 50 workers
  W::Deliver(2, Msg(ClientMsgId::kSetStaff).U16(2).U8(3).U16(0).U16(80).bytes());
  EXPECT_EQ(office->staff.count[0], 50u);
  W::Deliver(2, Msg(ClientMsgId::kSetStaff).U16(2).U8(3).U16(0).U16(50).bytes());
  EXPECT_EQ(MessagesWithId(CoreMsgId::kOffice, 2).size(), 2u);  // the same office back
  W::Deliver(2, Msg(ClientMsgId::kFireStaff).U16(2).U8(3).U16(0).U16(70).bytes());
  EXPECT_EQ(office->staff.count[0], 0u);
}

TEST(RequestHandlers, SpeedAndPause) {
  W world;
  GameSpeed = 6;
  GameMode = GameModeKind::kSinglePlayer;
  W::Deliver(2, Msg(ClientMsgId::kSetSpeed).U8(1).U8(0).bytes());
  EXPECT_EQ(GameSpeed, 6u);
  GameMode = GameModeKind::kHost;
  W::Deliver(2, Msg(ClientMsgId::kSetSpeed).U8(2).U8(6).bytes());
  EXPECT_EQ(GameSpeed, 4u);
  u32 paused = CorePaused;
  W::Deliver(3, Msg(ClientMsgId::kPause).bytes());
  W::Deliver(3, Msg(ClientMsgId::kPause).bytes());
  EXPECT_EQ(CorePaused, paused);
  EXPECT_EQ(MessagesWithId(CoreMsgId::kPause, 0).size(), 2u);
}

std::vector<std::string> UserTexts(u32 slot) {
  std::vector<std::string> out;
  for (const SentMessage& m : MessagesWithId(CoreMsgId::kUserMessage, static_cast<int>(slot)))
    out.push_back(TextAt(m.fields, 11, m.fields.size() - 11));
  return out;
}

std::vector<u8> Chat(const std::string& line, u8 mask = 255) {
  return Msg(ClientMsgId::kUserMessage)
      .U8(mask)
      .U8(31)
      .U32(static_cast<u32>(line.size() + 1))
      .Raw(line.c_str(), line.size() + 1)
      .bytes();
}

TEST(RequestHandlers, ChatCarriesTheSendersOwnName) {
  W world;
  W::Deliver(2, Chat("Company 2: hallo"));
  W::Deliver(2, Chat("Company 3: ich bin es"));
  W::Deliver(2, Chat("ohne Namen"));
  EXPECT_EQ(UserTexts(3),
            (std::vector<std::string>{"Company 2: hallo", "Company 2: Company 3: ich bin es",
                                      "Company 2: ohne Namen"}));
  EXPECT_TRUE(UserTexts(1).empty());  // a computer player gets no chat
}

// A peer's kind byte could make its line pass for the Core's own notices.
TEST(RequestHandlers, ChatAlwaysGoesOutAsChatWithoutControlBytes) {
  W world;
  const std::string line = "Company 2: bye\nCompany 3 has left the game.\x07\x7F";
  W::Deliver(2, Msg(ClientMsgId::kUserMessage)
                    .U8(255)
                    .U8(40)
                    .U32(static_cast<u32>(line.size() + 1))
                    .Raw(line.c_str(), line.size() + 1)
                    .bytes());
  auto sent = MessagesWithId(CoreMsgId::kUserMessage, 3);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(UserTexts(3), (std::vector<std::string>{"Company 2: byeCompany 3 has left the game."}));
  EXPECT_EQ(sent[0].fields[0], 31u);  // the kind
}

TEST(RequestHandlers, ChatCodesWorkOnlyInSinglePlayerFromTheHost) {
  W world;
  W::Deliver(0, Chat("Company 0: freecashnow"));  // a network game: relayed
  EXPECT_EQ(Companies[0]->cash, static_cast<i32>(W::kCash));
  EXPECT_EQ(UserTexts(2).size(), 1u);
  GameMode = GameModeKind::kSinglePlayer;
  SentMessages().clear();
  W::Deliver(0, Chat("Company 0: freecashnow"));
  EXPECT_EQ(Companies[0]->cash, static_cast<i32>(W::kCash + 1000000));
  EXPECT_TRUE(UserTexts(2).empty());
  EXPECT_EQ(UserTexts(0), (std::vector<std::string>{"An interest free loan for you...."}));
  W::Deliver(2, Chat("Company 2: freecashnow"));
  EXPECT_EQ(Companies[0]->cash, static_cast<i32>(W::kCash + 1000000));
  W::Deliver(0, Chat("Company 0: bozmu"));
  for (u8 r : Companies[0]->resources) EXPECT_EQ(r, 99u);
  W::Deliver(0, Chat("Company 0: surgeofluckarrives"));
  for (u8 r : Companies[0]->resources) EXPECT_EQ(r, 99u);
}

TEST(RequestHandlers, VersionReports) {
  W world;
  W::Deliver(2, Msg(ClientMsgId::kVersionReport).U16(2).U8(200).U8(0).bytes());
  EXPECT_TRUE(UserTexts(0).empty());
  W::Deliver(3, Msg(ClientMsgId::kVersionReport).U16(3).U8(190).U8(0).bytes());
  EXPECT_EQ(UserTexts(0),
            (std::vector<std::string>{"Company 3 is running a different version of Vendaria",
                                      "Server has version 200, Company 3 has version 190",
                                      "There may be compatability problems"}));
  SentMessages().clear();
  SendRegions(3);
  auto regions = MessagesWithId(CoreMsgId::kRegions, 3);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].fields.size(), 4 + (RegionCount + 1) * kOldRegionRecordSize);
}

// Every report would warn everyone again: a flood filled every ticker.
TEST(RequestHandlers, ALinkReportsItsVersionOnce) {
  W world;
  W::MakePeer(2);
  for (u32 i = 0; i < 1000; ++i)
    W::Deliver(2, Msg(ClientMsgId::kVersionReport)
                      .U16(2)
                      .U8(static_cast<u8>(i == 0 ? 150 : 100 + i % 150))
                      .U8(0)
                      .bytes());
  EXPECT_EQ(UserTexts(3),
            (std::vector<std::string>{"Company 2 is running a different version of Vendaria",
                                      "Server has version 200, Company 2 has version 150",
                                      "There may be compatability problems"}));
  EXPECT_EQ(ClientVersions[2], 150u);
  // The slot's next link reports anew.
  CloseLink(2);
  world.world_.Link(2);
  W::MakePeer(2);
  SentMessages().clear();
  W::Deliver(2, Msg(ClientMsgId::kVersionReport).U16(2).U8(200).U8(0).bytes());
  EXPECT_EQ(ClientVersions[2], 200u);
  EXPECT_TRUE(UserTexts(3).empty());
}

// What a peer's requests put in the others' tickers (chat, speed and pause
// changes) goes out in a burst and then at a steady rate; this process's
// players are not held.
TEST(RequestHandlers, APeersNoticesToTheOthersAreBounded) {
  W world;
  platform::UseDrivenClock(true);
  W::MakePeer(2);
  const struct {
    const char* what;
    std::vector<u8> request;
    u16 notice;
  } floods[] = {
      {"chat", Chat("Company 2: spam"), CoreMsgId::kUserMessage},
      {"speed", Msg(ClientMsgId::kSetSpeed).U8(1).U8(0).bytes(), CoreMsgId::kSpeed},
      {"pause", Msg(ClientMsgId::kPause).bytes(), CoreMsgId::kPause},
  };
  for (const auto& flood : floods) {
    SCOPED_TRACE(flood.what);
    // A quiet while refills the budget.
    platform::AdvanceClock(10'000'000);
    SentMessages().clear();
    for (u32 i = 0; i < 200; ++i) W::Deliver(2, flood.request);
    const auto burst = MessagesWithId(flood.notice, 3).size();
    EXPECT_GT(burst, 0u);
    EXPECT_LE(burst, 10u);
    // A second later a few more.
    platform::AdvanceClock(1'000'000);
    for (u32 i = 0; i < 200; ++i) W::Deliver(2, flood.request);
    EXPECT_GT(MessagesWithId(flood.notice, 3).size(), burst);
    EXPECT_LE(MessagesWithId(flood.notice, 3).size(), burst + 4);
  }
  SentMessages().clear();
  for (u32 i = 0; i < 200; ++i) W::Deliver(3, Chat("Company 3: hallo"));
  EXPECT_EQ(UserTexts(0).size(), 200u);
  platform::UseDrivenClock(false);
}

// A joined player's company name with control bytes would forge the host's
// notices: "A\nThe server has retired.\n" read as a line of its own.
// Slot slot's own request for the company name `name` (its bytes as sent,
// up to the field's size), then the replies the Core's step sends after
// polling.
void RequestCompanyName(u32 slot, const std::string& name) {
  char field[kNameSize] = {};
  std::memcpy(field, name.data(), std::min(name.size(), std::size_t{kNameSize}));
  W::Deliver(slot, Msg(ClientMsgId::kSetSlot)
                       .U16(static_cast<u16>(slot))
                       .U8(0)
                       .Raw(field, kNameSize)
                       .U8(0)
                       .U8(0)
                       .U8(0)
                       .bytes());
  SendHeldReplies();
}

TEST(RequestHandlers, APeersCompanyNameIsCleanInEveryNotice) {
  W world;
  W::MakePeer(2);
  W::MakePeer(3);
  CoreState = kCoreStateSetup;
  const struct {
    u32 slot;
    const char* sent;
    const char* stored;
  } names[] = {{2, "A\nThe server has retired.\n", "AThe server has retired."},
               {3, "\x1B[2J  Nord \t  wind\x7F\r\x01", "[2J Nord wind"}};
  for (const auto& n : names) {
    RequestCompanyName(n.slot, n.sent);
    EXPECT_STREQ(PlayerSlots[n.slot].companyName, n.stored);
    // The slot table each player receives.
    auto slot = MessagesWithId(CoreMsgId::kSlot, 0);
    ASSERT_FALSE(slot.empty());
    EXPECT_EQ(TextAt(slot.back().fields, 3, kNameSize), n.stored);
    SentMessages().clear();
  }
  W::Deliver(2, Msg(ClientMsgId::kVersionReport).U16(2).U8(150).U8(0).bytes());
  CoreState = kCoreStateRunning;
  W::Deliver(2, Msg(ClientMsgId::kRetire).U16(2).bytes());
  W::Deliver(3, Msg(ClientMsgId::kQuit).U16(3).bytes());
  EXPECT_EQ(UserTexts(0),
            (std::vector<std::string>{
                "AThe server has retired. is running a different version of Vendaria",
                "Server has version 200, AThe server has retired. has version 150",
                "There may be compatability problems",
                "AThe server has retired. couldn't take the pressure and thus retired.",
                "[2J Nord wind has left the game.  Wimp!"}));
}

// Every company has a name of its own at every change: one that reads as
// nothing gets the fallback, one another slot has (as the lobby compares
// names: case, accents and the glyphs drawn alike folded) gets a number.
TEST(RequestHandlers, ANamelessOrACopiedNameBecomesOneOfItsOwn) {
  W world;
  W::MakePeer(2);
  W::MakePeer(3);
  CoreState = kCoreStateSetup;
  CopyName(PlayerSlots[0].companyName, kNameSize, "A.C.M.E.Inc.");
  CopyName(PlayerSlots[1].companyName, kNameSize, "Pellarix");
  auto rename = [](u32 slot, const std::string& name) {
    RequestCompanyName(slot, name);
    return std::string(PlayerSlots[slot].companyName);
  };
  const struct {
    u32 slot;
    std::string sent, stored;
  } cases[] = {
      {2, "\x01\x02\t", "Player3"},
      {2, "   ", "Player3"},
      {2, "\xA0\xAD", "Player3"},  // a no-break blank and a soft hyphen
      {2, "A.C.M.E.Inc.", "A.C.M.E.Inc. (2)"},
      {2, "a.c.m.e.lnc.", "a.c.m.e.lnc. (2)"},  // "l" for "I"
      {2, "Pellar\xEDx", "Pellar\xEDx (2)"},    // a computer player's, accented
      {2, "Nordwind AG", "Nordwind AG"},
      {3, "NORDWIND  AG", "NORDWIND AG (2)"},
      {3, "Nordwind AG ", "Nordwind AG (2)"},
      {2, std::string(31, 'N'), std::string(31, 'N')},
      {3, std::string(31, 'N'), std::string(27, 'N') + " (2)"},  // cut for the number
      {3, "Player3", "Player3"},
      {2, "\x7F", "Player3 (2)"},  // the fallback itself taken
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(rename(c.slot, c.sent), c.stored);
    auto slot = MessagesWithId(CoreMsgId::kSlot, 0);
    ASSERT_FALSE(slot.empty());
    EXPECT_EQ(TextAt(slot.back().fields, 3, kNameSize), c.stored);
  }
  // A rename after ready is held to the same: the company plays, chats and
  // retires under a name.
  W::Deliver(2, Msg(ClientMsgId::kStartGameReady).U16(2).bytes());
  EXPECT_EQ(rename(2, "\x01"), "Player3 (2)");
  SentMessages().clear();
  CoreState = kCoreStateRunning;
  W::Deliver(2, Chat("hallo"));
  W::Deliver(2, Msg(ClientMsgId::kRetire).U16(2).bytes());
  EXPECT_EQ(UserTexts(0),
            (std::vector<std::string>{"Player3 (2): hallo",
                                      "Player3 (2) couldn't take the pressure and thus retired."}));
}

TEST(RequestHandlers, TheCoreTimesMovesAndPricesRegionResearch) {
  W world;
  GameCalendar.dayCounter = 40;
  // The sender claims an arrival on day 1.
  W::Deliver(2, Msg(ClientMsgId::kMoveUnit)
                    .U16(2)
                    .U16(3)
                    .Unit(WireUnit(W::kUnitOfSlot2, 16, 2, 6, 1))
                    .bytes());
  ASSERT_NE(TravelList, nullptr);
  u32 day = 40 + CoreWorldMap->RegionDistance(3, 6, 20);
  EXPECT_EQ(TravelList->day, day);
  auto moved = MessagesWithId(CoreMsgId::kUnitMoved, 0);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(LeAt(moved[0].fields, 4, 2), day);
  // A peer's price and weeks come from here. Region 7 is four steps from
  // slot 2's office in 3: n = 5.
  W::MakePeer(2);
  Company* c = Companies[2];
  c->cash = 100;
  W::Deliver(2, Msg(ClientMsgId::kResearchRegion).U16(2).U8(7).U32(0).U32(1).bytes());
  EXPECT_EQ(c->regionUnderResearch, kNoRegion);  // 625,000 dollars are 6,250
  c->cash = 6250;
  W::Deliver(2, Msg(ClientMsgId::kResearchRegion).U16(2).U8(7).U32(0).U32(1).bytes());
  EXPECT_EQ(c->regionUnderResearch, 7u);
  EXPECT_EQ(c->researchWeeks, 10u);
  EXPECT_EQ(c->cash, 0);
}

// n = 1 + the fewest steps from an own office; past n = 5 the price stays at
// 750,000 and the weeks at 10.
struct ResearchPriceRow {
  u32 n, dollars, weeks;
};
constexpr ResearchPriceRow kResearchPrices[] = {
    {1, 25000, 1},   {2, 100000, 3},  {3, 225000, 5},  {4, 400000, 9},
    {5, 625000, 10}, {6, 750000, 10}, {7, 750000, 10}, {8, 750000, 10},
};

TEST(RequestHandlers, RegionResearchIsPricedByTheSquareOfItsDistanceUpToTheCap) {
  for (const ResearchPriceRow& row : kResearchPrices) {
    EXPECT_EQ(RegionResearchPrice(row.n), row.dollars) << row.n;
    EXPECT_EQ(RegionResearchWeeks(row.n), row.weeks) << row.n;
  }
  EXPECT_EQ(RegionResearchPrice(256), 750000u);  // no office: the farthest
  // A peer pays the price to the dollar: slot 0's office stands in region 1
  // of the chain, region r is r - 1 steps away.
  for (const ResearchPriceRow& row : kResearchPrices) {
    if (row.n < 2) continue;
    SCOPED_TRACE("n " + std::to_string(row.n));
    W world;
    W::MakePeer(0);
    Company* c = Companies[0];
    const u8 region = static_cast<u8>(row.n);
    ASSERT_EQ(CoreWorldMap->Adjacency(region, 1) + 1u, row.n);
    c->cash = static_cast<i32>(row.dollars / 100 - 1);
    W::Deliver(0, Msg(ClientMsgId::kResearchRegion).U16(0).U8(region).U32(0).U32(1).bytes());
    EXPECT_EQ(c->regionUnderResearch, kNoRegion);
    c->cash = static_cast<i32>(row.dollars / 100);
    W::Deliver(0, Msg(ClientMsgId::kResearchRegion).U16(0).U8(region).U32(0).U32(1).bytes());
    EXPECT_EQ(c->regionUnderResearch, region);
    EXPECT_EQ(c->researchWeeks, row.weeks);
    EXPECT_EQ(c->cash, 0);
  }
}

TEST(RequestHandlers, InProcessSlotsStateTheirRegionResearchAndNoneRepeatsARevealedRegion) {
  W world;
  Company* c = Companies[3];  // in this process: its own price and weeks
  W::Deliver(3, Msg(ClientMsgId::kResearchRegion).U16(3).U8(7).U32(100).U32(3).bytes());
  EXPECT_EQ(c->regionUnderResearch, 7u);
  EXPECT_EQ(c->researchWeeks, 3u);
  EXPECT_EQ(c->cash, static_cast<i32>(W::kCash - 1));
  W::Deliver(3, Msg(ClientMsgId::kResearchRegion).U16(3).U8(6).U32(0).U32(0).bytes());
  EXPECT_EQ(c->regionUnderResearch, 7u);  // no weeks: nothing to start
  // A region the company has revealed is neither bought nor restarted.
  for (u32 slot : {2u, 3u}) {
    if (slot == 2) W::MakePeer(2);
    Regions[5].researchedBy = static_cast<u8>(1u << slot);
    const std::vector<u8> before = WorldDigest();
    W::Deliver(slot, Msg(ClientMsgId::kResearchRegion)
                         .U16(static_cast<u16>(slot))
                         .U8(5)
                         .U32(100)
                         .U32(2)
                         .bytes());
    EXPECT_EQ(WorldDigest(), before) << "slot " << slot;
  }
}

// A research record whose price, progress and values are the sender's choice.
std::vector<u8> ResearchRequest(u16 player, u32 id) {
  ResearchProject claimed;
  claimed.id = id;
  claimed.progress = 999999;
  claimed.cost = 1;
  claimed.value[3] = 12345;
  claimed.flags = ResearchFlag::kDone;
  ByteWriter record;
  claimed.Serialize(record);
  return Msg(ClientMsgId::kStartResearch).U16(player).Raw(record.data(), record.size()).bytes();
}

bool DoneBy(const Company& c, u32 id) {
  if (id == 0) return true;
  for (const ResearchProject* p = c.research; p; p = p->next)
    if (p->id == id && p->IsDone()) return true;
  return false;
}

TEST(RequestHandlers, OnlyATechnologyWhosePrerequisitesAreDoneCanBeResearched) {
  W world;
  ASSERT_TRUE(world.technologiesRead_) << "the data folder has not been built";
  const Company& c = *Companies[2];
  u32 locked = 0;
  for (u32 id = 1; id < kTechRecords && !locked; ++id) {
    const TechRecord& t = TechnologyTable[id];
    if (t.researchCost && !(DoneBy(c, t.prerequisite1) && DoneBy(c, t.prerequisite2))) locked = id;
  }
  ASSERT_NE(locked, 0u);
  u32 unused = kTechRecords - 1;
  while (unused && TechnologyTable[unused].researchCost) --unused;
  ASSERT_NE(unused, 0u);
  const struct {
    const char* what;
    u32 id;
  } rows[] = {{"no technology", 0},
              {"the starting design, which costs nothing", 1},
              {"a prerequisite not yet researched", locked},
              {"an id the technology file leaves empty", unused},
              {"an id past the table", kTechRecords},
              {"a template id past the table", 0x80000001}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    std::vector<u8> before = WorldDigest();
    W::Deliver(2, ResearchRequest(2, row.id));
    EXPECT_EQ(c.currentProject, nullptr);
    EXPECT_EQ(WorldDigest(), before);
  }
}

TEST(RequestHandlers, APeerNamesOnlyTheTechnologyWhileThisProcessSetsItsPrice) {
  W world;
  ASSERT_TRUE(world.technologiesRead_) << "the data folder has not been built";
  u8 known[kTechRecords] = {1};
  const u32 id = FirstResearchable(known);
  ASSERT_NE(id, 0u);
  const TechRecord& t = TechnologyTable[id];

  // The local player's and computer players' rules give the cost (the
  // computer players research cheaper at high difficulty).
  Company* local = Companies[2];
  W::Deliver(2, ResearchRequest(2, id));
  ResearchProject* p = local->currentProject;
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->id, id);
  EXPECT_EQ(p->cost, 1u);
  EXPECT_EQ(p->value[3], 12345u);
  EXPECT_EQ(p->progress, 0u);
  EXPECT_EQ(p->flags, ResearchFlag::kNew);

  // A peer's values build on its product's technology with the changes the
  // technology file gives, at the file's cost.
  Company* peer = Companies[3];
  W::MakePeer(3);
  peer->product.installed = FindResearchProject(3, peer->research);
  ASSERT_NE(peer->product.installed, nullptr);
  const ResearchProject base = *peer->product.installed;
  W::Deliver(3, ResearchRequest(3, id));
  p = peer->currentProject;
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, t.name);
  EXPECT_EQ(p->id, id);
  EXPECT_EQ(p->cost, t.researchCost);
  EXPECT_EQ(p->progress, 0u);
  EXPECT_FALSE(p->IsDone());
  EXPECT_EQ(p->value[0], base.value[0]);
  for (u32 a = 1; a < Market->attributeCount; ++a) {
    i64 v = i64{base.value[a]} + static_cast<i32>(t.ratingChange[a - 1]);
    if (v < 1) v = 1;
    if (a == 2 && v < Market->marketBaseValue / 20) v = Market->marketBaseValue / 20;
    EXPECT_EQ(p->value[a], static_cast<u32>(v)) << "attribute " << a;
  }
}

u32 ProjectCount(const Company& c) {
  u32 n = 0;
  for (const ResearchProject* p = c.research; p; p = p->next) ++n;
  return n;
}

// Asking again for a technology would start it anew on top of itself.
TEST(RequestHandlers, APeerResearchesEachTechnologyOnceOnWhatItHasFinished) {
  W world;
  ASSERT_TRUE(world.technologiesRead_) << "the data folder has not been built";
  u8 known[kTechRecords] = {1};
  const u32 first = FirstResearchable(known);
  const u32 second = FirstResearchable(known, first + 1);
  ASSERT_NE(second, 0u);
  for (u32 slot : {2u, 3u}) {
    SCOPED_TRACE(slot == 2 ? "this process" : "a peer");
    if (slot == 3) W::MakePeer(3);
    Company* c = Companies[slot];
    c->product.installed = FindResearchProject(3, c->research);
    const ResearchProject installed = *c->product.installed;
    const u32 templates = ProjectCount(*c);
    W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), first));
    ResearchProject* running = c->currentProject;
    ASSERT_NE(running, nullptr);
    running->progress = 40;

    // The running technology again: refused, its progress kept.
    std::vector<u8> before = WorldDigest();
    W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), first));
    EXPECT_EQ(WorldDigest(), before);
    EXPECT_EQ(c->currentProject, running);

    // Switching back and forth keeps one project per technology, and one
    // asked while another runs builds on what is finished, not on it.
    for (int round = 0; round < 20; ++round) {
      W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), second));
      W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), first));
    }
    EXPECT_EQ(ProjectCount(*c), templates + 2);
    EXPECT_EQ(c->currentProject->id, first);
    EXPECT_EQ(c->currentProject->progress, 0u);
    W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), second));
    if (slot == 3) {
      EXPECT_EQ(c->currentProject->value[3],
                std::max<i64>(1, i64{installed.value[3]} +
                                     static_cast<i32>(TechnologyTable[second].ratingChange[2])));
    }

    // Once finished it is refused too; the next builds on it.
    ResearchProject* done = c->currentProject;
    done->AddPoints(done->cost);
    c->currentProject = nullptr;
    before = WorldDigest();
    W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), second));
    EXPECT_EQ(WorldDigest(), before);
    EXPECT_EQ(c->currentProject, nullptr);
    W::Deliver(slot, ResearchRequest(static_cast<u16>(slot), first));
    ASSERT_NE(c->currentProject, nullptr);
    EXPECT_EQ(ProjectCount(*c), templates + 2);
    if (slot == 3) {
      for (u32 a = 1; a < Market->attributeCount; ++a) {
        i64 v = i64{done->value[a]} + static_cast<i32>(TechnologyTable[first].ratingChange[a - 1]);
        if (v < 1) v = 1;
        if (a == 2 && v < Market->marketBaseValue / 20) v = Market->marketBaseValue / 20;
        EXPECT_EQ(c->currentProject->value[a], static_cast<u32>(v)) << "attribute " << a;
      }
    }
  }
}

TEST(RequestHandlers, ADesignInstallsOnlyAFinishedTechnology) {
  W world;
  ASSERT_TRUE(world.technologiesRead_) << "the data folder has not been built";
  Company* c = Companies[2];
  u8 known[kTechRecords] = {1};
  const u32 id = FirstResearchable(known);
  W::Deliver(2, ResearchRequest(2, id));
  ResearchProject* p = c->currentProject;
  ASSERT_NE(p, nullptr);

  ProductDesign wanted;
  wanted.SetName("Teekessel 2");
  wanted.installedId = id;  // only just started
  wanted.price = 777;
  wanted.stock = 1000000;
  wanted.quality = 100;
  auto design = [&] {
    ByteWriter d;
    wanted.Serialize(d);
    return Msg(ClientMsgId::kProductDesign).U16(2).U16(0).Raw(d.data(), d.size()).bytes();
  };
  c->product.installedId = 3;
  c->product.stock = 40;
  std::vector<u8> before = WorldDigest();
  W::Deliver(2, design());
  EXPECT_EQ(WorldDigest(), before);
  p->progress = p->cost;
  p->CheckDone();
  W::Deliver(2, design());
  EXPECT_STREQ(c->product.name, "Teekessel 2");
  EXPECT_EQ(c->product.installedId, id);
  EXPECT_EQ(c->product.installed, p);
  EXPECT_EQ(c->product.price, 777u);
  EXPECT_EQ(c->product.stock, 40u);
  wanted.price = 0;
  W::Deliver(2, design());
  EXPECT_EQ(c->product.price, 777u);
}

TEST(RequestHandlers, CampaignsNeedTheirCash) {
  W world;
  Company* c = Companies[2];
  ::Unit radio = WireUnit(0, 0x20 | UnitFlag::kNegative | (1 << 10) | (2 << 12) | 3, 2, 3);
  c->cash = 6000000 / 100 - 1;
  W::Deliver(2, Msg(ClientMsgId::kStartCampaign).Unit(radio).bytes());
  EXPECT_EQ(c->campaignTarget, 0u);
  c->cash = 6000000 / 100;
  W::Deliver(2, Msg(ClientMsgId::kStartCampaign).Unit(radio).bytes());
  EXPECT_EQ(c->cash, 0);
  EXPECT_EQ(c->campaignTarget, CampaignPreparationPoints[4]);
  EXPECT_EQ(UnitTargetCompany(&c->campaignTemplate), 3u);
  EXPECT_EQ(c->campaignTemplate.region, 3u);
}

// Cards that cost one research point each and count their plays.
class CountingCards : public StandInCards {
 public:
  Card* GetCard(u32 id) override { return id < 3 ? reinterpret_cast<Card*>(&cards[id]) : nullptr; }
  void PayCost(Card*, u32 company) override { --Companies[company]->resources[3]; }
  void Play(Card*, u32 source, u32, u32 a, u32) override { plays.push_back(source * 100 + a); }
  int cards[3] = {};
  std::vector<u32> plays;
};

TEST(RequestHandlers, ACardIsPlayedFromItsHandSlotWhenItsCostCanBePaid) {
  W world;
  CountingCards cards;
  RegisterCardServices(&cards);
  Company* c = Companies[2];
  c->hand[4] = cards.GetCard(1);
  auto play = Msg(ClientMsgId::kCardAction).U32(2).U16(2).U32(7).U32(0).U32(4).U32(1).bytes();
  W::Deliver(2, play);  // no research points
  EXPECT_TRUE(cards.plays.empty());
  EXPECT_EQ(c->resources[3], 0u);
  EXPECT_EQ(c->hand[4], cards.GetCard(1));
  c->resources[3] = 1;
  W::Deliver(2, play);
  EXPECT_EQ(cards.plays, (std::vector<u32>{207}));
  EXPECT_EQ(c->resources[3], 0u);
  EXPECT_EQ(c->hand[4], nullptr);
  W::Deliver(2, play);  // the slot is empty now
  EXPECT_EQ(cards.plays.size(), 1u);
  RegisterCardServices(&TestCards());
}

TEST(RequestHandlers, AHostLeavingARunningOnlineGameLeavesTheOthersPlaying) {
  W world;
  NetLink lobby(NetLinkFlag::kTcp | NetLinkFlag::kClient);
  LobbyLink = &lobby;
  W::Deliver(0, Msg(ClientMsgId::kQuit).U16(0).bytes());
  LobbyLink = nullptr;
  EXPECT_EQ(Companies[0], nullptr);
  EXPECT_NE(Companies[2], nullptr);
  EXPECT_EQ(ServerActive, 1u);
  // The last human leaving ends the Core.
  W::Deliver(2, Msg(ClientMsgId::kRetire).U16(2).bytes());
  EXPECT_EQ(ServerActive, 1u);
  W::Deliver(3, Msg(ClientMsgId::kQuit).U16(3).bytes());
  EXPECT_EQ(ServerActive, 0u);
}

}  // namespace
