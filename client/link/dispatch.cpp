#include "link/dispatch.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/bytes.h"
#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/frame_windows.h"
#include "frame/game_link.h"
#include "frame/notices.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "link/date_scores.h"
#include "link/game_start.h"
#include "memory/debug_log.h"
#include "messages/core_msg_ids.h"
#include "messages/core_msg_sizes.h"
#include "messages/core_records.h"
#include "net/net_link.h"
#include "player/player.h"
#include "product/research_project.h"
#include "seams/client.h"
#include "window/keys.h"
#include "window/mwin.h"
#include "windows/dialogs.h"
#include "windows/modal.h"

// "Gemächlich": the escape ends before the next letter, which is a hex digit.
const char* const kSpeedNames[7] = {"Langsam", "Gem\xE4\x63hlich", "Normal",        "Schnell",
                                    "Rasant",  "Blitzschnell",     "Absurd schnell"};

const char kLinkClosedText[] =
    "Verbindung zum Spiel getrennt: \"Abbruch\" f\xFChrt zum Hauptmen\xFC.";

namespace {

constexpr u32 kMaxClientRegions = 99;

static_assert(CoreMsgLayoutOf(CoreMsgId::kWorldName).size == kClientNameSize);
static_assert(CoreMsgLayoutOf(CoreMsgId::kMarketName).size == kClientMarketNameSize);

bool Active() {
  return GameUiActive == 1;
}

// A line in the news ticker.
void TickerLine(const char* text) {
  Screens().AddNoticeLine(text);
}

// A Core message whose fields fit their layout, as its handler reads it.
struct CoreMsgIn {
  const u8* fields;
  u32 size;
  u32 message;  // the root window's message: the id in the high word
};

// The client's row of a Core message: what it checks past the layout and
// what it does.
struct ClientCoreMsgRow {
  u16 id;
  // The values the screens index with; null when the layout is the whole
  // check.
  bool (*fits)(ByteReader r) = nullptr;
  // The client's own work, after the mirror's and before the screens'.
  void (*handle)(ByteReader& r, const CoreMsgIn& m) = nullptr;
  // After the screens: what they read of the message that must not stay.
  void (*afterScreens)() = nullptr;
  // The root window's answer (UICoreMessageHandler).
  u32 answer = 1;
};

// Checks past the layout.

bool Never(ByteReader) {
  return false;
}

bool RegionIndex(u32 r) {
  return r < kMirrorRegions;
}

bool FitsRegionTable(ByteReader r) {
  const u32 n = r.U32();
  if (!r.ok() || n > kMaxClientRegions) return false;
  // Clients that have not reported their version get records one byte
  // shorter (without the standard setter).
  const std::size_t rest = r.remaining(), record = rest / (n + 1);
  return rest % (n + 1) == 0 && (record == kRegionRecordSize || record == kRegionRecordSize - 1);
}

bool FitsDate(ByteReader r) {
  r.Skip(4);
  return r.U16() < 12;
}

bool FitsOfficeCount(ByteReader r) {
  return r.U16() <= kMirrorRegions;
}

bool FitsOffice(ByteReader r) {
  r.Skip(32);
  return RegionIndex(r.U32());
}

bool FitsSlotFirst(ByteReader r) {
  return r.U16() < kCompanySlots;
}

bool FitsChangeCount(ByteReader r) {
  const u32 n = r.U8();
  return r.ok() && n <= kMaxClientRegions;
}

bool FitsSalesCount(ByteReader r) {
  const u32 n = r.U32();
  return r.ok() && n <= kMaxClientRegions;
}

bool FitsRegionU32First(ByteReader r) {
  return RegionIndex(r.U32());
}

bool FitsRegionU8First(ByteReader r) {
  return RegionIndex(r.U8());
}

bool FitsRegionU16First(ByteReader r) {
  return RegionIndex(r.U16());
}

bool FitsWinner(ByteReader r) {
  return r.U16() <= kCompanySlots;
}

bool FitsUnitMove(ByteReader r) {
  const u16 from = r.U16(), to = r.U16();
  return RegionIndex(from) && RegionIndex(to);
}

bool FitsUserMessage(ByteReader r) {
  r.Skip(1 + 4 + 1 + 1);
  const u32 length = r.U32();
  if (!r.ok() || length == 0 || length != r.remaining()) return false;
  return r.rest()[length - 1] == 0;
}

bool FitsSpeed(ByteReader r) {
  return r.U16() < 7;
}

bool FitsStandard(ByteReader r) {
  const u8 region = r.U8(), player = r.U8();
  return RegionIndex(region) && (player < kCompanySlots || player == 255);
}

// The client's work.

void ServerQuit(ByteReader&, const CoreMsgIn&) {
  ClientLinkShutdown();
  OpenErrorDialog(ErrorKind::kServerGone);
}

void GameBegins(ByteReader&, const CoreMsgIn&) {
  OnGameBegins();
}

void RegionsArrived(ByteReader&, const CoreMsgIn&) {
  plrPlayer.flags |= PlayerFlag::kRegionsArrived;
  RefreshMainPanels();
}

void Date(ByteReader& r, const CoreMsgIn& m) {
  if (ByteReader year(m.fields, m.size); year.Skip(6)) ClientYear = year.U16();
  if (!HasDateDisplay() || !Active()) return;
  OnDate(r);
  PassToDateDisplay(m.message, m.fields, m.size);
}

void Cash(ByteReader&, const CoreMsgIn& m) {
  if (Active()) PassToCashDisplay(m.message, m.fields, m.size);
}

void RefreshPanelsInGame(ByteReader&, const CoreMsgIn&) {
  if (Active()) RefreshMainPanels();
}

void StartCash(ByteReader& r, const CoreMsgIn&) {
  ClientStartCash = r.U32();
  FrontEndScreens().RefreshSetupWindow(1);
}

void DifficultyChosen(ByteReader& r, const CoreMsgIn&) {
  OnDifficulty(r.U16());
  FrontEndScreens().RefreshSetupWindow(1);
}

void Slots(ByteReader& r, const CoreMsgIn&) {
  OnSlots(r);
  FrontEndScreens().RefreshSetupWindow(1);
}

void Slot(ByteReader& r, const CoreMsgIn&) {
  OnSlot(r);
  FrontEndScreens().RefreshSetupWindow(0);
}

void LibraryName(ByteReader&, const CoreMsgIn&) {
  OnLibraryName();
}

void State(ByteReader& r, const CoreMsgIn&) {
  OnCoreState(r.U16());
}

void YourIndex(ByteReader&, const CoreMsgIn&) {
  FrontEndScreens().MakeOwnNameEditable();
  SendAvailableFiles();
}

void ConstructionSeen() {
  plrPlayer.flags &= ~PlayerFlag::kConstructionDone;
}

void Scores(ByteReader& r, const CoreMsgIn&) {
  OnScores(r);
  if (Active()) {
    RepaintCashDisplay();
    UpdateMusicMood();
  }
  PostNotice(Notice::kScores);
}

void Victory(ByteReader& r, const CoreMsgIn&) {
  OnVictory(r);
}

void MarketData(ByteReader& r, const CoreMsgIn&) {
  OnMarketData(r);
}

void NewYear(ByteReader&, const CoreMsgIn&) {
  CloseYear();
  if (YearlyReportEnabled) Screens().OpenGameWindow(GameWindow::kYearlyReport);
}

void Speed(ByteReader& r, const CoreMsgIn&) {
  const u32 before = ClientGameSpeed;
  ClientGameSpeed = r.U16();
  // Quick clicks are answered by one reply each, all with the speed
  // reached: it is told once.
  if (ClientGameSpeed == before) return;
  char text[96];
  std::snprintf(text, sizeof text, "%s %s.", "Spielgeschwindigkeit ist jetzt",
                kSpeedNames[ClientGameSpeed]);
  TickerLine(text);
}

void Pause(ByteReader& r, const CoreMsgIn&) {
  UiPaused = r.U32();
  TickerLine(UiPaused ? "Spiel wird pausiert..." : "Spiel wird nicht pausiert...");
  PostNotice(Notice::kGamePace);
}

void PlayerRemoved(ByteReader& r, const CoreMsgIn&) {
  OnPlayerRemoved(r);
}

void WorldName(ByteReader&, const CoreMsgIn& m) {
  OnWorldName(m.fields);
}

void MarketName(ByteReader&, const CoreMsgIn& m) {
  OnMarketName(m.fields);
}

// One row per row of VENDARIA_CORE_MESSAGES, in its order (the build checks
// it): a new message from the Core gets its row here. The mirror's work is
// the mirror column there; the screens hear of every message after the row's
// handler (ScreenServices::OnCoreMessage).
constexpr ClientCoreMsgRow kClientCoreMsgRows[] = {
    // The link's callback ends on it; it never reaches the screens.
    {.id = CoreMsgId::kExit, .fits = Never},
    {.id = CoreMsgId::kServerQuit, .handle = ServerQuit},
    {.id = CoreMsgId::kGameBegins, .handle = GameBegins},
    {.id = CoreMsgId::kRegions, .fits = FitsRegionTable, .handle = RegionsArrived},
    {.id = CoreMsgId::kDate, .fits = FitsDate, .handle = Date},
    {.id = CoreMsgId::kCash, .handle = Cash},
    {.id = CoreMsgId::kOffices, .fits = FitsOfficeCount, .handle = RefreshPanelsInGame},
    {.id = CoreMsgId::kOffice, .fits = FitsOffice, .handle = RefreshPanelsInGame},
    {.id = CoreMsgId::kStartCash, .handle = StartCash},
    {.id = CoreMsgId::kDifficulty, .handle = DifficultyChosen},
    {.id = CoreMsgId::kSlots, .handle = Slots},
    {.id = CoreMsgId::kSlot, .fits = FitsSlotFirst, .handle = Slot},
    {.id = CoreMsgId::kLibraryName, .handle = LibraryName},
    {.id = CoreMsgId::kState, .handle = State},
    {.id = CoreMsgId::kYourIndex, .fits = FitsSlotFirst, .handle = YourIndex},
    {.id = CoreMsgId::kRegionChanges, .fits = FitsChangeCount},
    {.id = CoreMsgId::kProductFigures},
    {.id = CoreMsgId::kRegionSales, .fits = FitsSalesCount},
    {.id = CoreMsgId::kResearchProgress, .handle = RefreshPanelsInGame},
    // The screens read the mirror's "done" of this message; it goes then.
    {.id = CoreMsgId::kConstruction, .fits = FitsRegionU32First, .afterScreens = ConstructionSeen},
    {.id = CoreMsgId::kScores, .handle = Scores},
    {.id = CoreMsgId::kResearchList},
    {.id = CoreMsgId::kCampaignProgress},
    {.id = CoreMsgId::kMarketingSpend},
    {.id = CoreMsgId::kRegionRevealed, .fits = FitsRegionU8First},
    {.id = CoreMsgId::kRegionResearch, .fits = FitsRegionU8First},
    {.id = CoreMsgId::kVictory, .fits = FitsWinner, .handle = Victory},
    {.id = CoreMsgId::kUnitMoved, .fits = FitsUnitMove},
    {.id = CoreMsgId::kUnitCreated, .fits = FitsRegionU32First},
    {.id = CoreMsgId::kUnitRemoved, .fits = FitsRegionU16First},
    {.id = CoreMsgId::kUnitChanged},
    {.id = CoreMsgId::kMarketData, .handle = MarketData},
    {.id = CoreMsgId::kProduct},
    {.id = CoreMsgId::kUserMessage, .fits = FitsUserMessage},
    {.id = CoreMsgId::kCardDealt, .answer = 0},
    {.id = CoreMsgId::kResources},
    {.id = CoreMsgId::kNewYear, .handle = NewYear},
    {.id = CoreMsgId::kSpeed, .fits = FitsSpeed, .handle = Speed},
    {.id = CoreMsgId::kPause, .handle = Pause},
    {.id = CoreMsgId::kPlayerRemoved, .fits = FitsSlotFirst, .handle = PlayerRemoved, .answer = 0},
    {.id = CoreMsgId::kWorldName, .handle = WorldName},
    {.id = CoreMsgId::kProductStandard, .fits = FitsStandard},
    {.id = CoreMsgId::kNewUnit},
    {.id = CoreMsgId::kMarketName, .handle = MarketName},
};

constexpr bool FollowsTheCoresRows() {
  if (std::size(kClientCoreMsgRows) != std::size(kCoreMsgRows)) return false;
  for (std::size_t i = 0; i < std::size(kCoreMsgRows); ++i)
    if (kClientCoreMsgRows[i].id != kCoreMsgRows[i].id) return false;
  return true;
}
static_assert(FollowsTheCoresRows(),
              "every row of VENDARIA_CORE_MESSAGES needs its row in kClientCoreMsgRows, in order");

// The client's row of `id`; null for an id no row has.
const ClientCoreMsgRow* ClientRowOf(u16 id) {
  for (const ClientCoreMsgRow& row : kClientCoreMsgRows)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace

bool CoreMessageFits(u16 id, const u8* fields, u32 size) {
  if (!fields && size) return false;
  const ClientCoreMsgRow* row = ClientRowOf(id);
  if (!row || !CoreMsgLengthFits(id, fields, size)) return false;
  // The length fits; what remains are the values the screens index with.
  return !row->fits || row->fits(ByteReader(fields, size));
}

namespace {

// Passes a key to a window's own callback; 1 when it has one.
u32 PassKey(MWin* window, u32 message, WinParam p1, WinParam p2) {
  if (!window || !window->callback) return 0;
  window->callback(window, message, p1, p2);
  return 1;
}

u32 RouteKey(u32 message, WinParam p1, WinParam p2) {
  const bool escape = (p1 & 0xFFFF) == KEY_ESCAPE;
  const bool pauseKey = (p1 & 0xFFFF) == ' ' || (p1 & 0xFFFF) == KEY_PAUSE;
  // A screen that holds the game still lets space set the pause its closing
  // leaves; a key taken silently would let the game run on unseen.
  if (ModalWindow && pauseKey && CurrentScreen != Screen::kFrontEnd &&
      TogglePauseUnderHold(&UiPaused)) {
    TickerLine(UiPaused ? "Spiel wird pausiert..." : "Spiel wird nicht pausiert...");
    PostNotice(Notice::kGamePace);
    return 0;
  }
  // In a network game the Core's answer brings the ticker line.
  if (ModalWindow && pauseKey && CurrentScreen != Screen::kFrontEnd && PauseKeyReachesTheCore()) {
    SendPauseRequest();
    return 0;
  }
  if (ModalWindow) return PassKey(escape ? ModalWindow : QueryKeyboardFocus(), message, p1, p2);
  if (CurrentScreen == Screen::kFrontEnd) return PassKey(QueryKeyboardFocus(), message, p1, p2);
  if (escape) {
    OpenGameMenu();
    return 0;
  }
  if (HandleHotkey(static_cast<u32>(p1))) return 0;
  return PassKey(QueryKeyboardFocus(), message, p1, p2);
}

}  // namespace

u32 HandleHotkey(u32 key) {
  if (CurrentScreen == Screen::kFrontEnd) return 0;
  u16 k = static_cast<u16>(key & 0xFFFF);
  if (k >= 'a' && k <= 'z') k = static_cast<u16>(k - 'a' + 'A');
  const i16 step = static_cast<i16>(ScrollKeyStep);
  switch (k) {
    case ' ':
    case KEY_PAUSE:
      SendPauseRequest();
      return 0;
    case '+':
    case '=':
      SendSpeedRequest(1, 0);
      return 0;
    case '-':
      SendSpeedRequest(0, 0);
      return 0;
    case KEY_TAB:
      Screens().OpenGameWindow(GameWindow::kMessageEntry);
      return 1;
    case KEY_LEFT:
    case KEY_UP:
    case KEY_RIGHT:
    case KEY_DOWN:
      if (CurrentScreen == Screen::kMain) {
        const i16 dx = k == KEY_LEFT ? static_cast<i16>(-step) : k == KEY_RIGHT ? step : 0;
        const i16 dy = k == KEY_UP ? static_cast<i16>(-step) : k == KEY_DOWN ? step : 0;
        Screens().ScrollMap(dx, dy);
      }
      return 0;
    case KEY_F1:
      Screens().OpenGameWindow(GameWindow::kHelp);
      return 1;
    // The pointer callouts of the current screen.
    case KEY_F1 + 1:
      Screens().OpenGameWindow(GameWindow::kTips);
      return 1;
    case KEY_F1 + 2:
      Screens().OpenGameWindow(GameWindow::kYearlyReport);
      return 1;
    case KEY_F1 + 4:
    case 0x4017:
      Screens().OpenOfficeWindow(Screen::kMain);
      return 1;
    case KEY_F1 + 5:
    case 0x4013:
      Screens().OpenOfficeWindow(Screen::kOffice);
      return 1;
    default:
      return 0;
  }
}

u32 UICoreMessageHandler(void*, u32 message, WinParam p1, WinParam p2) {
  // A key or a Core message may change what the screens show.
  NoteScreenActivity();
  const u16 type = MessageType(message);
  if (type == MWM_CHAR) return RouteKey(message, p1, p2);
  // Other window messages are not Core messages; nothing reads them here.
  if (type >= 0x8000) return 0;
  const auto* fields = reinterpret_cast<const u8*>(p1);
  const u32 size = static_cast<u32>(p2);
  if (!CoreMessageFits(type, fields, size)) {
    DebugMessage(FormatDebugText("Refused Core message %s (%u) of %u bytes.", CoreMsgName(type),
                                 type, size));
    return 0;
  }
  const CoreMap* map = RegionMap ? RegionMapWorld() : CoreWorldMap;
  plrPlayer.HandleCoreMessage(type, fields, size, map);
  // A message that fits has a row.
  const ClientCoreMsgRow& row = *ClientRowOf(type);
  ByteReader r(fields, size);
  if (row.handle) row.handle(r, {fields, size, message});
  Screens().OnCoreMessage(type, fields, size, Active());
  if (row.afterScreens) row.afterScreens();
  return row.answer;
}

LinkAnswer UIMessageCallback(u32, u8* message, u32 status, u32 size) {
  if (status == 0) {
    if (size == 0 || !message) return LinkAnswer::kNothing;
    if (size < 2) return LinkAnswer::kTaken;
    const u16 id = static_cast<u16>(message[0] | message[1] << 8);
    if (id == CoreMsgId::kExit) {
      DebugMessage("UI Exit Message Received.");
      return LinkAnswer::kEnded;
    }
    UICoreMessageHandler(&RootWindow, static_cast<u32>(id) << 16,
                         reinterpret_cast<WinParam>(message + 2), size - 2);
    return LinkAnswer::kTaken;
  }
  // The link failed or the other end closed it.
  if (ShutdownKind == 0) {
    const bool inGame = GameUiActive != 0;
    ClientLinkShutdown();
    if (inGame) OpenErrorDialog(ErrorKind::kConnectionLost);
    // In the setup window the host's last words stay readable above this.
    if (!inGame) TickerLine(kLinkClosedText);
  } else if (ShutdownKind == ShutdownKindValue::kToMenu) {
    ShutdownRequest = 1;
  }
  return ShutdownRequest == 1 ? LinkAnswer::kEnded : LinkAnswer::kNothing;
}

void PumpUIMessages(u8* scratch) {
  while (UiLink) {
    u32 index = 0, size = 0;
    const u32 status = UiLink->ReceiveBuffer(scratch, &index, &size);
    const bool claimed = status == 0 && size != 0;
    u8* message = claimed ? UiReceiveBuffers.QueryPointer(index) : nullptr;
    const LinkAnswer result = UIMessageCallback(0, message, status, claimed ? size : 0);
    // A claimed buffer always goes back, also when the pump stops on it:
    // the pool has only three.
    if (claimed) UiReceiveBuffers.ReleaseIndex(index);
    if (result != LinkAnswer::kTaken) break;
  }
}
