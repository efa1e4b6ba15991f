// The research panel: the technologies the company can research now, the
// projects in its pipeline, the selected technology's description, its
// effect on every product attribute and the time it takes at the current
// research output; the chosen project goes to the Core. The technology
// table is the Core's: the panel only reads it.
#pragma once

#include "font/font.h"
#include "product/research_project.h"
#include "window/mwin.h"

class Button;
class ListBox;
class MemManager;
class OutputPointsDisplay;
class ProgressBar;
class ScrollBar;
class TextLabel;
class WrapText;

constexpr u8 kNoTechnology = 100;
constexpr u32 kEffectLines = 4;

// Child ids; each child has its own.
namespace ResearchId {
constexpr u16 kDone = 0;
constexpr u16 kPipelineLine = 4;
constexpr u16 kCreate = 6;
constexpr u16 kAvailable = 7;
constexpr u16 kScroll = 8;
constexpr u16 kEffect = 18;  // + attribute
constexpr u16 kSelectionLine = 34;
constexpr u16 kPipeline = 35;
constexpr u16 kAttributeName = 40;  // + attribute
constexpr u16 kGrade = 50;          // + attribute
constexpr u16 kClearQueue = 111;
constexpr u16 kDescription = 500;
}  // namespace ResearchId

class ResearchPanel : public MWin {
 public:
  ResearchPanel(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~ResearchPanel() override;

  void Refresh();
  void CopyQueueIds();
  void FillTechLists();
  // The Core's research list arrived: both lists follow the mirror's
  // technologies, also while a project runs.
  void FillPendingList();
  void UpdateStatus();
  // The project the create button would queue for the selected technology.
  void PrepareProject();
  // Weeks a cost takes at p points a week: cost / p + 1 (0 when p is 0).
  static u32 WeeksFor(u32 remaining, u32 pointsPerWeek);
  // "%.1f Jahre"-style years above 155 weeks, else the weeks.
  static bool InYears(u32 weeks) { return weeks > 155; }

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  u8 selectedTech = kNoTechnology;
  ResearchProject preparedProject;
  u16 queueIds[3] = {};
  u16 projectCount = 0;
  char runningText[96] = {};
  Button* doneButton = nullptr;
  Button* createButton = nullptr;
  Button* clearButton = nullptr;
  WrapText* description = nullptr;
  OutputPointsDisplay* pointsDisplay = nullptr;
  ScrollBar* scrollBar = nullptr;
  ListBox* available = nullptr;
  ListBox* pipeline = nullptr;
  TextLabel* effects[kAttributes] = {};
  TextLabel* names[kAttributes] = {};
  TextLabel* grades[kAttributes] = {};
  TextLabel* selectionLine = nullptr;
  TextLabel* pipelineLine = nullptr;
  ProgressBar* progressBar = nullptr;
};

// The last project of the local player's pipeline: the last waiting one,
// else the running one; null when the pipeline is empty.
const ResearchProject* CurrentResearchItem();
