// A front end whose moves were never installed stops with the seam's name
// instead of leaving its screens dead to clicks.

#include <gtest/gtest.h>

#include "shared/front_end_moves.h"

TEST(FrontEndMovesDeathTest, AMoveWithoutInstalledMovesStopsWithTheSeamsName) {
  EXPECT_DEATH(
      {
        RegisterFrontEndMoves(nullptr);
        Moves().OpenMainMenu();
      },
      "FrontEndMoves");
}
