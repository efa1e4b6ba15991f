// A direct action card kind: its catalogue row, the values the card file
// sets, and the four operations every kind may give a body of its own.
//
// One object exists per kind (the Deck owns them); hands hold pointers to
// these shared objects. Play, Update, Expire and TriggerEvent run inside the
// Core and change its records directly; their outcome reaches the players as
// news. Company 8 stands for the world: the source of a world event, or no
// beneficiary.
#pragma once

#include "base/types.h"
#include "seams/cards.h"

class Player;
class Company;

// CardTargetKind: what the player picks and what targets a and b carry.
namespace CardTarget {
constexpr u32 kNone = 0;
constexpr u32 kCompanySite = 1;  // a region, b company (no kind uses it)
constexpr u32 kOwnSite = 2;      // a region of one of the player's sites
constexpr u32 kBuilding = 3;     // no kind uses it
constexpr u32 kRegion = 4;
constexpr u32 kAnyCompany = 7;       // a company
constexpr u32 kRegionTrait = 8;      // a region, b desire trait 0..4
constexpr u32 kOpponent = 9;         // a company
constexpr u32 kOpponentSite = 10;    // a region, b company
constexpr u32 kOpponentRegion = 11;  // a region, b company
constexpr u32 kSalesExec = 12;       // a region, b its owner
constexpr u32 kCampaigns = 13;       // a region, b their owner
}  // namespace CardTarget

constexpr u32 kWorld = kNoCompany;  // source of a world event; no beneficiary
constexpr u32 kDesireTraits = 5;    // 0..3 market attributes, 4 prestige

// Which shared world-event rule a kind uses (Own: the kind's own body).
enum class EventRule : u8 {
  kNone,
  kOwn,
  kForWeakPlayer,
  kAgainstStrongPlayer,
  kNoTarget,
  kInWeakPlayersRegion,
  kInStrongPlayersRegion,
  kResearchForWeakPlayer,
  kOnWeakPlayersSite,
  kOnStrongPlayersSite,
  kRandomRegion,
};

enum class Family : u8 {
  kMoney,
  kSite,
  kResearch,
  kSpying,
  kRegion,
  kDesire,
  kBoycott,
  kUnit,
  kResource,
  kHand,
};

// Bonus-centre flags by ResourceType.
namespace Bonus {
constexpr u8 kL = 1, kU = 2, kP = 4, kR = 8, kM = 16, kAll = 31;
}

struct CardRow {
  u8 id;
  const char* name;
  const char* className;
  u8 targetKind;
  u8 drawWeight;
  u8 eventWeight;
  u8 cost[kResourceTypes];  // labor, underworld, political, research, media
  u8 bonusCentres;          // Bonus bits
  u8 playPicture;
  u8 eventPicture;
  EventRule rule;
  Family family;
};

class Card {
 public:
  explicit Card(const CardRow& row);
  virtual ~Card() = default;
  Card(const Card&) = delete;
  Card& operator=(const Card&) = delete;

  virtual void Play(u32 source, u32 beneficiary, u32 a, u32 b);
  virtual void Update(u32 beneficiary, u32 a, u32 b, u32 weeksLeft);
  virtual void Expire(u32 beneficiary, u32 a, u32 b, u32 zero);
  // Whether a loaded effect's values are ones this card can have stored.
  virtual bool EffectFits(u32, u32) const { return true; }
  // What a running effect of this card (beneficiary, a, b) has multiplied
  // the company's desire factor in the region by; 1 when it does not touch it.
  virtual double DesireMultiplier(u32, u32, u32, u32, u32) const { return 1.0; }
  // The row's shared rule; kinds with a rule of their own override it.
  virtual void TriggerEvent();

  const char* GetName() const { return values_.name; }
  const char* GetRulesText() const { return values_.rules; }
  u32 GetPlayPicture() const { return values_.playPicture; }
  u32 GetEventPicture() const { return values_.eventPicture; }
  u8 GetDrawWeight() const { return values_.baseWeight; }
  u8 GetEventWeight() const { return values_.eventWeight; }
  u8 GetExtraWeight() const { return extraWeight_; }
  void SetExtraWeight(u8 w) { extraWeight_ = w; }
  u32 GetTargetKind() const { return row_.targetKind; }
  u32 GetCardId() const { return row_.id; }
  // By ResourceType 0..4; 0 for any other index.
  u8 GetCost(u32 type) const { return type < kResourceTypes ? row_.cost[type] : 0; }
  u8 IsBonusCentreType(u32 type) const {
    return type < kResourceTypes ? (row_.bonusCentres >> type) & 1 : 0;
  }
  u32 Amount() const { return values_.amount; }
  u8 NewsKind() const { return values_.newsKind; }
  const char* NewsText1() const { return values_.firstNews; }
  const char* NewsText2() const { return values_.secondNews; }
  const CardRow& Row() const { return row_; }
  // What the card file writes.
  CardValues& Values() { return values_; }

  // Every cost at most the mirror's count (unsigned bytes).
  bool CanAfford(const Player& mirror) const;
  bool CanAffordCounts(const u8 counts[kResourceTypes]) const;
  // Takes the cost from the company's counts; a count never goes below 0.
  void PayCost(u32 company) const;
  // Resource centres of flagged types led by the company; for the world a
  // draw 0..2.
  u8 CountBonusCentres(u32 company) const;
  // Whether a and b fit the card's target kind for a company's play.
  bool TargetsFit(u32 player, u32 a, u32 b) const;

 protected:
  // News to every human: the card's kind, the event picture for a world
  // event else the play picture.
  void News(const char* text, bool worldEvent, u8 popup, u8 gotoRegion) const;
  void NewsWith(const char* text, u8 kind, u32 picture, u8 popup, u8 gotoRegion,
                u8 recipients = 255) const;

 private:
  const CardRow& row_;
  CardValues values_{};
  u8 extraWeight_ = 0;
};
