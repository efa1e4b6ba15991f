/*
 * Brings the client from nothing to a painted front end, takes it down again, and turns the
 * command line into a start mode. GameInitialize goes from settings, market and hooks to memory,
 * disk and sprites, then to the books, pictures and sounds that need those, and to the windows
 * last. A failure the game cannot live with returns early and leaves the initialized flag false; a
 * missing font, book, picture or sound is reported and the start goes on. GameUninitialize must
 * also clear up after such a half-finished start, so it meets pointers that are still null.
 */
#include "frame/game_init.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "canvas/canvas.h"
#include "drawing/region_manager.h"
#include "files/disk_data.h"
#include "frame/client_state.h"
#include "frame/frame_windows.h"
#include "frame/game_link.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "image/bitmap.h"
#include "library/library.h"
#include "library/library_format.h"
#include "link/dispatch.h"
#include "link/game_start.h"
#include "link/player_client.h"
#include "market/market.h"
#include "memory/debug_log.h"
#include "memory/mem_manager.h"
#include "options/cmd_line.h"
#include "palette/palette.h"
#include "platform/audio.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/socket.h"
#include "random/random.h"
#include "save/core_save.h"
#include "screens/results_window.h"
#include "seams/client.h"
#include "server/server.h"
#include "shell/shell.h"
#include "sim/buildings.h"
#include "sim/campaigns.h"
#include "sprite/sprite_manager.h"
#include "window/mwin.h"
#include "windows/dialogs.h"

namespace {

// The market description the start reads, which the Core's market record
// points at; kept here so that a test's reset of that record drops no
// description of its own.
std::unique_ptr<MarketDescription> startMarket;

// The position in this table is the effect's index in SoundIds, so entries must keep their places.
// Names may repeat: "click" stands at 0, 1 and 6, and each of them gets a sound of its own. If
// kSoundEffects exceeds the list, the remaining entries are null and LoadSounds passes over them.
const char* const kEffectNames[kSoundEffects] = {
    "click",   "click",   "msg",      "resear",   "snores",   "build",    "click",   "sale",
    "salea",   "market",  "marketa",  "demand",   "demande",  "sitcomp",  "salcomp", "faccomp",
    "marcomp", "engcomp", "reccomp",  "Losthome", "Lostsite", "Lowmoney", "Nomoney", "Losing",
    "Cantpay", "cardfx1", "cardfx2",  "cardfx3",  "cardfx4",  "cardfx5",  "cardfx6", "cardfx7",
    "cardfx8", "cardfx9", "cardfx10", "cardfx11", "helpyou",  "onmyway",  "hi",      "okay2",
    "tellme",  "boss",    "okay2",    "sure"};

// The position is the index into MusicStreams and MusicPaths. Track 0 has no file, so its stream
// stays empty. The length 13 is written again in the track loop of LoadSounds; the two must change
// together.
const char* const kTrackNames[13] = {nullptr,        "mainmus.wav",  "resmus.wav",   "prodmus.wav",
                                     "marktmus.wav", "sitemus.wav",  "titlmus.wav",  "winmus.wav",
                                     "losemus.wav",  "bnkrpmus.wav", "wningmus.wav", "lsingmus.wav",
                                     "tense.wav"};

// Becomes true only at the end of GameInitialize, so every early return there leaves it false, and
// GameUninitialize uses it to tell a complete start from a broken one.
bool initialized = false;
// Filled before the early returns that have a message for the user. A start that ends because a
// library failed leaves it empty, as ReportDataFileFailure has already named the file.
char startFailure[400] = {};

// The Core's end of slot 0 delivers to the client's dispatcher.
class UiClientServices : public ClientServices {
 public:
  LinkCallback MessageCallback() override { return &UIMessageCallback; }
} clientServices;
// landPicture holds a plain pointer to landTexture, and GameWaterStrip one to waterStrip, so the
// teardown drops the user before the canvas in both cases.
std::unique_ptr<Canvas> landTexture;
std::unique_ptr<Canvas> waterStrip;
std::unique_ptr<BitmapPainter> landPicture;
// Only a staging copy: LoadGameLibraries fills it and copies its colours into the shell's palette,
// which is the one the display and the sprites are given.
Palette gamePalette;
// Music headers stay filled until GameUninitialize hands them to FreeSound, while an effect's
// header is freed as soon as its sound is created.
_SOUNDHDR musicHeaders[64] = {};

// A world or market name may become a file name: letters, digits, '_' and
// '-' only, so nothing it names can leave the data folder.
bool NameFits(const std::string& name, std::size_t size) {
  // The size is that of the whole buffer with its closing zero: for a char[9] a name of 8
  // characters passes and one of 9 is refused.
  if (name.empty() || name.size() >= size) return false;
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // have for non-ASCII letters.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// Fills a table of fixed-length names from the files matching the pattern, without extension and
// in capitals: "testmap5.qmp" becomes "TESTMAP5". It cuts exactly four characters, so a pattern
// must end in a dot and three letters.
template <std::size_t N>
void ScanFiles(const char* pattern, char (*table)[N], u32* count) {
  const std::vector<platform::FoundFile> found = platform::FindFiles(pattern);
  // Without a match the table and the count keep what they held before.
  if (found.empty()) return;
  u32 n = 0;
  for (const platform::FoundFile& f : found) {
    // A name shorter than four characters would make the length passed to substr wrap around. Once
    // kFileNames entries are taken, further files are passed over without a message.
    if (f.is_folder || f.name.size() < 4 || n >= kFileNames) continue;
    std::string name = f.name.substr(0, f.name.size() - 4);
    if (!NameFits(name, N)) {
      DebugMessage(
          FormatDebugText("Skipping data file with an unusable name: %.60s", f.name.c_str()));
      continue;
    }
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // Clearing the whole entry supplies the closing zero, since NameFits has limited the name to N
    // - 1 characters.
    std::memset(table[n], 0, N);
    std::memcpy(table[n], name.data(), name.size());
    ++n;
  }
  *count = n;
  // Empties the entries behind the last name, so a rescan that finds fewer files leaves no old
  // names there.
  for (u32 e = n; e < kFileNames; ++e) table[e][0] = 0;
}

// On failure the index is kNoSprite and the start goes on; the report always names qor2.kvl, so
// only books of that library belong here.
void RequestGameBook(const char* name, u16* index) {
  *index = kNoSprite;
  if (!GameSprites || GameSprites->RequestBook(name, index) != kOk) {
    *index = kNoSprite;
    ReportDataFileFailure("qor2.kvl", FormatDebugText("has no book %s", name));
  }
}

// Decodes the land texture into an 8-bit canvas and the water strip into a 16-bit one. Both
// canvases exist even when their picture fails, so GameWaterStrip is never null after this call.
// The land painter is kept because GameUninitialize releases its codec's image data; the ocean
// painter ends with the function.
void LoadPictures() {
  landTexture = std::make_unique<Canvas>(640, 480, 1, kCanvasMemory | kCanvasDepth8);
  landPicture = std::make_unique<BitmapPainter>();
  if (landPicture->LoadFile("texture3.pcx") == kOk) {
    landTexture->SetColor(palette::kBlack);
    landTexture->Clear();
    landPicture->target = landTexture.get();
    if (landPicture->Decode(1, 0) != kOk) DebugError("texture3.pcx cannot be decoded.");
  } else {
    ReportDataFileFailure("texture3.pcx", "is missing or not a picture");
  }
  waterStrip = std::make_unique<Canvas>(1024, 64, 1, kCanvasMemory | kCanvasDepth16);
  GameWaterStrip = waterStrip.get();
  BitmapPainter ocean;
  if (ocean.LoadFile("ocean.tga") == kOk) {
    ocean.target = waterStrip.get();
    if (ocean.Decode(0, 0) != kOk) ReportDataFileFailure("ocean.tga", "does not decode");
  } else {
    ReportDataFileFailure("ocean.tga", "is missing or not a picture");
  }
}

// What is wrong with a sound file, from the mixer's status after LoadWAVE.
const char* WaveProblem(StatusCode status) {
  switch (status) {
    case Zivozuv::kFileMissing:
      return "not found";
    case Zivozuv::kNotWave:
      return "is not a wave file";
    case Zivozuv::kReadFailed:
      return "is cut short or damaged";
    case Zivozuv::kNoMemory:
      return "is too large for the memory left";
    default:
      return "cannot be opened";
  }
}

// A wave file of a format the mixer does not play: what it is.
std::string WrongFormat(const _SOUNDHDR& h) {
  char text[160];
  // A stereo file at 44100 Hz reads "is a wave file of 44100 Hz, 2 channel(s), 16 bits, not the
  // game's 22050 Hz, ...". Format tag 1 is PCM in the wave format, so any other tag adds ", not
  // PCM".
  std::snprintf(text, sizeof text,
                "is a wave file of %u Hz, %u channel(s), %u bits%s, not the game's 22050 Hz, "
                "1 channel, 16 bits PCM",
                h.samples_per_second, h.channels, h.bits_per_sample,
                h.format_tag == 1 ? "" : ", not PCM");
  return text;
}

// False when the program must end (startFailure says why).
bool LoadSounds() {
  DebugMessage("Initializing sound card.");
  // Failing to open the device is fatal only when a capture file was asked for. Otherwise the
  // loading below still runs, so damaged sound files are reported on a machine without sound too.
  if (GameMixer->InitSoundCard(nullptr, 22050, 1, 16) != kOk) {
    // A capture that was asked for and cannot be written is a failed run,
    // not a silent one.
    const std::string capture = platform::AudioCaptureFile();
    if (!capture.empty()) {
      std::snprintf(startFailure, sizeof startFailure,
                    "VENDARIA_AUDIO_CAPTURE=%.200s cannot be written: name a file in a folder "
                    "you may write, or unset it.",
                    capture.c_str());
      DebugError(startFailure);
      AppendDebugLog(startFailure);
      return false;
    }
    // The game goes on; a player who hears nothing is told why.
    std::fprintf(stderr,
                 "vendaria: no sound: %s. The game runs without sound; connect or free a sound "
                 "device (or choose one with SDL_AUDIODRIVER) and start the game again.\n",
                 platform::AudioOpenProblem().c_str());
  }
  // The software path: the game does not drive it.
  (void)GameMixer->InitTracks(2);
  for (u32 i = 0; i < kSoundEffects; ++i) {
    SoundIds[i] = kNoSoundId;
    if (i >= sizeof kEffectNames / sizeof kEffectNames[0] || !kEffectNames[i]) continue;
    // A file that several effects share and that failed is reported once.
    bool failedBefore = false;
    // Looks back for an earlier effect of the same name that has no sound: if "click" fails at 0,
    // effects 1 and 6 are skipped without a second report and keep kNoSoundId.
    for (u32 j = 0; j < i; ++j)
      failedBefore |=
          std::strcmp(kEffectNames[j], kEffectNames[i]) == 0 && SoundIds[j] == kNoSoundId;
    if (failedBefore) continue;
    char path[64], shown[64];
    std::snprintf(path, sizeof path, "sfx\\%s.sfx", kEffectNames[i]);
    std::snprintf(shown, sizeof shown, "sfx/%s.sfx", kEffectNames[i]);
    _SOUNDHDR header = {};
    if (GameMixer->LoadWAVE(GameDisk, path, &header, 0) != kOk) {
      ReportDataFileFailure(shown, WaveProblem(GameMixer->status()));
      continue;
    }
    if (!GameMixer->PlaysAsItIs(header)) {
      ReportDataFileFailure(shown, WrongFormat(header).c_str());
      GameMixer->FreeSound(&header);
      continue;
    }
    if (header.samples) {
      // The mixer's own "no sound" value is translated to kNoSoundId, the one value the rest of
      // this code tests for; the music sound below is treated the same way.
      const u32 id = GameMixer->CreateSound(header.samples, header.data_bytes, 0, nullptr, nullptr);
      SoundIds[i] = id == Zivozuv::kNoSound ? kNoSoundId : id;
    }
    GameMixer->FreeSound(&header);
  }
  // The music is in the data folder's "music" folder; without one every
  // track stays silent.
  const bool haveMusic = !platform::FindFiles("music").empty();
  // Runs over all 64 slots, not just the 13 named tracks, so the unused ones are emptied as well.
  for (u32 t = 0; t < 64; ++t) {
    MusicStreams[t] = {};
    MusicPaths[t][0] = 0;
    // Without the folder no track is tried and none is reported; with it, each named track that is
    // missing gets its own report.
    if (t >= 13 || !kTrackNames[t] || !haveMusic) continue;
    std::snprintf(MusicPaths[t], kMusicPathSize, "music\\%s", kTrackNames[t]);
    _SOUNDHDR& header = musicHeaders[t];
    header = {};
    if (GameMixer->LoadWAVE(GameDisk, MusicPaths[t], &header, 1) != kOk) {
      // Named as an effect is: a track that cannot play is a damaged game.
      char shown[kMusicPathSize];
      std::snprintf(shown, sizeof shown, "music/%s", kTrackNames[t]);
      ReportDataFileFailure(shown, WaveProblem(GameMixer->status()));
      continue;
    }
    if (!GameMixer->PlaysAsItIs(header)) {
      char shown[kMusicPathSize];
      std::snprintf(shown, sizeof shown, "music/%s", kTrackNames[t]);
      ReportDataFileFailure(shown, WrongFormat(header).c_str());
      continue;
    }
    // Set only after both checks, so a track that failed keeps an empty stream. The stream refers
    // to the file by path, offset and length instead of holding samples, and MusicPaths must
    // therefore stay unchanged while it is in use.
    MusicStreams[t] = {MusicPaths[t], header.file_offset, 0, header.data_bytes, kStreamFile};
  }
  // One sound serves all music and starts on the empty stream 0. Its 22050 * 2 = 44100 bytes are
  // one second at 22050 samples of two bytes on one channel.
  const u32 music =
      GameMixer->CreateSound(nullptr, 22050 * 2, 0x410, DefaultStreamingCallback, &MusicStreams[0]);
  MusicSound = music == Zivozuv::kNoSound ? kNoSoundId : music;
  return true;
}

void BuildFrontEndWindows() {
  BuildRunWindows();
}

// Shows the front end once during the start, before the regular redraw of GameFrame has had a
// turn.
void PaintOnce() {
  Canvas* display = DisplayCanvas();
  if (!display || display->Lock(nullptr) != kOk) return;
  if (GameSprites) GameSprites->SetCanvas(display);
  RootWindow.RedrawTree(1);
  display->Unlock();
  // A frame that fails to show is followed by the next one.
  (void)display->Flip(nullptr);
}

}  // namespace

bool GameInitialized() {
  return initialized;
}

const char* GameStartFailure() {
  return startFailure[0] ? startFailure : nullptr;
}

// Returns 0 when both libraries are registered, 1 otherwise. The status is written only for a
// missing file or a failed registration; without GameSprites it stays as the caller set it.
u32 LoadGameLibraries(u16* status) {
  // Each library is named alone, once, with what is wrong with it.
  for (const char* name : {"fonts1.kvl", "qor2.kvl"}) {
    if (platform::FileExists(name)) continue;
    *status = 1005;
    ReportDataFileFailure(name, "not found");
    return 1;
  }
  Library* library = GameSprites ? GameSprites->library() : nullptr;
  bool havePalette = false;
  if (library && library->RegisterBlocks("qor2.kvl", LibBlockType("PAL_")) == kOk) {
    u8* data = nullptr;
    u32 size = 0;
    if (library->RequestLibrary("DefPal", &data, &size) == kOk) {
      // The block is released whether or not it decodes; a bad block leads to the same fallback
      // palette as a missing one.
      havePalette = gamePalette.PaletteFromBlock("DefPal", data, size) == kOk;
      library->ReleaseLibrary(&data);
    }
  }
  if (!havePalette) {
    DebugMessage("Unable to find default palette.");
    gamePalette.Default16(0);
  }
  // The shell's palette must hold the new colours before it goes to the display here and to the
  // sprites below.
  ShellPalette()->CopyPaletteColors(&gamePalette);
  if (Canvas* display = DisplayCanvas()) display->SetPalette(ShellPalette(), IsWindowed() ? 1 : 0);
  if (!GameSprites) return 1;
  for (const char* name : {"fonts1.kvl", "qor2.kvl"}) {
    if (GameSprites->RegisterBooks(name) == kOk) continue;
    *status = GameSprites->status();
    ReportDataFileFailure(name, LibraryStatusText(*status));
    return 1;
  }
  GameSprites->SetDefaultPalette(ShellPalette());
  return 0;
}

// Requests the books in order and fills the font definition belonging to each position. The first
// failure ends the loop: if "naples" is missing, the three fonts before it are set and the
// fixed-width ones after it are not even requested.
void LoadFonts() {
  struct Book {
    const char* name;
    const char* failure;
  };
  // font1f and font2f are font1 and font2 with every glyph centred in the
  // step of the fixed-width definitions.
  const Book books[6] = {
      {"font1", "Font 1 dataset failed to load."},  {"font2", "Font 2 dataset failed to load."},
      {"font3", "Font 3 dataset failed to load."},  {"naples", "Naples dataset failed to load."},
      {"font1f", "Font 1 dataset failed to load."}, {"font2f", "Font 2 dataset failed to load."}};
  u16 index[6] = {};
  for (u32 i = 0; i < 6; ++i) {
    if (!GameSprites || GameSprites->RequestBook(books[i].name, &index[i]) != kOk) {
      DebugMessage(books[i].failure);
      ReportDataFileFailure("fonts1.kvl", FormatDebugText("has no font %s", books[i].name));
      return;
    }
    // The cases follow the order of the books array, so a book moved there must be moved here too.
    switch (i) {
      case 0:
        Font1Def = {index[0], 4, 0, 1, -2, kFontProportional | kFontColored};
        break;
      case 1:
        Font2Def = {index[1], 4, 0, 1, -2, kFontProportional | kFontColored};
        break;
      case 2:
        Font3FixedDef = {index[2], 4, 0, 1, 0, kFontFixed | kFontColored};
        break;
      case 3:
        NaplesFontDef = {index[3], 6, 0, 1, 0, kFontProportional | kFontColored};
        break;
      case 4:
        Font1FixedDef = {index[4], 6, 0, 1, -2, kFontFixed | kFontColored};
        break;
      default:
        Font2FixedDef = {index[5], 5, 0, 1, 0, kFontFixed | kFontColored};
        break;
    }
  }
}

void ScanMapFiles() {
  ScanFiles("*.qmp", MapFileNames, &MapFileCount);
}

void ScanMarketFiles() {
  ScanFiles("*.qmr", MarketFileNames, &MarketFileCount);
}

void GameInitialize() {
  // As the lobby server does: a bad transport setting ends the program at
  // start, not later as a silent fallback.
  const std::string netProblem = platform::NetSettingsProblem();
  if (!netProblem.empty()) {
    std::snprintf(startFailure, sizeof startFailure, "%s.", netProblem.c_str());
    DebugError(startFailure);
    AppendDebugLog(startFailure);
    return;
  }
  // A description already in place is read into again; only a null Market gets the one owned here.
  if (!Market) {
    startMarket = std::make_unique<MarketDescription>();
    Market = startMarket.get();
  }
  if (Market->ReadMarket("comp.mar") != 0) {
    DebugMessage("Could not load market description.");
    ReportDataFileFailure("comp.mar", "is missing or not a market description");
    const std::string& data = platform::DataFolder();
    // The folder is cut at 300 characters: with the 88 of the fixed text that makes 388, which
    // fits the 400 of startFailure, so the advice at the end is never lost.
    std::snprintf(startFailure, sizeof startFailure,
                  "Could not load the market description comp.mar from %.300s: start the game "
                  "in its data folder.",
                  data.empty() ? platform::CurrentFolder().c_str() : data.c_str());
    return;
  }
  SeedSharedRandom();
  RegisterClientServices(&clientServices);
  InstallPlayerClientHooks();
  // A build that forgot a seam ends here, naming it, rather than running
  // with screens, cards or players that do nothing.
  if (const std::string missing = MissingSeamProblem(); !missing.empty()) {
    std::snprintf(startFailure, sizeof startFailure, "%s.", missing.c_str());
    DebugError(startFailure);
    AppendDebugLog(startFailure);
    return;
  }
  // A loaded game starts its Core on the client's own link.
  SetLoadLinkStartup([] {
    ClientLinkShutdown();
    if (LinkStartup() != 0) DebugError("The server cannot be started.");
  });
  InitCoreTables();
  InitCampaignDescriptions();
  ScanMapFiles();
  ScanMarketFiles();
  std::snprintf(WorldName, sizeof WorldName, "%s", "testmap5");

  // GameDisk and GameMixer are built on this memory manager, so it comes first here and is deleted
  // after both in GameUninitialize.
  GameMemory = new MemManager("Game");
  GameDisk = new DiskData(GameMemory);
  GameSprites = ShellSprites();
  if (GameSprites) GameSprites->SetCanvas(DisplayCanvas());
  u16 status = 0;
  // Without both libraries no book can load: the one failure reported is all.
  if (LoadGameLibraries(&status) != 0) return;
  LoadFonts();
  RequestGameBook("Buttons00", &Books.buttons00);
  RequestGameBook("Buttons1", &Books.buttons1);
  RequestGameBook("Buttons02", &Books.buttons02);
  RequestGameBook("Buttons03", &Books.buttons03);
  RequestGameBook("Buttons20", &Books.buttons20);
  RequestGameBook("Site20", &Books.site20);
  RequestGameBook("Overlays", &Books.overlays);
  RequestGameBook("Backgrounds", &Books.backgrounds);
  RequestGameBook("Icons20", &Books.icons20);
  RequestGameBook("Icons", &Books.icons);
  RequestGameBook("Techs", &Books.techs);
  RequestGameBook("Cards", &Books.cards);
  LoadPictures();
  // Needs the sprite library, and so follows the successful LoadGameLibraries.
  if (GameSprites) UseRegionManager(GameSprites, GameMemory, GameDisk, GameSprites->library());

  GameMixer = new Zivozuv(GameMemory);
  // Only the capture failure returns here; the windows are then never built and GameInitialized
  // stays false.
  if (!LoadSounds()) return;
  SetButtonMixer(GameMixer);

  RootWindow.callback = &UICoreMessageHandler;
  CurrentScreen = Screen::kFrontEnd;
  BuildFrontEndWindows();
  FrontEndScreens().StartIntro();
  PaintOnce();
  // GameFrame pumps link and lobby messages only while this buffer exists, so none are read before
  // the windows stand.
  UiScratch = new u8[kUiScratchSize];
  initialized = true;
  DebugMessage("Game Initialization completed.");
}

// Undoes GameInitialize, whether it finished or stopped halfway. Links and server go first, while
// windows, mixer and memory still exist; then the windows, the sounds, the pictures and last the
// memory manager.
void GameUninitialize() {
  // A hosted online game ends while the lobby link is still open, so its
  // humans' results and its close reach the server; then the link closes.
  if (CoreLinks[0] || ServerActive) {
    ShutdownServer(1);
    UninitializeCore();
  }
  FrontEndScreens().DisconnectLobby();
  ClientLinkShutdown();
  // The painter is null when the start ended before LoadPictures.
  if (landPicture) ReleaseImageData(landPicture->QueryCodec());
  // Closing: a module that fails to close leaves nothing to undo.
  (void)UninitNetLink();
  DebugMessage("GameUninitialize start");
  GameShutdown();
  FrontEndScreens().DeleteFrontEndWindows();
  DeleteRunWindows();
  // Clears the handler only if it is still the one set by GameInitialize; another owner's callback
  // is left alone.
  if (RootWindow.callback == &UICoreMessageHandler) RootWindow.callback = nullptr;
  if (initialized) StopRegionManager();
  SetButtonMixer(nullptr);
  if (GameMixer) {
    GameMixer->UninitSoundCard();
    // FreeSound is a call on the mixer, so the music headers must be freed before it is deleted.
    for (_SOUNDHDR& h : musicHeaders) GameMixer->FreeSound(&h);
    delete GameMixer;
    GameMixer = nullptr;
  }
  for (u32& id : SoundIds) id = kNoSoundId;
  MusicSound = kNoSoundId;
  landPicture.reset();
  landTexture.reset();
  GameWaterStrip = nullptr;
  waterStrip.reset();
  delete[] UiScratch;
  UiScratch = nullptr;
  delete GameDisk;
  GameDisk = nullptr;
  delete GameMemory;
  GameMemory = nullptr;
  // Not deleted: the pointer came from ShellSprites and is only borrowed.
  GameSprites = nullptr;
  Books = {kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite,
           kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite, kNoSprite};
  if (initialized) {
    RegisterClientServices(nullptr);
    RemovePlayerClientHooks();
    SetLoadLinkStartup(nullptr);
  }
  initialized = false;
  DebugMessage("GameUninitialize end");
}

// Must run before the first GameFrame, which reads CommandLineMode once: 1 hosts a game, 2 joins
// one.
void ParseCommandLine(char* commandLine) {
  u32 mouse = 0;
  u32 server = 0;
  u32 serverFound = 0;
  ListNode* options = nullptr;
  AddCmdLineOption("MOUSE", &mouse, 1, 0, kOptionSet, nullptr, &options);
  AddCmdLineOption("CONNECT", ServerAddress, 0, sizeof ServerAddress, kOptionString, nullptr,
                   &options);
  // Only the presence of SERVER counts, through serverFound; its number is not used.
  AddCmdLineOption("SERVER", &server, 0, 0, kOptionNumber, &serverFound, &options);
  ParseCmdLineOptions(static_cast<CmdLineOption*>(options), commandLine, kOptionsWithoutMinus);
  // The options hold pointers to the local variables above, so the list must not outlive this
  // function.
  DeleteList(options);
  if (mouse) SetSoftwareCursor(1);
  // SERVER is tested last and wins: with both CONNECT and SERVER given, the mode goes from 2 to 1
  // and the program hosts.
  if (ServerAddress[0]) CommandLineMode = 2;
  if (serverFound) CommandLineMode = 1;
}

void ParseProgramCommandLine() {
  ParseCommandLine(GetCommandLineBuffer());
}
