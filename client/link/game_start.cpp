/*
 * Puts the Core's setup and start messages into the client's globals, and builds and tears down
 * what a game shows. The slot and name handlers read into locals and check them before they store
 * anything, so a refused message leaves the old values in place. ServerActive divides the work:
 * with a Core in this process, the map and the market files are left to it. OnGameBegins and
 * GameShutdown share one reset, and between them OnCoreState builds the windows once, with
 * GameUiActive marking that they exist.
 */
#include "link/game_start.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "drawing/region_manager.h"
#include "frame/client_state.h"
#include "frame/frame_windows.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "link/date_scores.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "newworld/new_world.h"
#include "player/player.h"
#include "player/player_hooks.h"
#include "requests/client_msg_ids.h"
#include "save/core_save.h"
#include "save/saved_game.h"
#include "screens/main_screen.h"
#include "seams/client.h"
#include "server/core_links.h"
#include "server/server.h"
#include "shell/shell.h"
#include "sim/calendar.h"
#include "sound/zivozuv.h"
#include "window/mwin.h"
#include "windows/modal.h"

namespace {

// The map object drawn with the game's water, icons and count font.
void DressRegionMap() {
  if (!RegionMap) return;
  RegionMap->SetWaterStrip(GameWaterStrip);
  RegionMap->SetIconBooks(Books.icons, Books.icons20);
  RegionMap->SetCountFont(&Font3FixedDef);
}

}  // namespace

// strnlen stops at `field`, so a name without a NUL gives n == field and is refused. With max 9,
// nine letters pass and ten fail. Dots and path separators fail too, so callers add the extension
// themselves.
bool IsSafeDataName(const char* name, std::size_t field, std::size_t max) {
  const std::size_t n = strnlen(name, field);
  if (n == 0 || n == field || n > max) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const char c = name[i];
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void ResetClientGameState() {
  plrPlayer.ClearAll();
  ForgetPendingUiState();
  ServerAddress[0] = 0;
  ForgetClosedYear();
  ForgetPauseHolds();
  ClientGame = ClientGameState{};
  ResetAutoSave();
  ResetMirrorCountdowns();
}

void ResetUiGameState() {
  // The slot and the link come with the link's setup, before a game begins,
  // and the results window shows the slot's row after it ended; the money
  // arrives with the game's first messages.
  const u16 slot = plrPlayer.index;
  NetLink* const link = plrPlayer.link;
  Screens().ResetGameTables();
  ResetClientGameState();
  // Put back before OnGameBegins calls UpdatePlayerColours, which needs the index to leave out the
  // player's own slot.
  plrPlayer.SetIndex(slot);
  plrPlayer.link = link;
}

// Packs the rivals' colours without a gap: with own index 1, slot 0 fills entry 0 and slot 2 fills
// entry 1. The result depends on the own index as well as on the slots. A colour number outside
// the table gives 0.
void UpdatePlayerColours() {
  u32 n = 0;
  for (u8& c : RivalColours) c = 0;
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (slot == plrPlayer.index) continue;
    const u8 colour = ClientPlayerSlots[slot].colour;
    RivalColours[n++] = colour < kCompanySlots ? CompanyColourTable[colour] : 0;
  }
}

void OnGameBegins() {
  for (u32& s : ClientYearlyScores) s = 0;
  CurrentScreen = Screen::kStarting;
  ResetUiGameState();
  UpdatePlayerColours();
}

void OnDifficulty(u16 difficulty) {
  Difficulty = difficulty;
  FrontEndScreens().SetSetupDifficulty(difficulty);
}

void OnSlots(ByteReader r) {
  PlayerSlot slots[kCompanySlots];
  // All or nothing: if a later record is cut short, the ones already read are dropped with the
  // local array.
  for (PlayerSlot& s : slots)
    if (!s.Read(r)) return;
  for (u32 i = 0; i < kCompanySlots; ++i) ClientPlayerSlots[i] = slots[i];
  UpdatePlayerColours();
}

void OnSlot(ByteReader r) {
  const u16 slot = r.U16();
  PlayerSlot record;
  if (slot >= kCompanySlots || !record.Read(r)) return;
  ClientPlayerSlots[slot] = record;
  UpdatePlayerColours();
}

void OnLibraryName() {
  // A Core in this process builds the map object itself, from its own
  // choice; a joined client builds the one the host named.
  if (ServerActive) return;
  if (!IsSafeDataName(WorldName, sizeof WorldName, 9)) {
    DebugMessage("No usable world name from the host: no map is built.");
    return;
  }
  std::memcpy(ChosenWorldName, WorldName, sizeof ChosenWorldName);
  CreateRegionMap();
  DressRegionMap();
}

void OnCoreState(u16 state) {
  SelectedRegion = kNoneRegion;
  if (state == 1 && !GameUiActive) {
    BuildGameMenu();
    FrontEndScreens().HideTitle();
    FrontEndScreens().CloseSetupWindow();
    CurrentScreen = Screen::kMain;
    MainScreen* screen = BuildMainScreen();
    screen->Open();
    Screens().BuildGameWindows(screen);
    // A map built by a Core in this process skipped the dressing in OnLibraryName and gets it
    // here; for a joined client this sets the same things again.
    DressRegionMap();
    GameUiActive = 1;
    if (GameMixer) GameMixer->ResetStreams();
    screen->Open();
    Screens().SelectOffice(kNoneRegion);
    Screens().SetMapMode(4);
    // The lowest region with an office wins: with offices in 4 and 9 the game opens on 4. Without
    // one, no office is selected.
    for (u32 r = 0; r < kMirrorRegions; ++r) {
      if (plrPlayer.offices[r]) {
        LastOfficeRegion = static_cast<u8>(r);
        Screens().GotoOffice(static_cast<u8>(r));
        break;
      }
    }
    SwitchScreen(Screen::kMain);
    // Comes after the default office and map mode, which could otherwise overwrite what a loaded
    // game asks for. The reset in OnGameBegins forgets pending state, so it has to be stored after
    // that.
    ApplyPendingUiState();
  }
  SetStreamingEnabled(MusicEnabled);
  if (GameMixer) GameMixer->ClearForStreaming();
}

void OnMarketData(ByteReader r) {
  // A Core in this process shares the one market description, read by its
  // start sequence with the card and technology files.
  if (!ServerActive) {
    if (!ReadMarketMessage(r)) {
      DebugMessage("The market from the host is malformed: it is not used.");
      return;
    }
    if (!IsSafeDataName(Market->name, sizeof Market->name, 15)) {
      DebugMessage("The host's market name cannot name a file: its files are not read.");
      return;
    }
    const std::string name = Market->name;
    // An answer of 1 falls back to the default cards. The technologies have no such fallback: a
    // failure is only logged and the game goes on.
    if (Market->ReadCardFile((name + ".dim").c_str()) == 1) Market->ReadCardFile("default.dim");
    if (Market->ReadTechnologies((name + ".tech").c_str()) != 0)
      DebugError(FormatDebugText("%s.tech cannot be read.", name.c_str()));
  }
  if (!Market) return;
  std::memcpy(ClientMarketName, Market->name, sizeof ClientMarketName - 1);
  ClientMarketName[sizeof ClientMarketName - 1] = 0;
}

void OnWorldName(const u8* name) {
  char text[kClientNameSize];
  std::memcpy(text, name, sizeof text);
  if (!IsSafeDataName(text, sizeof text, 9)) {
    DebugMessage("Refused a world name that cannot name a file.");
    return;
  }
  // The local copy is kClientNameSize bytes long, so WorldName must not be larger than that.
  std::memcpy(WorldName, text, sizeof WorldName);
  FrontEndScreens().RefreshSetupWindow(1);
}

void OnMarketName(const u8* name) {
  char text[kClientMarketNameSize];
  std::memcpy(text, name, sizeof text);
  if (!IsSafeDataName(text, sizeof text, 15)) {
    DebugMessage("Refused a market name that cannot name a file.");
    return;
  }
  std::memcpy(ClientMarketName, text, sizeof ClientMarketName);
  FrontEndScreens().RefreshSetupWindow(1);
}

void SendAvailableFiles() {
  ByteWriter w;
  w.U16(ClientMsgId::kAvailableFiles);
  w.U16(plrPlayer.index);
  // The clamped count is both written and used as the loop's limit, so the number sent matches the
  // fixed-width records that follow it.
  const u32 maps = MapFileCount < kFileNames ? MapFileCount : kFileNames;
  const u32 markets = MarketFileCount < kFileNames ? MarketFileCount : kFileNames;
  w.U32(maps);
  for (u32 i = 0; i < maps; ++i) w.Bytes(MapFileNames[i], kMapNameSize);
  w.U32(markets);
  for (u32 i = 0; i < markets; ++i) w.Bytes(MarketFileNames[i], kMarketFileNameSize);
  SendUiRequest(w.data(), static_cast<u32>(w.size()));
}

u32 GameShutdown() {
  DebugMessage("GameShutdown running.");
  ResetFocus();
  if (ModalWindow) {
    ModalWindow->Hide(1);
    MWin::ClearKeyboardFocus();
    ModalWindow->UnlockMouseFocus();
    ModalWindow = nullptr;
  }
  if (GameUiActive) {
    GameUiActive = 0;
    Screens().DeleteGameWindows();
    DeleteGameFrameWindows();
  }
  ResetUiGameState();
  // Not part of ResetUiGameState, because OnGameBegins runs that after the slots have arrived and
  // then takes the rivals' colours from them.
  for (PlayerSlot& s : ClientPlayerSlots) s = PlayerSlot{};
  DebugMessage("GameShutdown complete.");
  return 0;
}
