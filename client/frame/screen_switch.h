// The screen in front and its music: SwitchScreen hides the current
// screen's window, shows the new one's and starts its track; the main
// screen's track follows the score shares (MusicMood), chosen when the
// scores arrive rather than while painting.
#pragma once

#include "base/types.h"
#include "frame/client_state.h"
#include "sound/zivozuv.h"

class TextLabel;

// The music tracks, loaded by GameInitialize (MusicStreams[0] silence).
constexpr u32 kMusicPathSize = 50;
extern _DMStreamingInfo MusicStreams[kMusicTracks];
extern char MusicPaths[kMusicTracks][kMusicPathSize];

void SwitchScreen(u32 screen);
void HideCurrentScreen();
void ShowCurrentScreen();
void StartScreenMusic();
// Switches the one music stream to a track of MusicStreams (0 silence).
void PlayMusicTrack(u32 track);
// The music track now streaming (tests and the results screen read it).
u32 CurrentMusicTrack();
// The main screen's music rule over the yearly score shares of the active
// players; switches the track at once when the mood changes.
void UpdateMusicMood();
// "Büro 2 von 5".
void SetCountTitle(TextLabel* label, const char* word, u16 n, u16 m);
void RefreshMainPanels();
