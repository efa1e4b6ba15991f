// Desire cards: a company's prestige raised or lowered once, or its desire
// factors multiplied for a time. Each timed card divides at its expiry by
// exactly the multiplier it applied, so the factors come back to where they
// were.
#include <bit>
#include <cmath>
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/effects.h"
#include "market/market.h"
#include "messages/core_messages.h"

namespace {

// factor x m, computed in double and stored in single precision.
void Multiply(u32 region, u32 company, float m) {
  Region* r = RegionFor(region);
  if (!r || company >= kCompanySlots) return;
  // A factor of 2.0 with m = 1.5 becomes 3.0, and Divide with the same m brings it back to 2.0.
  // Effects on one factor can therefore overlap and end in a different order than they began.
  r->desireFactor[company] = static_cast<float>(double{r->desireFactor[company]} * m);
}

// Takes a multiplier back out; never by 0 or by a value that is no number.
void Divide(u32 region, u32 company, float m) {
  Region* r = RegionFor(region);
  if (!r || company >= kCompanySlots || !std::isfinite(m) || m <= 0) return;
  r->desireFactor[company] = static_cast<float>(double{r->desireFactor[company]} / m);
}

// Regions are numbered from 1, so the loop includes RegionCount itself.
void MultiplyEverywhere(u32 company, float m) {
  for (u32 i = 1; i <= RegionCount; ++i) Multiply(i, company, m);
}

void DivideEverywhere(u32 company, float m) {
  for (u32 i = 1; i <= RegionCount; ++i) Divide(i, company, m);
}

// Regions led by each company; regions without a leader count for nobody.
void CountLeads(u32 counts[kCompanySlots]) {
  for (u32 c = 0; c < kCompanySlots; ++c) counts[c] = 0;
  for (u32 i = 1; i <= RegionCount; ++i)
    if (RegionFor(i)->leader < kCompanySlots) ++counts[RegionFor(i)->leader];
}

// The comparison is strict, so a tie goes to the lowest slot: counts of 3, 5, 5 give slot 1. With
// no leads at all the result is 0, which says nothing about whether a company is there; callers
// test that themselves.
u32 Top(const u32 counts[kCompanySlots]) {
  u32 top = 0;
  for (u32 c = 1; c < kCompanySlots; ++c)
    if (counts[c] > counts[top]) top = c;
  return top;
}

u32 Clamp32(u64 v) {
  return static_cast<u32>(v > UINT32_MAX ? UINT32_MAX : v);
}

// A single lasting change to the beneficiary's quality. No effect is registered, so a full effect
// list does not stop the card and nothing is taken back later.
class KeynoteSpeechCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    u8 n = static_cast<u8>(CountBonusCentres(p) + 1);
    u32 scale = Market ? Market->maximumQuality : 0;
    // With a maximum quality of 1000 and two bonus centres, n is 3 and the gain is 1000 x 3 / 10 =
    // 300. Multiplying before dividing keeps the fraction, and the 64-bit sum is capped instead of
    // wrapping.
    c->quality = Clamp32(u64{c->quality} + u64{scale} * n / 10);
    bool world = IsWorld(source);
    std::string text = Format("%s %s", CompanyName(p).c_str(), world ? NewsText1() : NewsText2());
    News(text.c_str(), world, world ? Bit(p) : 0, 0);
  }
};

// The counterpart that lowers the quality of the company in a, also at once and for good. The
// bonus centres counted are those of the beneficiary p, not of the victim.
class SmearCompetitorCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (!victim) return;
    u8 n = static_cast<u8>(CountBonusCentres(p) + 1);
    u32 loss = 30u * n;
    // One bonus centre gives a loss of 60; a quality of 50 then drops to 0, where a plain unsigned
    // subtraction would wrap to a huge value.
    victim->quality = victim->quality > loss ? victim->quality - loss : 0;
    bool world = IsWorld(source);
    std::string text =
        world ? Format("  %s %s", CompanyName(a).c_str(), NewsText1())
              : Format("%s %s %s", CompanyName(p).c_str(), NewsText2(), CompanyName(a).c_str());
    News(text.c_str(), world, Bit(a), 0);
  }
};

// A multiplier travels in the effect's b as its bits.
u32 Bits(float m) {
  // Copying the bits keeps the float exact through the effect list and a saved game, so the expiry
  // divides by the very value that was multiplied in.
  return std::bit_cast<u32>(m);
}
// The inverse of Bits. A b of 0 gives 0.0, which no card applies as a multiplier, so it can stand
// for "none stored".
float FromBits(u32 b) {
  return std::bit_cast<float>(b);
}

// The amount / 100 multiplier of cards 25 and 26 (150 gives 1.5); 1 (no
// change) for an amount of 0.
float AmountMultiplier(u32 amount) {
  // Without the special case an amount of 0 would set the factor to 0, and no later division could
  // bring it back.
  return amount == 0 ? 1.0f : static_cast<float>(amount / 100.0);
}

// The multiplier kept in b, or the card's own for an effect saved without one
// (as the expiry takes it).
float StoredOr(u32 b, float own) {
  const float m = FromBits(b);
  // A b of 0 gives 0.0 and so falls back to own; an infinite, negative or undefined value does the
  // same.
  return std::isfinite(m) && m > 0 ? m : own;
}

// Whether b holds a multiplier amount / 100 can give, for an amount up to
// 1000 (ten times, the most any card applies). A saved game is checked before
// its market's card file sets the amounts, so any such amount is accepted.
bool IsAmountMultiplier(u32 b) {
  const float m = FromBits(b);
  // These bounds come first so that the rounding below works on a small finite number.
  if (!std::isfinite(m) || m <= 0 || m > 10.0f) return false;
  const u32 amount = static_cast<u32>(std::lround(double{m} * 100.0));
  // The amount is rebuilt and turned into bits again: 1.5 gives 150 and matches, while 1.503 also
  // rounds to 150 but has other bits and is refused. 0.001 rounds to 0 and fails the lower bound.
  return amount >= 1 && amount <= 1000 && Bits(AmountMultiplier(amount)) == b;
}

// Government Standardization, Community Relations and The Ties That Bind: one
// region's factor for the beneficiary.
class RegionDesireCard : public Card {
 public:
  using Card::Card;
  // Cards 21 and 51 have fixed multipliers; card 26 takes its own from the amount.
  float Multiplier() const {
    u32 id = GetCardId();
    return id == 21 ? 1.5f : id == 51 ? 10.0f : AmountMultiplier(Amount());
  }
  void Play(u32 source, u32 p, u32 a, u32) override {
    // The test for a full list has to come before Multiply: Add drops an effect silently when
    // there is no room, and the factor would then stay raised with no expiry to undo it.
    if (!SlotActive(p) || !CompanyAt(p) || !RegionFor(a) || CardEffects.IsFull()) return;
    u32 id = GetCardId();
    float m = Multiplier();
    Multiply(a, p, m);
    // With an amount of 52 and two bonus centres, card 21 runs 52 + 26 x 2 = 104 weeks; card 26
    // with two centres runs 26 x 3 = 78. Card 51 runs 5200, a hundred years of 52 weeks.
    u32 weeks = id == 21   ? Clamp32(u64{Amount()} + 26ull * CountBonusCentres(p))
                : id == 26 ? 26u * (CountBonusCentres(p) + 1u)
                           : 5200u;
    // The multiplier is stored with the effect because card 26's amount may be different by the
    // time the effect expires.
    CardEffects.Add(id, p, a, Bits(m), weeks);
    bool world = IsWorld(source);
    std::string region = RegionName(a), np = CompanyName(p), text;
    if (id == 21)
      text = Format("%s. %s %s", region.c_str(), np.c_str(), world ? NewsText1() : NewsText2());
    else if (id == 26)
      text = world ? Format(" %s. %s %s", region.c_str(), np.c_str(), NewsText1())
                   : Format(" %s. %s %s.", region.c_str(), NewsText2(), np.c_str());
    else
      text = world ? Format(
                         "For reasons few can even guess, everyone in %s standardizes on %s's "
                         "products...forever.",
                         region.c_str(), np.c_str())
                   : Format(
                         "After bribing, blackmailing, suplicating, wooing, and/or hiring "
                         "everyone in %s, that region has standardized on %s's products "
                         "forever.",
                         region.c_str(), np.c_str());
    News(text.c_str(), world, world ? Bit(p) : 0, static_cast<u8>(a));
  }
  // The expiry divides by b: only a multiplier the card applies, or none
  // saved (an older game's 0).
  bool EffectFits(u32, u32 b) const override {
    u32 id = GetCardId();
    if (b == 0) return true;
    // Cards 21 and 51 have one possible value, so the bits must match exactly. Card 26 cannot be
    // held to its present amount, so whatever an amount could have produced passes.
    return id == 26 ? IsAmountMultiplier(b) : b == Bits(Multiplier());
  }
  double DesireMultiplier(u32 p, u32 a, u32 b, u32 region, u32 company) const override {
    // Tells how much of a region's factor for a company comes from this effect: the multiplier for
    // the region and beneficiary it was played on, 1 elsewhere. StoredOr picks the same value that
    // Expire divides by.
    return region == a && company == p ? StoredOr(b, Multiplier()) : 1.0;
  }
  void Expire(u32 p, u32 a, u32 b, u32) override {
    if (!SlotActive(p) || !CompanyAt(p)) return;
    u32 id = GetCardId();
    float m = FromBits(b);
    if (!std::isfinite(m) || m <= 0) m = Multiplier();  // an effect saved without it
    Divide(a, p, m);
    std::string region = RegionName(a), np = CompanyName(p), text;
    if (id == 21)
      text = Format("All things come to an end as %s's great deal in %s expired.", np.c_str(),
                    region.c_str());
    else if (id == 26)
      text = Format(
          "Ahhh...The fickleness of consumers.  The people of %s no longer rally behind "
          "%s's products.",
          region.c_str(), np.c_str());
    else
      text = Format(
          "After a century of unswaying support, the fervor for %s's products in %s "
          "returns to normal.",
          np.c_str(), region.c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(p), static_cast<u8>(a));
  }
};

// Varnick Hearings and Mud Slinging: the victim's factor everywhere, and a
// copy of the card for the victim.
class ScandalCard : public Card {
 public:
  // The factory passes m, 0.9 for card 22 and 0.67 for card 54. As it is fixed for the card
  // object, the effect's b stays 0 and Expire uses m_ again.
  ScandalCard(const CardRow& row, float m) : Card(row), m_(m) {}
  void Play(u32 source, u32 p, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (CardEffects.IsFull() || !victim) return;
    MultiplyEverywhere(a, m_);
    // The card goes into the victim's first empty hand slot. With a full hand the loop ends
    // without dealing it, and the effect runs all the same.
    for (u32 h = 0; h < kHandSlots; ++h) {
      if (victim->hand[h]) continue;
      // The hand gets a pointer to this same object, not a new one, so the card has to outlive its
      // place in the hand.
      victim->hand[h] = this;
      SendCardDealt(1, a, h, GetCardId());
      break;
    }
    CardEffects.Add(GetCardId(), p, a, 0, 52);
    bool world = IsWorld(source);
    std::string na = CompanyName(a), np = CompanyName(p), text;
    if (GetCardId() == 22)
      text = world ? Format(" %s's %s", na.c_str(), NewsText1())
                   : Format("%s %s %s", np.c_str(), NewsText2(), na.c_str());
    else
      text = world ? Format(
                         "  Expose on 20 Minutes!  %s's sales start suffering after a guy "
                         "named Ferris, suspected of covert activities, pointed to a picture "
                         "of %s's CEO and croaked 'Rosebud' in front of an international jury.",
                         na.c_str(), na.c_str())
                   : Format(
                         "Let the fur fly!  %s's sales start suffering after %s  cries 'your "
                         "mother was a hamster!' on national TV!",
                         na.c_str(), np.c_str());
    News(text.c_str(), world, Bit(a), 0);
  }
  double DesireMultiplier(u32, u32 a, u32, u32, u32 company) const override {
    // The region is ignored because Play changed the victim's factor in all of them.
    return company == a ? m_ : 1.0;
  }
  void Expire(u32, u32 a, u32, u32) override {
    if (!SlotActive(a) || !CompanyAt(a)) return;
    DivideEverywhere(a, m_);
    std::string na = CompanyName(a);
    std::string text =
        GetCardId() == 22
            ? Format(" As the lead news changes, things return to normal for %s.", na.c_str())
            : Format(
                  "With tantrums subsided, focus shifts away from %s and their sales return "
                  "to normal.",
                  na.c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(a), 0);
  }

 private:
  float m_;
};

// The multiplier of Anti-Trust Action for its factor f (50..100).
float AntiTrustMultiplier(u32 f) {
  // A factor of 75 gives 0.75. Play and Expire both come here with the same whole number f, so
  // they get the same float.
  return static_cast<float>(f * 0.01);
}

// Strikes the company that leads the most regions. The target is worked out from the leads when
// the card is played, so the a and b given to Play are ignored.
class AntiTrustActionCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    if (CardEffects.IsFull()) return;
    u32 counts[kCompanySlots];
    CountLeads(counts);
    u32 top = Top(counts);
    std::string np = CompanyName(p);
    // A player who is the leader gets the news but no effect, and no factor changes.
    if (top == p) {
      NewsWith(Format("%s embarks on an agenda to annihilate the most monopolistic of today's "
                      "tyrant-corps.  After six months of intensive research, they discover that "
                      "they are targeting themselves.  They slink quietly away.",
                      np.c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), 0, 0);
      return;
    }
    // Top also returns slot 0 when nobody leads a region, and that slot may be empty.
    if (!CompanyAt(top)) return;
    // A company leading 4 of 10 regions gets f = 100 - 4 x 50 / 10 = 80. A company cannot lead
    // more regions than there are, so f stays within 50 and 100; without regions it is 100 and the
    // division is avoided.
    u32 f = RegionCount ? 100 - counts[top] * 50 / RegionCount : 100;
    MultiplyEverywhere(top, AntiTrustMultiplier(f));
    // The effect keeps the target and f, so the expiry need not count the leads again, which may
    // have changed in the 26 weeks.
    CardEffects.Add(GetCardId(), p, top, f, 26);
    std::string nt = CompanyName(top);
    bool world = IsWorld(source);
    std::string text =
        world ? Format(
                    "That most monopolistic of companies, the tyrant corp %s, was dealt a "
                    "deadly blow today as governments around the world invoked regulations "
                    "limiting %s's sales.",
                    nt.c_str(), nt.c_str())
              : Format(
                    "That most monopolistic of companies, the tyrant corp %s, was dealt a "
                    "deadly blow today as governments around the world invoked regulations "
                    "limiting %s's sales.  Good work, %s.",
                    nt.c_str(), nt.c_str(), np.c_str());
    News(text.c_str(), world, Bit(top), 0);
  }
  // Play stores f = 100 - leads x 50 / regions.
  bool EffectFits(u32, u32 f) const override { return f >= 50 && f <= 100; }
  double DesireMultiplier(u32, u32 top, u32 f, u32, u32 company) const override {
    // An f of 0 counts as no change, in step with Expire, which divides by nothing in that case.
    return company == top && f != 0 ? AntiTrustMultiplier(f) : 1.0;
  }
  void Expire(u32, u32 top, u32 f, u32) override {
    if (!SlotActive(top) || f == 0) return;
    DivideEverywhere(top, AntiTrustMultiplier(f));
    NewsWith(Format("Distracted by rumors of alien invasion, the governments of the world stop "
                    "pursuing anti-trust actions against %s.",
                    CompanyName(top).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(top), 0);
  }
};

// Play, DesireMultiplier and Expire share these two constants, so nothing about the strength is
// stored in the effect. Changing one would make effects already running in a saved game divide by
// a value that was not multiplied in.
constexpr float kParanoidTop = 0.7f;
constexpr float kParanoidSecond = 0.85f;

// Hits the two companies with the most led regions at once, the first harder than the second. One
// effect carries both slots, top in a and second in b, so they are released together.
class ParanoidAntiTrustActionCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    if (CardEffects.IsFull()) return;
    u32 counts[kCompanySlots];
    CountLeads(counts);
    u32 top = Top(counts);
    // Starts from a slot other than top, so the two differ from the outset. Counts of 2, 5, 3 give
    // top 1; second starts at 0 and moves to 2, because 3 is more than 2.
    u32 second = top == 0 ? 1 : 0;
    for (u32 c = 1; c < kCompanySlots; ++c)
      if (c != top && counts[c] > counts[second]) second = c;
    // Both companies must exist before a factor is touched; with one missing the card does nothing
    // and prints no news.
    if (!CompanyAt(second) || !CompanyAt(top)) return;
    MultiplyEverywhere(top, kParanoidTop);
    MultiplyEverywhere(second, kParanoidSecond);
    CardEffects.Add(GetCardId(), p, top, second, 26);
    std::string nt = CompanyName(top), ns = CompanyName(second);
    bool world = IsWorld(source);
    std::string text =
        world ? Format(
                    "  That megacorp %s, and to a lesser extent %s, have begun to suffer from "
                    "government regulations limiting their sales.  Rumor has it that monkey "
                    "lobbyists are to blame for the witchhunt.",
                    nt.c_str(), ns.c_str())
              : Format(
                    "That megacorp %s, and to a lesser extent %s, have begun to suffer from "
                    "government regulations limiting their sales.  Rumor has it that %s is to "
                    "blame for the witchhunt.",
                    nt.c_str(), ns.c_str(), CompanyName(p).c_str());
    News(text.c_str(), world, static_cast<u8>(Bit(top) | Bit(second)), 0);
  }
  double DesireMultiplier(u32, u32 top, u32 second, u32, u32 company) const override {
    // Play picks two different slots, so for its effects at most one of the two factors is other
    // than 1.
    return (company == top ? double{kParanoidTop} : 1.0) *
           (company == second ? double{kParanoidSecond} : 1.0);
  }
  void Expire(u32, u32 top, u32 second, u32) override {
    DivideEverywhere(top, kParanoidTop);
    DivideEverywhere(second, kParanoidSecond);
    std::string nt = CompanyName(top);
    // The second company is named when its slot is still active; otherwise the text mentions the
    // first alone.
    std::string text =
        SlotActive(second)
            ? Format(
                  "Distracted by some other tabloid news story, the governments of the world "
                  "stop pursuing anti-trust actions against %s and %s.",
                  nt.c_str(), CompanyName(second).c_str())
            : Format(
                  "Distracted by some other tabloid news story, the governments of the world "
                  "stop pursuing anti-trust actions against %s.",
                  nt.c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), static_cast<u8>(Bit(top) | Bit(second)),
             0);
  }
};

// Raises the company that leads the fewest regions, for 26 weeks. As with the anti-trust cards the
// target comes from the leads at the time of play.
class SupportingTheUnderdogCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    if (CardEffects.IsFull()) return;
    u32 counts[kCompanySlots];
    CountLeads(counts);
    // kCompanySlots is no valid slot and stands for "none found yet".
    u32 bottom = kCompanySlots;
    // Companies that lead every region are passed over, and the strict comparison gives a tie to
    // the lowest slot: with 6 regions and leads of 4, 1, 1 slot 1 is chosen. A company without a
    // lead counts as 0 and can win.
    for (u32 c = 0; c < kCompanySlots; ++c)
      if (Companies[c] && counts[c] < RegionCount &&
          (bottom == kCompanySlots || counts[c] < counts[bottom]))
        bottom = c;
    // Nobody trails (one company leads everything): no change, no effect.
    if (bottom == kCompanySlots) return;
    float m = AmountMultiplier(Amount());
    MultiplyEverywhere(bottom, m);
    // The multiplier goes along as bits, since the amount it came from may differ at the expiry.
    CardEffects.Add(GetCardId(), p, bottom, Bits(m), 26);
    NewsWith(Format(" %s %s", CompanyName(bottom).c_str(), NewsText1()).c_str(), NewsKind(),
             GetPlayPicture(), Bit(bottom), 0);
  }
  // 0 is accepted because Expire and DesireMultiplier then fall back to the card's present amount.
  bool EffectFits(u32, u32 b) const override { return b == 0 || IsAmountMultiplier(b); }
  double DesireMultiplier(u32, u32 bottom, u32 b, u32, u32 company) const override {
    return company == bottom ? StoredOr(b, AmountMultiplier(Amount())) : 1.0;
  }
  void Expire(u32, u32 bottom, u32 b, u32) override {
    if (!SlotActive(bottom) || !CompanyAt(bottom)) return;
    float m = FromBits(b);
    if (!std::isfinite(m) || m <= 0) m = AmountMultiplier(Amount());
    // The same multiplier leaves the factor in each region, whichever company leads there by now;
    // the leads are not counted again.
    DivideEverywhere(bottom, m);
    NewsWith(Format(" %s %s", NewsText2(), CompanyName(bottom).c_str()).c_str(), NewsKind(),
             GetPlayPicture(), Bit(bottom), 0);
  }
};

}  // namespace

// Several ids share a class and differ by their id or by the multiplier passed in; an id not
// listed gets a plain Card. The result is null when memory runs out, as the objects are made with
// nothrow new.
Card* CreateDesireCard(const CardRow& row) {
  switch (row.id) {
    case 16:
      return new (std::nothrow) KeynoteSpeechCard(row);
    case 17:
      return new (std::nothrow) SmearCompetitorCard(row);
    case 21:
    case 26:
    case 51:
      return new (std::nothrow) RegionDesireCard(row);
    case 22:
      return new (std::nothrow) ScandalCard(row, 0.9f);
    case 54:
      return new (std::nothrow) ScandalCard(row, 0.67f);
    case 23:
      return new (std::nothrow) AntiTrustActionCard(row);
    case 24:
      return new (std::nothrow) ParanoidAntiTrustActionCard(row);
    case 25:
      return new (std::nothrow) SupportingTheUnderdogCard(row);
  }
  return new (std::nothrow) Card(row);
}
