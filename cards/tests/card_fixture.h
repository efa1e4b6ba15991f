// A small world for the card tests: the Core's test world with the real card
// services, a recording link on every company's slot, the cards' reset
// before the world is made, and the deck's card values put back after each
// test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deck/card.h"
#include "deck/deck.h"
#include "deck/effects.h"
#include "deck/services.h"
#include "random/random.h"
#include "sim_world.h"
#include "testing/cards_reset.h"
#include "testing/seam_stand_ins.h"

struct News {
  u8 kind;
  u32 picture;
  u8 popup;
  u8 gotoRegion;
  std::string text;
};

// The news that reached the slot, in order.
inline std::vector<News> NewsTo(u32 slot) {
  std::vector<News> out;
  for (const SentMessage& m : MessagesWithId(54, static_cast<int>(slot))) {
    const std::vector<u8>& f = m.fields;
    News n{f[0], static_cast<u32>(f[1] | f[2] << 8 | f[3] << 16 | f[4] << 24), f[5], f[6],
           std::string(reinterpret_cast<const char*>(f.data() + 11))};
    out.push_back(n);
  }
  return out;
}

class CardTest : public ::testing::Test {
 protected:
  explicit CardTest(GraphMap map = GraphMap::Chain(8)) : world(std::move(map)) {
    InstallCardServices();
    for (u32 id = 0; id < kCardKinds; ++id) saved_[id] = CardDeck->GetCard(id)->Values();
    SharedRandom().Seed(1);
  }
  ~CardTest() override {
    ResetCardEffects();
    for (u32 id = 0; id < kCardKinds; ++id) CardDeck->GetCard(id)->Values() = saved_[id];
    RegisterCardServices(&TestCards());
  }

  // An active, linked company with one office in the region.
  Company* Add(u32 slot, u32 region) {
    Company* c = world.AddCompany(slot);
    world.Link(slot);
    if (region) world.AddOffice(slot, region);
    return c;
  }
  static Card* CardOf(u32 id) { return CardDeck->GetCard(id); }
  static void SetText(u32 id, const char* first, const char* second) {
    CopyName(CardOf(id)->Values().firstNews, 300, first);
    CopyName(CardOf(id)->Values().secondNews, 900, second);
  }

  // Before the world: the reset would clear it.
  struct Fresh {
    Fresh() { ResetCardsForTests(); }
  } fresh_;
  SimWorld world;

 private:
  CardValues saved_[kCardKinds];
};
