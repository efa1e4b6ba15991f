// Command-line options: a program declares named options in a list and the
// parser fills their variables from a command line.
//
// Words are separated by blanks. An option matches a word when its name,
// compared without regard to case, equals the word's first characters (so
// SERVER also matches SERVERX); the first match in list order wins. The
// parser reports bad words to the debug log and never stops early.
#pragma once

#include "base/types.h"
#include "options/list_node.h"

enum CmdLineOptionType : u32 {
  kOptionString = 1,  // the next word into a char target of max length bytes
  kOptionNumber = 2,  // the next word as a signed decimal into a u32 target
  kOptionSet = 4,     // value's bits OR-ed into a u32 target
  kOptionClear = 8,   // value's bits cleared in a u32 target
};

// Flags of ParseCmdLineOptions: words are written without a leading '-'.
constexpr u8 kOptionsWithoutMinus = 1;

class CmdLineOption : public ListNode {
 public:
  static constexpr int kNameSize = 30;

  // The name is cut to 29 characters. Only the low 4 bits of type count;
  // any other type only reports the option as found.
  CmdLineOption(const char* name, void* target, u32 value, u32 maxLength, u32 type, u32* found);

  char name[kNameSize];
  void* target;
  u32 value;
  u32 max_length;
  u32 type;
  u32* found;  // set to 1 when the option occurs; null: not reported
};

// Appends a new option to the list; nothing when no memory is left.
void AddCmdLineOption(const char* name, void* target, u32 value, u32 maxLength, u32 type,
                      u32* found, ListNode** list);

// Runs the options from `first` over the command line.
//
// Without kOptionsWithoutMinus every word must begin with '-', which is
// skipped; a word without it is reported "Invalid command line parameter
// (missing '-'): %s". With it, a leading '-' is part of the word. A word no
// option matches is reported "Unknown command line parameter: %s" (words cut
// to 39 characters in both reports). A string or number option takes the
// next word as its value unless that word begins with '-' (the target then
// stays as it was); at the end of the line the value is empty (an empty
// string, the number 0). `found` is set whether or not a value was taken.
// The caller deletes the list afterwards with DeleteList.
void ParseCmdLineOptions(CmdLineOption* first, const char* commandLine, u8 flags);
