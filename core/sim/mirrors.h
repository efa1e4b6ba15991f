// Making and destroying the computer players' Player mirrors. The player
// side's factory is the default; a test may register another.
#pragma once

#include "base/types.h"

class NetLink;
class Player;

class MirrorFactory {
 public:
  virtual ~MirrorFactory() = default;
  // A mirror for a computer slot: index slot, mask 1 << slot, AI copy number
  // slot, sending on link. Null when none is made.
  virtual Player* CreateComputerMirror(u32 /*slot*/, NetLink* /*link*/) { return nullptr; }
  virtual void DestroyMirror(Player* /*player*/) {}
};

MirrorFactory& Mirrors();
// Installs another factory (not owned); null restores the player side's.
void RegisterMirrorFactory(MirrorFactory* factory);
