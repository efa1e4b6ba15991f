/*
 * Writes a Player mirror as bytes and rebuilds it in two steps, so parsing a bad record does not
 * touch a live player. ParsePlayer fills a SavedPlayer, reading the fields in exactly the order
 * SavePlayer writes them; ApplyPlayer then hands the result to the mirror. Projects are stored
 * once, in the research list; the running project and the queue name them by id, which parsing
 * turns back into pointers into that list.
 */
#include "save/player_save.h"

#include <algorithm>
#include <iterator>
#include <new>

namespace {

// Null when no project has the id, so a running or queued id missing from the list loads as an
// empty entry, not as a refusal.
ResearchProject* FindById(ResearchProject* list, u32 id) {
  for (ResearchProject* p = list; p; p = p->next)
    if (p->id == id) return p;
  return nullptr;
}

void FreeList(ResearchProject* list) {
  while (list) {
    ResearchProject* next = list->next;
    delete list;
    list = next;
  }
}

}  // namespace

SavedPlayer::~SavedPlayer() {
  // Frees only what is still owned, as after a parse that stopped early; once ApplyPlayer has run
  // the list is null.
  FreeList(research);
}

void SavePlayer(ByteWriter& w, const Player& p) {
  w.U32(p.mask);
  w.Bytes(p.regionFlags, sizeof p.regionFlags);
  for (const ResearchProject* r = p.researchList; r; r = r->next) {
    w.U8(1);
    r->Save(w);
  }
  w.U8(0);
  p.design.Save(w);
  for (const ProductDesign& d : p.rivalDesigns) d.Save(w);
  w.U32(p.money);
  w.U16(p.aiCopy);
  w.U16(p.index);
  w.U32(p.flags);
  w.U8(p.researchRegion);
  w.U32(p.researchDays);
  w.U32(p.researchState);
  w.U32(p.campaignTarget);
  w.U32(p.campaignProgress);
  for (u32 v : p.marketingSpend) w.U32(v);
  w.U32(p.researchSetting);
  if (p.running) {
    w.U8(1);
    w.U32(p.running->id);
  } else {
    w.U8(0);
  }
  // Empty slots are skipped, so the key must go with each id: projects in slots 0 and 2 give 0,
  // id, 2, id, 3.
  for (u32 k = 0; k < kResearchQueueSize; ++k) {
    if (!p.queue[k]) continue;
    w.U32(k);
    w.U32(p.queue[k]->id);
  }
  w.U32(kSavedQueueEnd);
  w.U8(p.queueCount);
  w.Bytes(p.known, sizeof p.known);
}

bool ParsePlayer(ByteReader& r, SavedPlayer* out) {
  out->mask = r.U32();
  r.Bytes(out->regionFlags, sizeof out->regionFlags);
  ResearchProject** tail = &out->research;
  for (;;) {
    u8 marker = r.U8();
    if (!r.ok()) return false;
    if (marker == 0) break;
    if (marker != 1) return r.Fail();
    ResearchProject* p = new (std::nothrow) ResearchProject;
    if (!p) return r.Fail();
    *tail = p;
    // Linked in and ended with null before Load, so that when Load fails the destructor still
    // finds and frees it.
    tail = &p->next;
    p->next = nullptr;
    if (!p->Load(r)) return false;
  }
  if (!out->design.Load(r, out->research)) return false;
  for (ProductDesign& d : out->rivalDesigns)
    if (!d.Load(r, out->research)) return false;
  out->money = r.U32();
  out->aiCopy = r.U16();
  out->index = r.U16();
  out->flags = r.U32();
  out->researchRegion = r.U8();
  out->researchDays = r.U32();
  out->researchState = r.U32();
  out->campaignTarget = r.U32();
  out->campaignProgress = r.U32();
  for (u32& v : out->marketingSpend) v = r.U32();
  out->researchSetting = r.U32();
  u8 hasRunning = r.U8();
  if (!r.ok()) return false;
  if (hasRunning > 1) return r.Fail();
  // A short read of the id is caught by the first check in the queue loop.
  if (hasRunning) out->running = FindById(out->research, r.U32());
  bool seen[kResearchQueueSize] = {};
  for (;;) {
    u32 key = r.U32();
    if (!r.ok()) return false;
    if (key == kSavedQueueEnd) break;
    if (key >= kResearchQueueSize || seen[key]) return r.Fail();
    seen[key] = true;
    out->queue[key] = FindById(out->research, r.U32());
  }
  out->queueCount = r.U8();
  r.Bytes(out->known, sizeof out->known);
  if (!r.ok()) return false;
  if (out->index >= kCompanySlots || out->queueCount > kResearchQueueSize) return r.Fail();
  return true;
}

void ApplyPlayer(SavedPlayer* s, Player* p) {
  p->Clear();
  p->mask = s->mask;
  std::copy(std::begin(s->regionFlags), std::end(s->regionFlags), p->regionFlags);
  p->researchList = s->research;
  // The projects now belong to the player; without this the destructor would free them under its
  // list, running and queue pointers.
  s->research = nullptr;
  p->design = s->design;
  std::copy(std::begin(s->rivalDesigns), std::end(s->rivalDesigns), p->rivalDesigns);
  p->money = s->money;
  p->aiCopy = s->aiCopy;
  p->index = s->index;
  p->flags = s->flags;
  p->researchRegion = s->researchRegion;
  p->researchDays = s->researchDays;
  p->researchState = s->researchState;
  p->campaignTarget = s->campaignTarget;
  p->campaignProgress = s->campaignProgress;
  std::copy(std::begin(s->marketingSpend), std::end(s->marketingSpend), p->marketingSpend);
  p->researchSetting = s->researchSetting;
  p->running = s->running;
  std::copy(std::begin(s->queue), std::end(s->queue), p->queue);
  p->queueCount = s->queueCount;
  std::copy(std::begin(s->known), std::end(s->known), p->known);
  p->siteCount = 0;
}
