// The client's shared state: the screen in front, the link to the Core, the
// pause and speed the Core last announced, the per-game tables the handlers
// keep, and the engine objects the screens draw and play with. One home for
// them keeps the frame, the dispatcher and the screens free of each other's
// headers.
#pragma once

#include "base/types.h"
#include "content/sprite_names.h"
#include "font/font.h"
#include "messages/core_records.h"
#include "world/player_slot.h"
#include "world/world.h"

class Canvas;
class DiskData;
class Library;
class MemManager;
class MsgBuffers;
class MWin;
class NetLink;
class Palette;
class SpriteManager;
class Zivozuv;

// CurrentScreen
namespace Screen {
constexpr u32 kStarting = 0;
constexpr u32 kMain = 1;
constexpr u32 kProduction = 2;
constexpr u32 kResearch = 3;
constexpr u32 kOffice = 4;
constexpr u32 kMarketing = 5;
constexpr u32 kFrontEnd = 6;
constexpr u32 kResults = 7;
}  // namespace Screen

namespace ShutdownKindValue {
constexpr u32 kToMenu = 1;
constexpr u32 kQuitProgram = 2;
constexpr u32 kResults = 3;
}  // namespace ShutdownKindValue

constexpr u32 kUiScratchSize = 16384;
constexpr u32 kSoundEffects = 64;
constexpr u32 kMusicTracks = 64;
constexpr u32 kNoSoundId = 0xFFFFFFFF;
constexpr u8 kNoneRegion = 255;
constexpr u32 kTicksPerSecond = 18;
// The transports a joiner connects with.
constexpr u32 kJoinIpx = 0x10;
constexpr u32 kJoinTcp = 0x400;

// What a new game starts with on the client's side. ResetClientGameState
// (link/game_start.h) puts it back when a game begins and when it ends, and
// so does the tests' reset: the defaults below are the one copy.
struct ClientGameState {
  u32 UiPaused = 0;
  u32 ClientGameSpeed = 3;

  // Options of a game (the music switch belongs to the run).
  u32 EventPopupsEnabled = 1;
  u32 YearlyReportEnabled = 1;
  u32 MessageSpeed = 240;
  u8 MusicMood = 1;
  u32 EdgeScrollStep = 40;
  u32 ScrollKeyStep = 40;

  // Date bookkeeping. The tick count since the last date saturates rather
  // than wraps, so a long pause does not turn into a tiny day length.
  u16 DayCounter = 0;
  // The game year of the Core's last date message (0 at the start).
  u16 ClientYear = 0;
  // The days a running region research has had so far (its total is the
  // player's researchDays); 0 while none runs.
  u32 RegionResearchDaysDone = 0;
  u16 TicksPerGameDay = 1;
  u32 TicksSinceDate = 0;
  u16 LowMoneyCountdown = 2;
  u16 NoMoneyCountdown = 2;
  u16 NewSalesExecYear = 0;
  // Sales executives the company was given (the start's included), as this
  // client counted the Core's notices of new ones: 0 until the first notice.
  // SalesExecsGranted reads it with the executives held, so a loaded game
  // counts from those.
  u32 SalesExecGrants = 0;
  // The year shown when the last new executive came (0 none), which the
  // yearly report keeps after its icon's year is cleared.
  u16 SalesExecCameYear = 0;
  // Where the last new sales executive came to stand (0 none).
  u16 SalesExecCameRegion = 0;

  u8 SelectedRegion = kNoneRegion;
  // The region a ticker line named and the map went to: marked on the map
  // and the mini map while it stays selected.
  u8 MarkedRegion = kNoneRegion;
  u8 MapMode = 1;
  u8 LastOfficeRegion = kNoneRegion;

  // The client's copies of what the Core announced.
  u32 ClientYearlyScores[kCompanySlots] = {};
  u8 RivalColours[kCompanySlots] = {};

  bool operator==(const ClientGameState&) const = default;
};
extern ClientGameState ClientGame;

constexpr u32 kClientNameSize = 12;
// A market's name holds 15 characters.
constexpr u32 kClientMarketNameSize = 16;

// What the front end and a game's end carry from one game to the next: the
// screen in front, the setup's slots, names and start cash, the last
// game's results. Put back only between the tests (and fuzz inputs).
struct ClientSessionState {
  u32 CurrentScreen = Screen::kFrontEnd;
  u32 ClientStartCash = 0;
  u32 GameUiActive = 0;
  u32 PaletteResetPending = 0;
  PlayerResults ResultsBlock[kCompanySlots];
  PlayerSlot ClientPlayerSlots[kCompanySlots];
  char WorldName[kClientNameSize] = {};
  char ClientMarketName[kClientMarketNameSize] = {};
};
extern ClientSessionState ClientSession;

// The worlds and markets of this installation.
constexpr u32 kFileNames = 100;
constexpr u32 kMapNameSize = 10;
constexpr u32 kMarketFileNameSize = 20;

// What a run keeps from its start: the transport a joiner connects with,
// the music switch of "prefs.ini", the mouse at the screen's edges and the
// file lists the first frame scans. Put back only between the tests.
struct ClientRunState {
  // kJoinIpx or kJoinTcp.
  u32 JoinTransport = kJoinTcp;
  // Bit 0 left, 1 right, 2 top, 3 bottom.
  u8 EdgeScrollBits = 0;
  u32 MusicEnabled = 1;
  char MapFileNames[kFileNames][kMapNameSize] = {};
  u32 MapFileCount = 0;
  char MarketFileNames[kFileNames][kMarketFileNameSize] = {};
  u32 MarketFileCount = 0;
};
extern ClientRunState ClientRun;

// The names the code uses, each a member of the three above.
extern u32& CurrentScreen;
extern NetLink* UiLink;
extern MsgBuffers& UiSendBuffers;
extern MsgBuffers& UiReceiveBuffers;
extern u32& UiPaused;
extern u32& ClientGameSpeed;
extern u32& ClientStartCash;
extern u32& GameUiActive;
extern u32& PaletteResetPending;
extern u32& JoinTransport;
extern u8& EdgeScrollBits;
extern u32& EdgeScrollStep;
extern u32& ScrollKeyStep;
extern u32& EventPopupsEnabled;
extern u32& YearlyReportEnabled;
extern u32& MusicEnabled;
extern u32& MessageSpeed;
extern u8& MusicMood;
extern u16& DayCounter;
extern u16& ClientYear;
extern u32& RegionResearchDaysDone;
extern u16& TicksPerGameDay;
extern u32& TicksSinceDate;
extern u16& LowMoneyCountdown;
extern u16& NoMoneyCountdown;
extern u16& NewSalesExecYear;
extern u32& SalesExecGrants;
extern u16& SalesExecCameYear;
extern u16& SalesExecCameRegion;
extern u8& SelectedRegion;
extern u8& MarkedRegion;
extern u8& MapMode;
extern u8& LastOfficeRegion;
extern u32 (&ClientYearlyScores)[kCompanySlots];
extern PlayerResults (&ResultsBlock)[kCompanySlots];
extern PlayerSlot (&ClientPlayerSlots)[kCompanySlots];
extern u8 (&RivalColours)[kCompanySlots];
extern char (&WorldName)[kClientNameSize];
extern char (&ClientMarketName)[kClientMarketNameSize];
extern char (&MapFileNames)[kFileNames][kMapNameSize];
extern u32& MapFileCount;
extern char (&MarketFileNames)[kFileNames][kMarketFileNameSize];
extern u32& MarketFileCount;

// The engine objects of the game (null before GameInitialize).
extern MemManager* GameMemory;
extern SpriteManager* GameSprites;
extern Zivozuv* GameMixer;
extern DiskData* GameDisk;
// The 1024 x 64 water strip the map animates.
extern Canvas* GameWaterStrip;
extern u8* UiScratch;
extern u32 SoundIds[kSoundEffects];
extern u32 MusicSound;

// The six shared fonts.
extern _FontDef Font1Def, Font2Def, Font2FixedDef, Font1FixedDef, Font3FixedDef, NaplesFontDef;

// Book indexes (kNoSprite when a book failed to load).
struct GameBooks {
  u16 buttons00, buttons1, buttons02, buttons03, buttons20, site20, overlays, backgrounds, icons20,
      icons, techs, cards;
};
extern GameBooks Books;

// The palette index of each company colour 0..7.
extern const u8 CompanyColourTable[kCompanySlots];

// The sound of a purchase the client refuses because the money is short.
constexpr u32 kRefusedPurchaseSound = 24;

// Plays a sound effect by number at the default volume and pan.
void PlaySoundEffect(u32 number);

// The display canvas, or null before the shell has one.
Canvas* DisplayCanvas();
