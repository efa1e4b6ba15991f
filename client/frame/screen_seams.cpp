#include "frame/screen_seams.h"

namespace {
ScreenServices defaultServices;
ScreenServices* current = &defaultServices;
}  // namespace

ScreenServices& Screens() {
  return *current;
}

void RegisterScreenServices(ScreenServices* services) {
  current = services ? services : &defaultServices;
}
