// The engine's debug output.
//
// Modules format their error texts into DebugText (FormatDebugText keeps
// them within its 120 bytes) and hand them to one of the three sinks, which
// discard them in this build; a test can watch them with SetDebugObserver.
// "debug.err" in the player's folder collects the lines of _AssertMsg and
// _RunMark and the failures that stop the program (AppendDebugLog); the
// program deletes it at every start.
#pragma once

#include "base/types.h"

constexpr u32 kDebugTextSize = 120;
extern char DebugText[kDebugTextSize];

// printf-style into DebugText, cut to 119 characters; returns DebugText.
char* FormatDebugText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The sinks. They never fail.
void DebugMessage(const char* text);
void DebugError(const char* text);
void RawDebugMessage(const char* text);

// Receives every text any sink is given (null: none, the default).
using DebugObserver = void (*)(const char* text);
void SetDebugObserver(DebugObserver observer);

// Append "ASSERT ERROR in file %s at line %d." and "Run mark in file %s at
// line %d." as one line to "debug.err"; when the file cannot be opened
// nothing is written.
void _AssertMsg(const char* file, u32 line);
void _RunMark(const char* file, u32 line);

// Appends one line to "debug.err" (nothing when it cannot be opened).
void AppendDebugLog(const char* line);

// Deletes "debug.err" (nothing when it does not exist).
void DeleteDebugLog();
