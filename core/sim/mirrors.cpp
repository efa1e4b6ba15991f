/*
 * Hands out the registered mirror factory, or the player side's when none is registered.
 */
#include "sim/mirrors.h"

#include "player/player.h"

namespace {
MirrorFactory* current = nullptr;
}  // namespace

MirrorFactory& Mirrors() {
  return current ? *current : PlayerMirrors();
}

void RegisterMirrorFactory(MirrorFactory* factory) {
  current = factory;
}
