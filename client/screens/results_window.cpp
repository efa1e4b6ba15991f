/*
 * Shows the end-of-game table: one row per company, six columns drawn as labelled bars, with an
 * ending text above and the local company's score. Fill must run before the window opens, since it
 * picks the ending, orders the rows and sets the bars from ResultsBlock, and Open picks its music
 * by the same kind. The screen notices then open and close the window while CurrentScreen is the
 * results screen. Paint reads ResultsBlock again for names and score, so the block has to stay
 * valid while the window shows. OnMessage leaves for the lobby or the title.
 */
#include "screens/results_window.h"

#include <cstdio>
#include <cstring>

#include "controls/button.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "frame/local_core.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "net/net_link.h"
#include "player/player.h"
#include "seams/front_end.h"
#include "sprite/sprite_manager.h"
#include "widgets/control_table.h"
#include "widgets/progress_bar.h"
#include "widgets/window_text.h"
#include "window/keys.h"

// The x values are 90 apart and the bars 80 wide, which leaves 10 pixels between cells. Fill
// places the bars by x and Paint the cell frames and titles, so both follow a change here. A null
// second line means a one-line title.
const ResultColumn kResultColumnTable[kResultColumns] = {
    {"Barreserve", nullptr, 100}, {"Standorte", nullptr, 190},   {"Brutto-", "einkommen", 280},
    {"Einheiten", nullptr, 370},  {"Marktanteil", nullptr, 460}, {"Verkaufte", "Einheiten", 550},
};

namespace {

// Same order as kResultColumnTable: one index selects the title, the value and the bar of a
// column.
enum Column { kCash, kOffices, kIncome, kUnits, kShare, kSold };

// Id 1 is what OnMessage compares a button click with.
const ButtonSpec kResultButtons[] = {
    {1, "Fertig", 324, 500, 124, 24, &Books.buttons00, sprites::buttons00::kFrame,
     sprites::buttons00::kFramePressed, &Font1Def, palette::kWhite, palette::kWhite, palette::kInk,
     &Books.backgrounds, sprites::backgrounds::kMainMenu},
};

struct Ending {
  u16 sprite;
  const char* text;
};
// Indexed by Fill's kind. Some literals are split right after a hex escape because the escape
// would swallow following letters that are hex digits: \xFC followed by "ckwunsch" would read the
// c as part of the number.
const Ending kEndings[4] = {
    {sprites::overlays::kResultsOther,
     "Niederlage! Sie haben ein vitales Unternehmen mit sinnvollen Produkten erschaffen. Aber der "
     "Wettbewerber konnte mit seiner Marketingmaschinerie dem Volk vorgaukeln, sein "
     "einfallsloses, nachgemachtes Abfallprodukt habe mehr zu bieten als Ihr Produkt es jemals "
     "k\xF6nnte. Nun, hoffnungslos von diesem Markt verdr\xE4ngt, fragen Sie sich, auf welches "
     "Segment Sie sich verlagern sollen... Vielleicht Zauberei?"},
    {sprites::overlays::kResultsVictory,
     "Gl\xFC"
     "ckwunsch! Sie sind Monopolist. Die Verbraucher haben bereits begonnen, Ihre Markennamen "
     "f\xFCr die Produkte dieses Markts zu benutzen. Neue Firmen m\xFCssen ihre Standards an "
     "Ihren messen. Und die alten Firmen, mit denen Sie sich in den letzten Jahren "
     "auseindergesetzt haben? Nun, Sie erhalten sie zum Spa\xDF und damit niemand eine "
     "Kartellklage erhebt... zumindest eine Weile."},
    {sprites::overlays::kResultsOther,
     "Der letzte Ihrer ver\xE4rgerten Mitarbeiter verl\xE4sst Ihr Haus und fragt sich nach dem "
     "langen Insolvenzverfahren, ob er jemals sein ausstehendes Gehalt bekommen wird. Die "
     "T\xFCren schlie\xDF"
     "en sich, Ihre Vision ist am Ende. Sie kehren an diesem Abend heim und wissen, dass "
     "irgendwo auf der Welt Megakonzerne das Spiel unter sich ausmachen, dessen Hauptpreis die "
     "Welt auf dem Servierteller ist."},
    {sprites::overlays::kResultsOther,
     "Unf\xE4hig, es mit dem Wettbewerb aufzunehmen, ver\xE4u\xDF"
     "ern Sie Ihren Besitz und fl\xFC"
     "chten auf eine einsame Insel, um den f\xFCr Rest des Lebens unterzutauchen. Leider haben "
     "Sie sich in den vergangenen Jahren einige Feinde geschaffen. Sie werden nie sicher sein. "
     "Man wird Sie finden... Man WIRD Sie finden!"},
};

// The number behind a bar's length. Debt counts as 0, as a negative amount cast to u32 would
// become a huge one. The share is a percentage only after Fill has rescaled yearlyScore.
u32 FieldValue(const PlayerResults& r, u32 column) {
  switch (column) {
    case kCash:
      return r.cash < 0 ? 0u : static_cast<u32>(r.cash);
    case kOffices:
      return r.offices;
    case kIncome:
      return r.grossIncome;
    case kUnits:
      return r.units;
    case kShare:
      return r.yearlyScore;
    default:
      return r.unitsSold;
  }
}

// Cash and income are stored so that 10000 makes one million: 25000 reads "$ 2 M", the rest cut
// off.
void CellText(const PlayerResults& r, u32 column, char* out, std::size_t size) {
  char digits[kFormatNumberSize];
  switch (column) {
    case kCash:
      if (r.cash < 0) {
        // Debt is shown as debt, at least a tenth of a million so that it
        // does not read as nothing.
        const i64 debt = -static_cast<i64>(r.cash);
        if (debt >= 10000) {
          FormatNumber(static_cast<i32>(debt / 10000), digits, 0);
          std::snprintf(out, size, "$ -%s M", digits);
        } else {
          // Debt under a million rounds up to tenths: 2500 gives 3 and reads "$ -0.3 M", while
          // 9001 gives 10 and has to be written as "$ -1 M" instead of "-0.10".
          const i64 tenths = debt < 1000 ? 1 : (debt + 999) / 1000;
          if (tenths >= 10)
            std::snprintf(out, size, "$ -1 M");
          else
            std::snprintf(out, size, "$ -0.%d M", static_cast<int>(tenths));
        }
        break;
      }
      // Cash that is not negative is written just like income.
      [[fallthrough]];
    case kIncome:
      FormatNumber(static_cast<i32>(FieldValue(r, column) / 10000), digits, 0);
      std::snprintf(out, size, "$ %s M", digits);
      break;
    case kShare:
      std::snprintf(out, size, "%u%%", FieldValue(r, column));
      break;
    case kSold:
      FormatNumber(static_cast<i32>(r.unitsSold), digits, 0);
      std::snprintf(out, size, "%s", digits);
      break;
    default:
      std::snprintf(out, size, "%u", FieldValue(r, column));
      break;
  }
}

// A font apart from the window's own, built on first use, so titles can be measured without
// disturbing the one Paint draws with.
Font& TitleFont() {
  static Font font;
  return font;
}

}  // namespace

ResultsWindow::ResultsWindow(MWin* parentWindow, Canvas* target, MemManager* memory,
                             SpriteManager* sprites)
    : MWin(parentWindow),
      font(sprites),
      screenHiding_(Notice::kScreenHiding, this,
                    [](ResultsWindow& w) {
                      if (CurrentScreen == Screen::kResults) w.Close();
                    }),
      screenShowing_(Notice::kScreenShowing, this, [](ResultsWindow& w) {
        if (CurrentScreen == Screen::kResults) w.Open();
      }) {
  canvas = target;
  spriteManager = sprites;
  hotSpot.id = 1;
  SetPosition(0, 0);
  SetSize(800, 600);
  backgroundMode = kBackSprite;
  backgroundBook = Books.overlays;
  backgroundSprite = sprites::overlays::kResultsOther;
  paint = &ResultsWindow::Paint;
  callback = &ResultsWindow::OnMessage;
  MakeButtons(this, sprites, kResultButtons);
  ending = new WrapText(this, memory, sprites, 0, kWrapShadow);
  ending->canvas = target;
  ending->SetPosition(20, 30);
  // The wrap measures glyphs without their spacing, so it is given less
  // than the 480 pixels the text may take.
  ending->SetSize(410, 100);
  ending->foregroundColor = palette::kBarTextLight;
  // The ending's shadow in colour 16, over a transparent background.
  ending->backgroundColor = palette::kInk;
  ending->SetShadowColor(palette::kInk);
  ending->backgroundMode = 0;
  ending->SetFont(&Font1Def);
  // Bars for every row are made once and stay hidden; Fill places and shows those it needs,
  // because a row's y depends on how many rows there are.
  for (u32 c = 0; c < kResultColumns; ++c) {
    for (u32 r = 0; r < kResultRows; ++r) {
      auto* bar = new ProgressBar(this, target, sprites, &Font2Def);
      bar->SetSize(80, 16);
      bar->SetMode(0);
      bar->backgroundColor = palette::kSlate;
      bar->Hide(0);
      cells_[c][r] = bar;
    }
  }
  Hide(0);
}

ResultsWindow::~ResultsWindow() {
  // The ending text and the bars were created with this window as their parent; the class keeps
  // plain pointers to them and deletes none itself.
  DeleteChildren();
}

// A kind of 4 or more keeps the previous background and text.
void ResultsWindow::Fill(u16 fillKind, u16 fillWinner) {
  kind = fillKind;
  winner = fillWinner;
  if (kind < 4) {
    backgroundSprite = kEndings[kind].sprite;
    ending->SetText(kEndings[kind].text);
  }
  const u32 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  rowSlot[0] = static_cast<u8>(local);
  rowCount = 1;
  // The local company always has the first row, even without a name; the others follow in slot
  // order if they are named. With local slot 2 and names in 0, 2 and 3 the rows are 2, 0, 3.
  for (u32 s = 0; s < kCompanySlots; ++s)
    if (s != local && ResultsBlock[s].companyName[0]) rowSlot[rowCount++] = static_cast<u8>(s);
  for (u32 r = rowCount; r < kResultRows; ++r) rowSlot[r] = 8;

  // Turns the scores into percentages inside ResultsBlock, before any column is read: 300 and 100
  // become 75 and 25. The raw values are gone afterwards. Each is rounded down, so three equal
  // scores show 33 each. A sum of 0 is raised to 1 to avoid dividing by zero.
  u64 scoreSum = 0;
  for (const PlayerResults& r : ResultsBlock) scoreSum += r.yearlyScore;
  if (scoreSum == 0) scoreSum = 1;
  for (PlayerResults& r : ResultsBlock)
    r.yearlyScore = static_cast<u32>(u64{r.yearlyScore} * 100 / scoreSum);
  for (u32 c = 0; c < kResultColumns; ++c) {
    u32 largest = 0;
    for (const PlayerResults& r : ResultsBlock)
      if (FieldValue(r, c) > largest) largest = FieldValue(r, c);
    // Bars are scaled to the column's largest value, the share to a full 100. Hiding all of them
    // first clears rows left from an earlier Fill with more companies.
    for (u32 r = 0; r < kResultRows; ++r) {
      cells_[c][r]->Hide(0);
      cells_[c][r]->SetRange(c == kShare ? 100 : largest);
    }
  }
  // The definition is never null here, so this cannot fail.
  (void)PrepareFont(this, font, &Font1Def);
  for (u32 row = 0; row < rowCount; ++row) {
    PlayerResults& r = ResultsBlock[rowSlot[row]];
    // Works on the name in ResultsBlock itself, the buffer Paint draws, and needs the font
    // prepared above.
    FitText(font, r.companyName, sizeof r.companyName, ResultsWindow::kNameWidth);
    const i16 y = RowY(row, rowCount);
    // A host of an older version sends 0 for debt; the local company's own
    // (row 0) is in its mirror.
    PlayerResults shown = r;
    if (row == 0 && shown.cash == 0 && static_cast<i32>(plrPlayer.money) < 0)
      shown.cash = static_cast<i32>(plrPlayer.money);
    for (u32 c = 0; c < kResultColumns; ++c) {
      ProgressBar* bar = cells_[c][row];
      char text[64];
      CellText(shown, c, text, sizeof text);
      bar->SetPosition(kResultColumnTable[c].x, y);
      // Takes the block's value, not the copy's: debt changes only the label, and its bar stays at
      // 0.
      bar->SetTarget(FieldValue(r, c));
      // A colour index outside the table falls back to colour 0.
      bar->foregroundColor = r.colour < kCompanySlots ? CompanyColourTable[r.colour] : 0;
      bar->SetLabel(text);
      bar->SetDoneLabel(text);
      bar->Finish();
      bar->Show();
    }
  }
  InvalidateTree(0);
}

// The wider of the title's two lines, or 0 for a column out of range. The font is set up on each
// call from the current GameSprites.
u16 ResultsWindow::TitleWidth(u32 column) {
  if (column >= kResultColumns) return 0;
  Font& font = TitleFont();
  font.AssociateSpriteManager(GameSprites);
  font.ActivateFont(&Font2Def, 1);
  const ResultColumn& c = kResultColumnTable[column];
  const u16 first = ::TextWidth(font, c.title), second = ::TextWidth(font, c.secondLine);
  return first > second ? first : second;
}

// Kinds of 3 and above have no track here and leave the music alone. The focus lets Escape reach
// OnMessage.
void ResultsWindow::Open() {
  static const u32 kTrack[3] = {8, 7, 9};
  if (kind < 3) PlayMusicTrack(kTrack[kind]);
  Show();
  SetKeyboardFocus();
}

void ResultsWindow::Close() {
  Hide(1);
  // Gives up the focus only if this window still holds it, so another window's focus is not
  // cleared.
  if (QueryKeyboardFocus() == this) MWin::ClearKeyboardFocus();
}

void ResultsWindow::Paint(MWin* window) {
  auto* w = static_cast<ResultsWindow*>(window);
  MWin::DefaultPaint(w);
  const ScreenPoint o = ScreenOrigin(w);
  for (u32 row = 0; row < w->rowCount; ++row) {
    const u8 slot = w->rowSlot[row];
    if (slot >= kCompanySlots) continue;
    const i16 y = RowY(row, w->rowCount);
    DrawShadowText(w, w->font, &Font1Def, 15, y, ResultsBlock[slot].companyName,
                   palette::kBarTextLight, palette::kInk);
    // PutSprite gets the window's screen origin added, while DrawShadowText is given window
    // coordinates. The frame starts 2 pixels left of and above the bar.
    if (w->spriteManager && Books.backgrounds != kNoSprite)
      for (const ResultColumn& c : kResultColumnTable)
        w->spriteManager->PutSprite(static_cast<i16>(o.x + c.x - 2), static_cast<i16>(o.y + y - 2),
                                    Books.backgrounds, sprites::backgrounds::kResultsCell, 0, 0,
                                    nullptr);
  }
  // A one-line title sits on the lower line at 130, level with the second line of the others.
  for (const ResultColumn& c : kResultColumnTable) {
    DrawShadowText(w, w->font, &Font2Def, c.x, c.secondLine ? 118 : 130, c.title, palette::kWhite,
                   palette::kInk);
    if (c.secondLine)
      DrawShadowText(w, w->font, &Font2Def, c.x, 130, c.secondLine, palette::kWhite, palette::kInk);
  }
  char digits[kFormatNumberSize], text[48];
  const u32 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  FormatNumber(static_cast<i32>(ResultsBlock[local].finalScore), digits, 0);
  std::snprintf(text, sizeof text, "Score:  %s", digits);
  DrawShadowText(w, w->font, &Font1Def, 20, 10, text, palette::kBarTextLight, palette::kInk);
}

u32 ResultsWindow::OnMessage(void* window, u32 message, WinParam p1, WinParam) {
  auto* w = static_cast<ResultsWindow*>(window);
  const u16 type = MessageType(message);
  const bool done = type == MWM_BUTTON_CLICKED && MessageId(message) == 1;
  if (done) PlayMusicTrack(0);
  if (done || (type == MWM_CHAR && (p1 & 0xFFFF) == KEY_ESCAPE)) {
    // A lobby connection takes precedence: the player returns to the lobby and the net link stays
    // up.
    if (LobbyLink) {
      w->Close();
      FrontEndScreens().HideTitle();
      FrontEndScreens().EnterLobbyScreen();
      return 1;
    }
    // While the local core runs, only the warning opens; the window stays, and the net link below
    // is not shut down.
    if (LocalCoreRuns()) {
      FrontEndScreens().OpenLobbyWarning();
      return 0;
    }
    w->Close();
    // No game holds the transports now (they may be loaded still when the
    // game ended while this process served others).
    // Closing: a module that fails to close leaves nothing to undo.
    (void)UninitNetLink();
    FrontEndScreens().ShowTitleWithMainMenu();
    return 1;
  }
  // Other keys and clicks also return 1, though they do nothing here; remaining message types
  // return 0.
  return type == MWM_CHAR || type == MWM_BUTTON_CLICKED ? 1 : 0;
}
