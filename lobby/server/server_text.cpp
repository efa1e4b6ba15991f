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

std::string Folded(std::string_view word) {
  std::string out;
  for (char ch : word) out += static_cast<char>(Lower(static_cast<unsigned char>(ch)));
  return out;
}

// The words the server's notices and the client's own lines begin with.
constexpr std::array<std::string_view, 11> kServerWords = {
    "server", "lobby",     "kestrane", "admin", "administrator", "system", "notice",
    "sysop",  "moderator", "welcome",  "you"};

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

bool ReadsLikeNotice(std::string_view name) {
  if (name.empty() || !IsLetterOrDigit(static_cast<unsigned char>(name.front()))) return true;
  if (name.find(':') != std::string_view::npos) return true;
  std::size_t end = 0;
  while (end < name.size() && IsLetterOrDigit(static_cast<unsigned char>(name[end]))) ++end;
  const std::string first = Folded(name.substr(0, end));
  for (std::string_view word : kServerWords) {
    if (first == word) return true;
  }
  std::size_t start = name.size();
  while (start > 0 && IsLetterOrDigit(static_cast<unsigned char>(name[start - 1]))) --start;
  return start > 0 && Folded(name.substr(start)) == "whispers";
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
