/*
 * Routes card calls through one pointer; registering again replaces it, and CardServicesInstalled
 * tests it without stopping the program.
 */
#include "seams/cards.h"

#include "seams/missing.h"

namespace {
CardServices* current = nullptr;
}  // namespace

CardServices& Cards() {
  if (!current) StopForMissingSeam("the cards", "CardServices");
  return *current;
}

void RegisterCardServices(CardServices* services) {
  current = services;
}

bool CardServicesInstalled() {
  return current != nullptr;
}
