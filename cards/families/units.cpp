// Unit cards: a rival's sales executive lured away, sales executives or
// campaigns removed from a region, a continent or the world, or a rival's
// awareness in a region wiped out.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "sim/presence.h"
#include "sim/units.h"
#include "world/core_units.h"
#include "world/unit.h"

namespace {

// Replaces the card's own NewsKind() in WrathOfGodCard, so both ids that use that class report
// under the same kind.
constexpr u8 kWrathNewsKind = 94;
// In cash units of $100: 200000 times 100 is $20,000,000.
constexpr i64 kSalesExecRefund = 200000;  // $20,000,000

// Removes a sales executive: its awareness first, then the unit.
void RemoveSalesExec(Region* region, const Unit* unit) {
  // Awareness is worked out from the unit itself, so it has to be taken away while the unit still
  // exists. After the second call the caller must not use the pointer.
  UnitRemoveAwareness(unit);
  RegionRemoveUnit(region, unit->id);
}

// Removes the region's campaigns that the test picks; the walk keeps each
// unit's successor before the unit goes.
template <typename Test>
void RemoveCampaigns(Region* region, Test test) {
  for (Unit* u = region->units; u;) {
    Unit* next = u->nextInRegion;
    // The test is asked only about campaigns, so sales executives survive even when it accepts
    // everything.
    if ((u->flags & UnitFlag::kCampaign) && test(u)) RegionRemoveUnit(region, u->id);
    u = next;
  }
}

class LureSalesExecCard : public Card {
 public:
  using Card::Card;
  // Moves one sales executive of company b in region a over to player p, as a removal followed by
  // adding a new unit. If b has none there, the card ends without news.
  void Play(u32, u32 p, u32 a, u32 b) override {
    Region* region = RegionFor(a);
    if (!region || !CompanyAt(p)) return;
    // Takes the first match in the region's list order.
    Unit* exec = region->units;
    while (exec && !((exec->flags & UnitFlag::kSalesExec) && exec->owner == b))
      exec = exec->nextInRegion;
    if (!exec) return;
    RemoveSalesExec(region, exec);
    // Adding can fail and return null. Awareness is added and the id counter moved on only after
    // success, so a failed attempt does not use up an id.
    if (Unit* joined =
            RegionAddUnit(region, NextUnitId, UnitFlag::kSalesExec, static_cast<u16>(p), 0)) {
      UnitAddAwareness(joined);
      ++NextUnitId;
    }
    std::string np = CompanyName(p), nb = CompanyName(b), nr = RegionName(a);
    std::string text =
        GetCardId() == 28
            ? Format("%s just recruited %s's sales exec from %s.", np.c_str(), nb.c_str(),
                     nr.c_str())
            : Format(
                  "%s. %s wined and dined a sales executive from %s.  Now the sales exec has "
                  "joined %s!",
                  nr.c_str(), np.c_str(), nb.c_str(), np.c_str());
    NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), Bit(b), static_cast<u8>(a));
  }
};

class MarketingInjunctionCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32 a, u32 b) override {
    Region* region = RegionFor(a);
    if (!region) return;
    // Only company b's campaigns go; those of other owners in the region stay. The news follows
    // even if there was nothing to remove.
    RemoveCampaigns(region, [b](const Unit* u) { return u->owner == b; });
    NewsWith(Format("%s %s %s %s %s", CompanyName(b).c_str(), NewsText1(), RegionName(a).c_str(),
                    NewsText2(), CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetEventPicture(), Bit(b), static_cast<u8>(a));
  }
};

class SalesExecSeasonCard : public Card {
 public:
  using Card::Card;
  // Removes the sales executives of all owners in the region, the player's own included, and pays
  // each owner for its loss.
  void Play(u32, u32 p, u32 a, u32) override {
    Region* region = RegionFor(a);
    if (!region) return;
    u32 count = 0;
    u8 mask = 0;
    for (Unit* u = region->units; u;) {
      // Read first, because the unit may be removed below and its link must not be followed
      // afterwards.
      Unit* next = u->nextInRegion;
      if (u->flags & UnitFlag::kSalesExec) {
        // The refund is per executive, so a company losing 3 gets 600000 units, or $60,000,000.
        // This and the mask read the owner and so must come before the removal. Or-ing in the same
        // owner's bit twice changes nothing.
        AddCash(CompanyAt(u->owner), kSalesExecRefund);
        mask = static_cast<u8>(mask | Bit(u->owner));
        ++count;
        RemoveSalesExec(region, u);
      }
      u = next;
    }
    NewsWith(Format("All sales execs in %s (%u, to be exact) have been imprisoned on charges of "
                    "graft and embezzlement.  Affected companies have won reembursments in civil "
                    "court.  You can thank %s for exposing this cancer.",
                    RegionName(a).c_str(), count, CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), mask, static_cast<u8>(a));
  }
};

class StrongArmTacticsCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32 b) override {
    Region* region = RegionFor(a);
    // The slot number is checked because b indexes the awareness array directly on the next line.
    if (!region || b >= kCompanySlots) return;
    // Only the stored awareness is cleared; company b's units in the region are not touched.
    region->awareness[b] = 0;
    bool world = IsWorld(source);
    std::string nr = RegionName(a), nb = CompanyName(b);
    std::string text = world ? Format("  %s. %s's %s", nr.c_str(), nb.c_str(), NewsText1())
                             : Format("  %s. %s's %s %s.", nr.c_str(), nb.c_str(), NewsText2(),
                                      CompanyName(p).c_str());
    News(text.c_str(), world, Bit(b), 0);
  }
};

class CampaignDisasterCard : public Card {
 public:
  CampaignDisasterCard(const CardRow& row, bool continent) : Card(row), continent_(continent) {}
  // Removes the campaigns of all companies, not only those of b, which is used just for the news
  // mask. With continent_ set, the loop takes all regions reachable from a, and the news then
  // carries neither a company nor a region.
  void Play(u32, u32 p, u32 a, u32 b) override {
    if (!RegionFor(a)) return;
    // Region numbers run from 1 up to and including RegionCount.
    for (u32 i = 1; i <= RegionCount; ++i)
      if (continent_ ? Reachable(a, i) : i == a)
        RemoveCampaigns(RegionFor(i), [](const Unit*) { return true; });
    NewsWith(
        Format("%s %s %s.", CompanyName(p).c_str(), NewsText2(), RegionName(a).c_str()).c_str(),
        NewsKind(), GetEventPicture(), continent_ ? 0 : Bit(b),
        continent_ ? 0 : static_cast<u8>(a));
  }

 private:
  bool continent_;
};

class WrathOfGodCard : public Card {
 public:
  using Card::Card;
  // The widest of the campaign removals: all regions and all owners, the player included. Sales
  // executives remain, since RemoveCampaigns skips them.
  void Play(u32, u32 p, u32, u32) override {
    for (u32 i = 1; i <= RegionCount; ++i)
      RemoveCampaigns(RegionFor(i), [](const Unit*) { return true; });
    NewsWith(Format("%s %s", CompanyName(p).c_str(), NewsText2()).c_str(), kWrathNewsKind,
             GetEventPicture(), 0, 0);
  }
};

}  // namespace

// Picks the class by card id. Id 58 strikes a whole continent and 59 a single region;
// LureSalesExecCard varies its wording by its own id. Other ids get a plain Card, and null comes
// back if memory runs out.
Card* CreateUnitCard(const CardRow& row) {
  switch (row.id) {
    case 28:
    case 56:
      return new (std::nothrow) LureSalesExecCard(row);
    case 31:
      return new (std::nothrow) MarketingInjunctionCard(row);
    case 35:
      return new (std::nothrow) SalesExecSeasonCard(row);
    case 50:
      return new (std::nothrow) StrongArmTacticsCard(row);
    case 58:
      return new (std::nothrow) CampaignDisasterCard(row, true);
    case 59:
      return new (std::nothrow) CampaignDisasterCard(row, false);
    case 68:
    case 69:
      return new (std::nothrow) WrathOfGodCard(row);
  }
  return new (std::nothrow) Card(row);
}
