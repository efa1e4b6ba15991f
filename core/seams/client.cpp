#include "seams/client.h"

u32 ShutdownKind = 0;
u32 ShutdownRequest = 0;
u32 AutoSaveRequest = 0;
u32 AutoSaveEnabled = 0;
u16 FirstVisitHints = 0;

namespace {

LinkAnswer ConsumeMessage(u32, u8*, u32, u32) {
  return LinkAnswer::kTaken;
}

ClientServices defaultServices;
ClientServices* current = &defaultServices;

}  // namespace

LinkCallback ClientServices::MessageCallback() {
  return ConsumeMessage;
}

ClientServices& Client() {
  return *current;
}

void RegisterClientServices(ClientServices* services) {
  current = services ? services : &defaultServices;
}
