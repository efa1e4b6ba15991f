/*
 * Builds the lists, status texts and progress display of company research from plrPlayer and
 * TechnologyTable, and queues a new project on request. CopyQueueIds takes a snapshot of the
 * pipeline and FillTechLists then builds both lists from it, so the two run in that order. A click
 * in a list sets selectedTech; UpdateStatus works out the times, effects and grades from it and
 * leaves the running project's text in runningText, which Paint later puts on the progress bar.
 * Create prepares the project once more, checks for a laboratory and passes it to QueueResearch.
 */
#include "panels/research/research_panel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/button.h"
#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "controls/text_label.h"
#include "font/wrap_text.h"
#include "frame/client_state.h"
#include "frame/format_number.h"
#include "market/market.h"
#include "panels/panel_common.h"
#include "player/player.h"
#include "sprite/sprite_manager.h"
#include "tables/news_ticker.h"
#include "tables/offices_units.h"
#include "widgets/control_table.h"
#include "widgets/output_points.h"
#include "widgets/progress_bar.h"
#include "world/office.h"

namespace {

// The constructor takes the finished buttons by position, 0 done, 1 create, 2 clear, so a row
// moved here must move there too.
const ButtonSpec kResearchButtons[] = {
    {ResearchId::kDone, "Fertig", 347, 393, 88, 33, &Books.buttons20, sprites::buttons20::kDone,
     sprites::buttons20::kDonePressed, &Font1Def, palette::kInk, palette::kInk, palette::kBlack},
    {ResearchId::kCreate, "Erstellen", 215, 203, 70, 30, &Books.buttons20,
     sprites::buttons20::kCreateProject, sprites::buttons20::kCreateProjectPressed, &Font1Def,
     palette::kInk, palette::kInk, palette::kBlack},
    {ResearchId::kClearQueue, "Keine Projekte", 57, 395, 106, 32, &Books.buttons20,
     sprites::buttons20::kClearQueue, sprites::buttons20::kClearQueuePressed, &Font1Def,
     palette::kInk, palette::kInk, palette::kBlack},
};

// The market's attributes past attribute 0, at most the table's.
u32 AttributeCount() {
  // Without a market the count is 0 and the loops that start at attribute 1 do nothing. The cap at
  // kAttributes keeps the label arrays from being indexed past their end.
  const u32 n = Market ? Market->attributeCount : 0;
  return n < kAttributes ? n : kAttributes;
}

// An index past the table counts as not researched instead of reading beyond known. Entry 0 is set
// to known by Refresh and FillTechLists, so a prerequisite of 0 is met from the start.
bool Researched(u32 t) {
  return t < kTechRecords && plrPlayer.known[t] != 0;
}

// A technology's change of attribute a (1..6), signed.
i32 Change(const TechRecord& t, u32 a) {
  // Attributes count from 1 here and ratingChange from 0: attribute 1 reads entry 0 and attribute
  // 6 reads entry 5. Attribute 0 and those past 6 yield no change.
  return a >= 1 && a <= 6 ? static_cast<i32>(t.ratingChange[a - 1]) : 0;
}

// Makes a label as a child of parent with the look the panel's labels share. The panel keeps plain
// pointers to them and releases its children through DeleteChildren in the destructor.
TextLabel* MakeLabel(MWin* parent, Canvas* target, MemManager* memory, SpriteManager* sprites,
                     u16 id, i16 x, i16 y, i16 w, i16 h, u32 colour) {
  auto* l = new TextLabel(parent, memory, sprites, id, 0);
  l->canvas = target;
  l->SetPosition(x, y);
  l->SetSize(w, h);
  l->foregroundColor = colour;
  l->backgroundColor = palette::kMidGrey;
  l->backgroundMode = 0;
  l->SetFont(&Font2Def);
  return l;
}

// The unit brings its own punctuation: 12 weeks with "Wochen." gives "12 Wochen.".
void WeeksText(char* out, std::size_t size, u32 weeks, const char* unit) {
  char digits[kFormatNumberSize];
  FormatNumber(static_cast<i32>(weeks), digits, 0);
  std::snprintf(out, size, "%s %s", digits, unit);
}

}  // namespace

// The count is checked against the queue size before it serves as an index: with 2 waiting,
// queue[1] is the last. A count out of range or a null entry falls back to the running project,
// which may itself be null.
const ResearchProject* CurrentResearchItem() {
  if (plrPlayer.queueCount > 0 && plrPlayer.queueCount <= kResearchQueueSize)
    if (const ResearchProject* last = plrPlayer.queue[plrPlayer.queueCount - 1]) return last;
  return plrPlayer.running;
}

// Creates the child controls, then fills the lists and hides the panel. Refresh has to come after
// the lists and the create button exist, because FillTechLists uses them without a null check.
ResearchPanel::ResearchPanel(MWin* parentWindow, Canvas* target, MemManager* memory,
                             SpriteManager* sprites)
    : MWin(parentWindow), font(sprites) {
  FrameLeftPanel(this, target, sprites);
  paint = &ResearchPanel::Paint;
  callback = &ResearchPanel::OnMessage;
  Button* buttons[3] = {};
  MakeButtons(this, sprites, kResearchButtons, buttons);
  doneButton = buttons[0];
  createButton = buttons[1];
  clearButton = buttons[2];

  description = new WrapText(this, memory, sprites, ResearchId::kDescription, kWrapShadow);
  description->canvas = target;
  description->SetPosition(220, 70);
  // As wide as the dark box behind it: at 150 our font wraps the longer
  // descriptions into the effect lines below.
  description->SetSize(222, 120);
  description->SetSpacing(14);
  description->foregroundColor = palette::kValueText;
  description->SetShadowColor(palette::kInk);
  description->backgroundMode = 0;
  description->SetFont(&Font2Def);

  pointsDisplay = new OutputPointsDisplay(this, target, memory, sprites, StaffKind::kEngineers);
  // The display stays hidden, but UpdateStatus and Paint still call its Update and read its total
  // as the weekly research points.
  pointsDisplay->Hide(0);

  // Made before the list that attaches to it. Its x of 170 is the list's left edge 34 plus its
  // width 136, so the two touch.
  scrollBar = new ScrollBar(this, sprites, ResearchId::kScroll);
  scrollBar->canvas = target;
  scrollBar->SetPosition(170, 202);
  scrollBar->SetSize(16, 110);
  DressPanelScrollBar(scrollBar);

  available = new ListBox(this, memory, sprites, ResearchId::kAvailable);
  available->canvas = target;
  available->SetPosition(34, 201);
  available->SetSize(136, 110);
  available->SetLineHeight(18);
  available->SetFont(&Font2Def);
  available->AttachScrollBar(scrollBar);
  available->SetTextColors(palette::kDarkText, palette::kPurple);
  available->SetColors(palette::kInk, palette::kGreyRamp + 3, palette::kGreyRamp + 14,
                       palette::kGreyRamp + 3);

  pipeline = new ListBox(this, memory, sprites, ResearchId::kPipeline);
  pipeline->canvas = target;
  pipeline->SetPosition(34, 317);
  pipeline->SetSize(138, 74);
  pipeline->SetLineHeight(18);
  pipeline->SetFont(&Font2Def);
  pipeline->SetTextColors(palette::kPaleText, palette::kPurple);
  pipeline->SetColors(palette::kInk, palette::kGreyRamp + 3, palette::kGreyRamp + 14,
                      palette::kGreyRamp + 3);

  // Attribute 0 gets no labels and its array entries stay null, so loops over these arrays must
  // start at 1.
  for (u32 a = 1; a < kAttributes; ++a) {
    // Rows lie 17 pixels apart: attribute 1 at 277, attribute 2 at 294. The effect labels are made
    // at y 0 instead, because UpdateStatus places them each time it runs.
    const i16 row = static_cast<i16>(277 + 17 * (a - 1));
    effects[a] = MakeLabel(this, target, memory, sprites, static_cast<u16>(ResearchId::kEffect + a),
                           220, 0, 300, 15, palette::kBlack);
    effects[a]->Hide(0);
    names[a] =
        MakeLabel(this, target, memory, sprites, static_cast<u16>(ResearchId::kAttributeName + a),
                  220, row, 80, 15, palette::kBrightCyan);
    grades[a] = MakeLabel(this, target, memory, sprites, static_cast<u16>(ResearchId::kGrade + a),
                          350, row, 80, 15, palette::kBuyableText);
    // Labels are made for the whole table, and those past the market's own count are hidden.
    if (a >= AttributeCount()) {
      names[a]->Hide(0);
      grades[a]->Hide(0);
    }
  }
  selectionLine = MakeLabel(this, target, memory, sprites, ResearchId::kSelectionLine, 220, 55, 300,
                            12, palette::kDescriptionText);
  selectionLine->SetMargins(1, 0);
  pipelineLine = MakeLabel(this, target, memory, sprites, ResearchId::kPipelineLine, 295, 207, 275,
                           12, palette::kDescriptionText);
  progressBar = new ProgressBar(this, target, sprites, &Font2Def);
  progressBar->SetPosition(293, 208);
  progressBar->SetSize(125, 19);
  progressBar->SetMode(0);
  progressBar->foregroundColor = palette::kLandRamp + 10;
  progressBar->backgroundColor = palette::kMidGrey;
  progressBar->Hide(0);
  // Fills the lists for the first time, which needs the controls made above.
  Refresh();
  Hide(0);
}

ResearchPanel::~ResearchPanel() {
  DeleteChildren();
}

// Does nothing while a project runs; FillPendingList is the way to rebuild the lists then. A
// selection that has been researched meanwhile is dropped, so its cost and effects are no longer
// offered.
void ResearchPanel::Refresh() {
  if (plrPlayer.running) return;
  plrPlayer.known[0] = 1;
  if (selectedTech < kTechRecords && Researched(selectedTech)) selectedTech = kNoTechnology;
  CopyQueueIds();
  FillTechLists();
}

void ResearchPanel::FillPendingList() {
  CopyQueueIds();
  FillTechLists();
}

// Snapshots up to three waiting projects. An empty slot, a null entry or an id past the table
// becomes 0, which FillTechLists skips. projectCount covers the running project as well and so
// lies between 0 and 4: one running and two waiting give 3, with queueIds[2] at 0.
void ResearchPanel::CopyQueueIds() {
  projectCount = plrPlayer.running ? 1 : 0;
  const u32 waiting = plrPlayer.queueCount < 3 ? plrPlayer.queueCount : 3;
  for (u32 i = 0; i < 3; ++i) {
    const ResearchProject* p = i < waiting ? plrPlayer.queue[i] : nullptr;
    queueIds[i] = p && p->id < kTechRecords ? static_cast<u16>(p->id) : 0;
    // Counts the slot even if its entry gave no usable id, so the number of projects follows
    // queueCount and not the ids.
    if (i < waiting) ++projectCount;
  }
}

// Rebuilds both lists from scratch in four steps: technologies that can start now, the running
// project, the waiting ones, and at last those that follow a project in the pipeline. Projects in
// the pipeline are taken out of the available list again, so a technology is not offered twice. It
// relies on queueIds and projectCount, so CopyQueueIds must have run since the last change to the
// queue.
void ResearchPanel::FillTechLists() {
  plrPlayer.known[0] = 1;
  if (selectedTech < kTechRecords && Researched(selectedTech)) selectedTech = kNoTechnology;
  available->Clear();
  pipeline->Clear();
  // Marks technologies that run or wait; the last loop uses it to find their followers.
  bool waiting[kTechRecords] = {};
  for (u32 t = 0; t < kTechRecords; ++t) {
    const TechRecord& r = TechnologyTable[t];
    // A technology is open when it is not yet known, both prerequisites are known and it has a
    // cost. An unused prerequisite of 0 passes because known[0] was set above.
    if (Researched(t) || !Researched(r.prerequisite1) || !Researched(r.prerequisite2) ||
        r.researchCost == 0)
      continue;
    // The table index travels as the item's data, and OnMessage reads it back as the selected
    // technology.
    available->AddItem(r.name, t, kListAddTail);
    // An item the list lacks has no colours to change.
    (void)available->SetItemColors(t, palette::kValueText, palette::kMidGrey);
  }
  // The running project comes first in the pipeline list, ahead of the waiting ones. The id is
  // checked because it indexes both the table and the waiting marks.
  if (const ResearchProject* run = plrPlayer.running; run && run->id < kTechRecords) {
    // An item the list lacks is already as wanted.
    (void)available->RemoveItem(run->id);
    pipeline->AddItem(TechnologyTable[run->id].name, run->id, kListAddTail);
    waiting[run->id] = true;
  }
  for (u32 i = 0; i < 3; ++i) {
    const u16 id = queueIds[i];
    // The second test ignores ids left from an earlier snapshot when the queue has become shorter
    // since.
    if (id == 0 || i >= plrPlayer.queueCount) continue;
    pipeline->AddItem(TechnologyTable[id].name, id, kListAddTail);
    // An item the list lacks has no colours to change.
    (void)pipeline->SetItemColors(id, palette::kValueText, palette::kMidGrey);
    // An item the list lacks is already as wanted.
    (void)available->RemoveItem(id);
    waiting[id] = true;
  }
  // More than three means one running and three waiting, so there is no room for another project.
  if (projectCount > 3)
    createButton->Hide(0);
  else
    createButton->Show();
  // Technologies that follow one in the pipeline, shown apart.
  waiting[0] = true;
  for (u32 t = 0; t < kTechRecords; ++t) {
    const TechRecord& r = TechnologyTable[t];
    // Technologies without a first prerequisite were judged by the first loop and cannot follow
    // anything.
    if (Researched(t) || waiting[t] || r.prerequisite1 == 0 || r.researchCost == 0) continue;
    // A waiting second prerequisite counts only if the first is already known. The marks do not
    // change in this loop, so only direct followers are added: with A queued, B that needs A
    // appears, but C that needs B appears only once B is queued too.
    const bool follows =
        waiting[r.prerequisite1] ||
        (r.prerequisite2 != 0 && waiting[r.prerequisite2] && Researched(r.prerequisite1));
    if (!follows) continue;
    available->AddItem(r.name, t, kListAddTail);
    // An item the list lacks has no colours to change.
    (void)available->SetItemColors(t, palette::kDisplayBackground, palette::kMidGrey);
  }
  available->Invalidate();
  pipeline->Invalidate();
}

// The added week covers the started one: 1000 points at 300 a week give 3 + 1 = 4 weeks, and 900
// also give 4, since an exact division is not treated apart. Zero points return 0 instead of
// dividing by zero, so callers test for that case and show a text. The largest quotient is
// returned as it is, because adding 1 would wrap it to 0.
u32 ResearchPanel::WeeksFor(u32 remaining, u32 pointsPerWeek) {
  if (pointsPerWeek == 0) return 0;
  const u32 w = remaining / pointsPerWeek;
  return w == 0xFFFFFFFFu ? w : w + 1;
}

// Starts from the last project in the pipeline, else from the installed design, and adds the
// selected technology's changes. Queued projects therefore build on one another: if the last one
// has 40 in attribute 3 and the technology adds 5, the new one gets 45. With neither to start
// from, the values are cleared and the changes count from 0.
void ResearchPanel::PrepareProject() {
  const ResearchProject* base = CurrentResearchItem();
  if (!base) base = plrPlayer.design.installed;
  if (base)
    preparedProject.CopyFrom(base);
  else
    preparedProject.Clear();
  // Without a selection the copied cost must not survive: a cost of 0 keeps the create button from
  // queueing a copy of the base project.
  if (selectedTech >= kTechRecords) {
    preparedProject.cost = 0;
    return;
  }
  const TechRecord& t = TechnologyTable[selectedTech];
  for (u32 a = 1; a < AttributeCount(); ++a) {
    // The sum is taken in 64 bits, so a negative change cannot wrap an unsigned value and a large
    // one cannot overflow. The result is held between 1 and the largest u32: 10 with a change of
    // -15 gives -5 and is stored as 1.
    const i64 v = i64{base ? base->value[a] : 0} + Change(t, a);
    preparedProject.value[a] = v < 1 ? 1u : v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<u32>(v);
  }
  // Cuts a name that is too long for the field and still terminates it.
  std::snprintf(preparedProject.name, sizeof preparedProject.name, "%s", t.name);
  preparedProject.cost = t.researchCost;
  // The copy brought the base project's progress and id along; the new project starts at zero
  // under its own id.
  preparedProject.progress = 0;
  preparedProject.id = selectedTech;
}

// Works through three blocks: the time texts, the effect lines of the selected technology and the
// company's grades. The time texts depend on whether a project runs, whether a technology is
// selected and whether there are any research points. It must run again after a change of
// selection or queue, since Paint only shows what it left behind.
void ResearchPanel::UpdateStatus() {
  pointsDisplay->Update();
  const u32 p = pointsDisplay->total;
  const ResearchProject* run = plrPlayer.running;
  char text[128];
  // The caption tells whether a new project starts at once or joins the queue behind the running
  // one.
  createButton->SetText(run ? "Zuf\xFCgen" : "Erstellen");
  if (run) {
    // Progress past the cost counts as nothing left; a plain unsigned subtraction would wrap to a
    // huge number.
    const u32 remaining = run->cost > run->progress ? run->cost - run->progress : 0;
    char name[16];
    // Twelve characters, two dots and the terminator take 15 of the 16 bytes: "Transistorradio"
    // becomes "Transistorra..".
    std::snprintf(name, sizeof name, "%.12s%s", run->name, std::strlen(run->name) > 12 ? ".." : "");
    // No points means no finish date, so a text takes the place of the weeks.
    if (p == 0) {
      std::snprintf(runningText, sizeof runningText, "Keine Ingenieure");
    } else {
      const u32 w = WeeksFor(remaining, p);
      char weeks[kFormatNumberSize];
      FormatNumber(static_cast<i32>(w), weeks, 0);
      // The factor is one divided by 52: 156 weeks, the first value shown in years, give 3.0,
      // while 155 are still printed as weeks.
      if (InYears(w))
        std::snprintf(runningText, sizeof runningText, "%.1f%s: %s.", w * 0.01923077, "Jahre",
                      name);
      else
        std::snprintf(runningText, sizeof runningText, "%s%s: %s.", weeks, "w", name);
      // If nothing is selected, the running project becomes the selection, so the description and
      // the effect lines below have a technology to show. The id is checked first, because it
      // indexes the table.
      if (selectedTech >= kTechRecords && run->id < kTechRecords) {
        selectedTech = static_cast<u8>(run->id);
        description->SetText(TechnologyTable[run->id].description);
      }
      if (selectedTech < kTechRecords) {
        const TechRecord& t = TechnologyTable[selectedTech];
        // Uses the full cost of the selected technology and not what remains, even if it is the
        // one being researched.
        const u32 sw = WeeksFor(t.researchCost, p);
        if (InYears(sw)) {
          std::snprintf(text, sizeof text, "%s: %.1f %s.", t.name, sw * 0.01923077, "Jahre");
        } else {
          char digits[kFormatNumberSize];
          FormatNumber(static_cast<i32>(sw), digits, 0);
          std::snprintf(text, sizeof text, "%s: %s %s.", t.name, digits, "Wochen");
        }
        selectionLine->SetText(text);
        selectionLine->Show();
      }
    }
  } else if (selectedTech >= kTechRecords) {
    // Neither a project nor a selection: both texts ask for a choice, and the selection line has
    // nothing to say.
    description->SetText("W\xE4hlen Sie eine Technologie aus der Liste links.");
    pipelineLine->SetText("Keine Technologie gew\xE4hlt");
    selectionLine->Hide(0);
  } else {
    const TechRecord& t = TechnologyTable[selectedTech];
    char time[64];
    if (p == 0) {
      std::snprintf(time, sizeof time, "Keine Ingenieure");
    } else {
      const u32 w = WeeksFor(t.researchCost, p);
      if (InYears(w))
        std::snprintf(time, sizeof time, "%.1f %s.", w * 0.01923077, "Jahre");
      else
        WeeksText(time, sizeof time, w, "Wochen.");
    }
    std::snprintf(text, sizeof text, "%s: %s", t.name, time);
    selectionLine->SetText(text);
    selectionLine->Show();
    // Blanks the line that said no technology was chosen; Paint shows this label whenever no
    // project runs.
    pipelineLine->SetText(" ");
  }

  // Brings the prepared project in line with the selection, which may just have been taken from
  // the running project above.
  PrepareProject();
  u32 row = 0;
  // Hides each effect label first, then shows only those whose attribute changes, packed from the
  // top. The row counter moves on only for a shown line, so attributes without a change leave no
  // gap.
  for (u32 a = 1; a < AttributeCount(); ++a) {
    TextLabel* l = effects[a];
    l->Hide(0);
    l->foregroundColor = palette::kWhite;
    // Rows start at y 140 and are 14 pixels apart, so the four lines lie at 140, 154, 168 and 182.
    l->SetPosition(220, static_cast<i16>(14 * (row + 10)));
    if (selectedTech >= kTechRecords || !Market) continue;
    const i32 d = Change(TechnologyTable[selectedTech], a);
    if (d == 0) continue;
    // The percentage is measured against the company's present design, not against the last
    // project in the queue that PrepareProject builds on.
    const i32 percent = PercentChangeOf(plrPlayer.design.attribute[a], static_cast<u32>(d));
    // The word says which way: the figures are the amount, without a sign.
    const char* word = d > 0 ? "steigert" : "senkt";
    // Attribute 2 is an amount of money, so the change in dollars follows the percentage.
    if (a == 2)
      std::snprintf(text, sizeof text, "%s %s %s %d%% ($%d)", word, Market->attributeName[2], "um",
                    std::abs(percent), std::abs(d));
    else
      std::snprintf(text, sizeof text, "%s %s %s %d%%", word, Market->attributeName[a], "um",
                    std::abs(percent));
    // Amber marks a rise in attribute 1 or 2 and a fall in the others; the rest stay white. The
    // grades below split the attributes at the same place.
    if ((d > 0 && a <= 2) || (d < 0 && a >= 3)) l->foregroundColor = palette::kAmberRamp + 12;
    // Changes beyond the fourth line are left out, since the rows would run into the frame below.
    if (row < kEffectLines) {
      l->SetText(text);
      l->Show();
      ++row;
    }
  }
  // An index outside the company slots falls back to slot 0.
  const u16 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  for (u32 a = 1; a < AttributeCount(); ++a) {
    i32 grade = RateAgainstCompetitors(plrPlayer, a, local);
    // For the first two attributes, hours and dollars, the scale is turned round before it becomes
    // a word: a grade of 9 turns into 3.
    if (a <= 2) grade = 12 - grade;
    std::snprintf(text, sizeof text, "%s:", Market ? Market->attributeName[a] : "");
    names[a]->SetText(text);
    // The first two attributes show their figure with the grade in brackets; the others show the
    // grade alone.
    if (a == 1)
      std::snprintf(text, sizeof text, "%u %s (%s)", plrPlayer.design.attribute[1], "Std",
                    GradeText(grade));
    else if (a == 2)
      std::snprintf(text, sizeof text, "$%u (%s)", plrPlayer.design.attribute[2], GradeText(grade));
    else
      std::snprintf(text, sizeof text, "%s", GradeText(grade));
    grades[a]->SetText(text);
  }
  InvalidateTree(0);
}

// Draws the frames and headings, but also sets up and shows or hides the progress bar, the
// pipeline line and the create button. Whether a project runs is therefore decided anew at each
// paint, while the texts are those of the last UpdateStatus.
void ResearchPanel::Paint(MWin* window) {
  auto* w = static_cast<ResearchPanel*>(window);
  MWin::DefaultPaint(w);
  // Drawn in the order of the table, after the default background.
  static const struct {
    u16 sprite;
    i16 x, y;
  } kOverlays[6] = {{sprites::overlays::kPointsPlate, 339, 20},
                    {sprites::overlays::kTitlePlate, 25, 20},
                    {sprites::overlays::kResearchFrameLeft, 26, 49},
                    {sprites::overlays::kResearchFrameTop, 214, 49},
                    {sprites::overlays::kResearchFrameBottom, 214, 240},
                    {sprites::overlays::kResearchBar, 290, 206}};
  for (const auto& o : kOverlays) PanelSprite(w, Books.overlays, o.sprite, o.x, o.y);
  PanelSprite(w, MarketTechBook(), TechLevelOf(plrPlayer), 35, 66);
  // Updated here as well, so the number in the heading does not depend on when UpdateStatus last
  // ran.
  w->pointsDisplay->Update();
  char text[48];
  std::snprintf(text, sizeof text, "%u Q-Pts", w->pointsDisplay->total);
  PanelText(w, w->font, &Font1Def, 355, 24, text, palette::kValueText);
  PanelText(w, w->font, &Font1Def, 48, 25, "Forschung", palette::kLabel);
  PanelText(w, w->font, &Font1Def, 220, 245, Market ? Market->name : "", palette::kRedText);
  // The progress is shown from the mirror's project; the technology table
  // belongs to the Core and is not written.
  if (const ResearchProject* run = plrPlayer.running) {
    // The range is the project's cost and the target its progress, held to that cost so the bar
    // cannot be asked to go past its end.
    w->progressBar->SetRange(run->cost);
    w->progressBar->SetTarget(run->progress < run->cost ? run->progress : run->cost);
    w->progressBar->SetLabel(w->runningText);
    w->progressBar->Finish();
    w->progressBar->Show();
    w->pipelineLine->Hide(0);
  } else {
    // Resets the bar before hiding it, so it does not keep the figures of a finished project.
    w->progressBar->SetRange(100);
    w->progressBar->SetTarget(0);
    w->progressBar->Finish();
    w->progressBar->Hide(0);
    w->pipelineLine->Show();
    // With nothing running, the button needs a selection and a free place. While a project runs,
    // Paint leaves the button as FillTechLists or OnMessage set it.
    if (w->selectedTech < kTechRecords && w->projectCount <= 3)
      w->createButton->Show();
    else
      w->createButton->Hide(0);
  }
}

// Handles the three buttons and the selections in both lists. It returns 0 in each case, including
// those it has acted on.
u32 ResearchPanel::OnMessage(void* window, u32 message, WinParam, WinParam) {
  auto* w = static_cast<ResearchPanel*>(window);
  const u16 type = MessageType(message), id = MessageId(message);
  if (type == MWM_BUTTON_CLICKED) {
    if (id == ResearchId::kDone) {
      ClosePanel(w);
    } else if (id == ResearchId::kCreate) {
      // Prepared again at the click, because the end of the pipeline, on which the new project
      // builds, may have changed since the last UpdateStatus. Only a cost above 500 reaches
      // QueueResearch, so the cost of 0 that stands for no selection queues nothing.
      w->PrepareProject();
      // Without a laboratory nobody researches: refused like a purchase.
      if (!AnyOfficeHas(PanelMask::kLaboratory)) {
        PlaySoundEffect(2);
        ShowRefusal("Abgelehnt: Ohne Labor forscht niemand. Bauen Sie ein Labor in einem B\xFCro.");
      } else if (w->preparedProject.cost > 500 && plrPlayer.QueueResearch(&w->preparedProject)) {
        // A paused game has no date to take back the idle line.
        ReviewWarningCauses();
        // The snapshot has to be renewed before the lists, or the new project would still be
        // offered as available. The status follows last, as it reads the selection and the running
        // project.
        w->CopyQueueIds();
        w->FillTechLists();
        w->available->SelectFirst();
        w->UpdateStatus();
      } else if (plrPlayer.running && plrPlayer.queueCount >= kResearchQueueSize) {
        // "Zufügen" on a full queue: say why nothing was added.
        PlaySoundEffect(2);
        // The letter c is written as \x63 because a hex escape takes in as many hex digits as
        // follow: \xF6 directly before a c would be read as one longer number.
        ShowRefusal("Abgelehnt: h\xF6\x63hstens 4 Projekte, 1 l\xE4uft und 3 warten schon.");
      }
    } else if (id == ResearchId::kClearQueue) {
      // Drops only the waiting projects; the running one goes on. Count and slots are cleared
      // together, since CurrentResearchItem uses the count to index the slots.
      plrPlayer.queueCount = 0;
      for (ResearchProject*& q : plrPlayer.queue) q = nullptr;
      w->CopyQueueIds();
      w->FillTechLists();
    }
    return 0;
  }
  // A double click acts just like a single selection and does not queue anything.
  if ((type == MWM_LIST_SELECT || type == MWM_LIST_DBLCLK) &&
      (id == ResearchId::kAvailable || id == ResearchId::kPipeline)) {
    ListBox* list = id == ResearchId::kAvailable ? w->available : w->pipeline;
    const ListItem* item = list->GetSelectedItem();
    // The data is checked before it is narrowed to a u8 and used as a table index. Without a
    // selected item the old selection stays.
    if (!item || item->data >= kTechRecords) return 0;
    w->selectedTech = static_cast<u8>(item->data);
    w->description->SetText(TechnologyTable[item->data].description);
    // A project already in the pipeline cannot be added again, so the button goes. For an
    // available one it is shown even with a full queue, and the click then explains the refusal.
    if (id == ResearchId::kAvailable)
      w->createButton->Show();
    else
      w->createButton->Hide(0);
    w->UpdateStatus();
    w->Invalidate();
  }
  return 0;
}
