/*
 * Gives the client's shared state its storage and ties the short global names to it. Three structs
 * hold the values by how long they live, and the references below are second names for their
 * members, so a write through either is seen through both. The engine pointers stand apart and
 * start null until the game's start-up fills them.
 */
#include "frame/client_state.h"

#include "net/msg_buffers.h"
#include "shell/shell.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_manager.h"

// The references stay bound to these objects for the whole run, so a reset must assign new values
// into them; that keeps every short name valid.
ClientGameState ClientGame;
ClientSessionState ClientSession;
ClientRunState ClientRun;

u32& CurrentScreen = ClientSession.CurrentScreen;
// The link and the message buffers are in none of the three structs, so putting a struct back to
// its defaults leaves the connection alone.
NetLink* UiLink = nullptr;
MsgBuffers& UiSendBuffers = ClientSendBuffers;
MsgBuffers& UiReceiveBuffers = ClientReceiveBuffers;
u32& UiPaused = ClientGame.UiPaused;
u32& ClientGameSpeed = ClientGame.ClientGameSpeed;
u32& ClientStartCash = ClientSession.ClientStartCash;
u32& GameUiActive = ClientSession.GameUiActive;
u32& PaletteResetPending = ClientSession.PaletteResetPending;
u32& JoinTransport = ClientRun.JoinTransport;

u8& EdgeScrollBits = ClientRun.EdgeScrollBits;
u32& EdgeScrollStep = ClientGame.EdgeScrollStep;
u32& ScrollKeyStep = ClientGame.ScrollKeyStep;

u32& EventPopupsEnabled = ClientGame.EventPopupsEnabled;
u32& YearlyReportEnabled = ClientGame.YearlyReportEnabled;
u32& MusicEnabled = ClientRun.MusicEnabled;
u32& MessageSpeed = ClientGame.MessageSpeed;
u8& MusicMood = ClientGame.MusicMood;

u16& DayCounter = ClientGame.DayCounter;
u16& ClientYear = ClientGame.ClientYear;
u32& RegionResearchDaysDone = ClientGame.RegionResearchDaysDone;
u16& TicksPerGameDay = ClientGame.TicksPerGameDay;
u32& TicksSinceDate = ClientGame.TicksSinceDate;
u16& LowMoneyCountdown = ClientGame.LowMoneyCountdown;
u16& NoMoneyCountdown = ClientGame.NoMoneyCountdown;
u16& NewSalesExecYear = ClientGame.NewSalesExecYear;
u32& SalesExecGrants = ClientGame.SalesExecGrants;
u16& SalesExecCameYear = ClientGame.SalesExecCameYear;
u16& SalesExecCameRegion = ClientGame.SalesExecCameRegion;

u8& SelectedRegion = ClientGame.SelectedRegion;
u8& MarkedRegion = ClientGame.MarkedRegion;
u8& MapMode = ClientGame.MapMode;
u8& LastOfficeRegion = ClientGame.LastOfficeRegion;

// References to arrays keep the length in the type, so sizeof and range loops still work on the
// short names, as they would not with pointers.
u32 (&ClientYearlyScores)[kCompanySlots] = ClientGame.ClientYearlyScores;
PlayerResults (&ResultsBlock)[kCompanySlots] = ClientSession.ResultsBlock;
PlayerSlot (&ClientPlayerSlots)[kCompanySlots] = ClientSession.ClientPlayerSlots;
u8 (&RivalColours)[kCompanySlots] = ClientGame.RivalColours;
char (&WorldName)[kClientNameSize] = ClientSession.WorldName;
char (&ClientMarketName)[kClientMarketNameSize] = ClientSession.ClientMarketName;

char (&MapFileNames)[kFileNames][kMapNameSize] = ClientRun.MapFileNames;
u32& MapFileCount = ClientRun.MapFileCount;
char (&MarketFileNames)[kFileNames][kMarketFileNameSize] = ClientRun.MarketFileNames;
u32& MarketFileCount = ClientRun.MarketFileCount;

MemManager* GameMemory = nullptr;
SpriteManager* GameSprites = nullptr;
Zivozuv* GameMixer = nullptr;
Canvas* GameWaterStrip = nullptr;
DiskData* GameDisk = nullptr;
u8* UiScratch = nullptr;
// These start as 0, which is not kNoSoundId, so a slot whose sound is missing has to be marked
// before PlaySoundEffect may use it.
u32 SoundIds[kSoundEffects];
u32 MusicSound = kNoSoundId;

_FontDef Font1Def, Font2Def, Font2FixedDef, Font1FixedDef, Font3FixedDef, NaplesFontDef;

// One kNoSprite for each member: a book added to the struct without an entry here would start as
// index 0 instead of as missing.
GameBooks Books = {kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite,
                   kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite};

const u8 CompanyColourTable[kCompanySlots] = {
    palette::kSilver, palette::kRed,      palette::kYellow, palette::kBlue,
    palette::kPurple, palette::kWarmGrey, palette::kGreen,  palette::kBrown};

void PlaySoundEffect(u32 number) {
  // The range test comes before the array is read. With no mixer, a number out of range or an
  // unloaded sound, the call is silent.
  if (!GameMixer || number >= kSoundEffects || SoundIds[number] == kNoSoundId) return;
  GameMixer->PlaySound(SoundIds[number], 0x12, 0, 0xFFFF, 0xFFFF);
}

Canvas* DisplayCanvas() {
  return ShellPrimaryCanvas();
}
