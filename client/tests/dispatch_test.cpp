// The dispatcher against messages a hostile or broken host could send: each
// malformed message changes nothing on the client, and the well-formed ones
// reach their handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "frame/frame_windows.h"
#include "frame/screen_seams.h"
#include "link/dispatch.h"
#include "messages/core_messages.h"
#include "player/player.h"
#include "seams/client.h"
#include "server/core_links.h"
#include "sim/calendar.h"
#include "tables/news_ticker.h"
#include "tables/region_table.h"
#include "tables/world_tables.h"
#include "testing/client_reset.h"
#include "testing/screen_stand_ins.h"
#include "widgets/status_displays.h"
#include "window/mwin.h"
#include "world/office.h"
#include "world/player_slot.h"
#include "world/unit.h"

namespace {

// Where unit 7 of the mirror is: its region, 1000 more while it travels,
// 0 when there is none.
u32 UnitSeven() {
  // Travelling units are searched first, then the linked list of each region. The offset keeps a
  // unit on its way apart from one standing still: travelling with region 3 gives 1003, standing
  // there gives 3. Region 0 gives the same answer as no unit, so the tests put unit 7 in a region
  // above 0.
  if (const Unit* u = plrPlayer.FindTravellingUnit(7)) return 1000 + u->region;
  for (u32 r = 0; r < kMirrorRegions; ++r)
    for (const Unit* u = plrPlayer.units[r]; u; u = u->nextInRegion)
      if (u->id == 7) return r;
  return 0;
}

// What the client's handlers and the mirror may change, byte for byte.
std::vector<u8> ClientSnapshot() {
  // The fields go into one buffer in a fixed order, so two snapshots compare with a plain ==.
  // Notice lines and region records are not in it; a test that cares about those must look at them
  // separately.
  ByteWriter w;
  for (u32 s : ClientYearlyScores) w.U32(s);
  for (const PlayerSlot& s : ClientPlayerSlots) s.Write(w);
  for (const PlayerResults& r : ResultsBlock) r.Write(w);
  // A braced list in a range-for needs a single element type, so the narrower fields are widened
  // with u32{}; a new field of another type needs the same.
  for (u32 v : {UiPaused, ClientGameSpeed, ClientStartCash, ShutdownKind, ShutdownRequest,
                CurrentScreen, plrPlayer.money, plrPlayer.flags, u32{plrPlayer.index},
                u32{Difficulty}, u32{DayCounter}, GameUiActive, u32{SelectedRegion},
                u32{plrPlayer.siteCount}, UnitSeven(), u32{NewsTicker.count}, ClientRegionCount})
    w.U32(v);
  w.Bytes(WorldName, sizeof WorldName);
  w.Bytes(ClientMarketName, sizeof ClientMarketName);
  return w.Take();
}

std::vector<u8> Bytes(std::initializer_list<u8> b) {
  return b;
}
// Builds n zero bytes with at most one set: Zeros(4, 0, 9) is 09 00 00 00, the u32 9 with its low
// byte first. A position past the end is ignored.
std::vector<u8> Zeros(std::size_t n, std::size_t at = 0, u8 value = 0) {
  std::vector<u8> v(n, 0);
  if (at < n) v[at] = value;
  return v;
}
// The rest of the field stays zero, which ends the text as long as it is shorter than size. The
// text must never be longer than size, since the copy is not bounded.
std::vector<u8> Name(const char* text, std::size_t size = kClientNameSize) {
  std::vector<u8> v(size, 0);
  std::memcpy(v.data(), text, std::strlen(text));
  return v;
}
// u8 kind, u32 value, u8 popup, u8 go-to, u32 length, the text bytes.
std::vector<u8> UserMessage(u8 length, const char* text, std::size_t textBytes) {
  // The fields before the text take 1 + 4 + 1 + 1 + 4 = 11 bytes, which puts the length at offset
  // 7. Only its low byte is written. The declared length and the bytes really sent are separate
  // arguments so that a test can make them disagree.
  std::vector<u8> v(11 + textBytes, 0);
  v[0] = 40;
  v[7] = length;
  for (std::size_t i = 0; i < textBytes; ++i) v[11 + i] = static_cast<u8>(text[i]);
  return v;
}

// Keeps a copy of each line the client would show, so tests can count and read them.
struct Notices : StandInGameScreens {
  std::vector<std::string> lines;
  void AddNoticeLine(const char* text) override { lines.emplace_back(text); }
};

// The id travels in the upper 16 bits of the message number, the address and size of the fields in
// the two parameters. The pointer is borrowed from the caller's vector, which lives at least until
// the call returns. The result is the handler's own.
u32 Deliver(u16 id, const std::vector<u8>& fields) {
  return UICoreMessageHandler(&RootWindow, static_cast<u32>(id) << 16,
                              reinterpret_cast<WinParam>(fields.data()),
                              static_cast<WinParam>(fields.size()));
}

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallScreenStandIns();
    RegisterGameScreenServices(&notices);
    // Seven letters and the terminating zero make the 8 bytes.
    std::memcpy(WorldName, "SOLVARD", 8);
  }
  void TearDown() override { InstallScreenStandIns(); }
  Notices notices;
};

// A malformed message and its well-formed twin, with the state the twin
// changes; `prepare` gives that state something to change.
struct Twin {
  const char* what;
  u16 id;
  std::vector<u8> good, bad;
  // A function and not a value, because the test reads the state several times: after prepare,
  // after the bad message and after the good one.
  std::function<std::vector<u8>()> state;
  std::function<void()> prepare = [] {};
};

// An array argument keeps its array type here, so sizeof covers all of its elements and not a
// pointer. The bytes are compared raw, which suits plain data only.
template <class T>
std::vector<u8> StateOf(const T& value) {
  const auto* p = reinterpret_cast<const u8*>(&value);
  return {p, p + sizeof value};
}

// The vector comes in by value, so the caller's good message stays intact while its bad twin is
// derived. The position must lie inside the message.
std::vector<u8> With(std::vector<u8> v, std::size_t at, u8 value) {
  v[at] = value;
  return v;
}
// The min keeps the erase inside the vector: cutting more than there is leaves an empty message.
std::vector<u8> Cut(std::vector<u8> v, std::size_t n) {
  v.erase(v.end() - static_cast<std::ptrdiff_t>(std::min(n, v.size())), v.end());
  return v;
}
std::vector<u8> Longer(std::vector<u8> v) {
  v.push_back(0);
  return v;
}

// u16 day, weekday, month, year, day counter.
std::vector<u8> DateMessage(u16 month, u16 dayCounter) {
  // Five u16 make 10 bytes, so cutting 2 drops exactly the day counter. Months count from 0: 11 is
  // the last one accepted and 12 the first refused.
  ByteWriter w;
  for (u16 v : {u16{3}, u16{1}, month, u16{0}, dayCounter}) w.U16(v);
  return w.Take();
}
// The index precedes the slot record. Index 8 is the first one past the eight company slots, 0 to
// 7.
std::vector<u8> Slot(u16 index) {
  ByteWriter w;
  w.U16(index);
  PlayerSlot s;
  CopyName(s.companyName, kNameSize, "Nordwind AG");
  s.flags = PlayerSlotFlag::kActive;
  s.Write(w);
  return w.Take();
}
// The id must stay 7, because UnitSeven looks for that one.
std::vector<u8> UnitCreated(u32 region) {
  ByteWriter w;
  w.U32(region);
  Unit u;
  u.id = 7;
  u.flags = UnitFlag::kSalesExec;
  u.Write(w);
  return w.Take();
}
// Unit 7 from region 2 to `to`, arriving on day 9.
std::vector<u8> UnitMoved(u16 to) {
  // The region of departure has to match where the unit was created, which the twins test does
  // beforehand with UnitCreated(2).
  ByteWriter w;
  w.U16(2);
  w.U16(to);
  w.U16(9);
  w.U32(7);
  return w.Take();
}

class MessageTwinsTest : public DispatchTest {
 protected:
  void SetUp() override {
    DispatchTest::SetUp();
    Fresh();
  }
  void TearDown() override {
    Forget();
    DispatchTest::TearDown();
  }
  // A running game's client with no message yet: the date reaches its
  // display in a running game only.
  void Fresh() {
    Forget();
    plrPlayer.SetIndex(0);
    RegisterGameScreenServices(&tables);
    std::memcpy(WorldName, "SOLVARD", 8);
    BuildMainScreen();
    GameUiActive = 1;
  }
  void Forget() {
    DeleteGameFrameWindows();
    plrPlayer.Clear();
    plrPlayer.Reset();
    ResetClientForTests();
    InstallScreenStandIns();
  }
  // The client's tables behind stand-in screens.
  struct Tables : Notices {
    // Passes core messages on to the world tables, so that offices, regions and units really reach
    // the state the twins look at.
    void OnCoreMessage(u16 id, const u8* fields, u32 size, bool) override {
      WorldTablesOnCoreMessage(id, fields, size);
    }
  } tables;
};

TEST_F(MessageTwinsTest, AMalformedMessageChangesNothingItsWellFormedTwinChanges) {
  // A victory message is a u16 winner followed by this block; a removal carries one byte more
  // after it.
  const std::size_t results = kPlayerResultsSize * kCompanySlots;
  ByteWriter slots;
  for (u32 i = 0; i < kCompanySlots; ++i) {
    PlayerSlot s;
    CopyName(s.companyName, kNameSize, "Firma");
    s.Write(slots);
  }
  const std::vector<u8> allSlots = slots.Take();
  // Byte 32 of an office record holds its region, here 2; the bad twin sets the same byte to 100.
  const std::vector<u8> office = Zeros(kOfficeRecordSize, 32, 2);
  ByteWriter officeList;
  // The list starts with a u16 count. Raising it to 2 while one record follows gives the twin
  // whose count runs past the records.
  officeList.U16(1);
  officeList.Bytes(office.data(), office.size());
  const std::vector<u8> offices = officeList.Take();
  // The leading value 2 goes with three records. Cutting 5 bytes leaves the last of them
  // incomplete.
  const std::vector<u8> regions = Zeros(4 + 3 * kClientRegionSize, 0, 2);
  const auto slotsState = [] { return StateOf(ClientPlayerSlots); };
  const auto unitState = [] { return StateOf(UnitSeven()); };
  // A failing ASSERT leaves only this lambda, not the whole test, so the checks of that row still
  // run afterwards.
  const auto unitInRegion2 = [] {
    Deliver(CoreMsgId::kUnitCreated, UnitCreated(2));
    ASSERT_EQ(UnitSeven(), 2u);
  };
  // The bad twins fail by length, by a value outside its range, by path characters in a name, or
  // by text without its terminating zero. The good twin must alter the chosen state, so some rows
  // prepare it: SelectedRegion starts at 3 so that the state message has something to change, and
  // the construction flag is set so that it can be cleared.
  const std::vector<Twin> twins = {
      {"date too short", CoreMsgId::kDate, DateMessage(0, 5), Cut(DateMessage(0, 5), 2),
       [] { return StateOf(DayCounter); }},
      {"date too long", CoreMsgId::kDate, DateMessage(0, 5), Longer(DateMessage(0, 5)),
       [] { return StateOf(DayCounter); }},
      {"date in month 12", CoreMsgId::kDate, DateMessage(11, 5), DateMessage(12, 5),
       [] { return StateOf(DayCounter); }},
      {"cash short", CoreMsgId::kCash, Bytes({0x10, 0x27, 0, 0}), Bytes({0x10, 0x27, 0}),
       [] { return StateOf(plrPlayer.money); }},
      {"start cash long", CoreMsgId::kStartCash, Zeros(4, 0, 9), Zeros(5, 0, 9),
       [] { return StateOf(ClientStartCash); }},
      {"difficulty short", CoreMsgId::kDifficulty, Bytes({3, 0}), Bytes({3}),
       [] { return StateOf(Difficulty); }},
      {"slots short", CoreMsgId::kSlots, allSlots, Cut(allSlots, 1), slotsState},
      {"slot 8", CoreMsgId::kSlot, Slot(2), Slot(8), slotsState},
      {"slot short", CoreMsgId::kSlot, Slot(2), Cut(Slot(2), 1), slotsState},
      {"index 8", CoreMsgId::kYourIndex, Bytes({2, 0}), Bytes({8, 0}),
       [] { return StateOf(plrPlayer.index); }},
      {"state short", CoreMsgId::kState, Bytes({0, 0}), Bytes({0}),
       [] { return StateOf(SelectedRegion); }, [] { SelectedRegion = 3; }},
      {"scores short", CoreMsgId::kScores, Zeros(32, 0, 9), Zeros(31, 0, 9),
       [] { return StateOf(ClientYearlyScores); }},
      {"victory short", CoreMsgId::kVictory, Zeros(2 + results, 0, 2), Zeros(2 + results - 1, 0, 2),
       [] { return StateOf(ShutdownRequest); }},
      {"victory winner 9", CoreMsgId::kVictory, Zeros(2 + results, 0, 2), Zeros(2 + results, 0, 9),
       [] { return StateOf(ShutdownRequest); }},
      {"removal of player 8", CoreMsgId::kPlayerRemoved, Zeros(2 + results + 1),
       Zeros(2 + results + 1, 0, 8), [] { return StateOf(ShutdownRequest); }},
      {"removal short", CoreMsgId::kPlayerRemoved, Zeros(2 + results + 1), Zeros(2 + results),
       [] { return StateOf(ShutdownRequest); }},
      {"speed 7", CoreMsgId::kSpeed, Bytes({5, 0}), Bytes({7, 0}),
       [] { return StateOf(ClientGameSpeed); }},
      {"speed long", CoreMsgId::kSpeed, Bytes({5, 0}), Bytes({5, 0, 0}),
       [] { return StateOf(ClientGameSpeed); }},
      {"pause short", CoreMsgId::kPause, Zeros(4, 0, 1), Zeros(3, 0, 1),
       [] { return StateOf(UiPaused); }},
      {"world name with a separator", CoreMsgId::kWorldName, Name("SOLV2"), Name("..\\SOLV"),
       [] { return StateOf(WorldName); }},
      {"world name with a slash", CoreMsgId::kWorldName, Name("SOLV2"), Name("a/b"),
       [] { return StateOf(WorldName); }},
      {"world name without its end", CoreMsgId::kWorldName, Name("SOLV2"),
       std::vector<u8>(kClientNameSize, 'A'), [] { return StateOf(WorldName); }},
      {"market name climbing out", CoreMsgId::kMarketName, Name("Computers", 16),
       Name("../../etc", 16), [] { return StateOf(ClientMarketName); }},
      {"market name short", CoreMsgId::kMarketName, Name("Computers", 16),
       Cut(Name("Computers", 16), 1), [] { return StateOf(ClientMarketName); }},
      {"market name without its end", CoreMsgId::kMarketName, Name("Computers", 16),
       std::vector<u8>(16, 'A'), [] { return StateOf(ClientMarketName); }},
      {"offices: count past the records", CoreMsgId::kOffices, offices, With(offices, 0, 2),
       [] { return StateOf(plrPlayer.siteCount); }},
      {"office in region 100", CoreMsgId::kOffice, office, With(office, 32, 100),
       [] { return StateOf(plrPlayer.siteCount); }},
      {"region table of 100", CoreMsgId::kRegions, regions, With(regions, 0, 100),
       [] { return StateOf(ClientRegionCount); }},
      {"region table cut", CoreMsgId::kRegions, regions, Cut(regions, 5),
       [] { return StateOf(ClientRegionCount); }},
      {"news length past the text", CoreMsgId::kUserMessage, UserMessage(6, "Hallo", 6),
       UserMessage(9, "Hallo", 6), [] { return StateOf(NewsTicker.count); }},
      {"news without its end", CoreMsgId::kUserMessage, UserMessage(6, "Hallo", 6),
       UserMessage(5, "Hallo", 5), [] { return StateOf(NewsTicker.count); }},
      {"unit created in region 200", CoreMsgId::kUnitCreated, UnitCreated(2), UnitCreated(200),
       unitState},
      {"unit moved to region 200", CoreMsgId::kUnitMoved, UnitMoved(3), UnitMoved(200), unitState,
       unitInRegion2},
      {"standard in region 100", CoreMsgId::kProductStandard, Bytes({1, 2}), Bytes({100, 2}),
       [] {
         // The record can be missing until a region table has arrived, which is why the row
         // delivers one first. Reading 0 for a missing record makes the test fail at its
         // comparison instead of crashing.
         const u8* r = RegionRecord(1);
         return StateOf(r ? r[RegionField::kStandard] : u8{0});
       },
       [&] { Deliver(CoreMsgId::kRegions, regions); }},
      {"construction short", CoreMsgId::kConstruction, Zeros(16), Zeros(15),
       [] { return StateOf(plrPlayer.flags); },
       [] { plrPlayer.flags |= PlayerFlag::kConstructionDone; }},
  };
  for (const Twin& t : twins) {
    SCOPED_TRACE(t.what);
    // Each row starts over, so the change made by one good twin cannot hide or imitate that of the
    // next.
    Fresh();
    t.prepare();
    // Taken after prepare, which may itself deliver messages and change the client.
    const std::vector<u8> before = ClientSnapshot(), state = t.state();
    // The lines pile up over all rows, so only the difference within a row counts.
    const std::size_t lines = tables.lines.size();
    Deliver(t.id, t.bad);
    EXPECT_EQ(ClientSnapshot(), before);
    // Not covered by the snapshot in every row: the product standard sits in a region record that
    // the snapshot leaves out.
    EXPECT_EQ(t.state(), state);
    EXPECT_EQ(tables.lines.size(), lines);
    Deliver(t.id, t.good);
    // Without this check a row watching a state that can never change would pass for any bad
    // message.
    EXPECT_NE(t.state(), state) << "the well-formed twin changes the state looked at";
  }
}

TEST_F(DispatchTest, MessagesOfNoHandlerChangeNothing) {
  // Both ids are spelled as u16 so that the two pairs have one type, as the braced list requires.
  for (const auto& [what, id] : {std::pair{"an id nobody sends", u16{9}},
                                 std::pair{"a shutdown id", u16{CoreMsgId::kExit}}}) {
    const std::vector<u8> before = ClientSnapshot();
    EXPECT_EQ(Deliver(id, Zeros(4)), 0u) << what;
    EXPECT_EQ(ClientSnapshot(), before) << what;
  }
  EXPECT_TRUE(notices.lines.empty());
}

TEST_F(DispatchTest, WellFormedMessagesReachTheirHandlers) {
  // The score chart repaints for new scores, and only for them.
  ScoreChartPanel chart(nullptr, nullptr, nullptr);
  // Cleared after construction, so a flag found set later can only come from a message.
  chart.flags &= ~kWinRepaint;
  EXPECT_EQ(Deliver(CoreMsgId::kStartCash, Zeros(4)), 1u);
  EXPECT_FALSE(chart.flags & kWinRepaint);
  ByteWriter scores;
  // Slot s gets 100 * s, so each score differs and slot 7, the last, must read 700.
  for (u32 s = 0; s < kCompanySlots; ++s) scores.U32(100 * s);
  EXPECT_EQ(Deliver(CoreMsgId::kScores, scores.Take()), 1u);
  EXPECT_EQ(ClientYearlyScores[7], 700u);
  EXPECT_TRUE(chart.flags & kWinRepaint);

  EXPECT_EQ(Deliver(CoreMsgId::kSpeed, Bytes({5, 0})), 1u);
  EXPECT_EQ(ClientGameSpeed, 5u);
  // An ASSERT, because the next line indexes the first entry.
  ASSERT_EQ(notices.lines.size(), 1u);
  EXPECT_EQ(notices.lines[0], "Spielgeschwindigkeit ist jetzt Blitzschnell.");
  // Replies to quick clicks that all carry the speed reached are told once.
  EXPECT_EQ(Deliver(CoreMsgId::kSpeed, Bytes({5, 0})), 1u);
  EXPECT_EQ(notices.lines.size(), 1u);

  EXPECT_EQ(Deliver(CoreMsgId::kMarketName, Name("Computerhandel1", 16)), 1u);
  EXPECT_STREQ(ClientMarketName, "Computerhandel1") << "all 15 characters";

  // The mirror follows the cash even while no display shows it.
  EXPECT_EQ(Deliver(CoreMsgId::kCash, Bytes({0x10, 0x27, 0, 0})), 1u);
  // The bytes 10 27 00 00, low byte first, are 0x2710, which is 10000.
  EXPECT_EQ(plrPlayer.money, 10000u);

  // An id the table does not list is ignored; a removal returns 0.
  EXPECT_EQ(Deliver(9, {}), 0u);
  // The 0 does not mean the message went unhandled: the same id changes ShutdownRequest in the
  // twins test.
  EXPECT_EQ(
      Deliver(CoreMsgId::kPlayerRemoved, Zeros(2 + kPlayerResultsSize * kCompanySlots + 1, 0, 3)),
      0u);
  // This fixture does not reset the client between tests, so values changed above are put back by
  // hand.
  ClientGameSpeed = 3;
  plrPlayer.money = 0;
  for (u32& s : ClientYearlyScores) s = 0;
}

TEST_F(DispatchTest, TheCoresExitStopsThePumpWithoutReachingTheDispatcher) {
  // The id stands in the first two bytes, low byte first, with no fields after it.
  u8 exit[2] = {CoreMsgId::kExit, 0};
  const std::vector<u8> before = ClientSnapshot();
  EXPECT_EQ(UIMessageCallback(0, exit, 0, 2), LinkAnswer::kEnded);
  EXPECT_EQ(UIMessageCallback(0, nullptr, 0, 0), LinkAnswer::kNothing);
  // The snapshot includes ShutdownRequest, so the exit is reported through the return value alone.
  EXPECT_EQ(ClientSnapshot(), before);
}

TEST_F(DispatchTest, AClosedLinkCompletesAPlannedReturnToTheMenu) {
  // Kind 1 marks the return as planned. The third argument of the callback, 1 here, reports the
  // closed link, and the request must then go from 0 to 1.
  ShutdownKind = 1;
  ShutdownRequest = 0;
  EXPECT_EQ(UIMessageCallback(0, nullptr, 1, 0), LinkAnswer::kEnded);
  EXPECT_EQ(ShutdownRequest, 1u);
  // Outside a game a failed link closes quietly.
  ShutdownKind = 0;
  ShutdownRequest = 0;
  EXPECT_EQ(UIMessageCallback(0, nullptr, 1, 0), LinkAnswer::kNothing);
  EXPECT_EQ(ShutdownRequest, 0u);
}

}  // namespace
