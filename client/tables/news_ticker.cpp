#include "tables/news_ticker.h"

#include <cstdio>
#include <cstring>

#include "base/bytes.h"
#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "frame/screen_seams.h"
#include "frame/screen_switch.h"
#include "memory/debug_log.h"
#include "player/player.h"
#include "screens/main_screen.h"

NewsTickerState NewsTicker;

namespace {

constexpr u32 kMessageSound = 2;

void DropOldest() {
  if (NewsTicker.count == 0) return;
  for (u32 i = 1; i < NewsTicker.count; ++i) {
    std::memcpy(NewsTicker.lines[i - 1], NewsTicker.lines[i], kNewsLineSize);
    NewsTicker.ages[i - 1] = NewsTicker.ages[i];
    NewsTicker.colours[i - 1] = NewsTicker.colours[i];
  }
  --NewsTicker.count;
  std::memset(NewsTicker.lines[NewsTicker.count], 0, kNewsLineSize);
}

void RefreshTickerWindows() {
  // Before the game the setup window shows the chat.
  if (GameUiActive != 1) {
    Screens().RefreshSetupWindow(0);
    return;
  }
  RefreshMainPanels();
  // The main screen draws the lines on its picture.
  if (ClientWindows.mainScreen) ClientWindows.mainScreen->Invalidate();
}

}  // namespace

void ResetNewsTicker() {
  NewsTicker = {};
}

void AppendNewsText(const char* text, u8 colour) {
  if (!text) return;
  std::size_t left = std::strlen(text), p = 0;
  while (left > 0) {
    if (NewsTicker.count == kNewsLines) DropOldest();
    std::size_t n = left;
    if (left > kNewsLineChars) {
      n = kNewsLineChars;
      for (std::size_t i = kNewsLineChars; i >= 1; --i)
        if (text[p + i] == ' ') {
          n = i;
          break;
        }
    }
    char* line = NewsTicker.lines[NewsTicker.count];
    std::memcpy(line, text + p, n);
    line[n] = 0;
    NewsTicker.ages[NewsTicker.count] = 0;
    NewsTicker.colours[NewsTicker.count] = colour;
    ++NewsTicker.count;
    left -= n;
    p += n;
  }
}

u32 FirstShownNewsLine(u32 rows) {
  const u32 n = NewsTicker.count;
  const auto continues = [](u32 i) { return NewsTicker.lines[i][0] == ' '; };
  u32 first = n > rows ? n - rows : 0;
  while (first < n && continues(first)) ++first;
  if (first < n || n == 0) return first;
  // The window holds only a long text's tail: show its start instead.
  first = n > rows ? n - rows : 0;
  while (first > 0 && continues(first)) --first;
  return first;
}

u32 UserMessageSound(u8 kind) {
  if (kind == 183) return 32;
  if (kind >= 185 && kind <= 191) return 31u - (kind - 185u);
  if (kind >= 221 && kind <= 223) return 35u - (kind - 221u);
  return kMessageSound;
}

void OnUserMessage(const u8* fields, u32 size) {
  DebugMessage("UI Received user message from core");
  ByteReader r(fields, size);
  const u8 kind = r.U8();
  const u32 link = r.U32();
  const u8 popup = r.U8();
  const u8 region = r.U8();
  const u32 length = r.U32();
  const std::span<const u8> rest = r.rest();
  if (!r.ok() || length == 0 || length != rest.size() || rest[length - 1] != 0) return;
  const char* text = reinterpret_cast<const char*>(rest.data());
  PlaySoundEffect(UserMessageSound(kind));
  Screens().AddMessageLogEntry(text, link, region);
  const u16 local = plrPlayer.index < kCompanySlots ? plrPlayer.index : 0;
  // Without a log window to open the message goes to the ticker, so it is
  // never lost.
  if ((popup >> local) & 1 && EventPopupsEnabled && Screens().OpenMessageLog()) return;
  char line[160];
  std::snprintf(line, sizeof line, "USER MESSAGE: %s", text);
  DebugMessage(line);
  AppendNewsText(text, kind);
  RefreshTickerWindows();
}

void AddNoticeLine(const char* text) {
  PlaySoundEffect(kMessageSound);
  AppendNewsText(text, kNoticeColour);
  RefreshTickerWindows();
}

void AgeNewsTicker(bool ageLines) {
  if (ageLines)
    for (u32 i = 0; i < NewsTicker.count; ++i) ++NewsTicker.ages[i];
  if (NewsTicker.count > 0 && NewsTicker.ages[0] > MessageSpeed) {
    DropOldest();
    RefreshTickerWindows();
  }
}
