// Making and destroying the computer players' Player mirrors. The mirror
// class belongs to the player side; it registers a factory here. Without
// one no mirrors are made and the computer slots only have their links.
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
// Installs the real factory (not owned); null restores the default.
void RegisterMirrorFactory(MirrorFactory* factory);
