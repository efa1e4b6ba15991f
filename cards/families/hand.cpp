// Hand cards: further cards dealt into the player's own hand, some of them
// coming back to the hand after play.
#include <new>

#include "deck/card.h"
#include "deck/card_world.h"
#include "deck/catalogue.h"
#include "deck/deck.h"
#include "messages/core_messages.h"

namespace {

// Puts the card into the company's first empty hand slot and tells its
// mirror; false when the hand is full or there is no card.
bool PutInHand(u32 company, Card* card) {
  Company* c = CompanyAt(company);
  // Refusing a null card lets callers pass the result of Draw() straight in without checking it
  // first.
  if (!c || !card) return false;
  for (u32 h = 0; h < kHandSlots; ++h) {
    if (c->hand[h]) continue;
    c->hand[h] = card;
    // The slot index goes out with the card id, so the mirror fills the same slot as c->hand.
    SendCardDealt(1, company, h, card->GetCardId());
    return true;
  }
  return false;
}

// Gives null when there is no deck, so a caller that uses the card directly has to test it.
Card* Draw() {
  return CardDeck ? CardDeck->DrawCard() : nullptr;
}

class ImagineThePossibilitiesCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    u32 sum = 0;
    for (u8 count : c->resources) sum += count;
    u32 empty = 0;
    for (Card* held : c->hand) empty += held ? 0 : 1;
    // The smaller of free slots and tens of points wins: 37 points and 5 free slots allow 3 cards,
    // while 37 points and 2 free slots allow 2.
    u32 n = empty < sum / 10 ? empty : sum / 10;
    u32 given = 0;
    for (u32 h = 0; h < kHandSlots && given < n; ++h) {
      if (c->hand[h]) continue;
      Card* card = Draw();
      // An empty draw ends the deal early. Because given counts only cards really dealt, the
      // payment below shrinks with it.
      if (!card) break;
      c->hand[h] = card;
      SendCardDealt(1, p, h, card->GetCardId());
      ++given;
    }
    // Ten points are paid per card dealt. As given is at most sum / 10, a point is left to take at
    // every step, and that is what lets the inner reroll loop end. The pick goes by type, not
    // weighted by how many points the type holds.
    for (u32 k = 0; k < 10 * given; ++k) {
      u32 t = Rand() % kResourceTypes;
      while (c->resources[t] == 0) t = Rand() % kResourceTypes;
      --c->resources[t];
    }
    SendResources(p);
    NewsWith(Format("Learn to fear.  %s just drew %u direct action cards.", CompanyName(p).c_str(),
                    given)
                 .c_str(),
             NewsKind(), GetPlayPicture(), 0, 0);
  }
};

class DealWithTheDevilCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    std::string name = CompanyName(p);
    // Two of the ten possible rolls, 0 and 1, lose everything; the other eight return this card
    // and draw another.
    if (Rand() % 10 < 2) {
      // Card id 100 empties a slot of the mirror's hand.
      for (u32 h = 0; h < kHandSlots; ++h) {
        if (!c->hand[h]) continue;
        c->hand[h] = nullptr;
        SendCardDealt(1, p, h, kEmptyHandSlot);
      }
      for (u8& count : c->resources) count = 0;
      SendResources(p);
      NewsWith(Format("Submitting to economic forces beyond its control, %s loses all of its "
                      "cards and resources.",
                      name.c_str())
                   .c_str(),
               NewsKind(), GetPlayPicture(), Bit(p), 0);
      return;
    }
    // This card goes back before the draw, so with a single free slot it is this card that takes
    // it.
    PutInHand(p, this);
    PutInHand(p, Draw());
    NewsWith(Format("Signing on the dotted line, %s closes a deal netting it a direct action card.",
                    name.c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(p), 0);
  }
};

class ZenAndTheWorkingManCard : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    // When the card can't return to the hand, the play stops here with no draw and no news.
    if (!PutInHand(p, this)) return;
    PutInHand(p, Draw());
    NewsWith(Format("Adding ancient wisdom to its business plan, %s finds enlightenment in the "
                    "form of a direct action card.",
                    CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), 0, 0);
  }
};

class MoneyForSomething2Card : public Card {
 public:
  using Card::Card;
  void Play(u32, u32 p, u32, u32) override {
    Company* c = CompanyAt(p);
    if (!c) return;
    // Amount() is in dollars and cash in units of $100. Widening to i64 before the minus sign
    // keeps the charge negative even if Amount() is unsigned.
    AddCash(c, -i64{Amount() / 100});
    PutInHand(p, this);
    PutInHand(p, Draw());
    NewsWith(Format("Waving bags of money, %s closes a deal netting it a direct action card.",
                    CompanyName(p).c_str())
                 .c_str(),
             NewsKind(), GetPlayPicture(), Bit(p), 0);
  }
};

}  // namespace

Card* CreateHandCard(const CardRow& row) {
  switch (row.id) {
    case 49:
      return new (std::nothrow) ImagineThePossibilitiesCard(row);
    case 52:
      return new (std::nothrow) DealWithTheDevilCard(row);
    case 53:
      return new (std::nothrow) ZenAndTheWorkingManCard(row);
    case 67:
      return new (std::nothrow) MoneyForSomething2Card(row);
  }
  // An id without a class of its own becomes a plain Card. As in the cases above, a failed
  // allocation yields null instead of throwing.
  return new (std::nothrow) Card(row);
}
