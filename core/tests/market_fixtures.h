// Small market, card and technology files for the reader tests and seeds.
#pragma once

#include <span>
#include <string>

#include "base/types.h"

// Tests cut and edit this text at the first match of pieces such as "\n2\n", "NULL\n" or "3 3 10",
// so a new line holding one of them earlier would shift the edit. The 2 counts the attributes
// after the three fixed names, giving five.
inline const char* kSampleMarket =
    "Fahrräder   ; the market's name\n"
    "1997\n"
    "Rahmen\n"
    "Montagezeit\n"
    "Stückkosten\n"
    "2\n"
    "Gewicht\n"
    "kg\n"
    "Schaltung\r\n"
    "NULL\n"
    "\n"
    "lines before the first section are skipped\n"
    "#  Stadtrad\n"
    "1 2 3 4\n"
    "# attributes: inverted attribute minimum base maximum\n"
    "0 0 1 1 5\n"
    "1 1 1 20 60\n"
    "1 2 100 1000 4000\n"
    "1 3 0 0 500\n"
    "0 4 0 10 300\n"
    "# ratios\n"
    "3 3 10\n"
    "4 4 10\n"
    "# Nabe\n"
    "3\n"
    "0 30 900 40 50\n"
    "this line is skipped\n"
    "# Kette\n"
    "7\n"
    "0 25 1100 60 120\n"
    "## end of the templates\n"
    "#PRODUCTS\n"
    "# Erstes Rad\n"
    "3\n";

// Ten lines, with numbers that differ by card: card 2 gets amount 1002 and picture 3.
inline std::string CardRecord(int id) {
  std::string n = std::to_string(id);
  return "Card " + n + "\nRules " + n + "\n" + std::to_string(1000 + id) + "\n" +
         std::to_string(id) + "\n" + std::to_string(id + 1) + "\n5\n6\nNews " + n + "\nMore news " +
         n + "\n2\n";
}

inline std::string SampleCards(int records) {
  std::string s = std::to_string(records) + "\n";
  for (int i = 0; i < records; ++i) s += CardRecord(i);
  return s;
}

// Twelve lines. A record names the one before it as its first prerequisite, so record 1 gets 0,
// and costs 100 times its id.
inline std::string TechRecordText(int id) {
  std::string n = std::to_string(id);
  return "Tech " + n + "\nAbout tech " + n + "\n" + std::to_string(id - 1) +
         "\n0\n1\n1\n2\n3\n4\n5\n6\n" + std::to_string(100 * id) + "\n";
}

inline std::string SampleTechnologies(int records) {
  std::string s = "Welcome to the bicycle market.\n";
  for (int i = 0; i < 14; ++i) s += std::to_string(i + 1) + "\n";
  for (int id = 1; id <= records; ++id) s += TechRecordText(id);
  return s;
}

// Only a view: the string must outlive its use. A temporary lasts to the end of the full
// expression; a LineReader kept in a variable needs a named string.
inline std::span<const u8> Bytes(const std::string& s) {
  return {reinterpret_cast<const u8*>(s.data()), s.size()};
}
