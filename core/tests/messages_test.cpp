/*
 * Checks the byte layouts and the recipients of the messages the Core sends to its players. A test
 * sets up global game state such as regions, companies and links, calls a Send function, then
 * reads what each slot was sent through MessagesWithId, which does not use the messages up, so
 * counts grow within a test. Records are also written straight into a ByteWriter and compared at
 * literal offsets, so a moved field shows up here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game_fixture.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "messages/core_msg_sizes.h"
#include "messages/core_records.h"
#include "sim/core_calendar.h"
#include "sim_world.h"

namespace {

// Reads one field of T's width at a fixed offset. The width picks the reader call, so T has to be
// one, two or four bytes wide. The offset must not pass the end, because the unsigned subtraction
// for the remaining length would wrap; asserting the total size first prevents that.
template <typename T>
T At(const std::vector<u8>& bytes, std::size_t offset) {
  ByteReader r(bytes.data() + offset, bytes.size() - offset);
  if constexpr (sizeof(T) == 1) return static_cast<T>(r.U8());
  if constexpr (sizeof(T) == 2) return static_cast<T>(r.U16());
  if constexpr (sizeof(T) == 4) return static_cast<T>(r.U32());
}

std::vector<u8> Bytes(const ByteWriter& w) {
  return {w.data(), w.data() + w.size()};
}

class MessagesTest : public ::testing::Test {
 protected:
  MessagesTest() : world(GraphMap::Chain(3)) {}
  SimWorld world;
  // The game's market in use, and company 0 linked to hear what is sent.
  void UseGameMarket(MarketDescription* market) {
    // A failed ASSERT in a helper returns only from the helper, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(market->ReadMarketText(
                  {reinterpret_cast<const u8*>(kGameMarket), std::strlen(kGameMarket)}),
              0u);
    // The global keeps a pointer to the caller's local market, so each test has to set Market back
    // to nullptr before that local goes out of scope.
    Market = market;
    world.AddCompany(0);
    world.Link(0);
  }
};

TEST_F(MessagesTest, OfficeRecordFieldsAtTheirOffsets) {
  world.AddCompany(0);
  Office* o = world.AddOffice(0, 2);
  std::strcpy(o->name, "Nordhafen Office");
  o->number = 3;
  o->cardEffects = 0x11223344;
  o->costFlags = 2;
  for (u8 k = 0; k < kBuildingKinds; ++k) o->level[k] = static_cast<u8>(k + 1);
  o->underConstruction = 4;
  o->weeksBuilt = 0x0506;
  o->weeklyUpkeep = 0xA1A2A3A4;
  o->weeklySalaries = 0xB1B2B3B4;
  o->flags = 0x5A;
  o->clientWord = 0xC1C2C3C4;
  o->staff.count[0] = 0x0102;
  o->staff.output[2] = 0xD1D2D3D4;
  o->morale = 0x0E0F;
  o->moraleTarget = 0x1F2F;
  ByteWriter w;
  WriteOfficeRecord(w, *o);
  std::vector<u8> b = Bytes(w);
  ASSERT_EQ(b.size(), kOfficeRecordSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "Nordhafen Office");
  EXPECT_EQ(At<u32>(b, 32), 2u);
  EXPECT_EQ(At<u8>(b, 36), 3);
  EXPECT_EQ(At<u32>(b, 37), 0x11223344u);
  EXPECT_EQ(At<u32>(b, 41), 2u);
  EXPECT_EQ(At<u8>(b, 45), 1);
  EXPECT_EQ(At<u8>(b, 53), 9);
  EXPECT_EQ(At<u8>(b, 54), 4);
  EXPECT_EQ(At<u16>(b, 55), 0x0506);
  EXPECT_EQ(At<u32>(b, 57), 0xA1A2A3A4u);
  EXPECT_EQ(At<u32>(b, 61), 0xB1B2B3B4u);
  EXPECT_EQ(At<u8>(b, 65), 0x5A);
  EXPECT_EQ(At<u32>(b, 66), 0xC1C2C3C4u);
  for (std::size_t i = 70; i < 78; ++i) EXPECT_EQ(b[i], 0) << i;
  EXPECT_EQ(At<u16>(b, 78), 0x0102);
  // The staff block starts at 78: 6 bytes of counts and 12 more bytes put the outputs at 96, and
  // the third of them at 96 + 8 = 104, ending where morale begins at 108.
  EXPECT_EQ(At<u32>(b, 78 + 6 + 12 + 8), 0xD1D2D3D4u);
  EXPECT_EQ(At<u16>(b, 108), 0x0E0F);
  EXPECT_EQ(At<u16>(b, 110), 0x1F2F);
}

TEST_F(MessagesTest, RegionRecordsByTheReceiversVersion) {
  Region& r = Regions[2];
  r.flags = 0x01020304;
  r.leader = 5;
  r.wishes[5] = 0xAABBCCDD;
  r.staffQuality[4] = 0x11111111;
  r.leadershipShare[7] = -3;
  r.wealthClass = 0x0909;
  r.population = 123456;
  r.researchedBy = 0x81;
  r.salesBlock = 0x42;
  r.standardSetter = 6;
  r.reach[3] = 77;
  ByteWriter full;
  WriteRegionRecord(full, r, 3, true);
  std::vector<u8> b = Bytes(full);
  ASSERT_EQ(b.size(), kRegionRecordSize);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "Region");
  EXPECT_EQ(At<u32>(b, 32), 0x01020304u);
  EXPECT_EQ(At<u32>(b, 36), 2u);
  EXPECT_EQ(At<u16>(b, 40), 5);
  EXPECT_EQ(At<u32>(b, 42 + 20), 0xAABBCCDDu);
  EXPECT_EQ(At<u32>(b, 66 + 16), 0x11111111u);
  EXPECT_EQ(At<u32>(b, 86 + 28), static_cast<u32>(-3));
  EXPECT_EQ(At<u16>(b, 118), 0x0909);
  EXPECT_EQ(At<u32>(b, 120), 123456u);
  EXPECT_EQ(At<u8>(b, 124), 0x81);
  EXPECT_EQ(At<u8>(b, 125), 0x42);
  EXPECT_EQ(At<u8>(b, 126), 6);
  EXPECT_EQ(At<u8>(b, 127), 77);

  world.AddCompany(1);
  world.AddCompany(2);
  world.Link(1);
  world.Link(2);
  ClientVersions[1] = 190;
  ClientVersions[2] = 200;
  SendRegions(1);
  SendRegions(2);
  auto old = MessagesWithId(5, 1);
  auto current = MessagesWithId(5, 2);
  ASSERT_EQ(old.size(), 1u);
  ASSERT_EQ(current.size(), 1u);
  EXPECT_EQ(old[0].fields.size(), 4 + 4 * kOldRegionRecordSize);
  EXPECT_EQ(current[0].fields.size(), 4 + 4 * kRegionRecordSize);
  // The stride of 127 skips regions 0 and 1. Without the standard setter's byte, reach moves up to
  // 126; had that byte still been there, this would read the 6 set above and not 0.
  EXPECT_EQ(old[0].fields[4 + 2 * 127 + 126], 0);  // slot 1's reach in region 2
  ClientVersions[1] = ClientVersions[2] = 0;
}

TEST_F(MessagesTest, RegionChangesCarryOnlyDirtyGroupsAndScaleReach) {
  world.AddCompany(0);
  world.Link(0);
  // Region 1 is marked changed with two dirty groups. Region 2 gets no change mark, so it must
  // stay out of the message and yet have its reach scaled.
  Regions[1].flags = RegionFlag::kChanged | RegionFlag::kLeaderChanged |
                     RegionFlag::kPopulationChanged | RegionFlag::kSalesCentre;
  Regions[1].leader = 2;
  Regions[1].reach[0] = 100;
  // The factor is coverage plus one over 10000, so 4999 halves reach exactly; 10000 gives 50 x
  // 10001 / 10000, which truncates back to 50.
  Regions[1].coverage[0] = 4999;
  Regions[2].reach[0] = 50;
  Regions[2].coverage[0] = 10000;
  SendRegionChanges();
  auto sent = MessagesWithId(29, 0);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<u8>& b = sent[0].fields;
  ASSERT_EQ(b.size(), 1u + 1 + 4 + 2 + 4 + 2);
  EXPECT_EQ(b[0], 1);  // one region
  EXPECT_EQ(b[1], 1);  // its index
  EXPECT_EQ(At<u32>(b, 2) & 0xFF1,
            RegionFlag::kChanged | RegionFlag::kLeaderChanged | RegionFlag::kPopulationChanged);
  EXPECT_EQ(At<u16>(b, 6), 2);
  EXPECT_EQ(At<u32>(b, 8), 100000u);
  // Sending clears the change marks and leaves the lasting kSalesCentre bit, so the next call
  // finds nothing to report.
  EXPECT_EQ(Regions[1].flags, RegionFlag::kSalesCentre);
  EXPECT_EQ(Regions[1].reach[0], 50);  // 100 x 5000 / 10000
  EXPECT_EQ(Regions[2].reach[0], 50);
  SendRegionChanges();
  SendRegionChanges();
  sent = MessagesWithId(29, 0);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].fields, std::vector<u8>{0});
  // 50 becomes 25 on the second call and 12 on the third, as 12.5 is cut down. Reach shrinks even
  // when no region is reported, so an extra call to the sender changes the game state.
  EXPECT_EQ(Regions[1].reach[0], 12);  // shrinks by the coverage factor each time
}

TEST_F(MessagesTest, RegionSalesMasksTheNonZeroCompanies) {
  world.AddCompany(0);
  world.Link(0);
  HistorySlot = 4;
  Regions[2].unitsByHistory[4][1] = 300;
  Regions[2].unitsByHistory[4][3] = 7;
  Regions[3].unitsWantedCopy[0] = 9;
  SendRegionSales(0);
  auto sent = MessagesWithId(32, 0);
  ASSERT_EQ(sent.size(), 1u);
  // Each region is a seller mask with one u16 per set bit, then a mask of wanting companies with
  // theirs. For region 2, 0x0A is bits 1 and 3, 44 + 1 x 256 = 300 is followed by 7, and the
  // closing 0 is the empty wanted mask.
  const std::vector<u8> expected = {3,    0,  0, 0,        // region count
                                    0,    0,               // region 1: nothing sold, nothing wanted
                                    0x0A, 44, 1, 7, 0, 0,  // region 2: sold by 1 and 3
                                    0,    1,  9, 0};       // region 3: wanted by 0
  EXPECT_EQ(sent[0].fields, expected);
  HistorySlot = 0;
}

TEST_F(MessagesTest, RecipientClasses) {
  world.AddCompany(0);
  world.AddCompany(1, true);
  world.Link(0);
  world.Link(1);
  world.Link(2);  // a linked slot without the active bit
  // 255 sets every slot bit. Slots 0 and 2 get the text whether or not they are active, while the
  // computer player in slot 1 does not.
  CoreUserMessage("hello", 255, 40, 0, 0, 0);
  EXPECT_EQ(MessagesWithId(54, 0).size(), 1u);
  EXPECT_EQ(MessagesWithId(54, 1).size(), 0u);
  EXPECT_EQ(MessagesWithId(54, 2).size(), 1u);
  // 4 is a mask with bit 2 set, not a slot number, so slot 2 alone hears it and slot 0 still has
  // one message.
  CoreUserMessage("masked", 4, 31, 0, 0, 0);
  EXPECT_EQ(MessagesWithId(54, 0).size(), 1u);
  auto text = MessagesWithId(54, 2).back().fields;
  EXPECT_EQ(At<u32>(text, 7), 7u);
  EXPECT_STREQ(reinterpret_cast<const char*>(text.data() + 11), "masked");

  SendProduct(1);
  EXPECT_EQ(MessagesWithId(53, 0).size(), 1u);
  EXPECT_EQ(MessagesWithId(53, 1).size(), 1u);  // computer players too
  EXPECT_EQ(MessagesWithId(53, 2).size(), 0u);  // not active
  EXPECT_EQ(MessagesWithId(53, 1)[0].fields.size(), 1u + 114);
  EXPECT_EQ(MessagesWithId(53, 1)[0].fields[0], 2);
  SendProductStandard(2, 1);
  EXPECT_EQ(MessagesWithId(67, 0).size(), 1u);
  EXPECT_EQ(MessagesWithId(67, 1).size(), 0u);
  SendSlots();
  EXPECT_EQ(MessagesWithId(19).size(), 3u);  // all links
  EXPECT_EQ(MessagesWithId(19, 0)[0].fields.size(), 8 * kPlayerSlotSize);
}

TEST_F(MessagesTest, CashIsKeptEvenWithoutALink) {
  Company* c = world.AddCompany(3);
  // The sender also stores the amount in the company, link or no link, so skipping the call for an
  // unlinked company would leave its cash stale.
  SendCash(3, 4242);
  EXPECT_EQ(c->cash, 4242);
  EXPECT_TRUE(SentMessages().empty());
  world.Link(3);
  SendCash(3, -5);
  auto sent = MessagesWithId(7, 3);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(At<u32>(sent[0].fields, 0), static_cast<u32>(-5));
}

TEST_F(MessagesTest, ResearchListsSendNewProjectsAndClearTheirMarks) {
  Company* c = world.AddCompany(0);
  world.Link(0);
  for (u32 id : {5u, 6u}) {
    ResearchProject* p = new ResearchProject;
    p->id = id;
    p->flags = ResearchFlag::kNew | ResearchFlag::kChanged;
    p->next = c->research;
    c->research = p;
  }
  c->research->flags = ResearchFlag::kChanged;  // project 6: changed only
  // The list takes the new projects and clears both of their marks, which keeps project 5 out of
  // the progress message that follows.
  SendResearchList(0);
  SendResearchProgress(0);
  SendResearchProgress(0);
  auto list = MessagesWithId(38, 0);
  auto progress = MessagesWithId(33, 0);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(progress.size(), 2u);
  EXPECT_EQ(At<u16>(list[0].fields, 0), 1);
  EXPECT_EQ(list[0].fields.size(), 2u + 124);
  EXPECT_EQ(At<u32>(list[0].fields, 2 + 106), 5u);
  EXPECT_EQ(At<u16>(progress[0].fields, 0), 1);  // project 6; 5 lost its mark with the list
  EXPECT_EQ(At<u32>(progress[0].fields, 2), 6u);
  EXPECT_EQ(progress[1].fields, (std::vector<u8>{0, 0}));
}

TEST(PlayerResultsTest, LayoutAndRoundTrip) {
  PlayerResults p;
  std::strcpy(p.companyName, "Aurelwerk");
  p.cash = 0x01020304;
  p.finalScore = 0x11121314;
  p.unitsSold = 0x21222324;
  p.grossIncome = 0x31323334;
  p.yearlyScore = 0x41424344;
  p.units = 5;
  p.offices = 6;
  p.colour = 7;
  p.strength = 3;
  ByteWriter w;
  p.Write(w);
  std::vector<u8> b = Bytes(w);
  ASSERT_EQ(b.size(), kPlayerResultsSize);
  EXPECT_EQ(At<u32>(b, 50), 0x01020304u);
  EXPECT_EQ(At<u32>(b, 54), 0x11121314u);
  EXPECT_EQ(At<u32>(b, 58), 0x21222324u);
  EXPECT_EQ(At<u32>(b, 62), 0x31323334u);
  EXPECT_EQ(At<u32>(b, 66), 0x41424344u);
  EXPECT_EQ((std::vector<u8>(b.begin() + 70, b.end())), (std::vector<u8>{5, 6, 7, 3}));
  PlayerResults back;
  ByteReader r(b.data(), b.size());
  ASSERT_TRUE(back.Read(r));
  EXPECT_STREQ(back.companyName, "Aurelwerk");
  EXPECT_EQ(back.grossIncome, p.grossIncome);
  EXPECT_EQ(back.strength, 3);
}

}  // namespace

namespace {

TEST_F(MessagesTest, MarketBlockCarriesTheTypeInFileOrder) {
  MarketDescription market;
  ASSERT_NO_FATAL_FAILURE(UseGameMarket(&market));
  SendMarketData();
  // The message was captured when it was sent, so the market can be taken down now. Doing it ahead
  // of the ASSERTs means an early return cannot leave Market pointing at a dead local.
  Market = nullptr;
  delete ProductTypes[0];
  ProductTypes[0] = nullptr;
  auto sent = MessagesWithId(52, 0);
  ASSERT_EQ(sent.size(), 1u);
  const std::vector<u8>& b = sent[0].fields;
  ASSERT_EQ(b.size(), 702u);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data()), "Teekessel");
  EXPECT_EQ(At<u16>(b, 32), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 34), "Wasserkessel");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 74 + 3 * 32), "Fassung");
  EXPECT_STREQ(reinterpret_cast<const char*>(b.data() + 330 + 15), "Std");
  EXPECT_EQ(At<u16>(b, 450), 5);  // attribute count
  EXPECT_EQ(At<u32>(b, 458), 2000u);
  for (u16 i = 0; i < 4; ++i) EXPECT_EQ(At<u16>(b, 462 + 2 * i), i + 1);  // "1 2 3 4"
  EXPECT_EQ(At<u16>(b, 490 + 16 + 2 * 3), 500);                           // maximum of attribute 3
  // These are the block's last four bytes, compared by length because no terminating zero fits
  // after them.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 698), 4), "Grun");
}

// A message that does not fit its row never leaves, so a row or a sender
// changed alone would silence the message: each row's sender is heard.
TEST_F(MessagesTest, EveryRowsSenderWritesItsLayout) {
  // Static because the observer is a plain function pointer, whose lambda cannot capture a local.
  // It outlives the test, hence the clear.
  static std::vector<std::string> misfits;
  misfits.clear();
  SetDebugObserver([](const char* t) {
    if (std::strstr(t, "does not fit its layout")) misfits.emplace_back(t);
  });
  MarketDescription market;
  ASSERT_NO_FATAL_FAILURE(UseGameMarket(&market));
  Office* office = world.AddOffice(0, 2);
  Unit unit;
  unit.id = 9;
  unit.region = 2;
  // Each sender runs once with arguments that reach slot 0, because the loop at the end wants one
  // message per row there, no more and no fewer.
  SendServerQuit();
  SendGameBegins();
  SendRegions(0);
  SendDate(0);
  SendCash(0, 5);
  SendOfficeInfo(0);
  SendOffice(0, office);
  SendStartCash(0);
  SendDifficulty(0, 1);
  SendSlots();
  SendSlot(0);
  SendLibraryName("Teekessel");
  SendCoreState(1);
  SendPlayerIndex(0);
  SendRegionChanges();
  SendProductFigures(0);
  SendRegionSales(0);
  SendResearchProgress(0);
  SendConstruction(0, office);
  SendScores();
  SendResearchList(0);
  SendCampaignProgress(0);
  SendMarketingSpend(0);
  SendRegionRevealed(0, 2);
  SendRegionResearch(0, 2, 1, 1);
  SendVictory(0);
  SendUnitMoved(1, 2, 3, 9);
  SendUnitCreated(2, unit);
  SendUnitRemoved(2, 9);
  SendUnitChanged(unit);
  SendMarketData();
  SendProduct(0);
  CoreUserMessage("hello", 1, 40, 0, 0, 0);
  SendCardDealt(1, 0, 2, 3);
  SendResources(0);
  SendNewYear();
  SendSpeed();
  SendPauseState();
  SendPlayerRemoved(1, 0);
  SendWorldName();
  SendProductStandard(2, 0);
  SendNewUnit(0);
  SendMarketName();
  SendCoreExit();
  Market = nullptr;
  delete ProductTypes[0];
  ProductTypes[0] = nullptr;
  SetDebugObserver(nullptr);
  // misfits[0] is evaluated only when the check fails, so an empty list is never indexed.
  EXPECT_TRUE(misfits.empty()) << misfits[0];
  // Driven by the table, so a new row fails here until its sender is called above.
  for (const CoreMsgRow& row : kCoreMsgRows)
    EXPECT_EQ(MessagesWithId(row.id, 0).size(), 1u) << row.name;
}

}  // namespace
