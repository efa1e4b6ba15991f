// The transports' settings as the game checks them at start.
#include <gtest/gtest.h>

#include <string>

#include "platform/socket.h"

namespace {

// Sets one setting at a time, takes the reported problem and clears the setting before the next
// case, so that cases cannot affect each other.
TEST(NetSettingsTest, EachSettingOutsideItsRangeIsNamedWithItsValue) {
  struct Case {
    const char* name;
    const char* value;
    bool good;
  };
  // The ranges differ by setting: port 0 is refused for the TCP port but accepted for the LAN game
  // port, and the LAN wait ends at 10000. The value of twenty nines does not fit in 64 bits and
  // must be refused, not wrapped into range.
  const Case cases[] = {
      {"VENDARIA_TCP_PORT", "5011", true},
      {"VENDARIA_TCP_PORT", "65535", true},
      {"VENDARIA_TCP_PORT", "abc", false},
      {"VENDARIA_TCP_PORT", "99999", false},
      {"VENDARIA_TCP_PORT", "0", false},
      {"VENDARIA_TCP_PORT", "-1", false},
      {"VENDARIA_TCP_PORT", "5011 ", false},
      {"VENDARIA_LAN_PORT", "70000", false},
      {"VENDARIA_LAN_GAME_PORT", "0", true},
      {"VENDARIA_LAN_GAME_PORT", "65536", false},
      {"VENDARIA_LAN_WAIT_MS", "10000", true},
      {"VENDARIA_LAN_WAIT_MS", "10001", false},
      {"VENDARIA_SETUP_TIMEOUT_MS", "2147483647", true},
      {"VENDARIA_SETUP_TIMEOUT_MS", "99999999999999999999", false},
      {"VENDARIA_TCP_LISTEN", "127.0.0.1", true},
      {"VENDARIA_TCP_LISTEN", "999.1.1.1", false},
      {"VENDARIA_LAN_LISTEN", "1.2.3.4.5", false},
      // The resolver's numeric shorthands are no dotted address.
      {"VENDARIA_TCP_LISTEN", "0", false},
      {"VENDARIA_TCP_LISTEN", "1.2.3", false},
      {"VENDARIA_TCP_LISTEN", "2130706433", false},
      {"VENDARIA_TCP_LISTEN", "0x7f.1", false},
      {"VENDARIA_TCP_LISTEN", "010.0.0.1", false},
      {"VENDARIA_LAN_LISTEN", "0", false},
      {"VENDARIA_LAN_BROADCAST", "127.1", false},
      {"VENDARIA_TCP_LISTEN", "localhost", true},
      {"VENDARIA_LAN_BROADCAST", "127.255.255.255", true},
  };
  // A bad setting present before the loop could be reported in place of the one under test.
  ASSERT_EQ(platform::NetSettingsProblem(), "");
  for (const Case& c : cases) {
    platform::SetNetSetting(c.name, c.value);
    const std::string problem = platform::NetSettingsProblem();
    platform::SetNetSetting(c.name, nullptr);
    if (c.good) {
      EXPECT_EQ(problem, "") << c.name << "=" << c.value;
    } else {
      // rfind with position 0 tests for a prefix, such as "VENDARIA_TCP_PORT=0 is not "; the
      // wording after it is left open.
      EXPECT_EQ(problem.rfind(std::string(c.name) + "=" + c.value + " is not ", 0), 0u) << problem;
    }
  }
  // An empty setting counts as unset.
  platform::SetNetSetting("VENDARIA_TCP_PORT", "");
  EXPECT_EQ(platform::NetSettingsProblem(), "");
  platform::SetNetSetting("VENDARIA_TCP_PORT", nullptr);
}

}  // namespace
