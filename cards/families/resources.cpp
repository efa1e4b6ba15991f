// Resource cards: gains, evening out, destroying or stealing a rival's
// points, and points bought with cash. A count is capped at 99 after a gain.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "messages/core_messages.h"
#include "sim/core_calendar.h"

namespace {

constexpr u32 kMaxCount = 99;

// The count comes in as 64 bits so a sum with a large amount is clamped instead of wrapping, and
// the narrowing is lossless because the result is at most 99. For example, 95 + 10 = 105 is stored
// as 99.
u8 Capped(u64 count) {
  return static_cast<u8>(count > kMaxCount ? kMaxCount : count);
}

u32 Sum(const u8 counts[kResourceTypes]) {
  u32 sum = 0;
  for (u32 t = 0; t < kResourceTypes; ++t) sum += counts[t];
  return sum;
}

class HarvestingResourcesCard : public Card {
 public:
  using Card::Card;
  // Adds the card's amount to all resource types of company p. A world event and a played card
  // differ only in the news: the source picks the text and is passed on to News.
  void Play(u32 source, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    for (u8& count : c->resources) count = Capped(u64{count} + Amount());
    SendResources(p);
    bool world = IsWorld(source);
    std::string text = world ? Format("   %s %s ", CompanyName(p).c_str(), NewsText1())
                             : Format("%s %s", CompanyName(p).c_str(), NewsText2());
    News(text.c_str(), world, 0, 0);
  }
};

class DiversifiedPortfolioCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    // The division drops the remainder, so evening out can cost points: a total one short of
    // kResourceTypes leaves all counts at 0. An average cannot exceed the largest count, so no cap
    // is needed here.
    u8 average = static_cast<u8>(Sum(c->resources) / kResourceTypes);
    for (u8& count : c->resources) count = average;
    SendResources(p);
    NewsWith(Format("The CEO of %s prepares himself to exploit any opportunity by networking with "
                    "many diversified special interest groups.",
                    CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), 0, 0);
  }
};

class FakeUsernamesCard : public Card {
 public:
  using Card::Card;
  // Here a is the victim, and p is used only to name the culprit when the card was played by a
  // company.
  void Play(u32 source, u32 p, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (!victim) return;
    u32 lost = 0;
    u32 year = static_cast<u16>(GameCalendar.year);
    // The calendar year is the number of tries, so 1995 means 1995 draws. A draw that lands on an
    // empty type is wasted, which is why lost is counted separately and can be lower than the
    // year.
    for (u32 k = 0; k < year; ++k) {
      u32 t = Rand() % kResourceTypes;
      if (victim->resources[t] > 0) {
        --victim->resources[t];
        ++lost;
      }
    }
    SendResources(a);
    std::string nv = CompanyName(a);
    bool world = IsWorld(source);
    std::string text =
        world ? Format(
                    "%s's corporate customers move onto other product lines, costing %s %u "
                    "points in lost resources.",
                    nv.c_str(), nv.c_str(), lost)
              : Format(
                    "Pretending to be %s employees, %s employees spam the newsgroups costing "
                    "%s %u points in lost resources.",
                    nv.c_str(), CompanyName(p).c_str(), nv.c_str(), lost);
    News(text.c_str(), world, Bit(a), 0);
  }
};

class OutWithTheOldCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32) override {
    Company* thief = CompanyAt(p);
    Company* victim = CompanyAt(a);
    if (!thief || !victim) return;
    u32 n = CountBonusCentres(p);
    u32 held = Sum(victim->resources);
    // Limiting the theft to what the victim holds also guarantees that the search loop below ends:
    // while a round is still due, at least one type has a point left.
    u32 steal = n < held ? n : held;
    // The thief's new counts are built in 32 bits and capped only when written back, so a byte
    // cannot wrap along the way.
    u32 gained[kResourceTypes];
    for (u32 t = 0; t < kResourceTypes; ++t) gained[t] = thief->resources[t];
    for (u32 k = 0; k < steal; ++k) {
      // Starts at a random type and steps forward, wrapping at the end, until it finds one the
      // victim still has.
      u32 t = Rand() % kResourceTypes;
      while (victim->resources[t] == 0) t = (t + 1) % kResourceTypes;
      --victim->resources[t];
      ++gained[t];
    }
    // Points over the cap are lost, not returned: a thief with 97 who takes 5 of that type ends at
    // 99, while the victim is down 5 and the news counts all 5.
    for (u32 t = 0; t < kResourceTypes; ++t) thief->resources[t] = Capped(gained[t]);
    SendResources(a);
    SendResources(p);
    NewsWith(Format("%s spreads F.U.D. to its current corporate customer base to break its "
                    "historical support of %s.  In effect, they steal %u resource points.",
                    CompanyName(p).c_str(), CompanyName(a).c_str(), steal)
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(a), 0);
  }
};

// Ten points of one type: Underworld for the corruption, Political for the
// blackmail.
class TenPointsCard : public Card {
 public:
  // The type indexes the resources array, so it must be below kResourceTypes. The news pointer is
  // kept without copying and later used as a format with the company name as its one argument, so
  // it must outlive the card and hold exactly one %s.
  TenPointsCard(const CardRow& row, u32 type, const char* news)
      : Card(row), type_(type), news_(news) {}
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    c->resources[type_] = Capped(u64{c->resources[type_]} + 10);
    SendResources(p);
    NewsWith(Format(news_, CompanyName(p).c_str()).c_str(), NewsKind(), GetPlayPicture(), 0, 0);
  }

 private:
  u32 type_;
  const char* news_;
};

class MoneyForResourcesCard : public Card {
 public:
  // The range is a divisor in Play and must not be 0.
  MoneyForResourcesCard(const CardRow& row, u32 range, bool news)
      : Card(row), range_(range), news_(news) {}
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    // The amount is divided first, dropping any remainder, then widened to a signed type before
    // the minus, so that the charge is truly negative. An amount of 250 takes 2 from the cash.
    AddCash(c, -i64{Amount() / 100});
    // Each type gets its own draw from 0 to range_ - 1, so a range of 20 adds 0 to 19 points and
    // may add nothing.
    for (u8& count : c->resources) count = Capped(u64{count} + Rand() % range_);
    SendResources(p);
    if (!news_) return;
    NewsWith(
        Format("%s  does a favor for some powerful friends.  Beware...", CompanyName(p).c_str())
            .c_str(),
        NewsKind(), GetPlayPicture(), 0, 0);
  }

 private:
  u32 range_;
  bool news_;
};

}  // namespace

// Maps a card id to its behaviour; an id not listed gets a plain Card. Allocation does not throw,
// so the caller can receive null. The two ids that share TenPointsCard or MoneyForResourcesCard
// differ only in their constructor arguments.
Card* CreateResourceCard(const CardRow& row) {
  switch (row.id) {
    case 36:
      return new (std::nothrow) HarvestingResourcesCard(row);
    case 37:
      return new (std::nothrow) DiversifiedPortfolioCard(row);
    case 41:
      return new (std::nothrow) FakeUsernamesCard(row);
    case 45:
      return new (std::nothrow) OutWithTheOldCard(row);
    case 47:
      return new (std::nothrow) TenPointsCard(
          row, 1, "%s pays off corrupt politicians to gain audience with their mafia connections.");
    case 48:
      return new (std::nothrow) TenPointsCard(
          row, 2, "%s obtains evidence with which it can blackmail several politicians.");
    case 65:
      return new (std::nothrow) MoneyForResourcesCard(row, 20, false);
    case 66:
      return new (std::nothrow) MoneyForResourcesCard(row, 10, true);
  }
  return new (std::nothrow) Card(row);
}
