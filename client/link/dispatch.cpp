#include "link/dispatch.h"

#include <cstdio>
#include <cstring>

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
#include "messages/core_messages.h"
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

namespace {

constexpr u32 kMaxClientRegions = 99;

static_assert(CoreMsgLayoutOf(CoreMsgId::kWorldName).size == kClientNameSize);
static_assert(CoreMsgLayoutOf(CoreMsgId::kMarketName).size == kClientMarketNameSize);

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

bool FitsUserMessage(ByteReader r) {
  r.Skip(1 + 4 + 1 + 1);
  const u32 length = r.U32();
  if (!r.ok() || length == 0 || length != r.remaining()) return false;
  return r.rest()[length - 1] == 0;
}

}  // namespace

bool CoreMessageFits(u16 id, const u8* fields, u32 size) {
  if (!fields && size) return false;
  // The link's callback ends on kExit; it never reaches the screens.
  if (id == CoreMsgId::kExit || !CoreMsgLengthFits(id, fields, size)) return false;
  // The length fits; what remains are the values the screens index with.
  ByteReader r(fields, size);
  switch (id) {
    case CoreMsgId::kRegions:
      return FitsRegionTable(r);
    case CoreMsgId::kDate:
      r.Skip(4);
      return r.U16() < 12;
    case CoreMsgId::kOffices:
      return r.U16() <= kMirrorRegions;
    case CoreMsgId::kOffice:
      r.Skip(32);
      return RegionIndex(r.U32());
    case CoreMsgId::kSlot:
    case CoreMsgId::kYourIndex:
    case CoreMsgId::kPlayerRemoved:
      return r.U16() < kCompanySlots;
    case CoreMsgId::kRegionChanges: {
      const u32 n = r.U8();
      return r.ok() && n <= kMaxClientRegions;
    }
    case CoreMsgId::kRegionSales: {
      const u32 n = r.U32();
      return r.ok() && n <= kMaxClientRegions;
    }
    case CoreMsgId::kConstruction:
    case CoreMsgId::kUnitCreated:
      return RegionIndex(r.U32());
    case CoreMsgId::kRegionRevealed:
    case CoreMsgId::kRegionResearch:
      return RegionIndex(r.U8());
    case CoreMsgId::kVictory:
      return r.U16() <= kCompanySlots;
    case CoreMsgId::kUnitMoved: {
      const u16 from = r.U16(), to = r.U16();
      return RegionIndex(from) && RegionIndex(to);
    }
    case CoreMsgId::kUnitRemoved:
      return RegionIndex(r.U16());
    case CoreMsgId::kUserMessage:
      return FitsUserMessage(r);
    case CoreMsgId::kSpeed:
      return r.U16() < 7;
    case CoreMsgId::kProductStandard: {
      const u8 region = r.U8(), player = r.U8();
      return RegionIndex(region) && (player < kCompanySlots || player == 255);
    }
    default:
      return true;
  }
}

const char kLinkClosedText[] =
    "Verbindung zum Spiel getrennt: \"Abbruch\" f\xFChrt zum Hauptmen\xFC.";

namespace {

bool Active() {
  return GameUiActive == 1;
}

// A line in the news ticker.
void TickerLine(const char* text) {
  Screens().AddNoticeLine(text);
}

// The client's own work for one checked Core message; the result is the
// handler's.
u32 DispatchCoreMessage(u16 id, const u8* fields, u32 size, u32 message) {
  ByteReader r(fields, size);
  u32 result = 1;
  switch (id) {
    case CoreMsgId::kServerQuit:
      ClientLinkShutdown();
      OpenErrorDialog(ErrorKind::kServerGone);
      break;
    case CoreMsgId::kGameBegins:
      OnGameBegins();
      break;
    case CoreMsgId::kRegions:
      plrPlayer.flags |= PlayerFlag::kRegionsArrived;
      RefreshMainPanels();
      break;
    case CoreMsgId::kDate:
      if (HasDateDisplay() && Active()) {
        OnDate(r);
        PassToDateDisplay(message, fields, size);
      }
      break;
    case CoreMsgId::kCash:
      if (Active()) PassToCashDisplay(message, fields, size);
      break;
    case CoreMsgId::kOffices:
    case CoreMsgId::kOffice:
      if (Active()) RefreshMainPanels();
      break;
    case CoreMsgId::kStartCash:
      ClientStartCash = r.U32();
      FrontEndScreens().RefreshSetupWindow(1);
      break;
    case CoreMsgId::kDifficulty:
      OnDifficulty(r.U16());
      FrontEndScreens().RefreshSetupWindow(1);
      break;
    case CoreMsgId::kSlots:
      OnSlots(r);
      FrontEndScreens().RefreshSetupWindow(1);
      break;
    case CoreMsgId::kSlot:
      OnSlot(r);
      FrontEndScreens().RefreshSetupWindow(0);
      break;
    case CoreMsgId::kLibraryName:
      OnLibraryName();
      break;
    case CoreMsgId::kState:
      OnCoreState(r.U16());
      break;
    case CoreMsgId::kYourIndex:
      FrontEndScreens().MakeOwnNameEditable();
      SendAvailableFiles();
      break;
    case CoreMsgId::kResearchProgress:
      if (Active()) RefreshMainPanels();
      break;
    case CoreMsgId::kScores:
      OnScores(r);
      if (Active()) {
        RepaintCashDisplay();
        UpdateMusicMood();
      }
      PostNotice(Notice::kScores);
      break;
    case CoreMsgId::kVictory:
      OnVictory(r);
      break;
    case CoreMsgId::kMarketData:
      OnMarketData(r);
      break;
    case CoreMsgId::kCardDealt:
      result = 0;
      break;
    case CoreMsgId::kNewYear:
      CloseYear();
      if (YearlyReportEnabled) Screens().OpenGameWindow(GameWindow::kYearlyReport);
      break;
    case CoreMsgId::kSpeed: {
      const u32 before = ClientGameSpeed;
      ClientGameSpeed = r.U16();
      // Quick clicks are answered by one reply each, all with the speed
      // reached: it is told once.
      if (ClientGameSpeed == before) break;
      char text[96];
      std::snprintf(text, sizeof text, "%s %s.", "Spielgeschwindigkeit ist jetzt",
                    kSpeedNames[ClientGameSpeed]);
      TickerLine(text);
      break;
    }
    case CoreMsgId::kPause:
      UiPaused = r.U32();
      TickerLine(UiPaused ? "Spiel wird pausiert..." : "Spiel wird nicht pausiert...");
      PostNotice(Notice::kGamePace);
      break;
    case CoreMsgId::kPlayerRemoved:
      OnPlayerRemoved(r);
      result = 0;
      break;
    case CoreMsgId::kWorldName:
      OnWorldName(fields);
      break;
    case CoreMsgId::kMarketName:
      OnMarketName(fields);
      break;
    default:
      break;
  }
  // The map, office, unit, news and panel handlers of the later screens.
  Screens().OnCoreMessage(id, fields, size, Active());
  if (id == CoreMsgId::kConstruction) plrPlayer.flags &= ~PlayerFlag::kConstructionDone;
  return result;
}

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
  return DispatchCoreMessage(type, fields, size, message);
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
