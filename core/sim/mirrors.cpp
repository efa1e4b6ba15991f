#include "sim/mirrors.h"

namespace {
MirrorFactory defaultFactory;
MirrorFactory* current = &defaultFactory;
}  // namespace

MirrorFactory& Mirrors() {
  return *current;
}

void RegisterMirrorFactory(MirrorFactory* factory) {
  current = factory ? factory : &defaultFactory;
}
