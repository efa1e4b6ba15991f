// Families whose kinds do nothing yet when played.
#include <new>

#include "deck/catalogue.h"

// Like the other factories here, this ignores the row's id and builds a plain Card. A failed
// allocation gives null instead of an exception, so the result needs a check.
Card* CreateSiteCard(const CardRow& row) {
  return new (std::nothrow) Card(row);
}
Card* CreateResearchCard(const CardRow& row) {
  return new (std::nothrow) Card(row);
}
Card* CreateRegionCard(const CardRow& row) {
  return new (std::nothrow) Card(row);
}
Card* CreateDesireCard(const CardRow& row) {
  return new (std::nothrow) Card(row);
}
Card* CreateBoycottCard(const CardRow& row) {
  return new (std::nothrow) Card(row);
}
Card* CreateUnitCard(const CardRow& row) {
  return new (std::nothrow) Card(row);
}
