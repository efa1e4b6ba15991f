#include "shared/front_end_moves.h"

#include <cstdio>
#include <cstdlib>

namespace {
FrontEndMoves* installed = nullptr;
}  // namespace

FrontEndMoves& Moves() {
  if (!installed) {
    // A build that forgot the front end would otherwise leave its screens
    // dead to clicks without a word.
    std::fprintf(stderr, "vendaria: the front end's moves (FrontEndMoves) are not installed\n");
    std::abort();
  }
  return *installed;
}

void RegisterFrontEndMoves(FrontEndMoves* moves) {
  installed = moves;
}
