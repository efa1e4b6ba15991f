// A joined player's research, end to end, as two processes run by CTest
// (network_pair.cmake with SUITE=NetworkResearchTest): the host gives the
// joiner's home office a laboratory with engineers; the joiner picks a
// technology in its research panel and presses "Erstellen"; the host's Core
// researches it to its end, the joiner's mirror installs it, and both sides
// see the product values the Core computed. The joiner says its values in
// the chat, so the host compares them with its own. Disabled here, as each
// half needs the other.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/text_label.h"
#include "join/join_window.h"
#include "link/date_scores.h"
#include "market/market.h"
#include "messages/core_messages.h"
#include "network_halves.h"
#include "panels/left_panels.h"
#include "panels/research/research_panel.h"
#include "screens/main_screen.h"
#include "server/core_links.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/core_calendar.h"
#include "tables/offices_units.h"
#include "world/company.h"
#include "world/office.h"
#include "world/region.h"

namespace {

constexpr u32 kJoinSlot = 1;
constexpr const char* kJoinerName = "Forschung GmbH";

// The product's values as the joiner says them and the host checks them.
std::string ValuesLine(const ProductDesign& d) {
  char line[200] = "Werte";
  std::size_t used = std::strlen(line);
  const u32 n = Market && Market->attributeCount < kAttributes ? Market->attributeCount : 0;
  for (u32 a = 1; a < n; ++a)
    used += static_cast<std::size_t>(
        std::snprintf(line + used, sizeof line - used, " %u", d.attribute[a]));
  std::snprintf(line + used, sizeof line - used, " Technik %u", d.installedId);
  return line;
}

const char* Text(const TextLabel* label) {
  return label && label->text() ? label->text() : "";
}

class NetworkResearchTest : public NetworkHalfTest {
 protected:
  void SetUp() override {
    NetworkHalfTest::SetUp();
    // The welcome window would stand over the panel's list.
    SetWelcomeShown(true);
    default_seconds_ = 90;
  }
  void ShowResearch() {
    Screens().ShowLeftPanel(LeftPanel::kResearch, FrameWindows().mainScreen);
    Frames(1);
  }
};

TEST_F(NetworkResearchTest, DISABLED_Host) {
  ASSERT_NO_FATAL_FAILURE(HostToSetup());
  const FrontEndWindowSet& w = TestFrontEndWindows();
  // Slot 1 opens for the joiner; no computer players.
  Click(w.setup->slotButtons[kJoinSlot]);
  Click(w.setup->slotButtons[kJoinSlot]);
  for (u32 s = 2; s < kCompanySlots; ++s)
    if (PlayerSlots[s].flags & PlayerSlotFlag::kComputer) Click(w.setup->slotButtons[s]);
  Frames(2);
  PrintPorts();
  ASSERT_TRUE(FramesUntil([] {
    return (PlayerSlots[kJoinSlot].flags & PlayerSlotFlag::kReady) &&
           std::string(PlayerSlots[kJoinSlot].companyName) == kJoinerName;
  })) << "nobody joined and got ready";
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  YearlyReportEnabled = 0;
  Company* joiner = Companies[kJoinSlot];
  ASSERT_NE(joiner, nullptr);
  ASSERT_NE(joiner->product.installed, nullptr);
  const ResearchProject start = *joiner->product.installed;
  const ProductDesign before = joiner->product;

  // A laboratory with a full staff of engineers, told to the joiner.
  Office* office = joiner->offices;
  ASSERT_NE(office, nullptr);
  office->level[BuildingKind::kLab] = 2;
  office->staff.Hire(StaffKind::kEngineers,
                     BuildingTable.staffCapacity[BuildingEntry(BuildingKind::kLab, 2)], 1000);
  SendOffice(kJoinSlot, office);
  SendSpeedRequest(2, kMaxGameSpeed);

  // The joiner's request names a technology; the Core builds it on the
  // product's technology at the technology's cost.
  ASSERT_TRUE(FramesUntil([&] { return joiner->currentProject != nullptr; }))
      << "the joiner's research never started";
  const ResearchProject project = *joiner->currentProject;
  ASSERT_GT(project.id, 0u);
  ASSERT_LT(project.id, kTechRecords);
  const TechRecord& t = TechnologyTable[project.id];
  EXPECT_EQ(project.cost, t.researchCost);
  for (u32 a = 1; a < Market->attributeCount && a <= 6; ++a) {
    i64 v = i64{start.value[a]} + static_cast<i32>(t.ratingChange[a - 1]);
    if (v < 1) v = 1;
    if (a == 2 && v < Market->marketBaseValue / 20) v = Market->marketBaseValue / 20;
    EXPECT_EQ(project.value[a], static_cast<u32>(v)) << "attribute " << a;
  }

  // To its end and into the product.
  ASSERT_TRUE(FramesUntil([&] { return joiner->product.installedId == project.id; }, 120))
      << "the technology never entered the product: day " << GameCalendar.dayCounter
      << ", progress " << (joiner->currentProject ? joiner->currentProject->progress : 0);
  EXPECT_EQ(joiner->currentProject, nullptr);
  bool changed = false;
  for (u32 a = 1; a < Market->attributeCount; ++a)
    changed |= joiner->product.attribute[a] != before.attribute[a];
  EXPECT_TRUE(changed) << "the product's values stayed";
  // The host's screens draw the rival's product from its mirror.
  Frames(2);
  const ProductDesign& seen = plrPlayer.rivalDesigns[kJoinSlot];
  EXPECT_EQ(seen.installedId, project.id);
  for (u32 a = 0; a < kAttributes; ++a)
    EXPECT_EQ(seen.attribute[a], joiner->product.attribute[a]) << "attribute " << a;

  // The joiner's screen shows the same values.
  std::string expected = kJoinerName;
  expected += ": ";
  expected += ValuesLine(joiner->product);
  std::string said;
  ASSERT_TRUE(FramesUntil([&] {
    if (const char* line = TickerLineWith("Werte")) said = line;
    return !said.empty();
  })) << "the joiner never said its values";
  EXPECT_EQ(said, expected);
  EXPECT_TRUE(FramesUntil([] { return CoreLinks[kJoinSlot] == nullptr; })) << "the joiner stayed";
}

TEST_F(NetworkResearchTest, DISABLED_Join) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  ASSERT_TRUE(UsePrintedPorts()) << "the host printed no ports";
  ClickButton(w.mainMenu, MainMenuId::kJoinGame);
  ASSERT_EQ(ModalWindow, w.pick);
  Type(w.pick->companyName, kJoinerName);
  ClickButton(w.pick, PickId::kAccept);
  ASSERT_EQ(ModalWindow, w.join);
  Click(w.join->tcp);
  Type(w.join->address, "127.0.0.1");
  ClickButton(w.join, JoinId::kConnect);
  ASSERT_EQ(ModalWindow, w.setup) << "no connection to the host";
  ASSERT_TRUE(FramesUntil([&] {
    return plrPlayer.index != 0 && w.setup->firstRefreshPending == 0;
  })) << "no slot from the host";
  Frames(5);
  Click(w.setup->ready);
  ASSERT_TRUE(FramesUntil([] { return CurrentScreen == Screen::kMain; })) << "no game start";
  YearlyReportEnabled = 0;

  // The host's laboratory arrives as an office message.
  ASSERT_TRUE(FramesUntil([] { return AnyOfficeHas(PanelMask::kLaboratory) != 0; }))
      << "no laboratory";
  ShowResearch();
  ResearchPanel* panel = TestLeftPanels().research;
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->hidden());
  ASSERT_GT(panel->available->itemCount(), 0) << "nothing to research";
  const u32 chosen = panel->available->firstItem()->data;
  ClickAt(panel->available, 20, 9);
  ASSERT_EQ(panel->selectedTech, chosen);
  const ProductDesign before = plrPlayer.design;
  ClickButton(panel, ResearchId::kCreate);
  ASSERT_NE(plrPlayer.running, nullptr) << "the panel started nothing";
  EXPECT_EQ(plrPlayer.running->id, chosen);
  Save("frontend_net_research_running");

  // Done, installed, and the Core's design back in the mirror.
  ASSERT_TRUE(FramesUntil(
      [&] {
        return plrPlayer.known[chosen] && plrPlayer.design.installedId == chosen &&
               std::memcmp(plrPlayer.design.attribute, before.attribute, sizeof before.attribute) !=
                   0;
      },
      120))
      << "the research did not finish into the product: day " << DayCounter;
  Frames(2);
  ClickButton(panel, ResearchId::kDone);
  ShowResearch();
  ASSERT_FALSE(panel->hidden());
  // The panel's own lines show the new unit time and cost.
  char text[64];
  std::snprintf(text, sizeof text, "%u Std", plrPlayer.design.attribute[1]);
  EXPECT_EQ(std::strncmp(Text(panel->grades[1]), text, std::strlen(text)), 0)
      << Text(panel->grades[1]);
  std::snprintf(text, sizeof text, "$%u ", plrPlayer.design.attribute[2]);
  EXPECT_EQ(std::strncmp(Text(panel->grades[2]), text, std::strlen(text)), 0)
      << Text(panel->grades[2]);
  for (const ListItem* i = panel->available->firstItem(); i; i = i->next)
    EXPECT_NE(i->data, chosen) << "the finished technology is still offered";
  Save("frontend_net_research_done");

  plrPlayer.SendChat(ValuesLine(plrPlayer.design).c_str(), 0xFF);
  EXPECT_TRUE(FramesUntil([] { return TickerLineWith("Werte") != nullptr; }))
      << "the values line did not come back";
}

}  // namespace
