// The catalogue of the 84 card kinds: one row per kind with its compiled
// values, and the family that makes the kind's object.
#pragma once

#include "deck/card.h"

extern const CardRow kCatalogue[84];
// The rules text of each kind until a card file sets its own.
extern const char* const kDefaultRules[84];

// The card object of the kind (its family's class); null for an id outside
// 0..83 or when memory is short.
Card* CreateCard(u32 id);

// One maker per family, in the family's own file.
Card* CreateMoneyCard(const CardRow& row);
Card* CreateSiteCard(const CardRow& row);
Card* CreateResearchCard(const CardRow& row);
Card* CreateSpyingCard(const CardRow& row);
Card* CreateRegionCard(const CardRow& row);
Card* CreateDesireCard(const CardRow& row);
Card* CreateBoycottCard(const CardRow& row);
Card* CreateUnitCard(const CardRow& row);
Card* CreateResourceCard(const CardRow& row);
Card* CreateHandCard(const CardRow& row);
