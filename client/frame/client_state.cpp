#include "frame/client_state.h"

#include "net/msg_buffers.h"
#include "shell/shell.h"
#include "sound/zivozuv.h"
#include "sprite/sprite_manager.h"

u32 CurrentScreen = Screen::kFrontEnd;
NetLink* UiLink = nullptr;
MsgBuffers& UiSendBuffers = ClientSendBuffers;
MsgBuffers& UiReceiveBuffers = ClientReceiveBuffers;
u32 UiPaused = 0;
u32 ClientGameSpeed = 3;
u32 ClientStartCash = 0;
u32 GameUiActive = 0;
u32 PaletteResetPending = 0;
u32 JoinTransport = 0x400;

u8 EdgeScrollBits = 0;
u32 EdgeScrollStep = 40;
u32 ScrollKeyStep = 40;

u32 EventPopupsEnabled = 1;
u32 YearlyReportEnabled = 1;
u32 MusicEnabled = 1;
u32 MessageSpeed = 240;
u8 MusicMood = 1;

u16 DayCounter = 0;
u32 RegionResearchDaysDone = 0;
u16 TicksPerGameDay = 1;
u32 TicksSinceDate = 0;
u16 LowMoneyCountdown = 2;
u16 NoMoneyCountdown = 2;
u16 NewSalesExecYear = 0;
u32 SalesExecGrants = 0;
u16 SalesExecCameYear = 0;
u16 SalesExecCameRegion = 0;

u8 SelectedRegion = kNoneRegion;
u8 MarkedRegion = kNoneRegion;
u8 MapMode = 1;
u8 LastOfficeRegion = kNoneRegion;

u32 ClientYearlyScores[kCompanySlots] = {};
PlayerResults ResultsBlock[kCompanySlots];
PlayerSlot ClientPlayerSlots[kCompanySlots];
u8 RivalColours[kCompanySlots] = {};
char WorldName[kClientNameSize] = {};
char ClientMarketName[kClientMarketNameSize] = {};

char MapFileNames[kFileNames][kMapNameSize] = {};
u32 MapFileCount = 0;
char MarketFileNames[kFileNames][kMarketFileNameSize] = {};
u32 MarketFileCount = 0;

MemManager* GameMemory = nullptr;
SpriteManager* GameSprites = nullptr;
Zivozuv* GameMixer = nullptr;
Canvas* GameWaterStrip = nullptr;
DiskData* GameDisk = nullptr;
u8* UiScratch = nullptr;
u32 SoundIds[kSoundEffects];
u32 MusicSound = kNoSoundId;

_FontDef Font1Def, Font2Def, Font2FixedDef, Font1FixedDef, Font3FixedDef, NaplesFontDef;

GameBooks Books = {kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite,
                   kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite};

const u8 CompanyColourTable[kCompanySlots] = {
    palette::kSilver, palette::kRed,      palette::kYellow, palette::kBlue,
    palette::kPurple, palette::kWarmGrey, palette::kGreen,  palette::kBrown};

void PlaySoundEffect(u32 number) {
  if (!GameMixer || number >= kSoundEffects || SoundIds[number] == kNoSoundId) return;
  GameMixer->PlaySound(SoundIds[number], 0x12, 0, 0xFFFF, 0xFFFF);
}

Canvas* DisplayCanvas() {
  return ShellPrimaryCanvas();
}
