#include "requests/requests.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "market/market.h"
#include "memory/debug_log.h"
#include "messages/core_messages.h"
#include "requests/client_msg_ids.h"
#include "seams/cards.h"
#include "seams/front_end.h"
#include "server/core_end.h"
#include "server/core_links.h"
#include "server_text.h"
#include "setup/setup.h"
#include "sim/buildings.h"
#include "sim/calendar.h"
#include "sim/campaigns.h"
#include "sim/core_calendar.h"
#include "sim/core_clock.h"
#include "sim/core_map.h"
#include "sim/offices.h"
#include "sim/player_exit.h"
#include "sim/presence.h"
#include "sim/units.h"
#include "world/company.h"
#include "world/core_units.h"
#include "world/player_slot.h"
#include "world/region.h"

namespace {

constexpr u32 kMaxStartCash = 25000000;
constexpr u16 kMaxDifficulty = 4;
constexpr u32 kAnyTechnology = 0xFFFFFFFF;
// A peer's notices to the others: a burst of this many, then one each
// interval.
constexpr u32 kNoticeBurst = 10;
constexpr u32 kNoticeIntervalMs = 250;

// The request in hand, which its refusal names.
struct RequestInHand {
  u32 sender = 0;
  u16 id = 0;
};
RequestInHand inHand;

const char* RequestName(u16 id) {
  switch (id) {
#define VENDARIA_REQUEST_NAME(constant, id, name, shape, size, handler) \
  case id:                                                              \
    return name;
    VENDARIA_CLIENT_MESSAGES(VENDARIA_REQUEST_NAME)
#undef VENDARIA_REQUEST_NAME
    default:
      return "an unknown request";
  }
}

// Every refusal of a request ends here. A refused request changes nothing
// and gets no answer, so this line in the debug log is all that tells why.
void LogRequestRefusal(const char* reason) {
  char line[kDebugTextSize];
  std::snprintf(line, sizeof line, "%s%s (%u) from slot %u: %s", kRequestRefusalPrefix,
                RequestName(inHand.id), inHand.id, inHand.sender, reason);
  DebugMessage(line);
}

// The reasons many handlers share.
constexpr const char* kWrongLength = "its length is not its layout's";
constexpr const char* kOtherPlayer = "its player field is not the sender's slot";
constexpr const char* kPastSetup = "the game is past its setup";
constexpr const char* kNotHost = "only the host may send it";
constexpr const char* kSenderHasNoCompany = "the sender has no company";
constexpr const char* kNoLandRegion = "its region is no land region";
constexpr const char* kCannotPay = "the company cannot pay";
constexpr const char* kBadRecord = "its record does not read";
constexpr const char* kNoOwnUnit = "the sender owns no such unit there";
constexpr const char* kOverBudget = "the sender is over its notice budget";

bool InSetup() {
  return CoreState == kCoreStateSetup;
}

bool IsActive(u32 slot) {
  return (PlayerSlots[slot].flags & PlayerSlotFlag::kActive) != 0;
}

Company* CompanyOf(u32 slot) {
  return slot < kCompanySlots ? Companies[slot] : nullptr;
}

// Regions a player can act in: 1..RegionCount (0 is the water).
Region* LandRegion(u32 index) {
  if (index == 0 || index > RegionCount) return nullptr;
  return RegionAt(index);
}

// Reads the u16 player field and tests it against the sender.
bool FromSender(ByteReader& r, u32 sender) {
  return r.U16() == sender && r.ok();
}

void SendToLinked(void (*send)(u32 slot)) {
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (CoreLinks[slot]) send(slot);
}

// The removal of a player by quit or retire; the host's own ends the game.
void LeaveGame(u32 sender, bool retire) {
  bool hostEnds = sender == 0 && (!LobbyLink || (!retire && InSetup()));
  if (hostEnds) {
    CorePaused = 1;
    SendPauseState();
    const char* text = retire ? "The server has retired. (Game is over)"
                              : "The server has quit the game. (Game is over)";
    RemovePlayer(0);
    CoreUserMessage(text, 255, 40, 0, 0, 0);
    SendServerQuit();
    DebugMessage("Local player has left - shutting down server");
    EndCore();
    return;
  }
  char text[120];
  std::snprintf(
      text, sizeof text,
      retire ? "%s couldn't take the pressure and thus retired." : "%s has left the game.  Wimp!",
      PlayerSlots[sender].companyName);
  RemovePlayer(static_cast<u16>(sender));
  CoreUserMessage(text, 255, 40, 0, 0, 0);
  if (ServerActive && NoHumanLeft()) {
    DebugMessage("No human players left - shutting down server");
    EndCore();
  }
}

void OnPlayerQuit(u32 sender, ByteReader& r, bool retire) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  if (!retire) CloseLink(static_cast<u16>(sender));
  LeaveGame(sender, retire);
}

void OnQuit(u32 sender, ByteReader& r) {
  OnPlayerQuit(sender, r, false);
}

void OnRetire(u32 sender, ByteReader& r) {
  OnPlayerQuit(sender, r, true);
}

// SET_STAFF, HIRE_STAFF and FIRE_STAFF: the id in hand tells which.
void OnStaff(u32 sender, ByteReader& r) {
  const u16 id = inHand.id;
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u8 regionIndex = r.U8();
  u16 kind = r.U16();
  u16 count = r.U16();
  Region* region = LandRegion(regionIndex);
  if (!CompanyOf(sender)) return LogRequestRefusal(kSenderHasNoCompany);
  if (!region) return LogRequestRefusal(kNoLandRegion);
  if (kind >= kStaffKinds) return LogRequestRefusal("no such staff kind");
  Office* office = region->FindOffice(sender);
  if (!office) return LogRequestRefusal("the company has no office in the region");
  u8 level = office->level[kStaffBuilding[kind]];
  if (level > kMaxBuildingLevel)
    return LogRequestRefusal("the office's building level is past the table");
  u32 cap = BuildingTable.staffCapacity[BuildingEntry(kStaffBuilding[kind], level)];
  StaffBlock& staff = office->staff;
  if (id == ClientMsgId::kSetStaff) {
    if (count > staff.count[kind])
      staff.Hire(kind, cap, count - staff.count[kind]);
    else if (count < staff.count[kind])
      staff.Fire(kind, staff.count[kind] - count);
    SendOffice(sender, office);
  } else if (id == ClientMsgId::kHireStaff) {
    u32 changed = staff.Hire(kind, cap, count);
    SendOffice(sender, office);
    if (changed) SendOffice(sender, office);
  } else {
    staff.Fire(kind, count);
    SendOffice(sender, office);
  }
}

// A technology of the table whose prerequisites are done projects of the
// company (id 0 stands for none and is always met).
bool PrerequisiteMet(const Company& c, u8 id) {
  if (id == 0) return true;
  for (const ResearchProject* p = c.research; p; p = p->next)
    if (p->id == id && p->IsDone()) return true;
  return false;
}

// The local player and the computer players: their requests come from this
// process and follow the game's own rules.
bool InProcessSlot(u32 sender) {
  return CoreLinks[sender] && (CoreLinks[sender]->flags & NetLinkFlag::kInProcess);
}

// What a peer's requests make the host send to everyone as a state (its
// slot, its product) goes out once a step with the state as it then is, so
// a burst of requests costs the others one message each.
struct NoticeBudget {
  u32 tokens = kNoticeBurst;
  u32 lastMs = 0;
  bool started = false;
};

// What the peers' requests left held and spent; a new setup starts it afresh
// (ResetRequestPacing), so one game's peers cost the next nothing.
struct RequestPacing {
  bool slotReplyHeld[kCompanySlots] = {};
  bool productReplyHeld[kCompanySlots] = {};
  NoticeBudget noticeBudgets[kCompanySlots];
};
RequestPacing pacing;
bool (&slotReplyHeld)[kCompanySlots] = pacing.slotReplyHeld;
bool (&productReplyHeld)[kCompanySlots] = pacing.productReplyHeld;

void ReplySlot(u32 sender) {
  if (InProcessSlot(sender))
    SendSlot(sender);
  else
    slotReplyHeld[sender] = true;
}

void ReplyProduct(u32 sender) {
  if (InProcessSlot(sender))
    SendProduct(sender);
  else
    productReplyHeld[sender] = true;
}

// What a peer's requests make the host send to the others and their tickers
// show (chat lines, its version warnings, a speed or pause change) is held
// to a burst and then a steady rate, so a flood cannot fill every ticker; a
// request over the budget is dropped. The players of this process are not
// held.
NoticeBudget (&noticeBudgets)[kCompanySlots] = pacing.noticeBudgets;

bool NoticeAllowed(u32 sender, u32 notices) {
  if (InProcessSlot(sender)) return true;
  NoticeBudget& b = noticeBudgets[sender];
  const u32 now = CoreQueryTick();
  if (!b.started) {
    b = NoticeBudget{};
    b.started = true;
    b.lastMs = now;
  }
  const u32 earned = (now - b.lastMs) / kNoticeIntervalMs;
  if (earned > 0) {
    b.tokens = earned >= kNoticeBurst - b.tokens ? kNoticeBurst : b.tokens + earned;
    b.lastMs += earned * kNoticeIntervalMs;
  }
  if (b.tokens < notices) return false;
  b.tokens -= notices;
  return true;
}

// A technology the company has researched to its end; the market's templates
// are where every company starts and count as none.
const ResearchProject* NewestFinished(const Company& c, u32 id) {
  for (const ResearchProject* p = c.research; p; p = p->next)
    if (p->IsDone() && !(p->flags & ResearchFlag::kTemplate) &&
        (id == kAnyTechnology || p->id == id))
      return p;
  return nullptr;
}

// Each technology is researched once: asking again for the running one or a
// finished one would start it anew and stack its changes.
const TechRecord* ResearchableTechnology(const Company& c, u32 id) {
  if (id == 0 || id >= kTechRecords) return nullptr;
  const TechRecord& t = TechnologyTable[id];
  if (t.researchCost == 0) return nullptr;
  if (!PrerequisiteMet(c, t.prerequisite1) || !PrerequisiteMet(c, t.prerequisite2)) return nullptr;
  if (c.currentProject && c.currentProject->id == id) return nullptr;
  if (NewestFinished(c, id)) return nullptr;
  return &t;
}

// A peer's record names only the technology: the values build on the
// company's newest finished technology (its mirror installs each one as it
// finishes and sends the next queued project just before), else its
// product's, plus the technology's changes; the cost is the technology's, so
// a peer cannot set its own price.
void BuildFromTechnology(const Company& c, u32 id, const TechRecord& t, ResearchProject* p) {
  const ResearchProject* base = NewestFinished(c, kAnyTechnology);
  if (!base) base = c.product.installed;
  if (base)
    p->CopyFrom(base);
  else
    p->Clear();
  CopyName(p->name, sizeof p->name, t.name);
  u32 count = Market->attributeCount < kAttributes ? Market->attributeCount : kAttributes;
  for (u32 a = 1; a < count; ++a) {
    i64 v = static_cast<i64>(p->value[a]);
    if (a - 1 < 6) v += static_cast<i32>(t.ratingChange[a - 1]);
    p->value[a] = v < 1 ? 1 : v > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<u32>(v);
  }
  p->cost = t.researchCost;
  p->id = id;
}

// An earlier start of the technology that another project replaced is taken
// up again rather than added beside it, so the list holds one project per
// technology and stays bounded.
ResearchProject* TakeAbandoned(Company& c, u32 id) {
  for (ResearchProject** link = &c.research; *link; link = &(*link)->next) {
    ResearchProject* p = *link;
    if (p->id != id || p->IsDone() || (p->flags & ResearchFlag::kTemplate)) continue;
    *link = p->next;
    p->next = nullptr;
    return p;
  }
  return nullptr;
}

void OnStartResearch(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  ResearchProject wanted;
  if (!wanted.FromWire(r)) return LogRequestRefusal(kBadRecord);
  Company* c = CompanyOf(sender);
  const TechRecord* technology = c && Market ? ResearchableTechnology(*c, wanted.id) : nullptr;
  if (!technology) return LogRequestRefusal("a technology the company cannot research");
  ResearchProject* p = TakeAbandoned(*c, wanted.id);
  if (!p) p = new (std::nothrow) ResearchProject;
  if (!p) return LogRequestRefusal("no memory for the project");
  // The local player and the computer players run in this process and
  // follow the game's own cost rules; a peer's record is rebuilt.
  if (InProcessSlot(sender)) {
    p->CopyFrom(&wanted);
    p->typeSlot = 0;
  } else {
    BuildFromTechnology(*c, wanted.id, *technology, p);
    u32 floor = Market->marketBaseValue / 20;
    if (p->value[2] < floor) p->value[2] = floor;
  }
  p->progress = 0;
  p->flags = ResearchFlag::kNew;
  p->next = c->research;
  c->research = p;
  c->currentProject = p;
  DebugMessage("Core started a research project.");
}

void OnSetStartCash(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u32 dollars = r.U32();
  if (sender != 0) return LogRequestRefusal(kNotHost);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  Funding = dollars < kMaxStartCash ? dollars : kMaxStartCash;
  SendToLinked(SendStartCash);
}

void OnSetDifficulty(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u16 value = r.U16();
  if (sender != 0) return LogRequestRefusal(kNotHost);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  if (value > kMaxDifficulty) return LogRequestRefusal("the difficulty is past the hardest");
  Difficulty = StartDifficulty = value;
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (CoreLinks[slot]) SendDifficulty(slot, value);
}

// The name goes into the host's notices, card news and every slot table:
// control bytes (a newline above all) would let it forge a line, so they are
// dropped, as in chat, runs of blanks become one and the field bounds it.
void CleanName(char (&out)[kNameSize], const char (&in)[kNameSize]) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < kNameSize && in[i] && n < kNameSize - 1; ++i) {
    const unsigned char b = static_cast<unsigned char>(in[i]);
    if (b < 0x20 || b == 0x7F) continue;
    if (b == ' ' && n > 0 && out[n - 1] == ' ') continue;
    out[n++] = static_cast<char>(b);
  }
  std::memset(out + n, 0, kNameSize - n);
}

// A name as the players read it, the way the lobby reads names.
std::string ShownName(const char* name) {
  return lobby::CleanName(std::string_view(name, strnlen(name, kNameSize)));
}

// Whether another active slot has a name a reader cannot tell from this one
// (compared as the lobby compares its users' names).
bool NameTaken(u32 slot, std::string_view shown) {
  for (u32 other = 0; other < kCompanySlots; ++other) {
    if (other == slot || !IsActive(other)) continue;
    const std::string theirs = ShownName(PlayerSlots[other].companyName);
    if (!theirs.empty() && lobby::LookAlike(theirs, shown)) return true;
  }
  return false;
}

// A company must have a name of its own: one that reads as nothing becomes
// "Player%u", and one another slot already has gets a number after it, as
// the lobby numbers a name taken twice. Otherwise the name stays as typed.
void GiveOwnName(u32 slot) {
  char* name = PlayerSlots[slot].companyName;
  std::string shown = ShownName(name);
  if (shown.empty()) {
    std::snprintf(name, kNameSize, "Player%u", slot + 1);
    shown = name;
  }
  if (!NameTaken(slot, shown)) return;
  for (u32 n = 2; n <= kCompanySlots + 1; ++n) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, " (%u)", n);
    const std::size_t room = kNameSize - 1 - std::strlen(suffix);
    std::string base = shown.substr(0, std::min(room, shown.size()));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    const std::string candidate = base + suffix;
    if (NameTaken(slot, candidate)) continue;
    CopyName(name, kNameSize, candidate.c_str());
    return;
  }
}

// Only the name and the specialisation are the player's to choose; the
// colour has its own request and the flags are the Core's.
void OnSetSlot(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  PlayerSlot wanted;
  if (!wanted.Read(r)) return LogRequestRefusal(kBadRecord);
  if (wanted.specialisation > 2) return LogRequestRefusal("no such specialisation");
  PlayerSlot& slot = PlayerSlots[sender];
  CleanName(slot.companyName, wanted.companyName);
  GiveOwnName(sender);
  slot.specialisation = wanted.specialisation;
  ReplySlot(sender);
}

void OnStartGameReady(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  DebugMessage("Core recieved start game request");
  PlayerSlot& slot = PlayerSlots[sender];
  GiveOwnName(sender);
  slot.flags |= PlayerSlotFlag::kReady;
  SendSlot(sender);
  CheckAllReady();
}

bool SameName(const char* a, const u8* b, std::size_t field) {
  for (std::size_t i = 0; i < field; ++i) {
    if (a[i] != static_cast<char>(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

// Marks the host's entries that a received list names.
template <std::size_t HostField>
void MarkAvailable(const char (*host)[HostField], std::span<const u8> names, u32 field,
                   u8* availability, u32 player) {
  u32 n = static_cast<u32>(names.size() / field);
  if (n > kFileListEntries) n = kFileListEntries;
  for (u32 e = 0; e < kFileListEntries; ++e) {
    if (!host[e][0]) continue;
    for (u32 i = 0; i < n; ++i) {
      if (SameName(host[e], names.data() + i * field, field < HostField ? field : HostField)) {
        availability[e] = static_cast<u8>(availability[e] | (1u << player));
        break;
      }
    }
  }
}

void OnAvailableFiles(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  u32 n = r.U32();
  if (n > r.remaining() / kAvailableWorldNameSize)
    return LogRequestRefusal("more world names than it holds");
  std::span<const u8> worlds = r.View(std::size_t{n} * kAvailableWorldNameSize);
  u32 m = r.U32();
  if (!r.ok()) return LogRequestRefusal("no market count");
  if (m > r.remaining() / kAvailableMarketNameSize)
    return LogRequestRefusal("more market names than it holds");
  std::span<const u8> markets = r.View(std::size_t{m} * kAvailableMarketNameSize);
  if (!r.ok()) return LogRequestRefusal("more market names than it holds");
  if (m == 0) return LogRequestRefusal("no market names");
  if (!NoticeAllowed(sender, 2)) return LogRequestRefusal(kOverBudget);
  MarkAvailable(HostWorldNames, worlds, kAvailableWorldNameSize, WorldAvailability, sender);
  MarkAvailable(HostMarketNames, markets, kAvailableMarketNameSize, MarketAvailability, sender);
  RefreshSetupLists();
}

void OnSetColour(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  u16 colour = r.U16();
  if (colour > 7) return LogRequestRefusal("no such colour");
  for (u32 slot = 0; slot < kCompanySlots; ++slot)
    if (slot != sender && IsActive(slot) && PlayerSlots[slot].colour == colour)
      return LogRequestRefusal("another player has the colour");
  PlayerSlots[sender].colour = static_cast<u8>(colour);
  ReplySlot(sender);
}

u32 IntelligenceLevels(u32 player) {
  u32 sum = 0;
  for (const Office* o = Companies[player]->offices; o; o = o->nextInCompany)
    sum += o->level[BuildingKind::kIntelligence];
  return sum;
}

bool CanPay(const Company* c, u32 dollars) {
  return i64{c->cash} >= i64{dollars / 100};
}

void OnBuild(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u16 regionIndex = r.U16();
  u32 kind = r.U32();
  Company* c = CompanyOf(sender);
  Region* region = LandRegion(regionIndex);
  if (!c) return LogRequestRefusal(kSenderHasNoCompany);
  if (!region) return LogRequestRefusal(kNoLandRegion);
  if (kind > BuildingKind::kEconomicCentre) return LogRequestRefusal("no such building kind");
  if (kind == BuildingKind::kIntelligence && IntelligenceLevels(sender) > 5) {
    // Sent to everyone at once, so only when a region was not yet known: a
    // repeated request would otherwise send the table again each time.
    bool learned = false;
    for (u32 i = 1; i <= RegionCount && i < Regions.size(); ++i) {
      if (Regions[i].researchedBy >> sender & 1) continue;
      learned = true;
      Regions[i].researchedBy = static_cast<u8>(Regions[i].researchedBy | (1u << sender));
      Regions[i].flags |= RegionFlag::kChanged | RegionFlag::kResearchedChanged;
    }
    if (learned) SendRegionChanges();
  }
  if (kind == BuildingKind::kSalesCentre) {
    // A region has one sales centre: a second would charge again and move
    // the leader's shares once more.
    if (region->flags & RegionFlag::kSalesCentre)
      return LogRequestRefusal("the region has a sales centre");
    u32 price = c->SalesCentrePrice();
    if (!CanPay(c, price)) return LogRequestRefusal(kCannotPay);
    c->Pay(price);
    region->flags |= RegionFlag::kChanged | RegionFlag::kSalesCentre | RegionFlag::kLeaderChanged;
    ChangeRegionLeader(regionIndex, kNoCompany, region->leader);
    return;
  }
  if (kind == BuildingKind::kEconomicCentre) {
    // A second one would charge again and reset the region.
    if (region->flags & RegionFlag::kEconomicCentre)
      return LogRequestRefusal("the region has an economic centre");
    u32 price = c->EconomicCentrePrice();
    if (!CanPay(c, price)) return LogRequestRefusal(kCannotPay);
    c->Pay(price);
    region->population = 250000;
    region->wealthClass = 9;
    region->flags |=
        RegionFlag::kChanged | RegionFlag::kEconomicCentre | RegionFlag::kPopulationChanged;
    return;
  }
  Office* office = region->FindOffice(sender);
  if (!office) {
    if (kind != BuildingKind::kSalesOffice)
      return LogRequestRefusal("the company has no office in the region");
    u32 price = c->NewOfficePrice();
    if (!CanPay(c, price)) return LogRequestRefusal(kCannotPay);
    c->Pay(price);
    ++c->officesBuilt;
    // The office's name field cuts a long region name.
    char name[kNameSize + 8];
    std::snprintf(name, sizeof name, "%.*s Office", static_cast<int>(kNameSize - 1), region->name);
    office = c->AddOffice(name, region);
    if (!office) return LogRequestRefusal("no memory for the office");
    OfficeRemoveAwareness(office);
    OfficeAddAwareness(office);
    office->underConstruction = BuildingKind::kSalesOffice;
    office->weeksBuilt = 0;
    office->clientWord = 0;
    office->flags = kOfficeAwarenessApplied;
    SendOffice(sender, office);
    SendConstruction(sender, office);
    region->flags |= (RegionFlag::kOfficeOfPlayer0 << sender) | RegionFlag::kChanged;
    return;
  }
  if (office->underConstruction != BuildingKind::kNone)
    return LogRequestRefusal("the office is already building");
  u32 next = office->level[kind] + 1u;
  if (next >= kBuildingLevels) return LogRequestRefusal("the building is at its highest level");
  u32 cost = BuildingTable.cost[BuildingEntry(kind, next)];
  if (cost == 0) return LogRequestRefusal("the building level has no price");
  if (!CanPay(c, cost)) return LogRequestRefusal(kCannotPay);
  c->Pay(cost);
  office->underConstruction = static_cast<u8>(kind);
  office->weeksBuilt = 0;
  SendConstruction(sender, office);
}

// Slots that have a player on their link keep their type: turning one into
// a computer player would leave its link behind when the game starts. A
// connection still joining is no player yet: the host may close it.
void OnSetSlotType(u32 sender, ByteReader& r) {
  u8 slot = r.U8();
  u8 type = static_cast<u8>(r.U32());
  if (sender != 0) return LogRequestRefusal(kNotHost);
  if (!InSetup()) return LogRequestRefusal(kPastSetup);
  if (slot >= kCompanySlots) return LogRequestRefusal("no such slot");
  if (CoreLinks[slot] && !SlotJoining(slot))
    return LogRequestRefusal("a player is linked to the slot");
  if (CoreLinks[slot]) {
    DebugMessage(FormatDebugText("The host closed the joining connection of slot %u", slot));
    RemovePlayer(slot);
    if (!ServerActive || !InSetup() || CoreLinks[slot]) return;
  }
  PlayerSlot& s = PlayerSlots[slot];
  if (type & PlayerSlotFlag::kComputer) {
    MakeComputerCompany(slot);
  } else {
    u8 flags = static_cast<u8>(
        s.flags & ~(PlayerSlotFlag::kActive | PlayerSlotFlag::kComputer | PlayerSlotFlag::kClosed));
    if (type & PlayerSlotFlag::kClosed) flags |= PlayerSlotFlag::kClosed;
    u8 lead = s.lead;
    ClearPlayerSlot(&s);
    s.lead = lead;
    s.flags = flags;
  }
  SendSlot(slot);
}

void OnSetPrice(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u16 product = r.U16();
  u32 price = r.U32();
  Company* c = CompanyOf(sender);
  if (!c) return LogRequestRefusal(kSenderHasNoCompany);
  if (product != 0) return LogRequestRefusal("no such product");
  c->product.price = price;
  ReplyProduct(sender);
}

void OnResearchRegion(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u8 regionIndex = r.U8();
  u32 statedCost = r.U32();
  u32 statedWeeks = r.U32();
  Company* c = CompanyOf(sender);
  Region* region = LandRegion(regionIndex);
  if (!c) return LogRequestRefusal(kSenderHasNoCompany);
  if (!region) return LogRequestRefusal(kNoLandRegion);
  if (region->researchedBy >> sender & 1) return LogRequestRefusal("the company knows the region");
  // The local player and the computer players run in this process and state
  // the game's own price and weeks; a peer's are worked out here.
  u32 weeks = 0;
  u32 cost = 0;
  if (InProcessSlot(sender)) {
    cost = statedCost;
    weeks = statedWeeks > 0xFF ? 0xFF : statedWeeks;
  } else {
    cost = RegionResearchCost(sender, regionIndex, &weeks);
  }
  if (!r.ok()) return LogRequestRefusal(kBadRecord);
  if (weeks == 0) return LogRequestRefusal("the research takes no weeks");
  if (!CanPay(c, cost)) return LogRequestRefusal(kCannotPay);
  c->Pay(cost);
  c->regionUnderResearch = regionIndex;
  c->researchWeeks = static_cast<u8>(weeks);
  c->weeksDone = 0;
  SendRegionResearch(sender, regionIndex, static_cast<u32>(c->cash), weeks);
}

void OnMoveUnit(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u16 from = r.U16();
  Unit wanted;
  if (!wanted.Read(r)) return LogRequestRefusal(kBadRecord);
  u16 to = wanted.region;
  Region* origin = LandRegion(from);
  if (!CompanyOf(sender)) return LogRequestRefusal(kSenderHasNoCompany);
  if (!origin || !LandRegion(to)) return LogRequestRefusal(kNoLandRegion);
  if (to == from) return LogRequestRefusal("the unit is already there");
  Unit* unit = FindUnit(origin->units, wanted.id);
  if (!unit || unit->owner != sender) return LogRequestRefusal(kNoOwnUnit);
  u32 distance = CoreWorldMap ? CoreWorldMap->RegionDistance(from, to, 20) : 0;
  u32 arrival = u32{GameCalendar.dayCounter} + distance;
  u16 day = static_cast<u16>(arrival > 0xFFFF ? 0xFFFF : arrival);
  SendUnitTravelling(from, to, unit->id, day);
  SendUnitMoved(from, to, day, wanted.id);
}

void OnRemoveUnit(u32 sender, ByteReader& r) {
  u16 regionIndex = r.U16();
  u32 id = r.U32();
  Region* region = LandRegion(regionIndex);
  if (!region) return LogRequestRefusal(kNoLandRegion);
  Unit* unit = FindUnit(region->units, id);
  if (!unit || unit->owner != sender) return LogRequestRefusal(kNoOwnUnit);
  RegionRemoveUnit(region, id);
}

// Only the selection bit and, for a standing unit, the day are taken: the
// kind, the campaign's shape and the travel state are the Core's.
void OnChangeUnit(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  Unit wanted;
  if (!wanted.Read(r)) return LogRequestRefusal(kBadRecord);
  if (!NoticeAllowed(sender, 1)) return LogRequestRefusal(kOverBudget);
  Region* region = RegionAt(wanted.region);
  Unit* unit = region ? FindUnit(region->units, wanted.id) : nullptr;
  if (!unit) unit = FindUnit(TravelList, wanted.id);
  if (!unit || unit->owner != sender) return LogRequestRefusal(kNoOwnUnit);
  bool standing = !(unit->flags & UnitFlag::kTravelling);
  bool salesExec = (unit->flags & UnitFlag::kSalesExec) != 0;
  if (standing && salesExec) UnitRemoveAwareness(unit);
  unit->flags =
      static_cast<u16>((unit->flags & ~UnitFlag::kSelected) | (wanted.flags & UnitFlag::kSelected));
  if (standing) unit->day = wanted.day;
  if (standing && salesExec) UnitAddAwareness(unit);
  SendUnitChanged(*unit);
}

void OnStartCampaign(u32 sender, ByteReader& r) {
  Unit wanted;
  if (!wanted.Read(r)) return LogRequestRefusal(kBadRecord);
  if (wanted.owner != sender) return LogRequestRefusal("its owner is not the sender's slot");
  Company* c = CompanyOf(sender);
  if (!c) return LogRequestRefusal(kSenderHasNoCompany);
  if (c->campaignTarget != 0) return LogRequestRefusal("a campaign is in preparation");
  u32 sign = wanted.flags & UnitFlag::kSignMask;
  if (sign != UnitFlag::kPositive && sign != UnitFlag::kNegative)
    return LogRequestRefusal("the campaign is neither positive nor negative");
  if (UnitMedium(&wanted) > 2) return LogRequestRefusal("no such medium");
  if (UnitFocus(&wanted) >= kDemandComponents) return LogRequestRefusal("no such focus");
  if (sign == UnitFlag::kNegative) {
    u32 target = UnitTargetCompany(&wanted);
    if (target == sender) return LogRequestRefusal("a negative campaign on the sender itself");
    if (!CompanyOf(target)) return LogRequestRefusal("the target is no company");
  }
  Region* region = LandRegion(wanted.region);
  if (!region) return LogRequestRefusal(kNoLandRegion);
  if (!region->FindOffice(sender))
    return LogRequestRefusal("the company has no office in the region");
  u32 kind = CampaignKindOf(&wanted);
  if (kind >= kCampaignKinds) return LogRequestRefusal("no such campaign kind");
  if (!CanPay(c, CampaignCost[kind])) return LogRequestRefusal(kCannotPay);
  c->Pay(CampaignCost[kind]);
  Unit& t = c->campaignTemplate;
  t = Unit{};
  t.owner = static_cast<u16>(sender);
  t.region = wanted.region;
  t.flags = static_cast<u16>((wanted.flags & (UnitFlag::kSignMask | UnitFlag::kMediumMask |
                                              UnitFlag::kFocusMask | UnitFlag::kTargetMask)) |
                             UnitFlag::kCampaign);
  c->campaignTarget = CampaignPreparationPoints[kind];
  c->campaignProgress = 0;
  SendCampaignProgress(sender);
}

ResearchProject* FindFinished(u32 id, ResearchProject* list) {
  for (ResearchProject* p = list; p; p = p->next)
    if (p->id == id && p->IsDone()) return p;
  return nullptr;
}

// A design gives its name, the technology (one the company has finished)
// and a price above 0; stock, quality, figures and totals stay the Core's.
void OnProductDesign(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u16 index = r.U16();
  Company* c = CompanyOf(sender);
  if (!c) return LogRequestRefusal(kSenderHasNoCompany);
  if (index != 0) return LogRequestRefusal("no such design");
  ProductDesign wanted;
  if (!wanted.FromWire(r, nullptr)) return LogRequestRefusal(kBadRecord);
  ProductDesign& product = c->product;
  if (wanted.installedId != product.installedId) {
    ResearchProject* technology = FindFinished(wanted.installedId, c->research);
    if (!technology) return LogRequestRefusal("the company has not finished the technology");
    product.installed = technology;
    product.installedId = technology->id;
  }
  product.SetName(wanted.name);
  if (wanted.price > 0) product.price = wanted.price;
  product.flags |= kDesignCompanyFlags;
  u16 slot = static_cast<u16>(sender);
  product.productionOutput = OfficeOutput(slot, StaffKind::kWorkers);
  product.researchOutput = OfficeOutput(slot, StaffKind::kEngineers);
  product.marketingOutput = OfficeOutput(slot, StaffKind::kMarketing);
  product.outputFactorSum = AverageOutputFactor(slot, StaffKind::kWorkers) +
                            AverageOutputFactor(slot, StaffKind::kMarketing) +
                            AverageOutputFactor(slot, StaffKind::kEngineers);
  RecomputeTotals(product);
  ReplyProduct(sender);
}

// The line goes out under the sender's own name: a prefix naming the sender
// is dropped, anything else is kept as part of the text.
void OnUserMessage(u32 sender, ByteReader& r) {
  u8 mask = r.U8();
  r.U8();  // the kind: a slot's line is always chat, never a notice
  u32 length = r.U32();
  if (!r.ok() || length == 0) return LogRequestRefusal("an empty text");
  if (length > kMaxChatLength) return LogRequestRefusal("a text over the longest line");
  if (length > r.remaining()) return LogRequestRefusal("a length past the text");
  std::span<const u8> text = r.View(length);
  if (text[length - 1] != 0) return LogRequestRefusal("a text without its end byte");
  DebugMessage("Core Received User Message");
  const char* body = reinterpret_cast<const char*>(text.data());
  const char* name = PlayerSlots[sender].companyName;
  std::size_t nameLength = strnlen(name, kNameSize);
  if (std::strncmp(body, name, nameLength) == 0 && body[nameLength] == ':' &&
      body[nameLength + 1] == ' ')
    body += nameLength + 2;
  char line[kMaxChatLength + kNameSize + 2];
  std::snprintf(line, sizeof line, "%.*s: %s", static_cast<int>(nameLength), name, body);
  // Control bytes (a newline above all) would let the line pass for another.
  char* out = line;
  for (const char* in = line; *in; ++in)
    if (static_cast<unsigned char>(*in) >= 0x20 && *in != 0x7F) *out++ = *in;
  *out = 0;
  if (GameMode == GameModeKind::kSinglePlayer && sender == 0 && CheckCheatCode(line)) return;
  if (!NoticeAllowed(sender, 1)) return LogRequestRefusal(kOverBudget);
  CoreUserMessage(line, mask, kChatKind, 0, 0, 0);
}

void OnCardAction(u32 sender, ByteReader& r) {
  u32 action = r.U32();
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u32 a = r.U32();
  u32 b = r.U32();
  u32 handSlot = r.U32();
  Company* c = CompanyOf(sender);
  if (!r.ok()) return LogRequestRefusal(kBadRecord);
  if (!c) return LogRequestRefusal(kSenderHasNoCompany);
  if (handSlot >= kHandSlots) return LogRequestRefusal("no such hand slot");
  if (!c->hand[handSlot]) return LogRequestRefusal("the hand slot is empty");
  if (action == kCardActionDiscard) {
    c->hand[handSlot] = nullptr;
    return;
  }
  if (action != kCardActionPlay) return LogRequestRefusal("no such card action");
  Card* card = c->hand[handSlot];
  // The sender's mirror emptied the slot when it asked: a refused play puts
  // the card back there, so both keep the same hand.
  auto refusePlay = [&](const char* reason) {
    SendCardDealt(1, sender, handSlot, Cards().GetCardId(card));
    LogRequestRefusal(reason);
  };
  if (!Cards().CanPlay(card, sender, a, b)) return refusePlay("the card cannot be played so");
  // The card's cost is taken on trial: a resource that would go below 0
  // shows as a wrapped count, and the play is refused.
  u8 before[kResourceTypes];
  std::memcpy(before, c->resources, sizeof before);
  Cards().PayCost(card, sender);
  for (u32 k = 0; k < kResourceTypes; ++k) {
    if (c->resources[k] > before[k]) {
      std::memcpy(c->resources, before, sizeof before);
      return refusePlay("the company cannot pay the card's cost");
    }
  }
  SendResources(sender);
  if (CompanyOf(sender) != c) return LogRequestRefusal("the company left while paying");
  c->hand[handSlot] = nullptr;
  Cards().Play(card, sender, sender, a, b);
}

void OnSetSpeed(u32 sender, ByteReader& r) {
  if (!NoticeAllowed(sender, 1)) return LogRequestRefusal(kOverBudget);
  u8 mode = r.U8();
  u8 value = r.U8();
  u32 speed = GameSpeed;
  if (mode == 0 && speed > 0) --speed;
  if (mode == 1) ++speed;
  if (mode == 2) speed = value;
  if (speed > kMaxGameSpeed) speed = kMaxGameSpeed;
  if (GameMode != GameModeKind::kSinglePlayer && speed > 4) speed = 4;
  GameSpeed = static_cast<u16>(speed);
  GameCalendar.nextStepTime = GameCalendar.lastStepTime + kSpeedChangeMilliseconds[speed];
  SendSpeed();
}

void OnPause(u32 sender, ByteReader&) {
  if (!NoticeAllowed(sender, 1)) return LogRequestRefusal(kOverBudget);
  CorePaused = CorePaused ? 0 : 1;
  SendPauseState();
}

// A slot reports its version once, when it joins: each later report would
// send its warnings to everyone again.
void OnVersionReport(u32 sender, ByteReader& r) {
  if (!FromSender(r, sender)) return LogRequestRefusal(kOtherPlayer);
  u8 version = r.U8();
  if (ClientVersionReported[sender]) return LogRequestRefusal("the slot has reported its version");
  ClientVersionReported[sender] = true;
  DebugMessage(FormatDebugText("Client %u - Version Report: %u", sender, version));
  ClientVersions[sender] = version;
  if (version == kClientVersion) return;
  if (!NoticeAllowed(sender, 3))
    return LogRequestRefusal("its version warnings are over the notice budget");
  const char* name = PlayerSlots[sender].companyName;
  char text[120];
  std::snprintf(text, sizeof text, "%s is running a different version of Vendaria", name);
  CoreUserMessage(text, 255, 40, 0, 0, 0);
  std::snprintf(text, sizeof text, "Server has version %u, %s has version %u", kClientVersion, name,
                version);
  CoreUserMessage(text, 255, 40, 0, 0, 0);
  CoreUserMessage("There may be compatability problems", 255, 40, 0, 0, 0);
}

CoreRequestHandler requestHandler = nullptr;

// Only the host's own in-process end may end the Core: a joined peer's exit
// would end everyone's game.
bool MayEndCore(u32 slot) {
  const NetLink* link = CoreLinks[0];
  return slot == 0 && link && (link->flags & NetLinkFlag::kInProcess) &&
         !(PlayerSlots[0].flags & PlayerSlotFlag::kComputer);
}

using RequestFunction = void (*)(u32 sender, ByteReader& r);

// The handler of a request's row; null for EXIT and an id no row has.
RequestFunction HandlerOf(u16 id) {
  switch (id) {
#define VENDARIA_REQUEST_HANDLER(constant, id, name, shape, size, handler) \
  case id:                                                                 \
    return handler;
    VENDARIA_CLIENT_MESSAGES(VENDARIA_REQUEST_HANDLER)
#undef VENDARIA_REQUEST_HANDLER
    default:
      return nullptr;
  }
}

}  // namespace

void ResetRequestPacing() {
  pacing = RequestPacing{};
}

void SendHeldReplies() {
  for (u32 slot = 0; slot < kCompanySlots; ++slot) {
    if (!ServerActive) break;
    if (std::exchange(slotReplyHeld[slot], false)) SendSlot(slot);
    if (std::exchange(productReplyHeld[slot], false) && Companies[slot]) SendProduct(slot);
  }
}

LinkAnswer CoreLinkReceive(u32 slot, u8* message, u32 status, u32 size) {
  if (slot >= kCompanySlots) return LinkAnswer::kNothing;
  if (status != 0) {
    FailedLinks[slot] = 1;
    return LinkAnswer::kNothing;
  }
  if (!message || size < 2) return LinkAnswer::kNothing;
  CoreCallScope scope;
  u16 id = static_cast<u16>(message[0] | message[1] << 8);
  if (id == ClientMsgId::kExit) {
    inHand = {slot, id};
    if (!MayEndCore(slot)) {
      LogRequestRefusal("only the host's own end may end the Core");
      return LinkAnswer::kTaken;
    }
    DebugMessage("Core Exit Message Received.");
    SendCoreExit();
    EndCore();
    return LinkAnswer::kEnded;
  }
  if (requestHandler)
    requestHandler(slot, id, message + 2, size - 2);
  else
    CoreHandleMessage(slot, u32{id} << 16, message + 2, size - 2);
  return LinkAnswer::kTaken;
}

void SetCoreRequestHandler(CoreRequestHandler handler) {
  requestHandler = handler;
}

u32 CoreHandleMessage(u32 sender, u32 message, const u8* fields, u32 size) {
  if (sender >= kCompanySlots) return 0;
  u16 id = static_cast<u16>(message >> 16);
  ByteReader r(fields, fields ? size : 0);
  inHand = {sender, id};
  const RequestFunction handle = HandlerOf(id);
  if (!handle) {
    LogRequestRefusal("no such request");
    return 0;
  }
  // The row's layout is checked here, once, before a handler reads a field.
  if (!RequestLengthFits(id, static_cast<u32>(r.size()))) {
    LogRequestRefusal(kWrongLength);
    return 1;
  }
  handle(sender, r);
  return 1;
}

u32 RegionResearchCost(u32 slot, u8 region, u32* weeks) {
  *weeks = 0;
  const Company* c = CompanyOf(slot);
  if (!c || !CoreWorldMap) return 0;
  u32 nearest = 255;
  for (const Office* o = c->offices; o; o = o->nextInCompany) {
    u32 steps = CoreWorldMap->Adjacency(region, static_cast<u8>(o->region));
    if (steps < nearest) nearest = steps;
  }
  u32 n = 1 + nearest;
  *weeks = RegionResearchWeeks(n);
  return RegionResearchPrice(n);
}
