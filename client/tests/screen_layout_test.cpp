// Every label of the client's screens measured with the game's own fonts
// against the control or the column that holds it.
#include <algorithm>
#include <cstring>
#include <utility>

#include "client_fixture.h"
#include "controls/button.h"
#include "font/font.h"
#include "label_fit.h"
#include "panels/site_pages.h"
#include "screens/results_window.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/status_displays.h"
#include "windows/dialogs.h"
#include "windows/game_menu.h"

namespace {

class ScreenLayoutTest : public ClientGameTest {
 protected:
  u16 Width(const _FontDef& def, const char* text) {
    Font font(ShellSprites());
    font.ActivateFont(&def, 1);
    return font.QueryStringWidth(text, static_cast<u16>(std::strlen(text)));
  }
  // Every button below a window: its label inside its face.
  void ExpectButtonLabelsFit(MWin* window) {
    ASSERT_NE(window, nullptr);
    int buttons = 0;
    for (MWin* c = window->firstChild; c; c = c->nextSibling) {
      auto* b = dynamic_cast<Button*>(c);
      if (!b || !b->fontDef) continue;
      ++buttons;
      EXPECT_LE(Width(*b->fontDef, b->label()) + kLabelMargin, static_cast<u32>(b->width))
          << "\"" << b->label() << "\"";
    }
    EXPECT_GT(buttons, 0);
  }
};

TEST_F(ScreenLayoutTest, DialogAndMenuLabelsFitTheirButtons) {
  ExpectButtonLabelsFit(FrameWindows().quit);
  ExpectButtonLabelsFit(FrameWindows().error);
  ExpectButtonLabelsFit(FrameWindows().results);
  StartSinglePlayer(1);
  ExpectButtonLabelsFit(FrameWindows().gameMenu);
  EXPECT_LE(23 + Width(Font1Def, "Wirklich beenden?"), 200);
  for (const char* t : {"Connection to server lost", "The server has quit the game",
                        "Could not connect to Kestrane.Net"})
    EXPECT_LE(42 + Width(Font1Def, t), 320) << t;
}

// The windows of a running game as built, walked whole: every caption in
// its control's font inside the control.
using GameCaptionsTest = ScreensGameTest;

TEST_F(GameCaptionsTest, EveryCaptionOfTheGamesWindowsFitsItsControl) {
  StartSinglePlayer(1);
  CaptionFit fit;
  MeasureCaptions(&RootWindow, ShellSprites(), kLabelMargin, &fit);
  for (const std::string& w : fit.wider) ADD_FAILURE() << w;
  // The fonts are the built ones and the walk reaches the screens.
  EXPECT_GT(CaptionWidth(ShellSprites(), &Font2Def, "Netzwerkspiel starten"), 60);
  EXPECT_GT(fit.measured, 40);
  // Drawn by the chat entry itself, from x 25 to its right edge at 474.
  EXPECT_LE(CaptionWidth(ShellSprites(), &Font1Def, "Meldung eingeben"), 474 - 25);
}

TEST_F(ScreenLayoutTest, ResultColumnTitlesStayInsideTheirColumns) {
  for (u32 c = 0; c < kResultColumns; ++c) {
    const ResultColumn& col = kResultColumnTable[c];
    const i16 right = c + 1 < kResultColumns ? kResultColumnTable[c + 1].x : 640;
    EXPECT_LE(col.x + ResultsWindow::TitleWidth(c), right - 2) << col.title;
  }
}

TEST_F(ScreenLayoutTest, TheSalesDataColumnsStayOnTheirPage) {
  EXPECT_LE(5 + Width(Font2Def, "Unternehmen:"), SalesDataPage::kSoldX - 2);
  EXPECT_LE(SalesDataPage::kSoldX + Width(Font2Def, "Verkauft"), SalesDataPage::kDemandX - 2);
  EXPECT_LE(SalesDataPage::kSoldX + Width(Font2Def, "99999"), SalesDataPage::kDemandX - 2);
  // The page is 193 wide; the text's shadow takes a pixel more.
  EXPECT_LE(SalesDataPage::kDemandX + Width(Font2Def, "Nachfrage") + 1, 193);
  EXPECT_LE(SalesDataPage::kDemandX + Width(Font2Def, "99999") + 1, 193);
  // Title, heads and rows one below the other, the eighth row on the page:
  // a line of the font inks 11 pixels, descenders and shadow included (its
  // cells are taller, blank at the top).
  constexpr i16 line = 11;
  EXPECT_LE(SalesDataPage::kTitleY + line, SalesDataPage::kHeadY);
  EXPECT_LE(SalesDataPage::kHeadY + line, SalesDataPage::kFirstRowY);
  for (u32 rows = 1; rows <= 8; ++rows)
    EXPECT_LE(SalesDataPage::kFirstRowY + (rows - 1) * SalesDataPage::RowStep(rows) + line, 101)
        << rows;
}

TEST_F(ScreenLayoutTest, TheNewBuildingWindowsReasonsFitBesideItsButtons) {
  // From x 86 to the window's frame, 8 pixels inside its 264.
  for (const char* t : {"Ihr B\xFCro steht schon hier", "Erst die Region erkunden",
                        "Neuer Standort $99M", "Schon 1 in der Region"})
    EXPECT_LE(86 + Width(Font2Def, t), 256) << t;
}

TEST_F(ScreenLayoutTest, TheLongestDateFitsTheDateDisplay) {
  StartSinglePlayer(1);
  DateDisplay* d = FrameWindows().date;
  ASSERT_NE(d, nullptr);
  d->day = 30;
  d->month = 8;
  d->year = 100;
  EXPECT_LE(d->TextWidth(), d->width - 6);
}

}  // namespace

// The production panel's period words, its stock outlook and its price
// question, at their longest, stay clear of the figures and the buttons.
TEST_F(ScreenLayoutTest, TheProductionPanelsNewWordsStayInTheirPlaces) {
  EXPECT_LE(184 + Width(Font1Def, "Bruttoverk\xE4ufe/Woche"), 355 - 4);
  EXPECT_LE(184 + Width(Font1Def, "Bruttokosten/Woche"), 355 - 4);
  EXPECT_LE(184 + Width(Font1Def, "Saldo/Woche"), 307 - 4);
  // Outlook rows: label from 320, value right-aligned at 456.
  for (auto [label, value] :
       {std::pair{"Lager reicht", "99999 Wochen"}, std::pair{"Lager-Trend", "-99999/W"},
        std::pair{"Aussto\xDF je B\xFC\x72o:", ""}, std::pair{"WWWWWWWWWW", "99999/W"}})
    EXPECT_LE(320 + std::min<u16>(Width(Font2Def, label), 80) + 4 + Width(Font2Def, value), 456)
        << label;
  // The question ends left of "Fertig" (x 361), which its second line meets.
  for (const char* t : {"$999,999,999 ist mehr als 3-mal der teuerste Preis ($999,999,999).",
                        "Zum Best\xE4tigen nochmals \"Preis anpassen\" oder Enter."})
    EXPECT_LE(25 + Width(Font2Def, t), 361 - 4) << t;
}

// The statistics window's cost amounts and graph scale, at their longest,
// stay inside the window (474 wide) and beside the graph.
TEST_F(ScreenLayoutTest, TheStatisticsScalesAndCostAmountsFit) {
  EXPECT_LE(358 + Width(Font2Def, "$99,999,999 (100%)"), 474 - 6);
  EXPECT_LE(350 + Width(Font1Def, "Summe: $99,999,999"), 474 - 6);
  // The time axis's two ends under the graph (25 + 289 wide).
  EXPECT_LE(35 + Width(Font2Def, "vor 200 Wochen") + 8, 25 + 289 - Width(Font2Def, "jetzt"));
}
