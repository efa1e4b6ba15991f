// The in-game music across the games of one process.
#include "client_fixture.h"
#include "frame/game_init.h"
#include "frame/screen_switch.h"
#include "screens/results_window.h"
#include "sound/zivozuv.h"
#include "windows/game_menu.h"

namespace {

// Each game heard from its first sample, whatever the games before it played
// and on whichever tracks they stopped.
TEST_F(ScreensGameTest, EveryGameOfAProcessStartsItsMusicFromTheBeginning) {
  ASSERT_NE(GameMixer, nullptr);
  const u32 refill = 22050 * 2;  // the music buffer: the most a start has read
  for (int game = 0; game < 4; ++game) {
    SCOPED_TRACE(game);
    StartSinglePlayer(1);
    const _DMSound* music = GameMixer->sound(MusicSound);
    ASSERT_NE(music, nullptr);
    EXPECT_LE(music->info.position, refill);
    for (u32 t = 0; t < 13; ++t) EXPECT_EQ(MusicStreams[t].position, 0u) << "track " << t;
    RunWeeks(2);
    ASSERT_GT(music->info.position, refill) << "the music played on";
    // Another track and back: the first one's place is kept in its table.
    const u32 track = CurrentMusicTrack();
    PlayMusicTrack(track == 2 ? 3 : 2);
    RunWeeks(1);
    PlayMusicTrack(track);
    LeaveToTheTitle();
  }
}

}  // namespace
