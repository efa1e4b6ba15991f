/*
 * Changes the screen in front, together with its window and music, and picks the main screen's
 * track from the companies' scores. CurrentScreen drives hiding, showing and music alike, so
 * SwitchScreen sets it between hiding and showing.
 */
#include "frame/screen_switch.h"

#include <cstdio>

#include "controls/text_label.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/notices.h"
#include "frame/screen_seams.h"
#include "player/player.h"
#include "sim/calendar.h"
#include "sound/zivozuv.h"

_DMStreamingInfo MusicStreams[kMusicTracks] = {};
char MusicPaths[kMusicTracks][kMusicPathSize] = {};

namespace {
u32 playingTrack = 0;
}  // namespace

void PlayMusicTrack(u32 track) {
  if (track >= kMusicTracks) return;
  // Noted even without a mixer, so CurrentMusicTrack also answers when no sound plays.
  playingTrack = track;
  if (GameMixer && MusicSound != kNoSoundId)
    GameMixer->SetNewStream(MusicSound, &MusicStreams[track]);
}

u32 CurrentMusicTrack() {
  return playingTrack;
}

void HideCurrentScreen() {
  switch (CurrentScreen) {
    case Screen::kMain:
    case Screen::kResults:
      PostNotice(Notice::kScreenHiding);
      break;
    case Screen::kResearch:
    case Screen::kOffice:
      Screens().ShowScreenWindow(CurrentScreen, false);
      break;
    default:
      break;
  }
}

void ShowCurrentScreen() {
  switch (CurrentScreen) {
    case Screen::kMain:
    case Screen::kResults:
      PostNotice(Notice::kScreenShowing);
      break;
    case Screen::kResearch:
    case Screen::kOffice:
      Screens().ShowScreenWindow(CurrentScreen, true);
      break;
    default:
      break;
  }
}

void StartScreenMusic() {
  switch (CurrentScreen) {
    case Screen::kMain:
      PlayMusicTrack(MusicMood);
      break;
    case Screen::kProduction:
      PlayMusicTrack(3);
      break;
    case Screen::kResearch:
      PlayMusicTrack(2);
      break;
    case Screen::kMarketing:
      PlayMusicTrack(4);
      break;
    // Screens without a track of their own keep the one now playing.
    default:
      break;
  }
}

void SwitchScreen(u32 screen) {
  HideCurrentScreen();
  CurrentScreen = screen;
  ShowCurrentScreen();
  StartScreenMusic();
}

void UpdateMusicMood() {
  u32 n = 0;
  u32 points[kCompanySlots] = {};
  u32 total = 0;
  i32 leader = -1;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    if (!(ClientPlayerSlots[p].flags & PlayerSlotFlag::kActive)) continue;
    ++n;
    // The added 10 gives an active company at least one point: a score of 0 counts 1, a score of
    // 25 counts 3.
    points[p] = (ClientYearlyScores[p] + 10) / 10;
    total += points[p];
    // On equal scores the lower slot stays leader.
    if (leader < 0 || ClientYearlyScores[p] > ClientYearlyScores[leader])
      leader = static_cast<i32>(p);
  }
  // Without an active player there is no leader and nothing to choose.
  if (leader < 0 || total == 0) return;
  u32 share[kCompanySlots] = {};
  u32 given = 0;
  for (u32 p = 0; p < kCompanySlots; ++p) {
    share[p] = static_cast<u32>(u64{points[p]} * 75 / total);
    given += share[p];
  }
  // Rounding down loses a little, which the leader receives so that the shares add up to 75.
  // Points 11 and 6 give 48 and 26, and the leader ends with 49.
  share[leader] += 75 - given;
  // Signed, because a victory share below 5 makes the limit negative. A victory share of 60 would
  // give 75 * 55 / 100 = 41.
  const i32 limit = 75 * (static_cast<i32>(kVictoryShare[n]) - 5) / 100;
  const u32 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  const u8 before = MusicMood;
  // Shares are out of 75, so 37.5 is compared in halves.
  const u32 leaderHalves = share[leader] * 2, localHalves = share[local] * 2;
  if (static_cast<i32>(share[leader]) > limit) {
    if (static_cast<u32>(leader) == local && MusicMood != 11) {
      MusicMood = 11;
    } else if (static_cast<u32>(leader) != local && MusicMood != 10) {
      MusicMood = 10;
      if (u16 year = 0; DisplayedYear(&year) && year > 5) PlaySoundEffect(23);
    }
  }
  // These checks come after the limit and can put the mood back to 1 in the same call.
  if (leaderHalves < 75 && MusicMood != 1) MusicMood = 1;
  if (localHalves > 75 && MusicMood == 10) MusicMood = 1;
  if (localHalves < 75 && MusicMood == 11) MusicMood = 1;
  // Only the net change counts, so an unchanged mood does not restart its track.
  if (MusicMood != before && CurrentScreen == Screen::kMain) PlayMusicTrack(MusicMood);
}

void SetCountTitle(TextLabel* label, const char* word, u16 n, u16 m) {
  if (!label) return;
  char text[64];
  std::snprintf(text, sizeof text, "%s %d %s %d", word, n, "von", m);
  label->SetText(text);
}

void RefreshMainPanels() {
  if (GameUiActive) Screens().RefreshMainPanels();
}
