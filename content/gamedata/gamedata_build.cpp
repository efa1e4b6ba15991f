// Builds the game's line-oriented data files from their sources and checks
// every rule the game's readers rely on, so a bad source fails the content
// build instead of a game:
//
//   gamedata_build market  SOURCE.qmr  OUT             checked copy of a market
//   gamedata_build techs   SOURCE.txt  OUT MARKET.qmr  technology file of a market
//   gamedata_build cards   SOURCE.txt  OUT [CHANGES]   card file, CHANGES overriding
//                                                      fields of single cards
//   gamedata_build credits SOURCE.txt  OUT             credits
//
// Sources are UTF-8; written files are Latin-1 (the fonts' code page) with no
// empty line, no comment marker, no control character and a final LF (the
// readers drop a last line without one). Card and technology sources are
// "key: value" lines grouped into records; lines that begin with '#' are
// notes for the authors and are not copied.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Failure {
  std::string where;
  std::string what;
};

std::vector<Failure> failures;

// The game's line reader cuts a line at this marker.
const std::string marker = ";";

void Fail(const std::string& where, const std::string& what) {
  failures.push_back({where, what});
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  std::size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

bool ToLatin1(const std::string& in, std::string& out);

// The lines of a UTF-8 source in Latin-1.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line, latin;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ToLatin1(line, latin))
      Fail(path + ":" + std::to_string(lines.size() + 1), "character outside Latin-1");
    lines.push_back(latin);
  }
  return true;
}

// UTF-8 to Latin-1; false for a character outside Latin-1.
bool ToLatin1(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < in.size()) {
      unsigned char d = static_cast<unsigned char>(in[++i]);
      if ((d & 0xC0) != 0x80) return false;
      out += static_cast<char>(((c & 0x03) << 6) | (d & 0x3F));
    } else {
      return false;
    }
  }
  return true;
}

// A line of a written file: printable, no marker, trimmed text not empty and
// no longer than the field it lands in (0 = no limit).
void CheckLine(const std::string& where, const std::string& line, std::size_t limit) {
  if (Trim(line).empty()) Fail(where, "empty line");
  if (Trim(line) != line) Fail(where, "leading or trailing blanks (the reader strips them)");
  if (line.find(marker) != std::string::npos)
    Fail(where, "contains the comment marker '" + marker + "'");
  for (unsigned char c : line)
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) Fail(where, "control character");
  if (limit && line.size() > limit)
    Fail(where, "longer than " + std::to_string(limit) + " characters (" +
                    std::to_string(line.size()) + ")");
}

bool ParseInt(const std::string& text, long long& value) {
  std::string t = Trim(text);
  if (t.empty()) return false;
  std::size_t i = (t[0] == '-') ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  value = std::stoll(t);
  return true;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

bool NumberList(const std::string& where, const std::string& line, std::size_t count,
                std::vector<long long>& out) {
  out.clear();
  for (const std::string& w : Words(line)) {
    long long v;
    if (!ParseInt(w, v)) {
      Fail(where, "not a number: " + w);
      return false;
    }
    out.push_back(v);
  }
  if (out.size() != count) {
    Fail(where,
         "expected " + std::to_string(count) + " numbers, found " + std::to_string(out.size()));
    return false;
  }
  return true;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& l : lines) out << l << '\n';
  return static_cast<bool>(out);
}

// ---- sources of key: value records ----

struct Field {
  std::string key;
  std::string value;
  std::size_t line;
};

struct Record {
  std::string head;  // "card 3", "tech speed1"
  std::size_t line;
  std::vector<Field> fields;

  const Field* Get(const std::string& key) const {
    for (const Field& f : fields)
      if (f.key == key) return &f;
    return nullptr;
  }
};

// Splits a source into its leading fields (head "") and records; a record
// starts with a line "<kind> <name>" without a colon.
std::vector<Record> ParseRecords(const std::string& path, const std::vector<std::string>& lines) {
  std::vector<Record> records(1);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string where = path + ":" + std::to_string(i + 1);
    std::string t = Trim(lines[i]);
    if (t.empty() || t[0] == '#') continue;
    std::size_t colon = t.find(':');
    std::size_t blank = t.find(' ');
    if (colon == std::string::npos || (blank != std::string::npos && blank < colon)) {
      records.push_back({t, i + 1, {}});
      continue;
    }
    std::string key = t.substr(0, colon);
    std::string value = Trim(t.substr(colon + 1));
    if (records.back().Get(key)) Fail(where, "field '" + key + "' given twice");
    records.back().fields.push_back({key, value, i + 1});
  }
  return records;
}

std::string Required(const std::string& path, const Record& r, const std::string& key) {
  const Field* f = r.Get(key);
  if (!f) {
    Fail(path + ":" + std::to_string(r.line), "'" + r.head + "' has no field '" + key + "'");
    return "";
  }
  return f->value;
}

void CheckKnownFields(const std::string& path, const Record& r,
                      const std::set<std::string>& known) {
  for (const Field& f : r.fields)
    if (!known.count(f.key))
      Fail(path + ":" + std::to_string(f.line), "unknown field '" + f.key + "'");
}

// What the technology checks need of a market: the starting product.
struct MarketFigures {
  long long attributeCount = 0;
  std::vector<long long> start;  // the initial product's attribute values
};
bool CheckMarket(const std::string& path, MarketFigures& figures, std::vector<std::string>& lines);

// ---- technology file ----

constexpr std::size_t kTechNameLimit = 31;
constexpr std::size_t kTechDescriptionLimit = 511;
constexpr std::size_t kIntroLimit = 1023;
constexpr std::size_t kMaxTechs = 99;
constexpr std::size_t kLevelIds = 14;
constexpr long long kMinCreatableCost = 501;  // the research screen sends nothing cheaper

// The two costs (production points and dollars per unit) are better when
// lower and the game holds them at 1. Whatever a company researches, they
// must stay well clear of that: the lowest reachable value is at most the
// start plus every cut of the file, as if no prerequisite added to the cost.
void CheckCostCuts(const std::string& path, const MarketFigures& market,
                   const std::vector<std::vector<long long>>& changes) {
  const char* what[3] = {"", "production time", "unit cost"};
  for (std::size_t a = 1; a <= 2; ++a) {
    if (market.start.size() <= a) return;
    long long lowest = market.start[a];
    for (const std::vector<long long>& c : changes)
      if (c.size() >= a && c[a - 1] < 0) lowest += c[a - 1];
    // A quarter of the start keeps the price margin and the computer
    // players' arithmetic (which adds changes without the game's floor) sane.
    const long long floor = std::max(1LL, market.start[a] / 4);
    if (lowest < floor)
      Fail(path, std::string("the cost cuts can take the ") + what[a] + " from " +
                     std::to_string(market.start[a]) + " to " + std::to_string(lowest) +
                     "; keep it at " + std::to_string(floor) + " or above");
  }
}

bool BuildTechs(const std::string& path, const std::string& outPath,
                const std::string& marketPath) {
  MarketFigures market;
  std::vector<std::string> marketLines;
  if (!CheckMarket(marketPath, market, marketLines)) return false;
  std::vector<std::vector<long long>> changes;
  std::vector<std::string> src;
  if (!ReadLines(path, src)) {
    Fail(path, "cannot read");
    return false;
  }
  std::vector<Record> records = ParseRecords(path, src);
  const Record& head = records[0];
  CheckKnownFields(path, head, {"intro", "levels"});
  std::map<std::string, std::size_t> ids;
  for (std::size_t i = 1; i < records.size(); ++i) {
    std::vector<std::string> w = Words(records[i].head);
    if (w.size() != 2 || w[0] != "tech") {
      Fail(path + ":" + std::to_string(records[i].line), "expected 'tech <key>'");
      continue;
    }
    if (ids.count(w[1]))
      Fail(path + ":" + std::to_string(records[i].line), "key used twice: " + w[1]);
    ids[w[1]] = i;
  }
  if (records.size() - 1 > kMaxTechs) Fail(path, "more than 99 technologies");

  std::vector<std::string> out;
  out.push_back(Required(path, head, "intro"));
  CheckLine(path + " intro", out.back(), kIntroLimit);
  std::vector<std::string> levels = Words(Required(path, head, "levels"));
  if (levels.size() != kLevelIds) Fail(path, "levels: expected 14 technology keys");
  for (const std::string& k : levels) {
    if (!ids.count(k)) Fail(path, "levels: unknown technology " + k);
    out.push_back(std::to_string(ids.count(k) ? ids[k] : 0));
  }

  std::set<std::string> names;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const Record& r = records[i];
    std::vector<std::string> w = Words(r.head);
    std::string key = w.size() > 1 ? w[1] : "";
    std::string where = path + ":" + std::to_string(r.line) + " (" + key + ")";
    CheckKnownFields(path, r, {"name", "desc", "needs", "tier", "change", "cost"});
    std::string name = Required(path, r, "name");
    if (!names.insert(name).second) Fail(where, "name used twice: " + name);
    out.push_back(name);
    CheckLine(where + " name", name, kTechNameLimit);
    out.push_back(Required(path, r, "desc"));
    CheckLine(where + " desc", out.back(), kTechDescriptionLimit);

    // Prerequisites by key: "none" for a root. A record that needs itself can
    // never be researched: that is the starting design every company owns.
    std::vector<std::string> needs = Words(Required(path, r, "needs"));
    std::size_t prereq[2] = {0, 0};
    if (needs.size() == 1 && needs[0] == "none") needs.clear();
    if (needs.size() > 2) Fail(where, "at most two prerequisites");
    bool self = false;
    for (std::size_t n = 0; n < needs.size() && n < 2; ++n) {
      if (!ids.count(needs[n])) {
        Fail(where, "unknown prerequisite " + needs[n]);
        continue;
      }
      prereq[n] = ids[needs[n]];
      if (prereq[n] == i)
        self = true;
      else if (prereq[n] > i)
        Fail(where, "prerequisite " + needs[n] + " comes later in the file");
    }
    out.push_back(std::to_string(prereq[0]));
    out.push_back(std::to_string(prereq[1]));
    long long tier = 0;
    if (!ParseInt(Required(path, r, "tier"), tier) || tier < 0 || tier > 255)
      Fail(where, "tier: a number 0..255");
    out.push_back(std::to_string(tier));
    std::vector<long long> change;
    if (NumberList(where + " change", Required(path, r, "change"), 6, change)) {
      for (long long c : change) out.push_back(std::to_string(c));
      changes.push_back(change);
    }
    long long cost = 0;
    if (!ParseInt(Required(path, r, "cost"), cost) || cost < 0) Fail(where, "cost: a number");
    if (self && cost != 0) Fail(where, "the starting design costs 0");
    if (!self && cost < kMinCreatableCost) Fail(where, "cost below 501 cannot be researched");
    out.push_back(std::to_string(cost));
  }
  CheckCostCuts(path, market, changes);
  for (std::size_t i = 0; i < out.size(); ++i)
    CheckLine(path + " out line " + std::to_string(i + 1), out[i], 0);
  return failures.empty() && WriteLines(outPath, out);
}

// ---- card file ----

constexpr std::size_t kCardCount = 84;
constexpr std::size_t kCardNameLimit = 49;
constexpr std::size_t kCardTextLimit = 299;
constexpr std::size_t kCardNews2Limit = 899;

bool ByteValue(const std::string& where, const std::string& text, long long max, std::string& out) {
  long long v = 0;
  if (!ParseInt(text, v) || v < 0 || v > max) {
    Fail(where, "a number 0.." + std::to_string(max) + " expected, got '" + text + "'");
    return false;
  }
  out = std::to_string(v);
  return true;
}

// A market's own card file: the shared cards with the fields that a changes
// file gives for single cards ("card N" records) put in their place.
void ApplyCardChanges(const std::string& path, std::vector<Record>& records) {
  std::vector<std::string> src;
  if (!ReadLines(path, src)) {
    Fail(path, "cannot read");
    return;
  }
  std::vector<Record> changes = ParseRecords(path, src);
  if (!changes[0].fields.empty()) Fail(path, "fields before the first card");
  for (std::size_t i = 1; i < changes.size(); ++i) {
    const Record& c = changes[i];
    Record* target = nullptr;
    for (std::size_t k = 1; k < records.size(); ++k)
      if (records[k].head == c.head) target = &records[k];
    if (!target) {
      Fail(path + ":" + std::to_string(c.line), "no such card: " + c.head);
      continue;
    }
    for (const Field& f : c.fields) {
      bool found = false;
      for (Field& t : target->fields)
        if (t.key == f.key) t.value = f.value, found = true;
      if (!found)
        Fail(path + ":" + std::to_string(f.line), "the card has no field '" + f.key + "'");
    }
  }
}

bool BuildCards(const std::string& path, const std::string& outPath,
                const std::string& changesPath) {
  std::vector<std::string> src;
  if (!ReadLines(path, src)) {
    Fail(path, "cannot read");
    return false;
  }
  std::vector<Record> records = ParseRecords(path, src);
  if (!changesPath.empty()) ApplyCardChanges(changesPath, records);
  if (!records[0].fields.empty()) Fail(path, "fields before the first card");
  if (records.size() - 1 != kCardCount)
    Fail(path, "expected 84 cards, found " + std::to_string(records.size() - 1));
  std::vector<std::string> out{std::to_string(kCardCount)};
  for (std::size_t i = 1; i < records.size(); ++i) {
    const Record& r = records[i];
    std::string where = path + ":" + std::to_string(r.line);
    std::vector<std::string> w = Words(r.head);
    long long id = -1;
    if (w.size() != 2 || w[0] != "card" || !ParseInt(w[1], id) ||
        id != static_cast<long long>(i - 1))
      Fail(where, "expected 'card " + std::to_string(i - 1) + "' (cards in id order)");
    CheckKnownFields(path, r,
                     {"name", "rules", "amount", "pictures", "weights", "news1", "news2", "kind"});
    std::string v;
    out.push_back(Required(path, r, "name"));
    CheckLine(where + " name", out.back(), kCardNameLimit);
    out.push_back(Required(path, r, "rules"));
    CheckLine(where + " rules", out.back(), kCardTextLimit);
    ByteValue(where + " amount", Required(path, r, "amount"), 4294967295LL, v);
    out.push_back(v);
    std::vector<std::string> pictures = Words(Required(path, r, "pictures"));
    std::vector<std::string> weights = Words(Required(path, r, "weights"));
    if (pictures.size() != 2) Fail(where, "pictures: play and event picture");
    if (weights.size() != 2) Fail(where, "weights: draw and event weight");
    for (std::size_t k = 0; k < 2; ++k) {
      ByteValue(where + " pictures", k < pictures.size() ? pictures[k] : "", 52, v);
      out.push_back(v);
    }
    // A draw weight above 5 would make the progress bonus negative.
    std::string draw, event;
    ByteValue(where + " draw weight", weights.size() > 0 ? weights[0] : "", 5, draw);
    ByteValue(where + " event weight", weights.size() > 1 ? weights[1] : "", 255, event);
    out.push_back(draw);
    out.push_back(event);
    out.push_back(Required(path, r, "news1"));
    CheckLine(where + " news1", out.back(), kCardTextLimit);
    out.push_back(Required(path, r, "news2"));
    CheckLine(where + " news2", out.back(), kCardNews2Limit);
    ByteValue(where + " kind", Required(path, r, "kind"), 255, v);
    out.push_back(v);
  }
  for (std::size_t i = 0; i < out.size(); ++i)
    CheckLine(path + " out line " + std::to_string(i + 1), out[i], 0);
  return failures.empty() && WriteLines(outPath, out);
}

// ---- market file ----

constexpr std::size_t kMarketNameLimit = 11;  // the wire carries 12 bytes
constexpr std::size_t kNameLimit = 31;
constexpr std::size_t kTypeNameLimit = 39;
constexpr std::size_t kUnitLimit = 14;

// Walks the market file the way the game reads it and checks what a game needs:
// attribute count 7 or 8, every attribute set, the starting price near the
// base value, the initial design's ids among the templates.
bool CheckMarket(const std::string& path, MarketFigures& figures, std::vector<std::string>& lines) {
  if (!ReadLines(path, lines)) {
    Fail(path, "cannot read");
    return false;
  }
  for (std::size_t i = 0; i < lines.size(); ++i)
    CheckLine(path + ":" + std::to_string(i + 1), lines[i], 0);
  if (!failures.empty()) return false;
  std::size_t at = 0;
  auto where = [&] { return path + ":" + std::to_string(at); };
  auto next = [&](std::string& line) {
    if (at >= lines.size()) return false;
    line = lines[at++];
    return true;
  };
  std::string line;
  std::vector<long long> nums;
  long long value = 0;
  if (!next(line)) return Fail(path, "empty file"), false;
  CheckLine(where() + " market name", line, kMarketNameLimit);
  if (!next(line) || !ParseInt(line, value)) return Fail(where(), "base value number"), false;
  long long baseValue = value + 3;
  for (int a = 0; a < 3; ++a) {
    if (!next(line)) return Fail(where(), "attribute name"), false;
    CheckLine(where() + " attribute name", line, kNameLimit);
  }
  if (!next(line) || !ParseInt(line, value)) return Fail(where(), "extra attribute count"), false;
  long long count = value + 3;
  if (count != 7 && count != 8) Fail(where(), "attribute count must be 7 or 8");
  for (long long a = 3; a < count; ++a) {
    if (!next(line)) return Fail(where(), "attribute name"), false;
    CheckLine(where() + " attribute name", line, kNameLimit);
    if (!next(line)) return Fail(where(), "attribute unit"), false;
    CheckLine(where() + " attribute unit", line, kUnitLimit);
  }
  if (!next(line) || line[0] != '#') return Fail(where(), "product type line '# name'"), false;
  CheckLine(where() + " type name", Trim(line.substr(1)), kTypeNameLimit);
  if (!next(line) || !NumberList(where(), line, 4, nums)) return false;
  if (!next(line) || line[0] != '#') return Fail(where(), "separator before the attributes"), false;
  std::vector<bool> set(8, false);
  std::vector<long long> minimum(8), base(8), maximum(8), inverted(8);
  while (next(line) && line[0] != '#') {
    if (!NumberList(where(), line, 5, nums)) continue;
    if (nums[1] < 0 || nums[1] >= count) {
      Fail(where(), "attribute out of range");
      continue;
    }
    std::size_t a = static_cast<std::size_t>(nums[1]);
    if (set[a]) Fail(where(), "attribute given twice");
    set[a] = true;
    inverted[a] = nums[0];
    minimum[a] = nums[2];
    base[a] = nums[3];
    maximum[a] = nums[4];
    if (!(minimum[a] <= base[a] && base[a] <= maximum[a]))
      Fail(where(), "needs minimum <= base <= maximum");
    if (maximum[a] > 65535) Fail(where(), "values are 16-bit");
  }
  for (long long a = 0; a < count; ++a)
    if (!set[static_cast<std::size_t>(a)]) Fail(path, "no line for attribute " + std::to_string(a));
  if (!inverted[1] || !inverted[2]) Fail(path, "attributes 1 and 2 must be inverted");
  // Ratio lines run up to the first template header.
  bool header = false;
  while (next(line)) {
    if (line[0] == '#') {
      header = true;
      break;
    }
    if (!NumberList(where(), line, 3, nums)) continue;
    if (nums[0] < 0 || nums[0] >= count || nums[1] < 0 || nums[1] >= count)
      Fail(where(), "ratio attribute");
    else if (minimum[static_cast<std::size_t>(nums[0])] ==
             maximum[static_cast<std::size_t>(nums[0])])
      Fail(where(), "a ratio's first attribute needs a range");
  }
  std::map<long long, std::vector<long long>> templates;
  while (header && line.rfind("##", 0) != 0) {
    CheckLine(where() + " template name", Trim(line.substr(1)), kNameLimit);
    if (!next(line) || !ParseInt(line, value)) return Fail(where(), "template id"), false;
    long long id = value;
    if (templates.count(id)) Fail(where(), "template id used twice");
    if (!next(line) || !NumberList(where(), line, static_cast<std::size_t>(count), nums))
      return false;
    templates[id] = nums;
    header = false;
    while (next(line))
      if (line[0] == '#') {
        header = true;
        break;
      }
  }
  if (!header) return Fail(path, "templates not ended by '##'"), false;
  if (templates.empty()) Fail(path, "no technology template");
  if (!next(line) || line != "#PRODUCTS")
    return Fail(where(), "'#PRODUCTS' after the templates"), false;
  if (!next(line) || line[0] != '#') return Fail(where(), "initial product line '# name'"), false;
  CheckLine(where() + " product name", Trim(line.substr(1)), kNameLimit);
  if (!next(line) || !NumberList(where(), line, 1, nums)) return false;
  auto t = templates.find(nums[0]);
  if (t == templates.end()) return Fail(where(), "initial product names no template"), false;
  figures.attributeCount = count;
  figures.start = t->second;
  if (at != lines.size()) Fail(where(), "lines after the initial product");
  // Start price = 1.6 x unit cost; far from the base value the price rating
  // punishes or ignores the price from the first week.
  double price = static_cast<double>(t->second[2]) * 1.6;
  if (price < baseValue * 0.8 || price > baseValue * 1.2)
    Fail(path, "starting price " + std::to_string(static_cast<long long>(price)) +
                   " is not near the base value " + std::to_string(baseValue));
  return failures.empty();
}

bool BuildMarket(const std::string& path, const std::string& outPath) {
  MarketFigures figures;
  std::vector<std::string> lines;
  return CheckMarket(path, figures, lines) && WriteLines(outPath, lines);
}

// ---- credits ----

constexpr std::size_t kCreditLineLimit = 59;

bool BuildCredits(const std::string& path, const std::string& outPath) {
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) {
    Fail(path, "cannot read");
    return false;
  }
  std::vector<std::string> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string where = path + ":" + std::to_string(i + 1);
    const std::string& latin = lines[i];
    if (latin.size() > kCreditLineLimit) Fail(where, "longer than 59 characters");
    for (unsigned char c : latin)
      if (c < 0x20 || c == 0x7F) Fail(where, "control character");
    out.push_back(latin);
  }
  if (out.empty()) Fail(path, "no credits");
  return failures.empty() && WriteLines(outPath, out);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  const int extra = (kind == "techs" || kind == "cards") ? 1 : 0;
  if (argc != 4 + extra && !(kind == "cards" && argc == 4)) {
    std::fprintf(stderr,
                 "usage: gamedata_build market|credits SOURCE OUT\n"
                 "       gamedata_build techs SOURCE OUT MARKET.qmr\n"
                 "       gamedata_build cards SOURCE OUT [CHANGES]\n");
    return 2;
  }
  bool ok = false;
  if (kind == "market")
    ok = BuildMarket(argv[2], argv[3]);
  else if (kind == "techs")
    ok = BuildTechs(argv[2], argv[3], argv[4]);
  else if (kind == "cards")
    ok = BuildCards(argv[2], argv[3], argc > 4 ? argv[4] : "");
  else if (kind == "credits")
    ok = BuildCredits(argv[2], argv[3]);
  else
    Fail(kind, "unknown kind");
  for (const Failure& f : failures)
    std::fprintf(stderr, "%s: %s\n", f.where.c_str(), f.what.c_str());
  if (!ok) {
    std::remove(argv[3]);
    return 1;
  }
  return 0;
}
