// The player mirror: the requests it sends, field by field, with their local
// checks; the Core's messages it applies; and Core messages that are cut
// short or name places outside its tables.
#include <gtest/gtest.h>

#include <functional>

#include "market/market.h"
#include "messages/core_messages.h"
#include "messages/core_msg_sizes.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "requests/client_msg_ids.h"
#include "requests_fixture.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sim/core_map.h"
#include "test_bytes.h"
#include "testing/core_reset.h"
#include "testing/seam_stand_ins.h"

namespace {

// The link callback is a plain function and cannot reach the fixture, so the frames sit in a
// static that SetUp empties for each test.
std::vector<std::vector<u8>>& Frames() {
  static std::vector<std::vector<u8>> frames;
  return frames;
}
// While this is null, RecordFrame does not look at the hand. SetUp sets it last, and TearDown
// clears it before the fixture's player is destroyed.
const Player* watched = nullptr;
// Holds what hand slot 2 contained at the moment each frame went out, which shows whether a
// request changed the mirror before or after sending.
std::vector<Card*> handSlot2AtSend;

// Stores a copy of each frame, so a test can read it long after the send has returned. Calls with
// a status or without a message are not recorded.
LinkAnswer RecordFrame(u32, u8* message, u32 status, u32 size) {
  if (status || !message) return LinkAnswer::kNothing;
  Frames().emplace_back(message, message + size);
  if (watched) handSlot2AtSend.push_back(watched->hand[2]);
  return LinkAnswer::kTaken;
}

// Sets the company names the mirror's chat reads.
class NamedSlots : public StandInPlayerHooks {
 public:
  // The fixture's player sits in slot 3, so its chat lines begin with "X: ".
  const char* CompanyName(u16 slot) override { return slot == 3 ? "X" : "Other"; }
};

// A mirror with no Core behind it. Tests feed it Core messages through Apply and read what it
// sends from Frames. It plays slot 3 with 1,000,000 in cash units.
class MirrorTest : public ::testing::Test {
 protected:
  // The order counts: the reset comes before the tables are filled, and the player needs its slot
  // before the two messages, so that unit 42 with owner 3 is taken as its own.
  void SetUp() override {
    ResetCoreForTests();
    InitCoreTables();
    InitCampaignDescriptions();
    link_.AssociateMsgBuffers(&pool_, &pool_);
    link_.callback = RecordFrame;
    player_.link = &link_;
    player_.SetIndex(3);
    player_.money = 1000000;
    Market = &market_;
    RegisterPlayerClientHooks(&names_);
    // The home office in region 5 and an own sales executive there.
    Apply(CoreMsgId::kOffice, OfficeBytes(5, 1));
    Apply(CoreMsgId::kUnitCreated,
          Msg(0).U32(5).Unit(WireUnit(42, UnitFlag::kSalesExec, 3, 5)).bytes());
    // Whatever the setup caused is dropped here, so each test starts with empty records.
    Frames().clear();
    handSlot2AtSend.clear();
    watched = &player_;
  }
  void TearDown() override {
    watched = nullptr;
    Market = nullptr;
    RegisterPlayerClientHooks(&TestPlayerHooks());
  }

  // A Core message as Msg builds it with a dummy id in front.
  u32 Apply(u16 id, const std::vector<u8>& withId) {
    // The two dummy id bytes are skipped because the handler takes the id as an argument of its
    // own. The tests expect a result of 0 for a refused message.
    return player_.HandleCoreMessage(id, withId.data() + 2, static_cast<u32>(withId.size() - 2),
                                     &map_);
  }

  // The default of 255 for the building under construction means that nothing is being built.
  static std::vector<u8> OfficeBytes(u32 region, u8 number, u8 underConstruction = 255) {
    OfficeRecord o;
    CopyName(o.name, kNameSize, "Buero");
    o.region = region;
    o.number = number;
    o.underConstruction = underConstruction;
    ByteWriter w;
    // The dummy id gives the bytes the same form as those from Msg. Callers that embed the record
    // in a longer message cut these two bytes off again.
    w.U16(0);
    o.Write(w);
    return {w.data(), w.data() + w.size()};
  }

  // Members are destroyed in reverse order, so the player goes before its link, and the link
  // before its buffers.
  MsgBuffers pool_;
  NetLink link_{NetLinkFlag::kInProcess | NetLinkFlag::kClient};
  Player player_;
  GraphMap map_ = GraphMap::Chain(8);
  MarketDescription market_;
  NamedSlots names_;
};

// One expected value in a frame. Offsets count from the start of the frame, id included, and
// numbers are read low byte first. When text is set, value is ignored.
struct Field {
  std::size_t offset;
  std::size_t width;
  u64 value;
  const char* text = nullptr;  // a text field instead of a number
};

// Only the listed fields are compared. Bytes that no field covers are checked through the total
// size alone.
struct FrameRow {
  const char* request;
  std::function<void(Player&, const CoreMap&)> send;
  std::size_t size;  // the id and the fields
  std::vector<Field> fields;
};

TEST_F(MirrorTest, EveryRequestIsBuiltToItsLayout) {
  PlayerSlot table[kCompanySlots];
  // SendSlotType must send the flags of the slot it is given, 6, while SendSlot must send the
  // entry of the player's own slot, 3. Different contents show which entry was read.
  table[6].flags = 0x40;
  table[3].specialisation = 1;
  table[3].colour = 5;
  table[3].flags = 1;
  CopyName(table[3].companyName, kNameSize, "Kessel AG");
  ResearchProject project;
  CopyName(project.name, kNameSize, "Dampf");
  project.cost = 5000;
  // Progress and flags are set on purpose. SendResearchDesign must pass them on as they stand,
  // while QueueResearch must start over with progress 0 and the flags kNew and kChanged.
  project.progress = 12;
  project.typeSlot = 0;
  project.id = 7;
  project.value[2] = 10;
  project.flags = ResearchFlag::kDone | ResearchFlag::kChanged;
  ProductDesign design;
  design.SetName("Kessel");
  design.installedId = 7;
  design.price = 2500;
  // The day sent with a move is the arrival day: the start day, 100, plus the travel time between
  // the two regions.
  u32 day = 100 + map_.RegionDistance(5, 6, 20);
  // The campaign packs its arguments into the unit's flags: the second argument, 1, from bit 10
  // up, the fourth, 2, from bit 12 up, and the fifth, the slot aimed at, 4, in the lowest bits.
  const u16 campaignFlags = UnitFlag::kCampaign | UnitFlag::kNegative | (1 << 10) | (2 << 12) | 4;

  // Offsets are written as header plus place in the record. For research, 4 + 40 is value[2]: four
  // header bytes, 32 of name and two earlier values of four bytes. In the chat row, "X: hello" has
  // 8 characters, so its length field says 9 with the closing zero, and 8 + 9 gives the size of
  // 17.
  std::vector<FrameRow> rows = {
      {"SendSetPrice",
       [](Player& p, const CoreMap&) { p.SendSetPrice(4321, 0); },
       10,
       {{0, 2, 41}, {2, 2, 3}, {4, 2, 0}, {6, 4, 4321}}},
      {"SendSlotType",
       [&](Player& p, const CoreMap&) { p.SendSlotType(6, table); },
       7,
       {{0, 2, 35}, {2, 1, 6}, {3, 4, 0x40}}},
      {"SendDifficulty",
       [](Player& p, const CoreMap&) { p.SendDifficulty(2); },
       6,
       {{0, 2, 18}, {2, 2, 3}, {4, 2, 2}}},
      {"SendStartCash",
       [](Player& p, const CoreMap&) { p.SendStartCash(900000); },
       8,
       {{0, 2, 17}, {2, 2, 3}, {4, 4, 900000}}},
      {"SendSlot",
       [&](Player& p, const CoreMap&) { p.SendSlot(table); },
       40,
       {{0, 2, 20},
        {2, 2, 3},
        {4, 1, 0},
        {5, 32, 0, "Kessel AG"},
        {37, 1, 1},
        {38, 1, 5},
        {39, 1, 1}}},
      {"SendStartGameReady",
       [](Player& p, const CoreMap&) { p.SendStartGameReady(); },
       4,
       {{0, 2, 23}, {2, 2, 3}}},
      {"SendColour",
       [](Player& p, const CoreMap&) { p.SendColour(5); },
       6,
       {{0, 2, 27}, {2, 2, 3}, {4, 2, 5}}},
      {"SendVersionReport",
       [](Player& p, const CoreMap&) { p.SendVersionReport(); },
       6,
       {{0, 2, 65}, {2, 2, 3}, {4, 1, 200}, {5, 1, 0}}},
      {"SendBuild",
       [](Player& p, const CoreMap&) { p.SendBuild(5, 2); },
       10,
       {{0, 2, 30}, {2, 2, 3}, {4, 2, 5}, {6, 4, 2}}},
      {"SendStaffOrder",
       [](Player& p, const CoreMap&) { p.SendStaffOrder(11, 1, 25, 5); },
       9,
       {{0, 2, 11}, {2, 2, 3}, {4, 1, 5}, {5, 2, 1}, {7, 2, 25}}},
      {"SendResearchDesign",
       [&](Player& p, const CoreMap&) { p.SendResearchDesign(&project); },
       128,
       {{0, 2, 14},
        {2, 2, 3},
        {4, 32, 0, "Dampf"},
        {4 + 40, 4, 10},
        {4 + 96, 4, 5000},
        {4 + 100, 4, 12},
        {4 + 104, 2, 0},
        {4 + 106, 4, 7},
        {4 + 116, 4, ResearchFlag::kDone | ResearchFlag::kChanged}}},
      {"QueueResearch",
       [&](Player& p, const CoreMap&) { p.QueueResearch(&project); },
       128,
       {{0, 2, 14},
        {2, 2, 3},
        {4 + 40, 4, kDefaultMarketBaseValue / 20},
        {4 + 100, 4, 0},
        {4 + 106, 4, 7},
        {4 + 116, 4, ResearchFlag::kNew | ResearchFlag::kChanged}}},
      {"SendRemoveUnit",
       [](Player& p, const CoreMap&) { p.SendRemoveUnit(5, 42); },
       8,
       {{0, 2, 49}, {2, 2, 5}, {4, 4, 42}}},
      {"SendMoveUnit",
       [](Player& p, const CoreMap& m) { p.SendMoveUnit(5, 6, 42, &m, 100); },
       30,
       {{0, 2, 46},
        {2, 2, 3},
        {4, 2, 5},
        {6, 4, 42},
        {10, 2, UnitFlag::kSalesExec | UnitFlag::kTravelling},
        {12, 2, 3},
        {14, 2, 6},
        {16, 2, day}}},
      {"SendStartCampaign",
       [](Player& p, const CoreMap&) {
         // A result of 0 means the request went out. The frame carries the home region, 5, and day
         // 0, although the call passes 9 and 77.
         EXPECT_EQ(p.SendStartCampaign(9, 1, 512, 2, 4, 77, 1), 0u);
       },
       26,
       {{0, 2, 51}, {2, 4, 0}, {6, 2, campaignFlags}, {8, 2, 3}, {10, 2, 5}, {12, 2, 0}}},
      {"SendResearchRegion",
       [](Player& p, const CoreMap&) { p.SendResearchRegion(7, 625000, 10); },
       13,
       {{0, 2, 42}, {2, 2, 3}, {4, 1, 7}, {5, 4, 625000}, {9, 4, 10}}},
      {"SendProductDesign",
       [&](Player& p, const CoreMap&) { p.SendProductDesign(&design, 0); },
       120,
       {{0, 2, 53}, {2, 2, 3}, {4, 2, 0}, {6, 32, 0, "Kessel"}, {6 + 64, 4, 7}, {6 + 76, 4, 2500}}},
      {"SendChat",
       [](Player& p, const CoreMap&) { p.SendChat("hello", 255); },
       17,
       {{0, 2, 54}, {2, 1, 255}, {3, 1, 31}, {4, 4, 9}, {8, 9, 0, "X: hello"}, {16, 1, 0}}},
      {"SendCardAction",
       [](Player& p, const CoreMap&) { p.SendCardAction(3, 7, 8, 2, 55); },
       24,
       {{0, 2, 55}, {2, 4, 3}, {6, 2, 3}, {8, 4, 7}, {12, 4, 8}, {16, 4, 2}, {20, 4, 55}}},
  };
  // The rows share one player, so their order matters. SendRemoveUnit names unit 42 before
  // SendMoveUnit moves it, which works only because the mirror keeps a unit after asking for its
  // removal.
  for (const FrameRow& row : rows) {
    SCOPED_TRACE(row.request);
    Frames().clear();
    row.send(player_, map_);
    ASSERT_EQ(Frames().size(), 1u);
    const std::vector<u8>& f = Frames()[0];
    // An ASSERT, because the reads below take bytes at fixed offsets and need the full length.
    ASSERT_EQ(f.size(), row.size);
    // The Core refuses a request whose row says another length.
    EXPECT_TRUE(RequestLengthFits(static_cast<u16>(LeAt(f, 0, 2)), static_cast<u32>(f.size() - 2)));
    for (const Field& field : row.fields) {
      if (field.text)
        EXPECT_EQ(TextAt(f, field.offset, field.width), field.text) << "at " << field.offset;
      else
        EXPECT_EQ(LeAt(f, field.offset, field.width), field.value) << "at " << field.offset;
    }
  }
}

TEST_F(MirrorTest, LocalChecksSendNothing) {
  // The player has no office in region 255, so there is nowhere to send staff.
  player_.SendStaffOrder(10, 0, 5, 255);
  player_.SendChat("", 255);
  // Region 0 is no destination. The refusal must come before the unit is unlinked, so the next
  // line finds 42 still in region 5.
  EXPECT_EQ(player_.SendMoveUnit(5, 0, 42, &map_, 0), nullptr);
  EXPECT_EQ(player_.units[5]->id, 42u);
  EXPECT_EQ(player_.SendMoveUnit(5, 5, 42, &map_, 0), nullptr);
  // The next Marketing level costs 4,000,000 dollars: 40,000 in cash units.
  player_.money = 39999;
  // One unit short of the price, so nothing may go out. The same call with exactly 40000 is sent
  // further down, which pins the limit: equal is enough.
  player_.SendBuild(5, BuildingKind::kMarketing);
  // The result 1 reports a campaign that was not started.
  EXPECT_EQ(player_.SendStartCampaign(0, 2, 512, 0, 1, 0, 0), 1u);
  EXPECT_TRUE(Frames().empty());
  player_.money = 40000;
  player_.SendBuild(5, BuildingKind::kMarketing);
  EXPECT_EQ(Frames().size(), 1u);

  ResearchProject technology;
  technology.id = 9;
  // The first project starts running and the other three wait, which fills the queue of three. The
  // same technology may be queued again, and a fifth call returns null and sends nothing.
  for (int i = 0; i < 4; ++i) ASSERT_NE(player_.QueueResearch(&technology), nullptr);
  EXPECT_EQ(player_.queueCount, 3u);
  Frames().clear();
  EXPECT_EQ(player_.QueueResearch(&technology), nullptr);
  EXPECT_TRUE(Frames().empty());

  // The pointer only has to be non-null here, so the address of an int stands for a card.
  static int card;
  player_.hand[2] = reinterpret_cast<Card*>(&card);
  // The sends above were logged as well, so the log is emptied to leave just the card action.
  handSlot2AtSend.clear();
  player_.SendCardAction(3, 0, 0, 2, 10);
  ASSERT_EQ(handSlot2AtSend.size(), 1u);
  EXPECT_EQ(handSlot2AtSend[0], nullptr);  // emptied before the Core sees it
}

TEST_F(MirrorTest, OfficesAndConstructionFollowTheCore) {
  EXPECT_EQ(player_.siteCount, 1u);
  EXPECT_EQ(player_.HomeOfficeRegion(), 5u);
  // A second record for a region that already has an office replaces the first, so the site count
  // stays at 1. It also sets building 4 under construction, which the next message completes.
  Apply(CoreMsgId::kOffice, OfficeBytes(5, 1, 4));
  EXPECT_EQ(player_.siteCount, 1u);
  EXPECT_TRUE(player_.flags & PlayerFlag::kOfficeArrived);
  // Entry 4 is now 1. The message gives 255 as the building under construction, so the mirror
  // takes the one it had noted, 4, as finished, and the higher level as growth.
  u8 levels[kBuildingKinds] = {1, 0, 0, 1, 1};
  Apply(CoreMsgId::kConstruction, Msg(0).U32(5).Raw(levels, 9).U8(255).U16(0).bytes());
  EXPECT_TRUE(player_.flags & PlayerFlag::kConstructionDone);
  EXPECT_EQ(player_.lastFinishedKind, 4u);
  EXPECT_TRUE(player_.lastFinishedGrew);
  // A build of the marketing building that ends without a new level (a
  // storm's damage) finishes nothing.
  Apply(CoreMsgId::kConstruction, Msg(0).U32(5).Raw(levels, 9).U8(4).U16(5).bytes());
  // The flag is still set from the first completion. Clearing it makes the next check prove that
  // the second message set it again.
  player_.flags &= ~PlayerFlag::kConstructionDone;
  Apply(CoreMsgId::kConstruction, Msg(0).U32(5).Raw(levels, 9).U8(255).U16(0).bytes());
  EXPECT_TRUE(player_.flags & PlayerFlag::kConstructionDone);
  EXPECT_EQ(player_.lastFinishedKind, 4u);
  EXPECT_FALSE(player_.lastFinishedGrew);
  EXPECT_EQ(player_.MaxMarketingLevel(), 1u);
  // Progress that has reached its target ends the campaign drive, and both figures go back to 0.
  Apply(CoreMsgId::kCampaignProgress, Msg(0).U32(500).U32(500).bytes());
  EXPECT_EQ(player_.campaignTarget, 0u);
  EXPECT_EQ(player_.campaignProgress, 0u);
}

TEST_F(MirrorTest, UnitQueries) {
  // With no own executive in region 6 the result is -1, while region 5, where 42 stands alone,
  // gives 0. Callers can thus tell "nobody here" from "no others here".
  EXPECT_EQ(player_.CountOtherSalesExecs(6, 6), -1);
  EXPECT_EQ(player_.CountOtherSalesExecs(5, 5), 0);
  Apply(CoreMsgId::kUnitCreated,
        Msg(0).U32(6).Unit(WireUnit(43, UnitFlag::kSalesExec, 3, 6)).bytes());
  Apply(CoreMsgId::kUnitCreated,
        Msg(0).U32(6).Unit(WireUnit(44, UnitFlag::kSalesExec, 1, 6)).bytes());
  // Newest first: 43 then 42.
  EXPECT_EQ(player_.NthUnitByOwnerAndKind(2, 3, UnitFlag::kSalesExec)->id, 42u);
  // Positions count from 1. Unit 44 belongs to slot 1, so slot 3 has just two executives and there
  // is no third.
  EXPECT_EQ(player_.NthUnitByOwnerAndKind(3, 3, UnitFlag::kSalesExec), nullptr);
  EXPECT_EQ(player_.NthUnitByOwnerAndKind(1, 3, UnitFlag::kCampaign), nullptr);
  // Units 43 and 44 both stand in region 6, but only the player's own is counted.
  EXPECT_EQ(player_.CountSalesExecs(6), 1u);

  // A human's units arrive with their travel icons, a computer's by date.
  ASSERT_NE(player_.SendMoveUnit(5, 6, 42, &map_, 10), nullptr);
  // Day 60000 lies far beyond the arrival day, so only the player's kind can keep unit 42
  // travelling.
  Apply(CoreMsgId::kDate, Msg(0).U16(1).U16(0).U16(0).U16(0).U16(60000).bytes());
  EXPECT_NE(player_.FindTravellingUnit(42), nullptr);
  // With aiCopy set, the mirror counts as a computer player's, and the same date message now
  // brings the unit in.
  player_.aiCopy = 3;
  Apply(CoreMsgId::kDate, Msg(0).U16(1).U16(0).U16(0).U16(0).U16(60000).bytes());
  EXPECT_EQ(player_.FindTravellingUnit(42), nullptr);
  EXPECT_EQ(player_.CountSalesExecs(6), 2u);
  // The arrival is noted in touched and stays there until FlushUnitUpdates empties the list.
  EXPECT_EQ(player_.touched.size(), 1u);
  player_.FlushUnitUpdates();
  EXPECT_TRUE(player_.touched.empty());
  Apply(CoreMsgId::kUnitRemoved, Msg(0).U16(6).U32(42).bytes());
  EXPECT_EQ(player_.CountSalesExecs(6), 1u);
  EXPECT_EQ(player_.NthUnitByOwnerAndKind(2, 3, UnitFlag::kSalesExec), nullptr);
}

TEST_F(MirrorTest, ARemovedRivalsCampaignsAreRecalled) {
  // The lowest bits name the slot aimed at, here 1 for unit 50, and adding 1 below makes it 2 for
  // unit 51. Unit 52 aims at slot 1 too, but is positive. When slot 1 is removed, only 50 may be
  // recalled.
  u16 atThree = UnitFlag::kCampaign | UnitFlag::kNegative | 1;
  Apply(CoreMsgId::kUnitCreated, Msg(0).U32(6).Unit(WireUnit(50, atThree, 3, 6)).bytes());
  Apply(CoreMsgId::kUnitCreated, Msg(0).U32(7).Unit(WireUnit(51, atThree + 1, 3, 7)).bytes());
  Apply(CoreMsgId::kUnitCreated,
        Msg(0)
            .U32(7)
            .Unit(WireUnit(52, UnitFlag::kCampaign | UnitFlag::kPositive | 1, 3, 7))
            .bytes());
  Frames().clear();
  std::vector<u8> removed = Msg(0).U16(1).bytes();
  // The message carries a results block and one more byte after the slot. Zeros fill them, since
  // only the length matters here.
  removed.resize(removed.size() + kResultsBlockSize + 1);
  Apply(CoreMsgId::kPlayerRemoved, removed);
  ASSERT_EQ(Frames().size(), 1u);
  EXPECT_EQ(LeAt(Frames()[0], 0, 2), ClientMsgId::kRemoveUnit);
  EXPECT_EQ(LeAt(Frames()[0], 4, 4), 50u);
  // The removed player's own mirror forgets its offices.
  std::vector<u8> own = Msg(0).U16(3).bytes();
  own.resize(own.size() + kResultsBlockSize + 1);
  // Slot 3 is the mirror's own, so this time the message clears its offices instead of recalling
  // campaigns.
  Apply(CoreMsgId::kPlayerRemoved, own);
  EXPECT_EQ(player_.siteCount, 0u);
  EXPECT_EQ(player_.offices[5], nullptr);
}

TEST_F(MirrorTest, FinishedResearchIsInstalledAndTheQueueMovesUp) {
  ResearchProject first, second;
  first.id = 4;
  first.cost = 100;
  second.id = 6;
  second.cost = 100;
  // The returned pointers are the mirror's own projects, not first and second, so the checks below
  // can compare by address.
  ResearchProject* running = player_.QueueResearch(&first);
  ResearchProject* queued = player_.QueueResearch(&second);
  Frames().clear();
  // An id the mirror does not know ends the message before anything changes.
  Apply(CoreMsgId::kResearchProgress,
        Msg(0).U16(2).U32(99).U32(1).U32(1).U16(0).U32(4).U32(100).U32(100).U16(16).bytes());
  // Project 4 came second in that message, after the unknown 99. It must stay untouched, so the
  // ids are checked before any entry is applied.
  EXPECT_EQ(running->progress, 0u);
  EXPECT_TRUE(Frames().empty());
  Apply(CoreMsgId::kResearchProgress, Msg(0).U16(1).U32(4).U32(100).U32(100).U16(16).bytes());
  // With 100 of 100 reached, project 4 becomes known and is installed, and the waiting project
  // takes its place as the running one.
  EXPECT_EQ(player_.known[4], 1u);
  EXPECT_EQ(player_.running, queued);
  EXPECT_EQ(player_.design.installed, running);
  ASSERT_EQ(Frames().size(), 2u);  // the next project, then the new design
  EXPECT_EQ(LeAt(Frames()[0], 0, 2), ClientMsgId::kStartResearch);
  // The project's id lies 106 bytes into the research record. In the design frame below, the
  // installed id lies 64 bytes into the design.
  EXPECT_EQ(LeAt(Frames()[0], 4 + 106, 4), 6u);
  EXPECT_EQ(LeAt(Frames()[1], 0, 2), ClientMsgId::kProductDesign);
  EXPECT_EQ(LeAt(Frames()[1], 6 + 64, 4), 4u);
}

// Everything of the mirror that a Core message can change.
std::vector<u8> MirrorDigest(const Player& p) {
  // Two digests are equal only if all state written here is equal. A new field that a Core message
  // can change must be added, or the tests that compare digests will not notice it.
  ByteWriter w;
  w.U32(p.money);
  w.U32(p.mask);
  w.U16(p.index);
  w.U32(p.flags);
  w.U8(p.siteCount);
  w.U8(p.lastFinishedKind);
  for (const OfficeRecord* o : p.offices) {
    // The presence byte ties each record to its region's position, so an office that moved to
    // another index alters the digest.
    w.U8(o ? 1 : 0);
    if (o) o->Write(w);
  }
  for (const Unit* list : p.units)
    for (const Unit* u = list; u; u = u->nextInRegion) u->Write(w);
  for (const Unit* u = p.travelling; u; u = u->nextInRegion) u->Write(w);
  // Ids are enough here, because the units themselves are written from the region and travelling
  // lists. This part catches changes in the order or membership of the own list.
  for (const Unit* u = p.ownUnits; u; u = u->nextInCompany) w.U32(u->id);
  for (const ResearchProject* r = p.researchList; r; r = r->next) r->Serialize(w);
  p.design.Serialize(w);
  for (const ProductDesign& d : p.rivalDesigns) d.Serialize(w);
  w.Bytes(p.resources, kResourceTypes);
  // Only the presence of a card is written, as an address would say nothing about the game.
  for (Card* c : p.hand) w.U8(c ? 1 : 0);
  w.U32(p.campaignTarget);
  w.U32(p.campaignProgress);
  w.U8(p.researchRegion);
  w.U32(p.researchDays);
  w.Bytes(p.known, kTechRecords);
  return w.Take();
}

// Each message is tried in broken forms, and the digest taken before must still match after. The
// table holds valid messages, so a refusal can come only from the cut or from the added byte.
TEST_F(MirrorTest, AShortOrOutOfRangeCoreMessageChangesNothing) {
  ProductDesign d;
  ByteWriter design;
  d.Serialize(design);
  ResearchProject project;
  project.id = 3;
  ByteWriter research;
  project.Serialize(research);
  std::vector<u8> results(kResultsBlockSize + 1);
  // Whole messages, each cut short at every length below.
  std::vector<std::pair<u16, std::vector<u8>>> whole = {
      {CoreMsgId::kDate, Msg(0).U16(1).U16(0).U16(0).U16(0).U16(9).bytes()},
      {CoreMsgId::kCash, Msg(0).U32(77).bytes()},
      {CoreMsgId::kOffices,
       [] {
         // The list message is a count followed by the records, so the office's dummy id must not
         // be copied along.
         std::vector<u8> m = Msg(0).U16(1).bytes();
         std::vector<u8> o = OfficeBytes(6, 2);
         m.insert(m.end(), o.begin() + 2, o.end());
         return m;
       }()},
      {CoreMsgId::kOffice, OfficeBytes(6, 2)},
      {CoreMsgId::kYourIndex, Msg(0).U16(4).bytes()},
      {CoreMsgId::kProductFigures, Msg(0).U32(1).U32(2).U32(3).bytes()},
      {CoreMsgId::kResearchList, Msg(0).U16(1).Raw(research.data(), research.size()).bytes()},
      {CoreMsgId::kConstruction, Msg(0).U32(5).Raw("\1\1\1\1\1\1\1\1\1", 9).U8(2).U16(3).bytes()},
      {CoreMsgId::kCampaignProgress, Msg(0).U32(9).U32(1).bytes()},
      {CoreMsgId::kMarketingSpend, Msg(0).U32(1).U32(2).U32(3).bytes()},
      {CoreMsgId::kRegionResearch, Msg(0).U8(4).U32(5).U32(6).bytes()},
      {CoreMsgId::kUnitMoved, Msg(0).U16(5).U16(6).U16(7).U32(42).bytes()},
      {CoreMsgId::kUnitCreated, Msg(0).U32(6).Unit(WireUnit(60, 16, 2, 6)).bytes()},
      {CoreMsgId::kUnitRemoved, Msg(0).U16(5).U32(42).bytes()},
      {CoreMsgId::kUnitChanged, Msg(0).Unit(WireUnit(42, 16 | 128, 3, 5, 9)).bytes()},
      {CoreMsgId::kProduct, Msg(0).U8(1 << 2).Raw(design.data(), design.size()).bytes()},
      {CoreMsgId::kCardDealt, Msg(0).U32(1).U32(3).U32(2).U32(5).bytes()},
      {CoreMsgId::kResources, Msg(0).Raw("\1\2\3\4\5", 5).bytes()},
      {CoreMsgId::kPlayerRemoved, Msg(0).U16(3).Raw(results.data(), results.size()).bytes()},
  };
  for (const auto& [id, message] : whole) {
    std::vector<u8> before = MirrorDigest(player_);
    // The count starts at 2 because Apply skips the dummy id, so the first try has an empty body.
    // A cash message of 6 bytes is tried with bodies of 0 to 3 bytes.
    for (std::size_t n = 2; n < message.size(); ++n) {
      std::vector<u8> cut(message.begin(), message.begin() + static_cast<long>(n));
      Apply(id, cut);
      // An ASSERT stops at the first change, since later comparisons would start from a mirror
      // that is already altered.
      ASSERT_EQ(MirrorDigest(player_), before) << "message " << id << " cut to " << n;
    }
    // A byte past the row's layout too; a record with a reader of its own
    // judges its length itself.
    if (CoreMsgLayoutOf(id).shape == CoreMsgShape::kOwnReader) continue;
    // No message in this table is ever applied whole, so the starting state holds for every row.
    std::vector<u8> longer = message;
    longer.push_back(0);
    EXPECT_EQ(Apply(id, longer), 0u) << "message " << id << " with a byte more";
    EXPECT_EQ(MirrorDigest(player_), before) << "message " << id << " with a byte more";
  }
  // Counts and places past what the message holds or the tables have.
  std::vector<std::pair<u16, std::vector<u8>>> outside = {
      {CoreMsgId::kOffices,
       [] {
         // The count claims 1000 offices but the bytes hold one. Not even that one may be applied.
         std::vector<u8> m = Msg(0).U16(1000).bytes();
         std::vector<u8> o = OfficeBytes(6, 2);
         m.insert(m.end(), o.begin() + 2, o.end());
         return m;
       }()},
      {CoreMsgId::kOffice, OfficeBytes(150, 2)},
      {CoreMsgId::kResearchList, Msg(0).U16(500).Raw(research.data(), research.size()).bytes()},
      {CoreMsgId::kResearchProgress, Msg(0).U16(65535).U32(3).U32(1).U32(1).U16(0).bytes()},
      {CoreMsgId::kProduct, Msg(0).U8(0xFF).Raw(design.data(), design.size()).bytes()},
      {CoreMsgId::kYourIndex, Msg(0).U16(300).bytes()},
      {CoreMsgId::kCardDealt, Msg(0).U32(1).U32(3).U32(7).U32(5).bytes()},
      {CoreMsgId::kUnitCreated, Msg(0).U32(100).Unit(WireUnit(61, 16, 3, 6)).bytes()},
      {CoreMsgId::kUnitMoved, Msg(0).U16(5).U16(200).U16(7).U32(42).bytes()},
      {CoreMsgId::kConstruction,
       Msg(0).U32(1000).Raw("\1\1\1\1\1\1\1\1\1", 9).U8(2).U16(3).bytes()},
  };
  for (const auto& [id, message] : outside) {
    // These messages carry a count, slot or region that cannot be right. Each must be refused in
    // full, without a partial change.
    std::vector<u8> before = MirrorDigest(player_);
    Apply(id, message);
    EXPECT_EQ(MirrorDigest(player_), before) << "message " << id;
  }
  // An id the mirror does not handle is refused with 0 as well.
  EXPECT_EQ(Apply(7777, Msg(0).U32(1).bytes()), 0u);
}

}  // namespace
