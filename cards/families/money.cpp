// Money cards: grants, fines and lawsuits, Robin Hood's share of the leader's
// cash, and the money train bought with every resource point.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/effects.h"
#include "messages/core_messages.h"
#include "sim/core_calendar.h"

namespace {

// Serves three ids: id 2 works out its grant from bonus centres, while ids 0 and 1 pay the card's
// Amount() and differ only in their wording.
class GovernmentGrantCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    bool world = IsWorld(source);
    std::string name = CompanyName(p);
    if (GetCardId() == 2) {
      // $5,000,000 plus $10,000,000 per bonus centre, so three centres give $35,000,000. A world
      // event counts the centres of kWorld, not those of the company being paid.
      i64 dollars = 5000000 + i64{10000000} * CountBonusCentres(world ? kWorld : p);
      // Cash is kept in units of $100: $35,000,000 is added as 350,000.
      AddCash(c, dollars / 100);
      std::string text =
          name + " " + (world ? NewsText1() : NewsText2()) + " " + Thousands(dollars) + "!";
      News(Format("%s", text.c_str()).c_str(), world, world ? Bit(p) : 0, 0);
      return;
    }
    AddCash(c, Amount() / 100);
    std::string text;
    // The two news texts swap roles between the ids: id 0 uses NewsText2 for a world event and
    // NewsText1 for a company's play, id 1 the other way round.
    if (GetCardId() == 0)
      text = world ? Format("%s's %s", name.c_str(), NewsText2())
                   : Format("  %s %s", name.c_str(), NewsText1());
    else
      text = world ? Format("  %s %s.", name.c_str(), NewsText1())
                   : Format("%s %s", name.c_str(), NewsText2());
    News(text.c_str(), world, world ? Bit(p) : 0, 0);
  }
};

class ClassActionSuitCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (!victim) return;
    // 50,000 units of $100 are $5,000,000. The charge is made without looking at the victim's
    // balance.
    AddCash(victim, -50000);
    bool world = IsWorld(source);
    std::string text = world ? Format("%s %s", CompanyName(a).c_str(), NewsText1())
                             : Format("%s %s %s", CompanyName(source).c_str(), NewsText2(),
                                      CompanyName(a).c_str());
    News(text.c_str(), world, Bit(a), 0);
  }
};

// Moves up to d dollars from payer to payee. Returns what was paid (in
// dollars) and whether it was the whole sum; a payer short of it pays what
// it has and loses a point of quality per $1,000,000 left unpaid.
bool PayDamages(Company* payer, Company* payee, i64 d, i64* paid) {
  // From here on sums are in cash units of $100; only d and paid are in dollars.
  i64 due = d / 100;
  if (payer->cash >= due) {
    AddCash(payer, -due);
    AddCash(payee, due);
    *paid = d;
    return true;
  }
  i64 before = payer->cash;
  // A payer already in debt hands over nothing, so the payee is never charged for a negative
  // balance.
  i64 all = before > 0 ? before : 0;
  AddCash(payer, -all);
  AddCash(payee, all);
  // 10,000 cash units make $1,000,000. With 50,000 due and 20,000 in cash, 3 points are lost. An
  // existing debt widens the gap: with cash at -20,000 the loss is 7 points.
  i64 lost = (due - before) / 10000;
  // Quality stops at 0; subtracting a larger loss would wrap round when stored as unsigned.
  payer->quality = lost >= payer->quality ? 0 : static_cast<u32>(payer->quality - lost);
  *paid = all * 100;
  return false;
}

class LegalBattleCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32) override {
    Company* plaintiff = CompanyAt(p);
    Company* defendant = CompanyAt(a);
    if (!plaintiff || !defendant) return;
    u32 n = CountBonusCentres(p);
    // The roll is 0 to 9 and each bonus centre of the plaintiff shifts both limits in its favour.
    // With no centres, 0 to 3 wins, 4 to 6 is thrown out and 7 to 9 loses. With three centres, 0
    // to 6 wins and a loss can't be rolled.
    u32 d = Rand() % 10;
    u32 year = static_cast<u16>(GameCalendar.year);
    u32 years = 2;
    // Below year 2, half would be 0 and the modulo would divide by zero, so the default of 2 years
    // stands.
    if (year >= 2) {
      u32 half = year / 2;
      // Two draws of 0 to half - 1 plus 2 give 2 up to 2 * half, with the middle values likeliest.
      // In year 11 half is 5, so the case covers 2 to 10 years.
      years = Rand() % half;
      years += Rand() % half + 2;
      if (years > year) years = year;
    }
    // Each year is worth $2,500,000 to $4,999,999, one rate for the whole case. A draw of 500,000
    // over 4 years makes $12,000,000. The i64 operand keeps the product from overflowing 32 bits.
    i64 damages = (2500000 + i64{Rand() % 2500000}) * years;
    std::string np = CompanyName(p), na = CompanyName(a);
    i64 paid = 0;
    if (d < n + 4) {
      bool full = PayDamages(defendant, plaintiff, damages, &paid);
      std::string text = full ? Format("%s sues %s and wins $%s.", np.c_str(), na.c_str(),
                                       Thousands(damages).c_str())
                              : Format("%s sues %s.  %s loses $%s and prestige.", np.c_str(),
                                       na.c_str(), na.c_str(), Thousands(paid).c_str());
      NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(a), 0);
    } else if (d > n + 6) {
      // The roles are swapped for the countersuit: the plaintiff pays the defendant, and only half
      // of the damages. If short of cash, it is the plaintiff that loses quality.
      bool full = PayDamages(plaintiff, defendant, damages / 2, &paid);
      std::string text =
          full ? Format(
                     "%s attempted to sue %s.  OH NO!  Not only does %s lose, they are "
                     "countersued for $%s.",
                     np.c_str(), na.c_str(), np.c_str(), Thousands(damages / 2).c_str())
               : Format(
                     "%s sues %s.  OH NO!  Not only does %s lose, they are countersued for "
                     "$%s and lose prestige.",
                     np.c_str(), na.c_str(), np.c_str(), Thousands(paid).c_str());
      NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), static_cast<u8>(Bit(a) | Bit(p)), 0);
    } else {
      // An undecided case moves no money; an even or odd roll only chooses between two wordings.
      std::string text =
          Rand() % 2 == 0
              ? Format(
                    "%s attempted to sue %s on issues going back %u years.  The case was "
                    "uncerimoniously thrown out of court today for lack of any tangible "
                    "evidence.  The CEO of %s was quoted, 'It is a sad day when a company "
                    "the size of %s must stoop to such political trickery to stay viable.",
                    np.c_str(), na.c_str(), years, na.c_str(), np.c_str())
              : Format(
                    "%s attempted to sue %s on issues going back %u years.  The plaintiffs, "
                    "however, were unable to meet the burden of proof and the jury found in "
                    "favor of %s.  Neither side could be reached for comment.",
                    np.c_str(), na.c_str(), years, na.c_str());
      NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
    }
  }
};

class RobinHoodCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    u32 counts[kCompanySlots] = {};
    // Regions are numbered from 1. A leader value of kCompanySlots or more is left out of the
    // tally, which also keeps the index inside counts.
    for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i)
      if (Regions[i].leader < kCompanySlots) ++counts[Regions[i].leader];
    // The strict comparison gives ties to the lower slot: counts of 2, 5, 5 pick slot 1. If no
    // region has a leader, slot 0 stays selected.
    u32 most = 0;
    for (u32 s = 1; s < kCompanySlots; ++s)
      if (counts[s] > counts[most]) most = s;
    // A player who is the leader gets only the news text; this return comes before any cash moves.
    if (most == p) {
      std::string text = Format(
          "%s embarks on an covert agenda to redistribute the wealth of the most monopolistic of "
          "today's tyrant-corps.  After much intensive research, they discover that they are "
          "targeting themselves.  They slink quietly away.",
          CompanyName(p).c_str());
      NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
      return;
    }
    // kCompanySlots stands for "none found yet". It is tested before counts[fewest] is read,
    // because that index would lie past the end of the array. Only existing companies that lead
    // fewer than all regions qualify, and ties go to the lower slot.
    u32 fewest = kCompanySlots;
    for (u32 s = 0; s < kCompanySlots; ++s)
      if (Companies[s] && counts[s] < RegionCount &&
          (fewest == kCompanySlots || counts[s] < counts[fewest]))
        fewest = s;
    Company* rich = CompanyAt(most);
    Company* poor = CompanyAt(fewest);
    if (!rich || !poor) return;
    // No share without a divisor or without cash to share.
    i64 take = Amount() != 0 && rich->cash > 0 ? rich->cash / i64{Amount()} : 0;
    // Amount() is a divisor here, not a sum. With Amount() at 4 and 90,000 units of cash, the
    // share is 22,500, reported as $2,250,000.
    AddCash(rich, -take);
    AddCash(poor, take);
    bool world = IsWorld(source);
    std::string dollars = Thousands(take * 100);
    std::string text = world ? Format("  %s %s %s ($%s).", CompanyName(most).c_str(), NewsText1(),
                                      CompanyName(fewest).c_str(), dollars.c_str())
                             : Format("Thanks to %s's lobbyists %s %s %s ($%s).",
                                      CompanyName(p).c_str(), CompanyName(most).c_str(),
                                      NewsText1(), CompanyName(fewest).c_str(), dollars.c_str());
    News(text.c_str(), world, static_cast<u8>(Bit(fewest) | Bit(most)), 0);
  }
};

class PayingThePiperCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (!victim) return;
    AddCash(victim, -500000);
    // Cash is read after the $50,000,000 charge, so the text depends on whether the victim is now
    // in debt.
    std::string text =
        victim->cash < 0
            ? Format("%s %s %s", CompanyName(p).c_str(), NewsText1(), CompanyName(a).c_str())
            : Format("%s %s %s.", CompanyName(p).c_str(), NewsText2(), CompanyName(a).c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(a), 0);
  }
};

class RadiantPresenceCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    // 1,000,000 units of $100 make the $100 million named in the news.
    AddCash(c, 1000000);
    std::string text =
        Format("The value of %s stock soars, bringing them a much needed $100 million in capital.",
               CompanyName(p).c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
  }
};

class RidingTheMoneyTrainCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32) override {
    Company* c = CompanyAt(p);
    // A full effect list has to be caught before the loop below, or the player would give up every
    // resource point and get no effect for it.
    if (!c || CardEffects.IsFull()) return;
    u32 total = 0;
    // The reference matters: each count is added to the total and then cleared in the company
    // itself.
    for (u8& count : c->resources) {
      total += count;
      count = 0;
    }
    SendResources(p);
    // The points total is stored with the effect in two places. With no points to spend the effect
    // is still added, with both at 0.
    CardEffects.Add(GetCardId(), p, a, total, total);
    std::string text = Format(
        "Forecasters predict that the value of %s stock will soon go through the roof (and "
        "possibly achieve orbit).",
        CompanyName(p).c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
  }
  // Each update pays 10,000 cash units, or $1,000,000.
  void Update(u32 p, u32, u32, u32) override { AddCash(CompanyAt(p), 10000); }
  void Expire(u32 p, u32, u32 b, u32) override {
    // The company may have gone since the card was played, so an expiry without an active slot and
    // a company ends silently.
    if (!SlotActive(p) || !CompanyAt(p)) return;
    // Dividing b by 4 turns weeks into months of four weeks, rounded down: 26 is reported as 6
    // months.
    std::string text = Format(
        "After %u months of consecutive record breaking gains, the value of %s stock seems to "
        "have leveled (and made many of investors rich).",
        b / 4, CompanyName(p).c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(p), 0);
  }
};

}  // namespace

Card* CreateMoneyCard(const CardRow& row) {
  switch (row.id) {
    case 0:
    case 1:
    case 2:
      return new (std::nothrow) GovernmentGrantCard(row);
    case 3:
      return new (std::nothrow) ClassActionSuitCard(row);
    case 14:
      return new (std::nothrow) LegalBattleCard(row);
    case 27:
      return new (std::nothrow) RobinHoodCard(row);
    case 32:
      return new (std::nothrow) PayingThePiperCard(row);
    case 33:
      return new (std::nothrow) RadiantPresenceCard(row);
    case 34:
      return new (std::nothrow) RidingTheMoneyTrainCard(row);
  }
  // Any other id still gets a working Card object, without special play. Null comes back only when
  // the allocation fails.
  return new (std::nothrow) Card(row);
}
