// The Core started in-process as a game runs it: a client end on slot 0
// whose messages are recorded, a small market, a test map and region names
// in a data folder of their own, the shared generator fixed and the clock
// driven.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "market/market.h"
#include "messages/core_messages.h"
#include "net/net_link.h"
#include "platform/path.h"
#include "platform/time.h"
#include "product/product_type.h"
#include "random/random.h"
#include "requests/requests.h"
#include "scratch_dir.h"
#include "seams/client.h"
#include "server/server.h"
#include "sim/core_clock.h"
#include "sim/core_step.h"
#include "sim_world.h"

inline const char* kGameMarket =
    "Teekessel\n"
    "1997\n"
    "Gehäuse\n"
    "Fertigungszeit\n"
    "Stückkosten\n"
    "2\n"
    "Fassung\n"
    "l\n"
    "Glanz\n"
    "NULL\n"
    "# Wasserkessel\n"
    "1 2 3 4\n"
    "# attributes\n"
    "0 0 1 1 5\n"
    "1 1 1 20 60\n"
    "1 2 100 1000 4000\n"
    "0 3 0 10 500\n"
    "0 4 0 10 300\n"
    "# ratios\n"
    "3 3 10\n"
    "4 4 10\n"
    "# Grundmodell\n"
    "3\n"
    "0 25 900 40 50\n"
    "## end\n"
    "#PRODUCTS\n"
    "# Erster Kessel\n"
    "3\n";

inline LinkAnswer RecordClientMessage(u32 context, u8* message, u32 status, u32 size) {
  return RecordMessage(context, message, status, size);
}

class RecordingClient : public ClientServices {
 public:
  LinkCallback MessageCallback() override { return RecordClientMessage; }
};

class CoreGame {
 public:
  CoreGame(GraphMap map, u32 seed, const char* worldName = "Testwelt") : map_(std::move(map)) {
    platform::UseDrivenClock(true);
    FixSharedRandomSeed(seed);
    folder_ = MakeScratchDir("game");
    {
      std::ofstream names(folder_ / (std::string(worldName) + ".reg"));
      const char* parts[] = {"Ost", "West", "Nord", "Sued", "Berg", "Tal"};
      for (u32 i = 1; i <= map_.RegionCount(); ++i) names << parts[i % 6] << "hafen " << i << "\n";
    }
    savedFolder_ = platform::DataFolder();
    platform::SetDataFolder(folder_.string());
    InitCoreTables();
    InitCampaignDescriptions();
    // The Core's state only: the test installed its services before.
    ResetCoreStateForTests();
    SentMessages().clear();
    market_ = new MarketDescription;
    Market = market_;
    if (market_->ReadMarketText(
            {reinterpret_cast<const u8*>(kGameMarket), std::strlen(kGameMarket)}) != 0)
      std::abort();
    CoreWorldMap = &map_;
    CopyName(ChosenWorldName, sizeof ChosenWorldName, worldName);
    CopyName(ChosenMarketName, sizeof ChosenMarketName, "nomarketfile");
    RegisterClientServices(&client_);
    clientLink_ = GetNetLinkInstance(NetLinkFlag::kInProcess | NetLinkFlag::kClient);
    clientLink_->AssociateMsgBuffers(&ClientSendBuffers, &ClientReceiveBuffers);
    StartServer(clientLink_);
  }

  ~CoreGame() {
    if (ServerActive) {
      ShutdownServer(0);
      UninitializeCore();
    }
    delete clientLink_;
    SetCoreRequestHandler(nullptr);  // a test's own dispatcher ends with its game
    RegisterClientServices(nullptr);
    Market = nullptr;
    delete market_;
    // The market's product type is a global of its own.
    delete ProductTypes[0];
    ProductTypes[0] = nullptr;
    CoreWorldMap = nullptr;
    FixSharedRandomSeed(std::nullopt);
    platform::SetDataFolder(savedFolder_);
    RemoveScratchDir(folder_);
    ResetCoreStateForTests();
    SentMessages().clear();
  }

  // The client sends a request: u16 id, then the fields.
  void Send(u16 id, std::initializer_list<u8> fields) {
    u32 index = ClientSendBuffers.RequestIndex();
    u8 head[2] = {static_cast<u8>(id), static_cast<u8>(id >> 8)};
    ClientSendBuffers.AddElement(index, head, 2);
    std::vector<u8> body(fields);
    if (!body.empty())
      ClientSendBuffers.AddElement(index, body.data(), static_cast<u32>(body.size()));
    (void)clientLink_->SendBuffer(index);
    ClientSendBuffers.ReleaseIndex(index);
  }

  // Readies slot 0 and runs the step that starts the game.
  void Start() {
    Send(23, {0, 0});
    Step(0);
  }

  // One frame: ms pass, the tick is posted and the Core steps.
  void Step(u32 ms) {
    platform::AdvanceClock(u64{ms} * 1000);
    PostCoreTick();
    CoreProcess();
  }

  NetLink* clientLink() { return clientLink_; }

 private:
  GraphMap map_;
  RecordingClient client_;
  MarketDescription* market_ = nullptr;
  NetLink* clientLink_ = nullptr;
  std::filesystem::path folder_;
  std::string savedFolder_;
};
