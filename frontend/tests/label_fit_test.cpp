// Every label of the front end's windows measured with the game's own fonts
// against its control: the captions of the window trees as built, in the
// fonts the windows' tables give them, and the other texts the setup window
// puts into its fixed labels.
#include <cstring>
#include <string>
#include <vector>

#include "controls/button.h"
#include "front_end_fixture.h"
#include "join/join_window.h"
#include "label_fit.h"
#include "pick/pick_window.h"
#include "setup/setup_window.h"
#include "sim/buildings.h"
#include "title/title_window.h"
#include "widgets/control_table.h"

namespace {

u32 Width(const _FontDef* def, const char* text) {
  Font font(GameSprites);
  font.ActivateFont(def, 1);
  return font.QueryStringWidth(text, static_cast<u16>(std::strlen(text)));
}

// Every caption below the window, the windows inside it too.
void ExpectCaptionsFit(MWin* window, const char* name) {
  CaptionFit fit;
  MeasureCaptions(window, GameSprites, kLabelMargin, &fit);
  EXPECT_GT(fit.measured, 0) << name;
  for (const std::string& w : fit.wider) ADD_FAILURE() << name << ": " << w;
}

TEST_F(FrontEndTest, EveryLabelFitsItsControl) {
  const FrontEndWindowSet& w = TestFrontEndWindows();
  // The fonts are the built ones, so a width of nothing cannot pass.
  ASSERT_GT(Width(&Font2Def, "Netzwerkspiel starten"), 60u);
  // The main menu keeps the fonts of its table: none falls back to a smaller.
  for (const ButtonSpec& s : MainMenuWindow::Buttons()) {
    auto* b = dynamic_cast<Button*>(FindChild(w.mainMenu, s.id));
    ASSERT_NE(b, nullptr) << s.label;
    EXPECT_EQ(b->fontDef, s.font) << s.label;
  }
  ExpectCaptionsFit(w.mainMenu, "main menu");
  ExpectCaptionsFit(w.pick, "pick window");
  ExpectCaptionsFit(w.setup, "setup window");
  ExpectCaptionsFit(w.join, "join window");

  // The controller labels: 70 pixels less their margins of 4.
  for (const char* text : {"...Thinking...", "Geschlossen", "Computer",
                           "Ge\xF6"
                           "ffnet",
                           "Sie", "NetLink"})
    EXPECT_LE(Width(&Font1Def, text) + 8, 70u) << text;
  // The setup window's 200-pixel labels with their longest values.
  for (const char* text : {"Difficulty: Schmerzhaft", "Funding: $25,000,000", "World: WWWWWWWWWWW",
                           "Market: WWWWWWWWWWWWWWW"})
    EXPECT_LE(Width(&Font2Def, text) + 2, 200u) << text;

  // The office's construction bar (180 wide) names the building it raises.
  InitBuildingTable();
  // (Level 0 of each kind holds the empty plot's description.)
  for (u32 e = 0; e < kBuildingEntries; ++e) {
    if (e % kBuildingLevels == 0 || !BuildingTable.name[e] || !BuildingTable.name[e][0]) continue;
    for (const char* verb : {"Baue", "R\xFCste auf zu"}) {
      const std::string text = std::string(verb) + " " + BuildingTable.name[e];
      EXPECT_LE(Width(&Font2Def, text.c_str()), 180u) << text;
    }
  }
}

}  // namespace
