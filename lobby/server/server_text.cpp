#include "server_text.h"

#include <array>
#include <cstdio>

namespace lobby {
namespace {

constexpr unsigned char kNoBreakBlank = 0xA0;
constexpr unsigned char kSoftHyphen = 0xAD;

unsigned char Lower(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<unsigned char>(ch + 32);
  if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return static_cast<unsigned char>(ch + 32);
  switch (ch) {
    case 0x8A:  // Š
    case 0x8C:  // Œ
    case 0x8E:  // Ž
      return static_cast<unsigned char>(ch + 16);
    case 0x9F:  // Ÿ
      return 0xFF;
    default:
      return ch;
  }
}

bool IsLetterOrDigit(unsigned char ch) {
  if ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) return true;
  if (ch >= 0xC0) return ch != 0xD7 && ch != 0xF7;
  switch (ch) {
    case 0x83:
    case 0x8A:
    case 0x8C:
    case 0x8E:
    case 0x9A:
    case 0x9C:
    case 0x9E:
    case 0x9F:
      return true;
    default:
      return false;
  }
}

// The words of the server's voice, and every first word of a notice of the
// server or a line the game's lobby client prints itself.
constexpr std::array<std::string_view, 32> kServerWords = {
    "server",  "lobby",     "kestrane", "admin",    "administrator", "system",   "notice",
    "sysop",   "moderator", "welcome",  "you",      "your",          "commands", "usage",
    "in",      "nobody",    "the",      "there",    "this",          "that",     "type",
    "unknown", "games",     "game",     "could",    "creating",      "entering", "joining",
    "no",      "not",       "press",    "returning"};

// The letter a glyph of our fonts is read as: accents and case go, and the
// glyphs drawn alike (I l 1 |, O 0) become one. 0 for a mark that stands
// alone (^ ` ~ and the spacing accents), which a look-alike adds to a letter.
std::string_view Base(unsigned char ch) {
  static const std::array<std::string_view, 256> table = [] {
    std::array<std::string_view, 256> t{};
    static char self[256];
    for (int i = 0; i < 256; ++i) {
      self[i] = static_cast<char>(Lower(static_cast<unsigned char>(i)));
      t[i] = std::string_view(&self[i], 1);
    }
    auto set = [&](std::string_view from, std::string_view to) {
      for (char f : from) t[static_cast<unsigned char>(f)] = to;
    };
    set("\xE0\xE1\xE2\xE3\xE4\xE5\xC0\xC1\xC2\xC3\xC4\xC5", "a");
    set("\xE6\xC6", "ae");
    set("\xE7\xC7", "c");
    set("\xE8\xE9\xEA\xEB\xC8\xC9\xCA\xCB", "e");
    set("\xD0", "d");
    set("\xF0", "o");  // ð is drawn as an o with a stroke, Ð as a D
    set("\xF1\xD1", "n");
    set("oO0\xF2\xF3\xF4\xF5\xF6\xF8\xD2\xD3\xD4\xD5\xD6\xD8", "o");
    set("\xF9\xFA\xFB\xFC\xD9\xDA\xDB\xDC", "u");
    set("\xFD\xFF\xDD\x9F", "y");
    set("\x9A\x8A\xA7", "s");
    set("\xDF", "ss");
    set("\x80", "e");
    set("\x96\x97", "-");
    set("\x95\xB7", ".");
    set("\x9E\x8E", "z");
    set("\x9C\x8C", "oe");
    set("\x83", "f");
    set("iIlL1|\xA6\xEC\xED\xEE\xEF\xCC\xCD\xCE\xCF", "l");
    set("^`~\x88\x98\xA8\xAF\xB4\xB8\xAA\xBA\x99", "");
    return t;
  }();
  return table[ch];
}

}  // namespace

bool IsPrintable(unsigned char ch) {
  if (ch < 0x20 || ch == 0x7F) return false;
  return ch != 0x81 && ch != 0x8D && ch != 0x8F && ch != 0x90 && ch != 0x9D;
}

std::string CleanChat(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    if (IsPrintable(static_cast<unsigned char>(ch))) out += ch;
  }
  return out;
}

std::string CleanName(std::string_view text) {
  std::string out;
  for (char c : text) {
    unsigned char ch = static_cast<unsigned char>(c);
    if (ch == kNoBreakBlank) ch = ' ';
    if (!IsPrintable(ch) || ch == kSoftHyphen) continue;
    if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += static_cast<char>(ch);
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string Skeleton(std::string_view text) {
  std::string glyphs;
  glyphs.reserve(text.size());
  for (char ch : text) glyphs += Base(static_cast<unsigned char>(ch));
  // Pairs drawn like one letter: "rn" as m, "vv" as w.
  std::string out;
  out.reserve(glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    if (i + 1 < glyphs.size() && glyphs[i] == 'r' && glyphs[i + 1] == 'n') {
      out += 'm';
      ++i;
    } else if (i + 1 < glyphs.size() && glyphs[i] == 'v' && glyphs[i + 1] == 'v') {
      out += 'w';
      ++i;
    } else {
      out += glyphs[i];
    }
  }
  // A dot or blank at the end is easily overlooked.
  while (!out.empty() && (out.back() == '.' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string_view NameBase(std::string_view name) {
  // " (" digits ")" at the end, as UniqueName numbers a taken name.
  if (name.size() < 4 || name.back() != ')') return name;
  std::size_t open = name.size() - 1;
  while (open > 0 && name[open - 1] >= '0' && name[open - 1] <= '9') --open;
  if (open == name.size() - 1 || open < 2 || name[open - 1] != '(' || name[open - 2] != ' ')
    return name;
  return name.substr(0, open - 2);
}

bool LookAlike(std::string_view a, std::string_view b) {
  return Skeleton(a) == Skeleton(b);
}

bool ReadsLikeNotice(std::string_view name) {
  if (name.empty() || !IsLetterOrDigit(static_cast<unsigned char>(name.front()))) return true;
  if (name.find(':') != std::string_view::npos) return true;
  std::size_t end = 0;
  while (end < name.size() && IsLetterOrDigit(static_cast<unsigned char>(name[end]))) ++end;
  // By the skeleton, so "Typ3" or "Th1s" is read as the word it shows.
  const std::string first = Skeleton(name.substr(0, end));
  for (std::string_view word : kServerWords) {
    if (first == Skeleton(word)) return true;
  }
  std::size_t start = name.size();
  while (start > 0 && IsLetterOrDigit(static_cast<unsigned char>(name[start - 1]))) --start;
  return start > 0 && Skeleton(name.substr(start)) == Skeleton("whispers");
}

std::string ForLog(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    unsigned char ch = static_cast<unsigned char>(c);
    if (ch >= 0x20 && ch < 0x7F && ch != '\\') {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", ch);
      out += hex;
    }
  }
  return out;
}

}  // namespace lobby
