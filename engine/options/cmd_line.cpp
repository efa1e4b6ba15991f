/*
 * Fills a program's variables from a command line. ParseCmdLineOptions copies the line into a
 * Parse cursor and takes it word by word: Matches picks the option, then the option's type decides
 * whether bits are changed at once or TakeValue consumes the following word. Each branch moves the
 * cursor past what it handled, which is what ends the loop.
 */
#include "options/cmd_line.h"

#include <cstring>
#include <new>

#include "memory/debug_log.h"
#include "options/parse.h"

namespace {

constexpr u32 kReportedWord = 39;

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

void Report(const char* format, const Parse& cursor) {
  char word[kReportedWord + 1] = {};
  // The zeroed array is one byte longer than the longest copy, so the word stays terminated.
  u32 n = cursor.WordLength();
  if (n > kReportedWord) n = kReportedWord;
  std::memcpy(word, cursor.buffer() + cursor.position(), n);
  DebugMessage(FormatDebugText(format, word));
}

bool Matches(const CmdLineOption& option, const Parse& cursor) {
  const u32 n = static_cast<u32>(std::strlen(option.name));
  // Only the name's length is compared, so list order matters: with FULL before FULLSCREEN, the
  // word "fullscreen" selects FULL.
  if (cursor.WordLength() < n) return false;
  const char* word = cursor.buffer() + cursor.position();
  for (u32 i = 0; i < n; ++i) {
    if (Upper(word[i]) != Upper(option.name[i])) return false;
  }
  return true;
}

// Reads a signed decimal number the way the C library's atoi does, with
// wrapping instead of undefined overflow.
u32 ReadNumber(const char* text, u32 length) {
  u32 i = 0;
  while (i < length && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  u32 value = 0;
  while (i < length && text[i] >= '0' && text[i] <= '9') {
    // Unsigned arithmetic wraps modulo 2^32, so "4294967297" gives 1. The first character that is
    // no digit ends the number: "12ab" gives 12 and "abc" gives 0.
    value = value * 10 + static_cast<u32>(text[i++] - '0');
  }
  return negative ? 0u - value : value;
}

void TakeValue(const CmdLineOption& option, Parse& cursor) {
  const char* word = cursor.buffer() ? cursor.buffer() + cursor.position() : "";
  const u32 n = cursor.WordLength();
  if ((option.type & 0xF) == kOptionString) {
    char* target = static_cast<char*>(option.target);
    // With a max_length of 0 the subtraction below would wrap and the copy would have no bound.
    if (target && option.max_length > 0) {
      // Clearing the whole target first supplies the terminator: with max_length 8, "longfilename"
      // is stored as "longfil".
      std::memset(target, 0, option.max_length);
      std::memcpy(target, word, n < option.max_length - 1 ? n : option.max_length - 1);
    }
  } else if (option.target) {
    *static_cast<u32*>(option.target) = ReadNumber(word, n);
  }
  // Steps over the value so that the main loop does not take it for an option.
  cursor.SkipWord();
}

}  // namespace

CmdLineOption::CmdLineOption(const char* optionName, void* optionTarget, u32 optionValue,
                             u32 maxLength, u32 optionType, u32* optionFound)
    : target(optionTarget),
      value(optionValue),
      max_length(maxLength),
      type(optionType),
      found(optionFound) {
  std::memset(name, 0, sizeof name);
  // The last byte stays zero from the memset, since at most 29 characters are copied.
  if (optionName) std::memcpy(name, optionName, strnlen(optionName, kNameSize - 1));
}

void AddCmdLineOption(const char* name, void* target, u32 value, u32 maxLength, u32 type,
                      u32* found, ListNode** list) {
  auto* option = new (std::nothrow) CmdLineOption(name, target, value, maxLength, type, found);
  if (option) option->AppendTo(list);
}

void ParseCmdLineOptions(CmdLineOption* first, const char* commandLine, u8 flags) {
  Parse cursor;
  const char* text = commandLine ? commandLine : "";
  // If there is no memory for the copy, the cursor is at its end at once and no option is touched.
  cursor.SetText(text, static_cast<u32>(std::strlen(text)));
  cursor.SkipBlanks();
  while (!cursor.AtEnd()) {
    if (!(flags & kOptionsWithoutMinus)) {
      if (cursor.Current() != '-') {
        Report("Invalid command line parameter (missing '-'): %s", cursor);
        cursor.SkipWord();
        continue;
      }
      // A lone '-' leaves an empty word here, which matches no option with a non-empty name and is
      // reported as unknown with empty text.
      cursor.set_position(cursor.position() + 1);
    }
    CmdLineOption* option = first;
    while (option && !Matches(*option, cursor)) option = static_cast<CmdLineOption*>(option->next);
    if (!option) {
      Report("Unknown command line parameter: %s", cursor);
      cursor.SkipWord();
      continue;
    }
    // Moves to the following word before the type is looked at, because a string or number option
    // reads its value from there.
    cursor.SkipWord();
    switch (option->type & 0xF) {
      case kOptionString:
      case kOptionNumber:
        // In "-name -port 80" the option name keeps its old target, and -port is handled by the
        // next round.
        if (cursor.Current() != '-') TakeValue(*option, cursor);
        break;
      case kOptionSet:
        if (option->target) *static_cast<u32*>(option->target) |= option->value;
        break;
      case kOptionClear:
        if (option->target) *static_cast<u32*>(option->target) &= ~option->value;
        break;
      default:
        break;
    }
    if (option->found) *option->found = 1;
  }
}
