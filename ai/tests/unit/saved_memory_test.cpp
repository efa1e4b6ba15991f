// The computer players' part of a saved game: it comes back as it was
// written, and a damaged one is refused by name with nothing changed.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ai_state.h"
#include "driver.h"
#include "testing/cards_reset.h"

namespace {

// Offsets in the section: the mark and size, then 4062 bytes per copy, then
// the shared part.
constexpr std::size_t kCopy = 4062;
// The shared part starts at 8 + 7 * 4062 = 28442. The table of damaged sections below addresses
// its fields from here.
constexpr std::size_t kShared = 8 + 7 * kCopy;

// Builds a memory whose values differ by copy, slot and position, so that a field written twice,
// left out or swapped changes the bytes of the section.
std::unique_ptr<AIContext> Remembered() {
  auto c = std::make_unique<AIContext>();
  for (u32 copy = 1; copy <= kAICopies; ++copy) {
    AISlotState& s = c->slots[copy];
    // 99 is accepted in the campaign month but refused in another month stamp, as the table of
    // damaged sections shows, so one copy carries it.
    s.createCampaignMonth = copy == 3 ? 99 : static_cast<u16>(copy);
    s.researchMonth = 11;
    s.lotteryYear = static_cast<u16>(40 + copy);
    s.firstHireDone = copy % 2;
    s.gateMonth = 5;
    // Values near the top of 32 bits show that the odds are stored at full width.
    for (u32 t = 0; t < kTraitSlots; ++t) s.traitOdds[t] = 0xFFFF0000u + copy * 8 + t;
    // The entries stay within regions 1 to 99: for copy 7, entry 989 is 996 % 99 + 1 = 7. Entries
    // after 989 keep their default.
    for (u32 i = 0; i < 990; ++i) s.regionLottery[i] = (i + copy) % 99 + 1;
  }
  // Starts at slot 1 because the section holds the histories of seven slots only; a value in slot
  // 0 would not come back.
  for (u32 slot = 1; slot < kCompanySlots; ++slot)
    for (u32 i = 0; i < kCashHistoryEntries; ++i)
      c->shared.cashHistory[slot][i] = slot * 1000003u + i * 7919u;
  c->shared.cashHistoryIndex = 199;
  c->shared.subsidyYear = 17;
  // Entry 0 is the water and has to stay 0, or the section would be refused.
  for (u32 r = 1; r < kPotentialEntries; ++r) c->shared.regionPotential[r] = r * 48611u;
  c->shared.regionPotentialYear = 16;
  return c;
}

// The tests compare memories through these bytes, so equality covers what is saved and nothing
// else.
std::vector<u8> Section(const AIContext& c) {
  ByteWriter w;
  WriteAIContext(w, c);
  return w.Take();
}

TEST(SavedComputerMemory, ComesBackAsWrittenThroughTheSeam) {
  const auto saved = Remembered();
  const std::vector<u8> section = Section(*saved);
  EXPECT_EQ(section.size(), kShared + 7 * kCashHistoryEntries * 4 + 4 + 2 + 400 + 2);

  AIContext fresh;
  ComputerPlayerDriver driver(fresh);
  const Outcome check = driver.CheckState(section);
  ASSERT_TRUE(check.ok()) << check.why();
  // The saved copy 1 holds lottery year 41, so a 0 here shows that the check only read the
  // section.
  EXPECT_EQ(fresh.slots[1].lotteryYear, 0u) << "the check changed the memory";
  driver.LoadState(section);
  ByteWriter back;
  driver.SaveState(back);
  EXPECT_EQ(back.Take(), section);
  // The last entries filled in the last copy and slot would show a loop that stops short.
  EXPECT_EQ(fresh.slots[7].regionLottery[989], saved->slots[7].regionLottery[989]);
  EXPECT_EQ(fresh.shared.cashHistory[7][199], saved->shared.cashHistory[7][199]);

  // A new process's memory, never run, is a memory the game can save.
  const AIContext unused;
  const Outcome unusedCheck = driver.CheckState(Section(unused));
  EXPECT_TRUE(unusedCheck.ok()) << unusedCheck.why();
}

// A game started after another in one process, or loaded without the
// players' part, starts from what a fresh process's players remember.
TEST(SavedComputerMemory, ANewGameForgetsTheLastGamesMemory) {
  ResetCardsForTests();
  auto kept = Remembered();
  ComputerPlayerDriver driver(*kept);
  driver.AIInitialize();
  // Equal bytes mean that nothing saved from the old game, such as copy 7's lottery year 47, is
  // left behind.
  EXPECT_EQ(Section(*kept), Section(AIContext{}));
}

// Each row damages one place in a good section and names the message expected. Copy n starts at 8
// + (n - 1) * kCopy, so 8 + 2 * kCopy is the campaign month of copy 3. The good size field is
// 34442, the section without its 8-byte head, so 34443 is one too many. The value 0x10000 has a
// zero low half, so a reader that kept only 16 bits would let it pass.
TEST(SavedComputerMemory, ADamagedPartIsRefusedByName) {
  const std::vector<u8> good = Section(*Remembered());
  struct Spoil {
    std::size_t at;
    int width;  // 2 or 4 bytes; 0 cuts the section there, -1 adds a byte
    u32 value;
    const char* why;
  };
  const Spoil spoils[] = {
      {0, 4, 0x314D5044, "the computer players' part has an unknown mark"},
      {4, 4, 34443, "the computer players' part has the wrong size"},
      {good.size() - 1, 0, 0, "the computer players' part has the wrong size"},
      {good.size(), -1, 0, "the computer players' part has the wrong size"},
      {6, 0, 0, "the computer players' part is cut short"},
      {8 + 2 * kCopy, 2, 12, "a computer player's campaign month is out of range"},
      {8 + kCopy + 2, 2, 12, "a computer player's month stamp is out of range"},
      {8 + 6 * kCopy + 10, 4, 0x10000, "a computer player's month stamp is out of range"},
      {8 + 28, 2, 99, "a computer player's month stamp is out of range"},
      {8 + 6, 2, 180, "a computer player's lottery year is out of range"},
      {8 + 18, 2, 2, "a computer player's first-hire flag is neither 0 nor 1"},
      {8 + 4 * kCopy + 62 + 4 * 999, 4, 100, "a computer player's lottery names no region"},
      {kShared + 5600, 4, 200, "the computer players' cash history index is out of range"},
      {kShared + 5604, 2, 180, "the computer players' subsidy year is out of range"},
      {kShared + 5606, 4, 1, "the computer players' region potential of the water is not 0"},
      {kShared + 6006, 2, 666, "the computer players' region potential year is out of range"},
  };
  for (const Spoil& s : spoils) {
    SCOPED_TRACE(s.why);
    std::vector<u8> bad = good;
    if (s.width == 0) bad.resize(s.at);
    if (s.width < 0) bad.push_back(0);
    // Numbers are stored low byte first. For widths 0 and -1 the loop does not run, so those rows
    // only change the length.
    for (int i = 0; i < s.width; ++i) bad[s.at + i] = static_cast<u8>(s.value >> (8 * i));
    AIContext kept;
    const std::vector<u8> before = Section(kept);
    ByteReader r(bad);
    const Outcome read = ReadAIContext(r, &kept);
    EXPECT_TRUE(read.failed());
    EXPECT_EQ(read.why(), s.why);
    // The last row's fault sits in the final field, after seven valid copies, so the reader can't
    // store parts into the memory as it goes.
    EXPECT_EQ(Section(kept), before) << "a refused part changed the memory";
  }
}

}  // namespace
