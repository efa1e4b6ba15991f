#include "market/research_ids.h"

#include "market/market.h"

u32& ResearchIdCounter = CoreMarket.ResearchIdCounter;

u32 NextResearchId() {
  return 0x80000000u + ResearchIdCounter++;
}
