// Region cards: a region's desires rewritten, every company taken off its
// shelves, or one department's staff quality set to a top or a poor value.
#include <cstring>
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "market/market.h"
#include "messages/core_messages.h"

namespace {

// Used in place of NewsKind() when a company, not the world, plays the rebellion card.
constexpr u8 kCompanyRebellionNewsKind = 94;
// The market attribute each desire trait 0..3 stands for.
constexpr u32 kTraitAttribute[4] = {3, 5, 4, 6};
// Prestige has no market attribute, so it sits one past the table and TraitName handles it before
// the lookup.
constexpr u32 kPrestigeTrait = 4;

std::string TraitName(u32 trait) {
  if (trait == kPrestigeTrait) return "Prestige";
  // Keeps the table index within 0 to 3. A higher trait, or no market, gives an empty name.
  if (trait >= 4 || !Market) return {};
  const char* name = Market->attributeName[kTraitAttribute[trait]];
  // The length is capped at kNameSize, so a name that fills its whole field without a terminator
  // isn't read past the end.
  return std::string(name, strnlen(name, kNameSize));
}

class ChangingTastesCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32 b) override {
    if (!RegionFor(a)) return;
    // The test below is steps < radius: without bonus centres only regions at 0 steps change, with
    // two centres those up to 2 steps away.
    u8 radius = static_cast<u8>(CountBonusCentres(p) + 1);
    u32 count = 0;
    for (u32 i = 1; i <= RegionCount; ++i) {
      Region* r = RegionFor(i);
      if (!r || Steps(a, i) >= radius) continue;
      ++count;
      // All wishes drop to 0 to 29 first, then the chosen one is raised to 40 to 99. In this order
      // the chosen wish ends above all the others; reversed, it would be overwritten.
      for (u32& wish : r->wishes) wish = Rand() % 30;
      // Only the six preferences exist; a trait beyond them changes none.
      if (b < kWishCount) r->wishes[b] = Rand() % 60 + 40;
      r->flags |= RegionFlag::kWishesChanged | RegionFlag::kChanged;
    }
    // The flags are set on every changed region first, then one call sends them together.
    SendRegionChanges();
    std::string region = RegionName(a), trait = TraitName(b), np = CompanyName(p);
    bool world = IsWorld(source);
    std::string text;
    if (count == 1)
      text = world ? Format(
                         "Following the trends of popular culture, the desires of %s move "
                         "toward %s.",
                         region.c_str(), trait.c_str())
                   : Format("%s's propaganda ends up twisting the desires of %s towards %s.",
                            np.c_str(), region.c_str(), trait.c_str());
    else
      text = world ? Format(
                         "Following the trends of popular culture, the desires of %u regions "
                         "(centered on %s) move toward %s.",
                         count, region.c_str(), trait.c_str())
                   : Format(
                         "%s's propaganda ends up twisting the desires of %u regions (centered "
                         "on %s) toward %s.",
                         np.c_str(), count, region.c_str(), trait.c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
  }
  void TriggerEvent() override {
    // With no regions the modulo below would divide by zero.
    if (RegionCount == 0) return;
    // 0 to 4 covers the four market traits and prestige.
    u32 b = Rand() % 5;
    u32 region = Rand() % RegionCount + 1;
    Play(kWorld, kWorld, region, b);
  }
};

class InciteNationalRebellionCard : public Card {
 public:
  InciteNationalRebellionCard(const CardRow& row, bool continent)
      : Card(row), continent_(continent) {}
  void Play(u32 source, u32 p, u32 a, u32 b) override {
    if (!RegionFor(a)) return;
    for (u32 i = 1; i <= RegionCount; ++i) {
      // The continent form clears every region reachable from a; the national form clears a alone.
      if (continent_ ? !Reachable(a, i) : i != a) continue;
      for (u16& base : RegionFor(i)->awareness) base = 0;
    }
    std::string region = RegionName(a);
    if (IsWorld(source))
      NewsWith(Format("  %s %s.", region.c_str(), NewsText1()).c_str(), NewsKind(),
               GetEventPicture(), Bit(b), 0);
    else
      NewsWith(Format("  %s. %s %s.", region.c_str(), CompanyName(p).c_str(), NewsText2()).c_str(),
               kCompanyRebellionNewsKind, GetPlayPicture(), 0, 0);
  }
  void TriggerEvent() override {
    if (RegionCount > 0) Play(kWorld, kWorld, Rand() % RegionCount + 1, 0);
  }

 private:
  // Fixed by the factory: true for id 71, false for id 70.
  bool continent_;
};

class ApathyCard : public Card {
 public:
  ApathyCard(const CardRow& row, bool caring) : Card(row), caring_(caring) {}
  void Play(u32 source, u32 p, u32 a, u32) override {
    Region* r = RegionFor(a);
    if (!r) return;
    // Caring draws each wish separately from 40 to 99, the range a chosen wish gets in
    // ChangingTastesCard; apathy sets them all to 0.
    for (u32& wish : r->wishes) wish = caring_ ? Rand() % 60 + 40 : 0;
    r->flags |= RegionFlag::kWishesChanged | RegionFlag::kChanged;
    SendRegionChanges();
    std::string region = RegionName(a);
    std::string text = IsWorld(source) ? Format("%s. %s.", region.c_str(), NewsText1())
                                       : Format("%s. %s's %s", region.c_str(),
                                                CompanyName(p).c_str(), NewsText2());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
  }

 private:
  bool caring_;
};

// One class serves ten ids; the factory supplies the department and the value.
class StaffQualityCard : public Card {
 public:
  StaffQualityCard(const CardRow& row, u32 department, u32 value)
      : Card(row), department_(department), value_(value) {}
  void Play(u32 source, u32 p, u32 a, u32) override {
    Region* r = RegionFor(a);
    if (!r) return;
    // The value replaces the old quality and isn't added to it, so a second play changes nothing
    // more. department_ isn't range checked here and must be a valid index of staffQuality.
    r->staffQuality[department_] = value_;
    r->flags |= RegionFlag::kQualityChanged | RegionFlag::kChanged;
    SendRegionChanges();
    std::string region = RegionName(a);
    std::string text =
        IsWorld(source) ? Format("%s. %s.", region.c_str(), NewsText1())
                        : Format("%s. %s %s", region.c_str(), CompanyName(p).c_str(), NewsText2());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
  }

 private:
  u32 department_;
  u32 value_;
};

}  // namespace

Card* CreateRegionCard(const CardRow& row) {
  // Ids 74..78 set their department to 151, 79..83 to 50, in the order
  // production, research, marketing, cost level, morale.
  constexpr u32 kDepartments[5] = {0, 1, 4, 2, 3};
  switch (row.id) {
    case 4:
      return new (std::nothrow) ChangingTastesCard(row);
    case 70:
      return new (std::nothrow) InciteNationalRebellionCard(row, false);
    case 71:
      return new (std::nothrow) InciteNationalRebellionCard(row, true);
    case 72:
      return new (std::nothrow) ApathyCard(row, false);
    case 73:
      return new (std::nothrow) ApathyCard(row, true);
  }
  if (row.id >= 74 && row.id <= 83) {
    // Both groups of five run through the departments in the same order. For id 81, k is 7 % 5 =
    // 2, which selects department 4, and the value is 50; id 76 sets the same department to 151.
    u32 k = (row.id - 74) % 5;
    return new (std::nothrow) StaffQualityCard(row, kDepartments[k], row.id < 79 ? 151 : 50);
  }
  return new (std::nothrow) Card(row);
}
