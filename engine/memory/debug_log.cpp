#include "memory/debug_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/file.h"
#include "platform/player_folder.h"

char DebugText[kDebugTextSize];

namespace {

DebugObserver g_observer = nullptr;

constexpr const char* kDebugLog = "debug.err";

void Observe(const char* text) {
  if (g_observer && text) g_observer(text);
}

void AppendLine(const char* text) {
  platform::File log;
  // The data folder may be read only; the player's folder is ours to write.
  if (!log.OpenPlayerFile(kDebugLog, platform::FileMode::kAppend)) return;
  const bool wasEmpty = log.Length() == 0;
  const std::size_t length = std::strlen(text);
  const bool written = log.Write(text, length) == length && log.Write("\n", 1) == 1;
  // Closing writes the buffer out, which is where a full disk shows.
  const bool closed = log.Close();
  // A log the disk had no room for is not left behind empty. The log is
  // where failures are told; its own have no place left to go.
  if ((!written || !closed) && wasEmpty) (void)platform::RemovePlayerFile(kDebugLog);
}

}  // namespace

char* FormatDebugText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(DebugText, sizeof DebugText, format, args);
  va_end(args);
  return DebugText;
}

void DebugMessage(const char* text) {
  Observe(text);
}

void DebugError(const char* text) {
  Observe(text);
}

void RawDebugMessage(const char* text) {
  Observe(text);
}

void SetDebugObserver(DebugObserver observer) {
  g_observer = observer;
}

void _AssertMsg(const char* file, u32 line) {
  char text[80];
  std::snprintf(text, sizeof text, "ASSERT ERROR in file %s at line %u.", file ? file : "",
                static_cast<unsigned>(line));
  AppendLine(text);
}

void _RunMark(const char* file, u32 line) {
  char text[84];
  std::snprintf(text, sizeof text, "Run mark in file %s at line %u.", file ? file : "",
                static_cast<unsigned>(line));
  AppendLine(text);
}

void AppendDebugLog(const char* line) {
  if (line) AppendLine(line);
}

void DeleteDebugLog() {
  // Nothing there yet is the usual case, and not a failure.
  (void)platform::RemovePlayerFile(kDebugLog);
}
