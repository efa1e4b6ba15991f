// The dispatcher against messages a hostile or broken host could send: each
// malformed message changes nothing on the client, and the well-formed ones
// reach their handlers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "frame/screen_seams.h"
#include "link/dispatch.h"
#include "messages/core_messages.h"
#include "player/player.h"
#include "seams/client.h"
#include "sim/calendar.h"
#include "testing/screen_stand_ins.h"
#include "widgets/status_displays.h"
#include "window/mwin.h"

namespace {

// What the client's handlers may change, byte for byte.
std::vector<u8> ClientSnapshot() {
  ByteWriter w;
  for (u32 s : ClientYearlyScores) w.U32(s);
  for (const PlayerSlot& s : ClientPlayerSlots) s.Write(w);
  for (const PlayerResults& r : ResultsBlock) r.Write(w);
  for (u32 v : {UiPaused, ClientGameSpeed, ClientStartCash, ShutdownKind, ShutdownRequest,
                CurrentScreen, plrPlayer.money, plrPlayer.flags, u32{plrPlayer.index},
                u32{Difficulty}, u32{DayCounter}, GameUiActive})
    w.U32(v);
  w.Bytes(WorldName, sizeof WorldName);
  w.Bytes(ClientMarketName, sizeof ClientMarketName);
  return w.Take();
}

std::vector<u8> Bytes(std::initializer_list<u8> b) {
  return b;
}
std::vector<u8> Zeros(std::size_t n, std::size_t at = 0, u8 value = 0) {
  std::vector<u8> v(n, 0);
  if (at < n) v[at] = value;
  return v;
}
std::vector<u8> Name(const char* text, std::size_t size = kClientNameSize) {
  std::vector<u8> v(size, 0);
  std::memcpy(v.data(), text, std::strlen(text));
  return v;
}
// u8 kind, u32 value, u8 popup, u8 go-to, u32 length, the text bytes.
std::vector<u8> UserMessage(u8 length, const char* text, std::size_t textBytes) {
  std::vector<u8> v(11 + textBytes, 0);
  v[0] = 40;
  v[7] = length;
  for (std::size_t i = 0; i < textBytes; ++i) v[11 + i] = static_cast<u8>(text[i]);
  return v;
}

struct Notices : StandInGameScreens {
  std::vector<std::string> lines;
  void AddNoticeLine(const char* text) override { lines.emplace_back(text); }
};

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
    std::memcpy(WorldName, "SOLVARD", 8);
  }
  void TearDown() override { InstallScreenStandIns(); }
  Notices notices;
};

struct Malformed {
  const char* what;
  u16 id;
  std::vector<u8> fields;
};

TEST_F(DispatchTest, MalformedMessagesChangeNothing) {
  const std::size_t results = kPlayerResultsSize * kCompanySlots;
  const std::vector<Malformed> table = {
      {"date too short", CoreMsgId::kDate, Zeros(8)},
      {"date too long", CoreMsgId::kDate, Zeros(12)},
      {"date in month 12", CoreMsgId::kDate, Zeros(10, 4, 12)},
      {"cash short", CoreMsgId::kCash, Zeros(3)},
      {"start cash long", CoreMsgId::kStartCash, Zeros(5)},
      {"difficulty short", CoreMsgId::kDifficulty, Zeros(1)},
      {"slots short", CoreMsgId::kSlots, Zeros(8 * kPlayerSlotSize - 1)},
      {"slot 8", CoreMsgId::kSlot, Zeros(2 + kPlayerSlotSize, 0, 8)},
      {"slot short", CoreMsgId::kSlot, Zeros(2 + kPlayerSlotSize - 1)},
      {"index 8", CoreMsgId::kYourIndex, Bytes({8, 0})},
      {"state short", CoreMsgId::kState, Zeros(1, 0, 1)},
      {"scores short", CoreMsgId::kScores, Zeros(31, 0, 9)},
      {"victory short", CoreMsgId::kVictory, Zeros(2 + results - 1)},
      {"victory winner 9", CoreMsgId::kVictory, Zeros(2 + results, 0, 9)},
      {"removal of player 8", CoreMsgId::kPlayerRemoved, Zeros(2 + results + 1, 0, 8)},
      {"removal short", CoreMsgId::kPlayerRemoved, Zeros(2 + results)},
      {"speed 7", CoreMsgId::kSpeed, Bytes({7, 0})},
      {"speed long", CoreMsgId::kSpeed, Zeros(3)},
      {"pause short", CoreMsgId::kPause, Zeros(3, 0, 1)},
      {"world name with a separator", CoreMsgId::kWorldName, Name("..\\SOLV")},
      {"world name with a slash", CoreMsgId::kWorldName, Name("a/b")},
      {"world name without its end", CoreMsgId::kWorldName, std::vector<u8>(12, 'A')},
      {"market name climbing out", CoreMsgId::kMarketName, Name("../../etc", 16)},
      {"market name short", CoreMsgId::kMarketName, Zeros(15, 0, 65)},
      {"market name without its end", CoreMsgId::kMarketName, std::vector<u8>(16, 'A')},
      {"offices: count past the records", CoreMsgId::kOffices, Zeros(2 + 112, 0, 2)},
      {"office in region 100", CoreMsgId::kOffice, Zeros(112, 32, 100)},
      {"region table of 100", CoreMsgId::kRegions, Zeros(4 + 101 * 128, 0, 100)},
      {"region table cut", CoreMsgId::kRegions, Zeros(4 + 3 * 128 - 5, 0, 2)},
      {"news length past the text", CoreMsgId::kUserMessage, UserMessage(9, "Hallo", 6)},
      {"news without its end", CoreMsgId::kUserMessage, UserMessage(5, "Hallo", 5)},
      {"unit moved to region 200", CoreMsgId::kUnitMoved, Zeros(10, 2, 200)},
      {"standard in region 100", CoreMsgId::kProductStandard, Bytes({100, 0})},
      {"construction short", CoreMsgId::kConstruction, Zeros(15)},
      {"an id nobody sends", 9, Zeros(4)},
      {"a shutdown id", CoreMsgId::kExit, Zeros(0)},
  };
  for (const Malformed& m : table) {
    const std::vector<u8> before = ClientSnapshot();
    Deliver(m.id, m.fields);
    EXPECT_EQ(ClientSnapshot(), before) << m.what;
  }
  EXPECT_TRUE(notices.lines.empty());
}

TEST_F(DispatchTest, WellFormedMessagesReachTheirHandlers) {
  // The score chart repaints for new scores, and only for them.
  ScoreChartPanel chart(nullptr, nullptr, nullptr);
  chart.flags &= ~kWinRepaint;
  EXPECT_EQ(Deliver(CoreMsgId::kStartCash, Zeros(4)), 1u);
  EXPECT_FALSE(chart.flags & kWinRepaint);
  ByteWriter scores;
  for (u32 s = 0; s < kCompanySlots; ++s) scores.U32(100 * s);
  EXPECT_EQ(Deliver(CoreMsgId::kScores, scores.Take()), 1u);
  EXPECT_EQ(ClientYearlyScores[7], 700u);
  EXPECT_TRUE(chart.flags & kWinRepaint);

  EXPECT_EQ(Deliver(CoreMsgId::kSpeed, Bytes({5, 0})), 1u);
  EXPECT_EQ(ClientGameSpeed, 5u);
  ASSERT_EQ(notices.lines.size(), 1u);
  EXPECT_EQ(notices.lines[0], "Spielgeschwindigkeit ist jetzt Blitzschnell.");
  // Replies to quick clicks that all carry the speed reached are told once.
  EXPECT_EQ(Deliver(CoreMsgId::kSpeed, Bytes({5, 0})), 1u);
  EXPECT_EQ(notices.lines.size(), 1u);

  EXPECT_EQ(Deliver(CoreMsgId::kMarketName, Name("Computerhandel1", 16)), 1u);
  EXPECT_STREQ(ClientMarketName, "Computerhandel1") << "all 15 characters";

  // The mirror follows the cash even while no display shows it.
  EXPECT_EQ(Deliver(CoreMsgId::kCash, Bytes({0x10, 0x27, 0, 0})), 1u);
  EXPECT_EQ(plrPlayer.money, 10000u);

  // An id the table does not list is ignored; a removal returns 0.
  EXPECT_EQ(Deliver(9, {}), 0u);
  EXPECT_EQ(
      Deliver(CoreMsgId::kPlayerRemoved, Zeros(2 + kPlayerResultsSize * kCompanySlots + 1, 0, 3)),
      0u);
  ClientGameSpeed = 3;
  plrPlayer.money = 0;
  for (u32& s : ClientYearlyScores) s = 0;
}

TEST_F(DispatchTest, TheCoresExitStopsThePumpWithoutReachingTheDispatcher) {
  u8 exit[2] = {CoreMsgId::kExit, 0};
  const std::vector<u8> before = ClientSnapshot();
  EXPECT_EQ(UIMessageCallback(0, exit, 0, 2), LinkAnswer::kEnded);
  EXPECT_EQ(UIMessageCallback(0, nullptr, 0, 0), LinkAnswer::kNothing);
  EXPECT_EQ(ClientSnapshot(), before);
}

TEST_F(DispatchTest, AClosedLinkCompletesAPlannedReturnToTheMenu) {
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
