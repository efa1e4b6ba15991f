// What both halves of a two-process network test share: loopback ports
// the host claims and hands to the joiner on a "PORT tcp udp" line, the news
// lines, and frames that leave real time to the other process.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

#include "claimed_port.h"
#include "front_end_fixture.h"
#include "net/transport_modules.h"
#include "platform/socket.h"
#include "tables/news_ticker.h"

inline void UsePorts(u16 tcp, u16 udp) {
  platform::SetNetSetting("VENDARIA_TCP_PORT", std::to_string(tcp).c_str());
  platform::SetNetSetting("VENDARIA_LAN_PORT", std::to_string(udp).c_str());
  platform::SetNetSetting("VENDARIA_TCP_LISTEN", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_LAN_BROADCAST", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_LAN_LISTEN", "127.0.0.1");
  platform::SetNetSetting("VENDARIA_SETUP_TIMEOUT_MS", "600000");
}

// The ports in use, for the other half.
inline void PrintPorts() {
  std::cout << "PORT " << platform::NetSetting("VENDARIA_TCP_PORT") << " "
            << platform::NetSetting("VENDARIA_LAN_PORT") << std::endl;
}

// Uses the ports the other half printed; false when it printed none.
inline bool UsePrintedPorts() {
  std::string line;
  u16 tcp = 0, udp = 0;
  while (std::getline(std::cin, line))
    if (line.rfind("PORT ", 0) == 0 && std::sscanf(line.c_str(), "PORT %hu %hu", &tcp, &udp) == 2)
      break;
  if (tcp == 0) return false;
  UsePorts(tcp, udp);
  return true;
}

// A news line that holds the text, or null.
inline const char* TickerLineWith(const char* text) {
  for (u32 i = 0; i < NewsTicker.count; ++i)
    if (std::strstr(NewsTicker.lines[i], text)) return NewsTicker.lines[i];
  return nullptr;
}

// The front end with the transport modules of the program's folder.
class NetworkHalfTest : public FrontEndTest {
 protected:
  void SetUp() override {
    UseProgramFolderModules();
    FrontEndTest::SetUp();
  }
  // Frames with a little real time for the other process, until `done` or
  // the seconds (default_seconds_ when 0) have passed.
  template <class F>
  bool FramesUntil(F done, int seconds = 0) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(seconds ? seconds : default_seconds_);
    while (!done()) {
      if (!open_ || std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Frames(1);
    }
    return true;
  }
  // From the main menu to the setup window of a network host on free
  // ports.
  void HostToSetup() {
    // The joiner may close the pipe before the host's last lines.
    std::signal(SIGPIPE, SIG_IGN);
    const FrontEndWindowSet& w = TestFrontEndWindows();
    UsePorts(ClaimedPort(true), ClaimedPort(false));
    ClickButton(w.mainMenu, MainMenuId::kHostGame);
    ASSERT_EQ(ModalWindow, w.pick);
    Type(w.pick->companyName, "Gastgeber AG");
    ClickButton(w.pick, PickId::kAccept);
    ASSERT_EQ(ModalWindow, w.setup);
  }
  int default_seconds_ = 60;
};
