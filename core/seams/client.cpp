/*
 * Holds the shutdown, hint and autosave words the Core and the frame share, and the replaceable
 * services object behind Client().
 */
#include "seams/client.h"

FrameWords CoreFrameWords;
AutoSaveWords CoreAutoSave;

// Aliases, not copies: when ResetAutoSave assigns a fresh struct, AutoSaveRequest and
// AutoSaveEnabled show it too.
u32& ShutdownKind = CoreFrameWords.ShutdownKind;
u32& ShutdownRequest = CoreFrameWords.ShutdownRequest;
u32& AutoSaveRequest = CoreAutoSave.AutoSaveRequest;
u32& AutoSaveEnabled = CoreAutoSave.AutoSaveEnabled;
u16& FirstVisitHints = CoreFrameWords.FirstVisitHints;

void ResetAutoSave() {
  CoreAutoSave = AutoSaveWords{};
}

namespace {

LinkAnswer ConsumeMessage(u32, u8*, u32, u32) {
  return LinkAnswer::kTaken;
}

ClientServices defaultServices;
// Never null, so Client() dereferences it unchecked.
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
