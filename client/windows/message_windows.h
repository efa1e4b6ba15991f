// The chat entry ("Meldung eingeben": a line sent to the human players whose
// icons are on) and the message log (the last 20 user messages of the Core
// with their date and picture, paged back and forth).
#pragma once

#include <cstddef>
#include <memory>

#include "font/font.h"
#include "window/mwin.h"
#include "windows/modal.h"

class BitmapPainter;
class Button;
class MemManager;
class TextEntry;
class TextLabel;
class WrapText;

namespace MessageControl {
constexpr u16 kEntry = 10;
constexpr u16 kClose = 1;
constexpr u16 kPrevious = 2;
constexpr u16 kNext = 3;
constexpr u16 kText = 4;
constexpr u16 kDate = 5;
constexpr u16 kGoTo = 6;
}  // namespace MessageControl

class MessageEntryWindow : public MWin {
 public:
  MessageEntryWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MessageEntryWindow() override;

  void Open();
  void Close();
  // Flips the n-th human slot (counting from 0) among the active slots
  // without the computer bit; other n change nothing.
  void ToggleRecipient(u32 n);

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  TextEntry* entry = nullptr;
  u8 recipients = 0xFF;
  MWin* previousLock = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (previousLock == gone) previousLock = nullptr;
  }

 private:
  std::unique_ptr<BitmapPainter> picture_;
};

constexpr u32 kLogEntries = 20;
constexpr u32 kLogTextSize = 1000;
constexpr u32 kLogDateSize = 40;

struct LogEntry {
  char text[kLogTextSize] = {};
  char dateLine[kLogDateSize] = {};
  u32 picture = 0;
  u8 goTo = 0;
};

class MessageLogWindow : public MWin {
 public:
  MessageLogWindow(MWin* parent, Canvas* canvas, MemManager* memory, SpriteManager* sprites);
  ~MessageLogWindow() override;

  // A message of `length` bytes (at most the first 999 are kept; a NUL ends
  // it sooner), its card picture and its region.
  void AddEntry(const char* text, std::size_t length, u32 picture, u8 goTo);
  void ShowEntry();
  void Open();
  void Close();

  static void Paint(MWin* window);
  static u32 OnMessage(void* window, u32 message, WinParam p1, WinParam p2);

  Font font;
  u8 current = 0, newest = 0, oldest = 0;
  LogEntry entries[kLogEntries];
  Button* previous = nullptr;
  Button* next = nullptr;
  // Named after the entry's region and shown for a region of the map: a
  // click closes the log and goes to it.
  Button* goTo = nullptr;
  WrapText* text = nullptr;
  TextLabel* date = nullptr;
  // The modal screen the log opened over, given back when it closes.
  MWin* under = nullptr;

 protected:
  void Forget(MWin* gone) override {
    if (under == gone) under = nullptr;
  }

 private:
  SinglePlayerPause pause_;
};

// A Core user message's fields (u8 kind, u32 picture, u8 pop-up mask, u8
// go-to, u32 length, text) into the log, which opens when the pop-up mask
// holds the local player and event pop-ups are on.
void LogUserMessage(MessageLogWindow* log, const u8* fields, u32 size);
