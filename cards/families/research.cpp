// Research cards: regions researched for a company, a rival's region data
// copied, free region data over a year, a project sped up or set back, and
// the richest or best unexplored region named.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/effects.h"
#include "messages/core_messages.h"
#include "sim/offices.h"

namespace {

// Kind for the notice that free data has ended, sent from Expire in place of NewsKind().
constexpr u8 kFreeDataNewsKind = 184;
constexpr u32 kResearchOutput = 2;

// Adds in 64 bits and stops at UINT32_MAX, so a large bonus can't wrap a project's progress or
// cost round to a small number.
u32 AddPoints(u32 value, u64 points) {
  u64 v = value + points;
  return static_cast<u32>(v > UINT32_MAX ? UINT32_MAX : v);
}

u32 ResearchOutput(u32 company) {
  return OfficeOutput(static_cast<u16>(company), kResearchOutput);
}

// Serves ids 6 and 7: id 6 researches every region reachable from a, id 7 those within a radius
// that grows with the player's bonus centres.
class RegionResearchCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32) override {
    if (!CompanyAt(p) || !RegionFor(a)) return;
    bool continent = GetCardId() == 6;
    // Id 7 takes regions with fewer steps than the radius, so one centre gives radius 2 and
    // reaches the direct neighbours. The 0 for id 6 is never compared.
    u8 radius = static_cast<u8>(continent ? 0 : CountBonusCentres(p) + 1);
    for (u32 r = 1; r <= RegionCount; ++r)
      if (continent ? Reachable(a, r) : Steps(a, r) < radius) ResearchRegionFor(RegionFor(r), p);
    // Sent once after the loop, so all newly researched regions go out together.
    SendRegionChanges();
    bool world = IsWorld(source);
    std::string text = Format("%s %s", CompanyName(p).c_str(), world ? NewsText1() : NewsText2());
    News(text.c_str(), world, world ? Bit(p) : 0, static_cast<u8>(a));
  }
};

class BreakthroughCard : public Card {
 public:
  BreakthroughCard(const CardRow& row, u32 weeks) : Card(row), weeks_(weeks) {}
  void Play(u32 source, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    ResearchProject* project = c->currentProject;
    // The bonus is that many weeks of the company's present research output: 300 over 52 weeks
    // adds 15,600. Without a current project nothing is added or saved up for later.
    if (project) project->progress = AddPoints(project->progress, u64{weeks_} * ResearchOutput(p));
    std::string np = CompanyName(p);
    // True for the 104 week card, false for the 52 week one; it only changes the wording.
    bool second = weeks_ > 52;
    // The news of a company's own play reads the same whether or not it had a project to speed up.
    if (!IsWorld(source)) {
      std::string text = second ? Format("Big research boon for %s.", np.c_str())
                                : Format("%s %s", np.c_str(), NewsText2());
      NewsWith(text.c_str(), NewsKind(), GetPlayPicture(), 0, 0);
      return;
    }
    std::string text;
    // This case has to come first, since the next one reads the project's name.
    if (!project)
      text = Format(
          "Unearthed alien technology would have helped %s had their engineers not been "
          "preoccupied playing network 'Mercanto,' a game with excellent Internet "
          "performance.",
          np.c_str());
    else if (second)
      text = Format(
          "Having unearthed an alien mothership, %s's research of their %.*s is greatly "
          "accelerated.",
          np.c_str(), static_cast<int>(kNameSize), project->name);
    else
      text = Format("  %s %s", np.c_str(), NewsText1());
    NewsWith(text.c_str(), NewsKind(), GetEventPicture(), Bit(p), 0);
  }

 private:
  u32 weeks_;
};

// Copying goes one way: p gains the regions a has researched, and a keeps its own.
class InformationSuperHighwayCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32 a, u32) override {
    if (!CompanyAt(p) || !CompanyAt(a)) return;
    for (u32 r = 1; r <= RegionCount; ++r) {
      Region* region = RegionFor(r);
      // researchedBy holds one bit per company, so shifting by a and masking tests that company
      // alone.
      if (region && (region->researchedBy >> a) & 1) ResearchRegionFor(region, p);
    }
    SendRegionChanges();
    std::string np = CompanyName(p), na = CompanyName(a);
    if (IsWorld(source))
      NewsWith(Format("  The nephew of %s's CEO accidentally posted the company's world wide "
                      "market data to the newsgroups.  A vigilant %s employee got to it before "
                      "the error was discovered.",
                      na.c_str(), np.c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), Bit(p), 0);
    else
      NewsWith(Format("An (offduty, heh, heh) %s employee bypasses %s's on-line security, "
                      "obtaining a copy of all of %s's region data.",
                      np.c_str(), na.c_str(), na.c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), 0, 0);
  }
  // The first pick is the company whose data leaks and the second the one that receives it. If
  // either turns out not to be a company, Play returns without news.
  void TriggerEvent() override {
    u8 a = PickEventVictim(1);
    u8 p = PickEventVictim(2);
    Play(kWorld, p, a, 0);
  }
};

class TradingWorldKnowledgeCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    // Checked before anything is announced, so no news promises data when the effect can't be
    // stored.
    if (CardEffects.IsFull() || !CompanyAt(p)) return;
    u32 n = CountBonusCentres(p);
    // Without bonus centres this is 4 * 13 = 52, a year in weeks, and each centre adds 13 more:
    // two centres give 78.
    CardEffects.Add(GetCardId(), p, 0, 0, (n + 4) * 13);
    std::string np = CompanyName(p);
    if (IsWorld(source))
      NewsWith(Format("  Special interest groups promote %s.  They will try to send them free "
                      "regional market data in the near future.",
                      np.c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), Bit(p), 0);
    else
      NewsWith(Format("%s leverages its community ties in hopes of getting free regional market "
                      "data.",
                      np.c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), 0, 0);
  }
  void Update(u32 p, u32, u32, u32) override {
    if (!CompanyAt(p) || RegionCount == 0) return;
    // 80 of 1000 rolls pass, an 8% chance per update, so 52 updates bring about four regions on
    // average.
    if (Rand() % 1000 >= 80) return;
    // The draw covers all regions and doesn't leave out those p has already researched, so a hit
    // may bring nothing new.
    u8 r = static_cast<u8>(Rand() % RegionCount + 1);
    ResearchRegionFor(RegionFor(r), p);
    SendRegionChanges();
  }
  void Expire(u32 p, u32, u32, u32) override {
    // The company may no longer exist when the effect runs out; then no notice is sent.
    if (!CompanyAt(p)) return;
    NewsWith("The world wide community has no more regional data to supply to you.",
             kFreeDataNewsKind, GetPlayPicture(), Bit(p), 0, Bit(p));
  }
};

class ElDoradoCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    if (!CompanyAt(p)) return;
    // 0 means none found, as region numbers start at 1.
    u32 best = 0, richest = 0;
    for (u32 r = 1; r <= RegionCount; ++r) {
      const Region* region = RegionFor(r);
      if (!region || region->population == 0) continue;
      // richest covers every populated region, so it must be updated before the skip below drops
      // those p has researched. The strict comparison keeps the lower number when populations are
      // equal.
      if (!richest || region->population > RegionFor(richest)->population) richest = r;
      if ((region->researchedBy >> p) & 1) continue;
      if (!best || region->population > RegionFor(best)->population) best = r;
    }
    std::string np = CompanyName(p);
    // The best unresearched region is preferred. Once p has researched every populated one, the
    // richest in the world is named instead, and with no populated region there is no news.
    if (best) {
      bool world = IsWorld(source);
      std::string text =
          Format(world ? "The CEO of %s discovers documentation concerning a very rich region: %s"
                       : "The CEO of %s has identified a very rich region: %s",
                 np.c_str(), RegionName(best).c_str());
      News(text.c_str(), world, Bit(p), static_cast<u8>(best));
    } else if (richest) {
      NewsWith(Format("The marketing department of %s has identified the richest region in the "
                      "world: %s",
                      np.c_str(), RegionName(richest).c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), Bit(p), static_cast<u8>(richest));
    }
  }
};

// The target is company a; the player p isn't used.
class DeadlineCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32, u32 a, u32) override {
    Company* c = CompanyAt(a);
    if (!c) return;
    std::string na = CompanyName(a);
    ResearchProject* project = c->currentProject;
    if (!project) {
      NewsWith(Format("Computer malfunctions plague %s.  Ironically, their engineers were goofing "
                      "off anyway and were unaffected by this potential disaster.",
                      na.c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), Bit(a), 0);
      return;
    }
    // The setback raises the cost by 52 weeks of the target's output and leaves progress as it is.
    // With an output of 300 the project costs 15,600 more.
    project->cost = AddPoints(project->cost, 52ull * ResearchOutput(a));
    // The precision taken by %.*s must be an int. It caps the name at kNameSize characters, in
    // case the field has no terminator.
    int n = static_cast<int>(kNameSize);
    bool world = IsWorld(source);
    std::string text =
        world ? Format(
                    "%s's engineers discover fundamental errors in the %.*s.  Their progress "
                    "has been set back a year.",
                    na.c_str(), n, project->name)
              : Format(
                    "A computer virus wipes out most of %s's data on their proposed %.*s.  "
                    "Their progress has been set back a year.",
                    na.c_str(), n, project->name);
    News(text.c_str(), world, Bit(a), 0);
  }
};

class EmployeeCompetitionCard : public Card {
 public:
  using Card::Card;
  void Play(u32 source, u32 p, u32, u32) override {
    if (!CompanyAt(p)) return;
    u32 best = 0, bestSum = 0;
    for (u32 r = 1; r <= RegionCount; ++r) {
      const Region* region = RegionFor(r);
      if (!region || (region->researchedBy >> p) & 1) continue;
      u32 sum = 0;
      bool good = true;
      // One weak department rules a region out whatever its total: 150, 150, 150, 150 and 99 sum
      // to 699 but fail. Among the regions that pass, the highest sum wins.
      for (u32 q : region->staffQuality) {
        good = good && q >= 100;
        sum += q;
      }
      // Testing best first lets the first good region in whatever its sum; after that a tie keeps
      // the earlier region.
      if (good && (!best || sum > bestSum)) {
        best = r;
        bestSum = sum;
      }
    }
    std::string np = CompanyName(p);
    // Reached when no unresearched region is good enough, and also when p has researched them all.
    if (!best) {
      NewsWith(Format("The CEO of %s has discovered that the people of the rest of the world are "
                      "idiots and thus shouldn't expect much of the unresearched regions' "
                      "peoples.",
                      np.c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), Bit(p), 0);
      return;
    }
    bool world = IsWorld(source);
    std::string text =
        Format(world ? "The CEO of %s stumbles across a magazine article telling him of a great "
                       "region for a site: %s!"
                     : "The CEO of %s holds a competition to find out where he should build his "
                       "next site...%s",
               np.c_str(), RegionName(best).c_str());
    News(text.c_str(), world, Bit(p), static_cast<u8>(best));
  }
};

}  // namespace

Card* CreateResearchCard(const CardRow& row) {
  switch (row.id) {
    case 6:
    case 7:
      return new (std::nothrow) RegionResearchCard(row);
    case 8:
      return new (std::nothrow) BreakthroughCard(row, 52);
    case 9:
      return new (std::nothrow) BreakthroughCard(row, 104);
    case 29:
      return new (std::nothrow) InformationSuperHighwayCard(row);
    case 30:
      return new (std::nothrow) TradingWorldKnowledgeCard(row);
    case 38:
      return new (std::nothrow) ElDoradoCard(row);
    case 44:
      return new (std::nothrow) DeadlineCard(row);
    case 57:
      return new (std::nothrow) EmployeeCompetitionCard(row);
  }
  // Ids without a class here fall back to a plain Card, and a failed allocation gives null.
  return new (std::nothrow) Card(row);
}
