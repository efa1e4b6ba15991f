#include "frame/screen_seams.h"

#include "server/server.h"
#include "world/region.h"

namespace {
ScreenServices defaultServices;
ScreenServices* current = &defaultServices;
}  // namespace

u32 ScreenServices::RegionStaffQuality(u8 region, u32 index) {
  if (!ServerActive || index >= kStaffQualityCount || region >= Regions.size()) return 0;
  return Regions[region].staffQuality[index];
}

ScreenServices& Screens() {
  return *current;
}

void RegisterScreenServices(ScreenServices* services) {
  current = services ? services : &defaultServices;
}
