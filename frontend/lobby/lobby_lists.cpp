// The lobby windows' lists, filled from the lobby client's records.
#include <string>

#include "controls/list_box.h"
#include "controls/scroll_bar.h"
#include "lobby/lobby_client.h"

namespace lobby {
namespace {

constexpr u16 kListedColour = palette::kWhite;
constexpr u16 kFlaggedColour = palette::kGreyRamp + 11;
constexpr u16 kSelectedColour = palette::kInk;
constexpr u16 kRowsWithoutBar = 17;
constexpr i16 kListWidth = 124;
constexpr i16 kListWidthWithBar = 108;
constexpr i16 kListHeight = 253;

// Open records first, flagged ones (in a game, in progress) after them and
// greyed; the selection is kept while its record is still listed.
template <typename Record>
void Fill(std::span<const Record> records, u16 count, ListBox* list, ScrollBar* bar) {
  if (!list) return;
  u32 selected = list->GetSelectedItem() ? list->GetSelectedItem()->data : kNoId;
  list->Clear();
  if (records.empty()) return;
  for (u16 flagged = 0; flagged < 2; ++flagged)
    for (const Record& r : records) {
      if (r.id == kNoId || ((r.flags & 1) != 0) != (flagged != 0)) continue;
      list->AddItem(r.name.c_str(), r.id, kListAddTail);
      // An item the list lacks has no colours to change.
      (void)list->SetItemColors(r.id, flagged ? kFlaggedColour : kListedColour, kSelectedColour);
    }
  if (selected != kNoId) list->SelectItem(selected, 1);
  bool withBar = count >= kRowsWithoutBar;
  list->SetSize(withBar ? kListWidthWithBar : kListWidth, kListHeight);
  if (bar) {
    if (withBar)
      bar->Show();
    else
      bar->Hide(0);
  }
}

}  // namespace

void LobbyClient::FillUserList(ListBox* list, ScrollBar* bar) const {
  Fill<LobbyUserRecord>(users_, userCount_, list, bar);
}

void LobbyClient::FillGameList(ListBox* list, ScrollBar* bar) const {
  Fill<LobbyGameRecord>(games_, gameCount_, list, bar);
}

void LobbyClient::FillChannelList(ListBox* list) const {
  if (!list) return;
  list->Clear();
  for (const LobbyChannelRecord& c : channels_)
    if (c.id != kNoId) list->AddItem(c.name.c_str(), c.id, kListAddTail);
}

}  // namespace lobby
