/*
 * Builds each id as 0x80000000 plus a counter, so the first is 0x80000001.
 */
#include "market/research_ids.h"

u32 ResearchIdCounter = 1;

u32 NextResearchId() {
  return 0x80000000u + ResearchIdCounter++;
}

void ResetResearchIds() {
  ResearchIdCounter = 1;
}
