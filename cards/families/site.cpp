// Site cards: attacks on a rival's best building or stock, savings at an own
// site, security against attacks, morale, and strikes.
#include <algorithm>
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/deck.h"
#include "deck/effects.h"
#include "messages/core_messages.h"
#include "sim/buildings.h"

namespace {

// Office::cardEffects bits.
constexpr u32 kMoraleCardPlayed = 0x1;
// Set when a strike starts and again on its updates, cleared when it ends. StrikeBreakerCard does
// nothing at a site without it.
constexpr u32 kOnStrike = 0x2;
// Must stay equal to the id under which CreateSiteCard makes InciteLaborStrikeCard, because
// StrikeBreakerCard uses it both to find the running effect and to fetch the card whose Expire
// ends it.
constexpr u32 kStrikeCard = 19;
// Taken off moraleModifier[3] when the strike starts and given back when it expires, so both
// places must use this same constant. The rebellion's malus works the same way.
constexpr i32 kStrikeMalus = 80;
constexpr i32 kRebellionMalus = 100;

// Both attack cards pick from these with indexes 0 to 5, so a change in the number of endings
// needs a change in both.
const char* const kThwartedEndings[6] = {
    "The would-be saboteur was found mangled in a Viet-Cong death trap.",
    "The would-be saboteur was beaten to death by a rogue ninja clan.",
    ("The would-be saboteur was warded away by a timely swarm of locusts, incidentally marking "
     "the start of Armegeddon."),
    "The would-be saboteur was found this morning partly devoured by crocodiles.",
    "The would-be saboteur was hunted down by a pack of mechanized dog-like creatures.",
    "The would-be saboteur was caught on security monitors long before entering the complex.",
};

// Takes one from the security counter when it can stop the attack.
bool Stopped(Company* c) {
  // Asking has a side effect: a yes uses up one protection, so an attack must call this only once.
  // The zero test keeps the unsigned counter from wrapping round.
  if (c->protectionCount == 0) return false;
  --c->protectionCount;
  return true;
}

// Hits the highest building at company b's site in region a, either levelling it or taking one
// level off. Security is asked before the site is looked up, so a stopped attack ends here with
// news and leaves the buildings alone.
class BuildingAttackCard : public Card {
 public:
  BuildingAttackCard(const CardRow& row, bool destroy) : Card(row), destroy_(destroy) {}
  void Play(u32 source, u32 p, u32 a, u32 b) override {
    Company* victim = CompanyAt(b);
    if (!victim) return;
    bool world = IsWorld(source);
    std::string nb = CompanyName(b);
    if (Stopped(victim)) {
      if (world) {
        std::string text = destroy_
                               ? Format("An earthquake damages %s's security system.", nb.c_str())
                               : Format(
                                     "International terrorists attempted to sabotage one of %s's "
                                     "buildings, but were thwarted by a vacationing New York cop.",
                                     nb.c_str());
        NewsWith(text.c_str(), NewsKind(), GetEventPicture(), Bit(b), 0);
      } else {
        std::string text = Format("A %s operative attempted to bomb one of %s's buildings.  %s",
                                  CompanyName(p).c_str(), nb.c_str(), kThwartedEndings[Rand() % 6]);
        // Both companies' bits go into the mask, the target's and the attacker's; or-ing promotes
        // to int, hence the cast back to a byte.
        NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), static_cast<u8>(Bit(b) | Bit(p)), 0);
      }
      return;
    }
    Office* site = SiteOf(b, a);
    if (!site) return;
    // Finds the kind with the highest level. The strict comparison keeps the lowest index on a
    // tie: levels 2, 3, 3 pick kind 1.
    u32 kind = 0;
    for (u32 k = 1; k < kBuildingKinds; ++k)
      if (site->level[k] > site->level[kind]) kind = k;
    u32 level = site->level[kind];
    // If even the highest level is 0 there is no building to hit, and the card ends without news.
    if (level == 0) return;
    // The name is looked up with the old level, before the damage, so the news names the building
    // that was hit. A null name becomes an empty text because a std::string must not be built from
    // null.
    const char* building = BuildingTable.name[BuildingEntry(kind, level)];
    std::string name = building ? building : "";
    // The level is at least 1 here, so taking one off cannot wrap.
    site->level[kind] = destroy_ ? 0 : static_cast<u8>(level - 1);
    // Staff housed in the damaged kind of building must fit its new, lower level. If the capacity
    // falls to 30, a count of 40 is cut to 30 and a count of 20 stays. The staff totals are
    // recomputed only after a cut.
    for (u32 s = 0; s < kStaffKinds; ++s) {
      if (kStaffBuilding[s] != kind) continue;
      u16 cap = BuildingTable.staffCapacity[BuildingEntry(kind, site->level[kind])];
      if (site->staff.count[s] > cap) {
        site->staff.count[s] = cap;
        site->staff.Recompute();
      }
    }
    SendOffice(b, site);
    std::string region = RegionName(a);
    std::string text;
    if (world)
      text = destroy_ ? Format("A freak earthquake has utterly destroyed %s's %s in %s.",
                               nb.c_str(), name.c_str(), region.c_str())
                      : Format("A severe storm causes massive damage to %s's %s in %s.", nb.c_str(),
                               name.c_str(), region.c_str());
    else
      text = Format(destroy_ ? "%s utterly destroyed %s's %s in %s.  The bastard."
                             : "%s sabotaged %s's %s in %s.  The bastard.",
                    CompanyName(p).c_str(), nb.c_str(), name.c_str(), region.c_str());
    News(text.c_str(), world, Bit(b), static_cast<u8>(a));
  }

 private:
  bool destroy_;
};

class SavingsCard : public Card {
 public:
  using Card::Card;
  // Card 10 halves salaries and card 11 halves upkeep at the player's own site. The flags are
  // or-ed in, so both can hold at once and playing the same card twice adds nothing.
  // MediaTipOffCard clears them.
  void Play(u32, u32 p, u32 a, u32) override {
    Office* site = SiteOf(p, a);
    if (!site) return;
    bool child = GetCardId() == 10;
    site->costFlags |= child ? kSalariesHalved : kUpkeepHalved;
    SendOffice(p, site);
    std::string np = CompanyName(p), region = RegionName(a);
    // The card file cannot end a text with a blank (its reader strips them).
    std::string second = NewsText2();
    // The format puts the bracket directly after this text, so the blank has to be added here. An
    // empty text stays empty.
    if (!second.empty() && second.back() != ' ') second += ' ';
    std::string text =
        child ? Format("%s %s's %s(located at %s)", NewsText1(), np.c_str(), second.c_str(),
                       region.c_str())
              : Format("%s %s %s %s", np.c_str(), NewsText1(), region.c_str(), NewsText2());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, static_cast<u8>(a));
  }
};

class MediaTipOffCard : public Card {
 public:
  using Card::Card;
  // The site's cost flags decide the outcome. With none set, the card is wasted and only news goes
  // out, with the bits of both companies. Otherwise all the flags at this one site are cleared and
  // the owner loses its entire product stock, which belongs to the company and not to the site.
  void Play(u32, u32 p, u32 a, u32 b) override {
    Office* site = SiteOf(b, a);
    Company* owner = CompanyAt(b);
    if (!site || !owner) return;
    std::string np = CompanyName(p), nb = CompanyName(b);
    if (site->costFlags == 0) {
      std::string text = Format(
          "%s!  You sought to end %s's tyranny.  BUT THERE WAS NO TYRANNY!  You wasted a card!  "
          "Bet you feel low!",
          np.c_str(), nb.c_str());
      NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), static_cast<u8>(Bit(p) | Bit(b)),
               static_cast<u8>(a));
      return;
    }
    site->costFlags = 0;
    // Kept before the stock is zeroed, because the news reports how much was taken.
    u32 stock = owner->product.stock;
    owner->product.stock = 0;
    SendOffice(b, site);
    SendProduct(b);
    std::string text = Format(" %s %s %s %s. (%s inventory taken away)", NewsText1(), nb.c_str(),
                              NewsText2(), np.c_str(), Thousands(stock).c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(b), static_cast<u8>(a));
  }
};

class DestroyInventoryCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (!victim) return;
    bool world = IsWorld(source);
    std::string na = CompanyName(a);
    // A stopped attack costs the victim one protection and leaves the stock untouched.
    if (Stopped(victim)) {
      if (world) {
        NewsWith(Format("Neighborhood vandals attempted to destroy %s's inventory, but were "
                        "captured by a band of monkeys to serve as cheap labor.",
                        na.c_str())
                     .c_str(),
                 NewsKind(), GetEventPicture(), Bit(a), 0);
      } else {
        // Draws 0 to 4 choose their own ending, and 5 to 9 all choose the last one, so the
        // security monitors turn up about half the time and the others about one time in ten.
        u32 d = Rand() % 10;
        NewsWith(Format("A %s operative attempted to destroy %s's inventory.  %s",
                        CompanyName(p).c_str(), na.c_str(), kThwartedEndings[d < 5 ? d : 5])
                     .c_str(),
                 NewsKind(), GetPlayPicture(), static_cast<u8>(Bit(a) | Bit(p)), 0);
      }
      return;
    }
    // The figure has to be turned into text before the next line clears it.
    std::string stock = Thousands(victim->product.stock);
    victim->product.stock = 0;
    SendProduct(a);
    std::string text =
        world ? Format(
                    "%s units of %s's inventory were ruined yesterday when their warehouse "
                    "fell prey to rising flood waters.",
                    stock.c_str(), na.c_str())
              : Format("Oops.  %s destroyed %s units of %s's inventory.", CompanyName(p).c_str(),
                       stock.c_str(), na.c_str());
    News(text.c_str(), world, Bit(a), 0);
  }
};

class SecurityCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    // Stops at 255 because one more would wrap a byte counter to 0 and wipe out all the
    // protection.
    if (c->protectionCount < 255) ++c->protectionCount;
    bool world = IsWorld(source);
    std::string text = Format("%s %s", CompanyName(p).c_str(), world ? NewsText1() : NewsText2());
    News(text.c_str(), world, world ? Bit(p) : 0, 0);
  }
};

class HappyWorkersCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32) override {
    Office* site = SiteOf(p, a);
    if (!site) return;
    u32 n = CountBonusCentres(p);
    // Only the low byte of the amount counts, plus 2 for each bonus centre: an amount of 10 with 3
    // centres adds 16. Repeated plays add up in moraleModifier[2] until a strike sets it to 0.
    site->moraleModifier[2] =
        AddSaturated(site->moraleModifier[2], static_cast<i32>((Amount() & 0xFF) + 2 * n));
    site->cardEffects |= kMoraleCardPlayed;
    SendOffice(p, site);
    bool world = IsWorld(source);
    std::string text =
        world ? Format("%s. %s %s", RegionName(a).c_str(), CompanyName(p).c_str(), NewsText1())
              : Format("%s %s", CompanyName(p).c_str(), NewsText2());
    News(text.c_str(), world, world ? Bit(p) : 0, static_cast<u8>(a));
  }
};

// Shared by the single strike and the rebellion. Besides applying the malus, it wipes the bonus
// that HappyWorkersCard built up and its mark; the end of the strike gives back the malus but not
// that bonus.
void StartStrike(Office* site, i32 malus) {
  site->moraleModifier[3] = AddSaturated(site->moraleModifier[3], -malus);
  site->moraleModifier[2] = 0;
  site->cardEffects = (site->cardEffects & ~kMoraleCardPlayed) | kOnStrike;
  SendOffice(site->owner, site);
}

// Run from the cards' Update while a strike lasts. It sets the mark again and moves morale
// straight to its target, so the malus is felt at once.
void KeepStriking(Office* site) {
  site->cardEffects |= kOnStrike;
  site->morale = site->moraleTarget;
  SendOffice(site->owner, site);
}

class InciteLaborStrikeCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32 b) override {
    // Tested before anything changes: without a stored effect there would be no Expire to give the
    // malus back, and the strike would not end by itself.
    if (CardEffects.IsFull()) return;
    u32 n = CountBonusCentres(p);
    Office* site = SiteOf(b, a);
    if (!site) return;
    StartStrike(site, kStrikeMalus);
    // The effect keeps p, a and b in the order in which Update and Expire receive them. Its last
    // value is the amount plus 10 for each bonus centre, so 30 with 2 centres gives 50; the sum is
    // made in 64 bits and clamped to fit 32.
    CardEffects.Add(GetCardId(), p, a, b,
                    static_cast<u32>(std::min<u64>(Amount() + 10ull * n, UINT32_MAX)));
    NewsWith(
        Format(" %s. %s%s", RegionName(a).c_str(), CompanyName(b).c_str(), NewsText1()).c_str(),
        NewsKind(), GetPlayPicture(), Bit(b), static_cast<u8>(a));
  }
  void Update(u32, u32 a, u32 b, u32) override {
    // The company or its office may have gone since the card was played, so both are looked up
    // again instead of being remembered.
    Office* site = SlotActive(b) && CompanyAt(b) ? SiteOf(b, a) : nullptr;
    if (site) KeepStriking(site);
  }
  // Also called directly by StrikeBreakerCard, so it must leave the site fully off strike by
  // itself: malus returned, mark cleared, office sent.
  void Expire(u32 p, u32 a, u32 b, u32) override {
    Office* site = SlotActive(b) && CompanyAt(b) ? SiteOf(b, a) : nullptr;
    if (!site) return;
    site->moraleModifier[3] = AddSaturated(site->moraleModifier[3], kStrikeMalus);
    // Lifts morale to a floor of 40 when the strike ends: 25 becomes 40, while 60 stays.
    if (site->morale < 40) site->morale = 40;
    site->cardEffects &= ~kOnStrike;
    SendOffice(b, site);
    // The owner's screens say in their own ticker line that the strike is
    // over, so the news goes to the log without opening it.
    std::string region = RegionName(a), owner = CompanyName(b);
    if (IsWorld(p))
      NewsWith(Format(" %s. %s %s aliens.", region.c_str(), owner.c_str(), NewsText2()).c_str(),
               NewsKind(), GetEventPicture(), 0, static_cast<u8>(a));
    else
      NewsWith(Format(" %s. %s's %s %s.", region.c_str(), owner.c_str(), NewsText2(),
                      CompanyName(p).c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), 0, static_cast<u8>(a));
  }
};

class OpenRebellionCard : public Card {
 public:
  using Card::Card;
  // Here a is a company and not a region: all its offices go on strike, yet only one effect is
  // stored, with b unused. Both checks come before the loop, so no office is struck unless the
  // effect can be added.
  void Play(u32, u32 p, u32 a, u32) override {
    Company* victim = CompanyAt(a);
    if (CardEffects.IsFull() || !victim) return;
    for (Office* o = victim->offices; o; o = o->nextInCompany) StartStrike(o, kRebellionMalus);
    CardEffects.Add(GetCardId(), p, a, 0, Amount());
    // A world event has no company behind it.
    std::string instigator = IsWorld(p) ? "the unions" : CompanyName(p);
    NewsWith(Format("%s %s %s", CompanyName(a).c_str(), NewsText1(), instigator.c_str()).c_str(),
             NewsKind(), GetPlayPicture(), Bit(a), 0);
  }
  // Walks the office list afresh on each update instead of keeping pointers from the time of play.
  void Update(u32, u32 a, u32, u32) override {
    Company* victim = CompanyAt(a);
    if (!victim) return;
    for (Office* o = victim->offices; o; o = o->nextInCompany) KeepStriking(o);
  }
  void Expire(u32 p, u32 a, u32, u32) override {
    Company* victim = SlotActive(a) ? CompanyAt(a) : nullptr;
    if (!victim) return;
    // Gives back the same malus that Play took and clears the mark at the company's offices.
    // Unlike the single strike, it sets no floor under morale.
    for (Office* o = victim->offices; o; o = o->nextInCompany) {
      o->moraleModifier[3] = AddSaturated(o->moraleModifier[3], kRebellionMalus);
      o->cardEffects &= ~kOnStrike;
      SendOffice(a, o);
    }
    std::string na = CompanyName(a);
    // As at a single site's strike: the ticker says it is over.
    if (IsWorld(p))
      NewsWith(Format("%s's worldwide strike ended today when striking workers realized that "
                      "they were really mad at someone else entirely.  Oops.",
                      na.c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), 0, 0);
    else
      NewsWith(Format("%s's worldwide strike ended today when %s stopped delivering beer kegs to "
                      "their parking lots.",
                      na.c_str(), CompanyName(p).c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), 0, 0);
  }
};

class StrikeBreakerCard : public Card {
 public:
  using Card::Card;
  // Works only at the player's own site in region a, and only if it is on strike; otherwise
  // nothing happens and no news appears.
  void Play(u32, u32 p, u32 a, u32) override {
    Office* site = SiteOf(p, a);
    if (!site || !(site->cardEffects & kOnStrike)) return;
    // The strike's effect goes with it, so its own expiry cannot lift the
    // strike a second time. A site struck by a rebellion alone has no such
    // effect: its strike mark goes, the rebellion keeps its malus.
    CardEffect* strike = CardEffects.Find(kStrikeCard, a, p);
    if (strike && CardDeck) {
      CardEffects.Remove(strike);
      // Runs the strike's normal ending early, which returns the malus, lifts low morale and posts
      // its own news. The player is passed both as instigator and as struck company, so that news
      // names the player in both places.
      CardDeck->GetCard(kStrikeCard)->Expire(p, a, p, 0);
    } else {
      site->cardEffects &= ~kOnStrike;
    }
    SendOffice(p, site);
    NewsWith(Format("%s brings in a bunch of scabs and breaks the strike at his office! The "
                    "bastard!",
                    CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), 0, static_cast<u8>(a));
  }
};

}  // namespace

// Picks the class by card id, with a plain Card for the rest and null if memory runs out.
// BuildingAttackCard takes its strength from the flag given here, while SavingsCard tells ids 10
// and 11 apart by asking for its own id.
Card* CreateSiteCard(const CardRow& row) {
  switch (row.id) {
    case 5:
      return new (std::nothrow) BuildingAttackCard(row, false);
    case 43:
      return new (std::nothrow) BuildingAttackCard(row, true);
    case 10:
    case 11:
      return new (std::nothrow) SavingsCard(row);
    case 12:
      return new (std::nothrow) MediaTipOffCard(row);
    case 13:
      return new (std::nothrow) DestroyInventoryCard(row);
    case 15:
    case 46:
      return new (std::nothrow) SecurityCard(row);
    case 18:
      return new (std::nothrow) HappyWorkersCard(row);
    case 19:
      return new (std::nothrow) InciteLaborStrikeCard(row);
    case 39:
      return new (std::nothrow) OpenRebellionCard(row);
    case 55:
      return new (std::nothrow) StrikeBreakerCard(row);
  }
  return new (std::nothrow) Card(row);
}
