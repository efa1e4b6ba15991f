/*
 * Gives the host's setup screens a narrow way into the game core: most functions forward to one
 * core call or read a core global. World and market lists share one set of functions, with
 * SetupList choosing between them and list positions counting from 1.
 */
#include "frame/local_host.h"

#include <cstring>
#include <string>

#include "messages/core_messages.h"
#include "server/core_end.h"
#include "server/core_links.h"
#include "setup/setup.h"
#include "sim/calendar.h"
#include "world/world.h"

static_assert(kHostListEntries == kFileListEntries);

namespace {

template <std::size_t Size>
void CopyChoice(char (&to)[Size], std::string_view name) {
  // A string_view need not end in a zero, so a terminated copy is made for CopyName.
  CopyName(to, Size, std::string(name).c_str());
}

template <std::size_t Field>
std::string_view Entry(const char (&from)[Field]) {
  // strnlen stops at the field's size, so a name that fills its field without a terminating zero
  // is still read within bounds.
  return {from, strnlen(from, Field)};
}

}  // namespace

u16 SetupDifficulty() {
  return Difficulty;
}

void RefreshHostSetupLists() {
  RefreshSetupLists();
}

bool HostSlotJoining(u32 slot) {
  return SlotJoining(slot);
}

u32 HostJoiningSecondsLeft(u32 slot) {
  return JoiningSecondsLeft(slot);
}

bool HostEntryCommon(SetupList list, u32 position) {
  const u8* common = list == SetupList::kWorlds ? CommonWorld : CommonMarket;
  // The range test comes first and guards the index: position 1 reads entry 0, and position 0
  // gives false.
  return position >= 1 && position <= kHostListEntries && common[position - 1];
}

u32 HostFirstCommonEntry(SetupList list) {
  return list == SetupList::kWorlds ? FirstCommonWorld() : FirstCommonMarket();
}

void ChooseHostEntry(SetupList list, u32 position) {
  if (position < 1 || position > kHostListEntries) return;
  if (list == SetupList::kWorlds) {
    // The send call takes no name, so the choice must be stored before it.
    CopyChoice(ChosenWorldName, Entry(HostWorldNames[position - 1]));
    SendWorldName();
  } else {
    CopyChoice(ChosenMarketName, Entry(HostMarketNames[position - 1]));
    SendMarketName();
  }
}

// Stores the choice without sending it, unlike ChooseHostEntry.
void PresetHostChoice(SetupList list, std::string_view name) {
  if (list == SetupList::kWorlds)
    CopyChoice(ChosenWorldName, name);
  else
    CopyChoice(ChosenMarketName, name);
}

void EndHostedGame() {
  // The message and the quit notice go out before the server and then the core are shut down.
  CoreUserMessage("The server has stopped the game (Game is over)", 0xFF, 40, 0, 0, 0);
  SendServerQuit();
  ShutdownServer();
  UninitializeCore();
}
