// Spying cards: a rival's cash or stock, or everybody's stock, shown to all
// players; the anti-dumping cards seize stock above the card's threshold.
// Played cards show the event picture and world events the play picture.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "messages/core_messages.h"

namespace {

// Used by SeeAllInventoriesCard in place of the card's own NewsKind(), for world events and played
// cards alike.
constexpr u8 kInventoryNewsKind = 184;

class SeeTreasuryCard : public Card {
 public:
  using Card::Card;
  // Only reads the company and changes nothing. Company a is the one exposed; p is named as the
  // spy when the card was played and is ignored for a world event.
  void Play(u32 source, u32 p, u32 a, u32) override {
    const Company* c = CompanyAt(a);
    if (!c) return;
    // Cash is counted in units of $100, so 10000 units make a million. The division drops the
    // rest: 259999 units, just under $26 million, are shown as 25.
    int millions = c->cash / 10000;
    std::string name = CompanyName(a);
    if (IsWorld(source))
      NewsWith(Format("%s %s $%d!", name.c_str(), NewsText1(), millions).c_str(), NewsKind(),
               GetPlayPicture(), Bit(a), 0);
    else
      NewsWith(
          Format("%s %s $%dM. (%s)", name.c_str(), NewsText2(), millions, CompanyName(p).c_str())
              .c_str(),
          NewsKind(), GetEventPicture(), Bit(a), 0);
  }
};

class SeeInventoryCard : public Card {
 public:
  using Card::Card;
  // Works like SeeTreasuryCard, but shows the stock as the exact number of units, without
  // rounding.
  void Play(u32 source, u32 p, u32 a, u32) override {
    const Company* c = CompanyAt(a);
    if (!c) return;
    u32 stock = c->product.stock;
    std::string name = CompanyName(a);
    if (IsWorld(source))
      NewsWith(Format("%s %s %u in stock!", name.c_str(), NewsText1(), stock).c_str(), NewsKind(),
               GetPlayPicture(), Bit(a), 0);
    else
      NewsWith(Format("%s %s %u units in stock. (%s)", name.c_str(), NewsText2(), stock,
                      CompanyName(p).c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), Bit(a), 0);
  }
};

// "name: n units.  " for every company with stock.
std::string StockList() {
  std::string list;
  for (u32 s = 0; s < kCompanySlots; ++s) {
    const Company* c = Companies[s];
    if (c && c->product.stock != 0)
      list += Format("%s: %u units.  ", CompanyName(s).c_str(), c->product.stock);
  }
  return list;
}

class SeeAllInventoriesCard : public Card {
 public:
  using Card::Card;
  // The list covers all companies; a serves only to set the news mask of a world event, and a
  // played card passes 0 instead.
  void Play(u32 source, u32 p, u32 a, u32) override {
    std::string list = StockList();
    if (IsWorld(source))
      NewsWith(Format("The Vorthak Empire strikes again giving out inventory levels of "
                      "everybody! %s",
                      list.c_str())
                   .c_str(),
               kInventoryNewsKind, GetPlayPicture(), Bit(a), 0);
    else
      NewsWith(Format(" %s sneaks around and gives out everyone's inventory levels: %s",
                      CompanyName(p).c_str(), list.c_str())
                   .c_str(),
               kInventoryNewsKind, GetEventPicture(), 0, 0);
  }
};

class AntiDumpingCard : public Card {
 public:
  using Card::Card;
  // Checks one company, a, against the card's amount. News goes out either way, but only a find
  // changes the stock.
  void Play(u32 source, u32 p, u32 a, u32) override {
    Company* c = CompanyAt(a);
    if (!c) return;
    u32 stock = c->product.stock;
    std::string na = CompanyName(a);
    // A stock equal to the threshold is still allowed. With an amount of 500, a company holding
    // 500 keeps it all, while one holding 501 loses all 501 and not just the one unit above.
    if (stock <= Amount()) {
      NewsWith(Format(" Someone was sneaking around %s's offices trying to see if they were "
                      "dumping.  But no dumping evidence was found.",
                      na.c_str())
                   .c_str(),
               NewsKind(), GetEventPicture(), Bit(a), 0);
      return;
    }
    std::string text =
        IsWorld(source)
            ? Format(
                  " Governmental spies sneak around %s's warehouses and yells DUMPER to the "
                  "authorities. %s just had %u units confiscated. Ouch!",
                  na.c_str(), na.c_str(), stock)
            : Format(
                  " %s sneaks around %s's warehouses and yells DUMPER to the authorities. %s "
                  "just had %u units confiscated. Ouch!",
                  CompanyName(p).c_str(), na.c_str(), na.c_str(), stock);
    NewsWith(text.c_str(), NewsKind(), GetEventPicture(), Bit(a), 0);
    // The news above used the local copy of the stock, so it reports the full number taken.
    c->product.stock = 0;
    SendProduct(a);
  }
};

class GlobalAntiDumpingCard : public Card {
 public:
  using Card::Card;
  // Applies AntiDumpingCard's rule to all company slots, including that of the player who played
  // the card.
  void Play(u32, u32 p, u32, u32) override {
    std::string list;
    for (u32 s = 0; s < kCompanySlots; ++s) {
      Company* c = Companies[s];
      if (!c || c->product.stock <= Amount()) continue;
      // The entry must be added before the stock is cleared, because it reads the live field; the
      // other way round the news would list 0 units.
      list += Format("%s: %u units.  ", CompanyName(s).c_str(), c->product.stock);
      c->product.stock = 0;
      SendProduct(s);
    }
    // One message covers all the seizures and appears even when nobody was over the threshold,
    // with an empty list at its end.
    NewsWith(Format(" %s sneaks around everyone's warehouse.  All those with excess inventory "
                    "have been relieved of them.  %s",
                    CompanyName(p).c_str(), list.c_str())
                 .c_str(),
             NewsKind(), GetEventPicture(), 0, 0);
  }
};

}  // namespace

// Picks the class by card id. Ids outside this family get a plain Card, and a failed allocation
// returns null.
Card* CreateSpyingCard(const CardRow& row) {
  switch (row.id) {
    case 60:
      return new (std::nothrow) SeeTreasuryCard(row);
    case 61:
      return new (std::nothrow) SeeInventoryCard(row);
    case 62:
      return new (std::nothrow) SeeAllInventoriesCard(row);
    case 63:
      return new (std::nothrow) AntiDumpingCard(row);
    case 64:
      return new (std::nothrow) GlobalAntiDumpingCard(row);
  }
  return new (std::nothrow) Card(row);
}
