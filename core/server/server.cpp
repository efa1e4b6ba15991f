/*
 * Takes the Core from a fresh setup to a running game. StartServer fills the default slots, joins
 * slot 0 to the client and sets ServerActive. RunStartSequence then loads the market, links the
 * computer players, builds companies, offices, units and cards, and switches CoreState to running.
 * The order matters: each company copies its research from the loaded market, and its product then
 * points into that copy. If the regions cannot be loaded the Core is ended, which the sequence
 * notices through ServerActive.
 */
#include "server/server.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "market/market.h"
#include "market/research_ids.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "messages/core_records.h"
#include "newworld/new_world.h"
#include "product/quality.h"
#include "requests/requests.h"
#include "save/saved_scratch.h"
#include "seams/cards.h"
#include "seams/client.h"
#include "seams/computer_players.h"
#include "seams/front_end.h"
#include "server/core_links.h"
#include "setup/setup.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_random.h"
#include "sim/mirrors.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/player_slot.h"
#include "world/region.h"
#include "world/world_state.h"

namespace {

NetLink* NewInProcessLink(u32 flags) {
  NetLink* link = GetNetLinkInstance(flags);
  if (link) link->AssociateMsgBuffers(&CoreSendBuffers, &CoreReceiveBuffers);
  return link;
}

}  // namespace

void LinkComputerPlayer(u32 slot) {
  if (slot >= kCompanySlots) return;
  NetLink* computer = NewInProcessLink(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
  NetLink* core = NewInProcessLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
  if (!computer || !core) {
    // Deleting null does nothing, so this frees whichever end was made.
    delete computer;
    delete core;
    return;
  }
  ComputerLinks[slot] = computer;
  CoreLinks[slot] = core;
  // In-process ends always connect.
  (void)core->Connect(computer, kCorePort);
  // Each end stores the other side's receiver: the Core's end the computer players' function, the
  // computer's end CoreLinkReceive. Both contexts carry the slot.
  core->callback = ComputerPlayersSeam().MessageCallback();
  core->context = slot;
  computer->callback = CoreLinkReceive;
  computer->context = slot;
}

u32 StartServer(NetLink* clientLink, u16) {
  // Comes first, since the rest writes into the state it puts back. Links still open would be
  // forgotten, not closed.
  ResetCoreSetupStart();
  // Only the pointers are cleared; no mirror is destroyed here.
  for (Player*& p : ComputerPlayers) p = nullptr;
  ResetJoinGuards();
  ResetRequestPacing();
  PlayerSlot& host = PlayerSlots[0];
  CopyName(host.companyName, kNameSize, "Vazuzizu Dav.");
  host.specialisation = 0;
  host.colour = 0;
  host.flags = PlayerSlotFlag::kActive;
  // Slots 1 to 4 become computer companies. From slot 5 on, single player closes the slots, while
  // the other modes leave them open for joiners.
  for (u16 slot = 1; slot <= 4; ++slot) MakeComputerCompany(slot);
  if (GameMode == GameModeKind::kSinglePlayer)
    for (u32 slot = 5; slot < kCompanySlots; ++slot)
      PlayerSlots[slot].flags = PlayerSlotFlag::kClosed;
  NetLink* core = NewInProcessLink(NetLinkFlag::kInProcess | NetLinkFlag::kHost);
  CoreLinks[0] = core;
  // Without a link slot 0 stays empty, yet the server still starts and returns 0.
  if (core) {
    core->callback = Client().MessageCallback();
    core->context = 0;
    if (clientLink) {
      // In-process ends always connect.
      (void)core->Connect(clientLink, kCorePort);
      clientLink->callback = CoreLinkReceive;
      clientLink->context = 0;
    }
  }
  // Sent once the callbacks are set, because a send on an in-process link runs its handler at
  // once.
  SendPlayerIndex(0);
  SendSlots();
  SendDifficulty(0, Difficulty);
  SendStartCash(0);
  MakeReceiveScratch();
  ServerActive = 1;
  return 0;
}

void CoreStartGame() {
  DebugMessage("In CoreStartGame ...");
  // strnlen stops at the array's end, so a name that fills it needs no terminator. A name "abc"
  // leads to abc.qmr, abc.dim and abc.tech.
  std::string market(ChosenMarketName, strnlen(ChosenMarketName, kMarketNameSize));
  if (Market) {
    if (Market->ReadMarket((market + ".qmr").c_str()) != 0)
      DebugError(FormatDebugText("%s.qmr cannot be read.", market.c_str()));
    // Only a result of 1 brings in default.dim.
    if (Market->ReadCardFile((market + ".dim").c_str()) == 1) Market->ReadCardFile("default.dim");
    if (Market->ReadTechnologies((market + ".tech").c_str()) != 0)
      DebugError(FormatDebugText("%s.tech cannot be read.", market.c_str()));
  }
  // Done before SendSlots, so the slots go out with their final colours.
  AssignComputerColours();
  SendSlots();
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (PlayerSlots[slot].flags & PlayerSlotFlag::kComputer) LinkComputerPlayer(slot);
  // A separate pass, so every link pair is in place before the first mirror is made. A slot whose
  // pair could not be made gets no mirror.
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (ComputerLinks[slot])
      ComputerPlayers[slot] = Mirrors().CreateComputerMirror(slot, ComputerLinks[slot]);
  SendGameBegins();
  SendLibraryName("qor2.kvl");
  CreateRegionMap();
  Cards().ClearEffects();
  CorePaused = 0;
}

u32 InitializeCore() {
  DebugMessage("Calling InitializeCore");
  CoreSeedRandomFromClock();
  for (Company*& c : Companies) {
    // Inside a call the company is only queued, so the table entry is cleared at once to keep
    // later code from finding it.
    DeferDelete(c);
    c = nullptr;
  }
  std::memset(WorldAvailability, 0, sizeof WorldAvailability);
  // The companies are gone (deferred while a call runs): the units and the
  // unit ids start afresh.
  ResetCoreWorld();
  ResetResearchIds();
  ForgetSavedScratch();
  // With the week, the scores, the last-player mark and the results: a
  // second game in one process must not start with the first one's.
  ResetGameCalendar();
  if (LoadRegionFile() != kWorldBuilt) {
    DebugMessage("Error with loading regions.");
    return 1;
  }
  return 0;
}

void DealStartCards() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c || !(PlayerSlots[slot].flags & PlayerSlotFlag::kActive)) continue;
    for (u32 h = 0; h < 2; ++h) {
      Card* card = Cards().DrawCard(slot);
      // An empty draw leaves this place in the hand alone and the next one is still tried.
      if (!card) continue;
      c->hand[h] = card;
      SendCardDealt(1, slot, h, Cards().GetCardId(card));
    }
  }
}

void InitializeNewGame() {
  DebugMessage("Beginning Core Initialization.");
  if (InitializeCore() != 0) {
    // No world could be built: the game cannot start, so the Core ends it
    // rather than running on without companies.
    CoreUserMessage("Error with loading regions.", 255, 40, 0, 0, 0);
    // ServerActive drops to 0 at once even if the freeing is deferred, and RunStartSequence stops
    // on it.
    EndCore();
    return;
  }
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!(PlayerSlots[slot].flags & PlayerSlotFlag::kActive)) continue;
    DebugMessage(FormatDebugText("Starting up player %u", slot));
    Company* c = new (std::nothrow) Company(slot);
    // The slot stays without a company; the later loops over Companies skip it.
    if (!c) continue;
    Companies[slot] = c;
    // Cash is sent in hundreds of dollars: the default 5,000,000 goes out as 50,000.
    SendCash(slot, static_cast<i32>(Funding / 100));
    std::memset(c->techMarks, 0, sizeof c->techMarks);
    c->techMarks[0] = 1;
    for (const ResearchProject* t = Market ? Market->templates : nullptr; t; t = t->next) {
      ResearchProject* p = new (std::nothrow) ResearchProject;
      if (!p) break;
      p->CopyFrom(t);
      p->flags |= ResearchFlag::kChanged;
      // Set after CopyFrom, so the copy joins the company's list and not the market's. Each goes
      // in at the head: templates A, B, C end up as C, B, A.
      p->next = c->research;
      c->research = p;
    }
    SendResearchList(slot);
    SendResearchProgress(slot);
  }
  BuildHomeOffices();
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (PlayerSlots[slot].flags & PlayerSlotFlag::kActive) SendRegions(slot);
  GrantStartUnits();
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    Company* c = Companies[slot];
    if (!c || !Market) continue;
    // Every company starts from the same design, so each takes its own designId below.
    c->product.Assign(Market->initialDesign[0]);
    // The company's own copy of the installed technology, not the template.
    c->product.installed = FindResearchProject(c->product.installedId, c->research);
    c->product.flags |= kDesignCompanyFlags;
    c->product.designId = NextResearchId();
  }
  // Must come before ComputeMarketQualityTargets, or it would wipe the targets just worked out.
  for (Company* c : Companies) {
    if (!c) continue;
    c->quality = 0;
    c->qualityTarget = 0;
    c->product.quality = 0;
  }
  // The targets follow from the starting products now, or the quality
  // would not move before the first design request.
  ComputeMarketQualityTargets();
  // Sent last, when the installed technology, design id and quality are settled.
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (Companies[slot]) SendProduct(slot);
  DealStartCards();
  DebugMessage("Leaving InitializeNewGame");
}

void BeginGameMode(u16 state) {
  // Sent before CoreState changes, so a handler the send runs at once still sees the former state.
  SendCoreState(state);
  CoreState = state;
}

void RunStartSequence() {
  DebugMessage("- StartGameReady - CoreStartGame");
  CoreStartGame();
  DebugMessage("- StartGameReady - SendMarketData");
  SendMarketData();
  DebugMessage("- StartGameReady - InitializeNewGame");
  InitializeNewGame();
  // InitializeNewGame may have ended the Core; going on would start a game without companies.
  if (!ServerActive) return;
  DebugMessage("- StartGameReady - SendOfficeInfo");
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (PlayerSlots[slot].flags & PlayerSlotFlag::kActive) SendOfficeInfo(slot);
  DebugMessage("- StartGameReady - AIInitialize");
  ComputerPlayersSeam().AIInitialize();
  // Checked again, so a Core ended during AIInitialize is not announced as running.
  if (!ServerActive) return;
  DebugMessage("- StartGameReady - BeginGameMode");
  BeginGameMode(kCoreStateRunning);
  DebugMessage("- StartGameReady - Done.");
  // Both times take one tick read after all the loading, so the time the start took is not counted
  // in them.
  GameCalendar.nextStepTime = GameCalendar.lastStepTime = CoreQueryTick();
}
