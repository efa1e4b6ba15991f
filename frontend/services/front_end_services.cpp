/*
 * Turns a Core score entry into the list's form; strnlen keeps the name inside its field.
 */
#include "services/front_end_services.h"

#include <cstring>
#include <string_view>

lobby::HighScoreEntry ToListEntry(const HighScoreEntry& entry) {
  const std::string_view name(entry.companyName, strnlen(entry.companyName, kNameSize));
  return lobby::HighScoreEntry::Make(name, entry.score, entry.difficulty, entry.year);
}
