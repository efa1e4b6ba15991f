// Boycott cards: a region, or a whole continent, buys nothing from one
// company while the card's effect runs. Play only registers the effect; its
// weekly Update sets the boycott bit and its Expire clears it.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/effects.h"
#include "messages/core_messages.h"

namespace {

// Sets or clears the company's boycott bit in the region; false when the
// region or the company's bit does not exist.
bool MarkBoycott(u32 region, u32 company, bool on) {
  Region* r = RegionFor(region);
  if (!r || company >= kCompanySlots) return false;
  u8 bit = static_cast<u8>(1u << company);
  // Company 2 has bit 4: setting it in 1 gives 5, clearing it gives 1 again, and the other
  // companies' bits stay as they are.
  r->salesBlock = static_cast<u8>(on ? r->salesBlock | bit : r->salesBlock & ~bit);
  // Raised even when the bit already had the wanted value, as happens in the weekly repeats of
  // Update.
  r->flags |= RegionFlag::kSalesBlockChanged | RegionFlag::kChanged;
  return true;
}

// Marks the regions for which Reachable(i, region) holds; an unknown starting region changes
// nothing. Callers send the changes once after the loop instead of once per region.
void MarkContinent(u32 region, u32 company, bool on) {
  if (!RegionFor(region)) return;
  for (u32 i = 1; i <= RegionCount; ++i)
    if (Reachable(i, region)) MarkBoycott(i, company, on);
}

// One region's boycott of one company: the effect's a is the region and its b, called victim here,
// the company's slot. Since Play leaves the region alone, the bit appears at the next Tick at the
// earliest.
class BoycottCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32 victim) override {
    if (CardEffects.IsFull() || !RegionFor(a) || victim >= kCompanySlots) return;
    u32 n = CountBonusCentres(p);
    if (!SlotActive(victim)) return;
    // An amount of 1 and one bonus centre give 26 x (2 + 1) = 78 weeks. The product is formed in
    // 64 bits and capped, so a huge amount cannot wrap round to a short boycott.
    u64 weeks = 26ull * (2ull * Amount() + n);
    CardEffects.Add(GetCardId(), p, a, victim,
                    weeks > UINT32_MAX ? UINT32_MAX : static_cast<u32>(weeks));
    NewsWith(Format(" %s. %s %s", RegionName(a).c_str(), CompanyName(victim).c_str(), NewsText1())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
  void Update(u32 p, u32 a, u32 victim, u32 weeksLeft) override {
    // The bit is set anew at each Update, so if another effect on the same region and company
    // expires and clears it, the next Update brings it back.
    if (!SlotActive(victim) || !MarkBoycott(a, victim, true)) return;
    SendRegionChanges();
    // Tick passes the weeks left after its countdown: a 78-week effect reaches 26 on its 52nd
    // tick, and the rumour is printed that once. An effect of 26 weeks starts at 25 and skips it.
    if (weeksLeft != 26) return;
    std::string nv = CompanyName(victim), region = RegionName(a);
    if (IsWorld(p))
      NewsWith(Format("Rumors abound that the boyott of %s's products in %s may have been "
                      "prompted by government kickbacks offered by a guy named Ferris trying to "
                      "gain a foothold in the industry.  A committee has been convened to "
                      "investigate.",
                      nv.c_str(), region.c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), Bit(victim), static_cast<u8>(a));
    else
      NewsWith(Format("Rumors abound that the boycott of %s's products in %s may have been "
                      "prompted by government kickbacks offered by %s.  A committee has been "
                      "conviened to investigate.",
                      nv.c_str(), region.c_str(), CompanyName(p).c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
  void Expire(u32, u32 a, u32 victim, u32) override {
    // When the victim's slot is no longer active or the region does not exist, the effect ends
    // without news.
    if (!SlotActive(victim) || !MarkBoycott(a, victim, false)) return;
    SendRegionChanges();
    NewsWith(Format(" %s. %s %s", RegionName(a).c_str(), CompanyName(victim).c_str(), NewsText2())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
};

// A continent's boycott kept as a single effect: a holds the region Play was given, and Update and
// Expire find the others from it through MarkContinent.
class DarkContinentCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32 victim) override {
    if (CardEffects.IsFull() || !RegionFor(a) || victim >= kCompanySlots) return;
    // The amount is the length in weeks; with an amount of 1 the next Tick goes straight to
    // Expire, with no Update before it.
    CardEffects.Add(GetCardId(), p, a, victim, Amount());
    NewsWith(Format(" %s. %s %s. %s %s.", RegionName(a).c_str(), NewsText1(),
                    CompanyName(victim).c_str(), NewsText2(), CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
  void Update(u32, u32 a, u32 victim, u32) override {
    if (!SlotActive(victim) || victim >= kCompanySlots) return;
    MarkContinent(a, victim, true);
    SendRegionChanges();
  }
  void Expire(u32, u32 a, u32 victim, u32) override {
    if (!SlotActive(victim) || !RegionFor(a)) return;
    MarkContinent(a, victim, false);
    SendRegionChanges();
    NewsWith(Format("Officials in %s end their continent-wide boycott against %s.",
                    RegionName(a).c_str(), CompanyName(victim).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
};

// Stores region and victim as the other two cards do, but its length is fixed and its Update marks
// the one region a.
class EternalLoathingCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32 victim) override {
    if (CardEffects.IsFull() || !RegionFor(a) || victim >= kCompanySlots) return;
    // 5200 weeks are 100 years of 52 weeks, the century that the closing news speaks of.
    CardEffects.Add(GetCardId(), p, a, victim, 5200);
    NewsWith(Format("Government officials in %s announced today that they are boycotting %s's "
                    "products until its CEO 'lies rotting in the Hell that he created.'",
                    RegionName(a).c_str(), CompanyName(victim).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
  void Update(u32, u32 a, u32 victim, u32) override {
    // A company that has left the game is boycotted no more.
    if (!CompanyAt(victim) || !MarkBoycott(a, victim, true)) return;
    SendRegionChanges();
  }
  void Expire(u32, u32 a, u32 victim, u32) override {
    if (!SlotActive(victim) || !RegionFor(a) || victim >= kCompanySlots) return;
    MarkContinent(a, victim, false);
    SendRegionChanges();
    NewsWith(Format("Officials in %s end their century of loathing against %s.",
                    RegionName(a).c_str(), CompanyName(victim).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(victim), static_cast<u8>(a));
  }
};

}  // namespace

// An id without a class here gets a plain Card. The nothrow form returns null when memory runs
// out, so the caller has to test the result; nothing here keeps the pointer.
Card* CreateBoycottCard(const CardRow& row) {
  switch (row.id) {
    case 20:
      return new (std::nothrow) BoycottCard(row);
    case 40:
      return new (std::nothrow) DarkContinentCard(row);
    case 42:
      return new (std::nothrow) EternalLoathingCard(row);
  }
  return new (std::nothrow) Card(row);
}
