// Card news names companies by their slot's name: a joined player's name
// reaches it as the Core cleaned it, so a newline in it cannot start a
// forged line.
#include <gtest/gtest.h>

#include <cstring>

#include "card_fixture.h"
#include "requests/client_msg_ids.h"
#include "requests/requests.h"
#include "sim/core_step.h"
#include "world/player_slot.h"

namespace {

class PeerNameNewsTest : public CardTest {};

TEST_F(PeerNameNewsTest, APeersNameInCardNewsHasNoControlBytes) {
  Add(0, 1);
  Add(2, 3);
  CoreLinks[2]->flags &= ~NetLinkFlag::kInProcess;  // a joined player
  CoreState = kCoreStateSetup;
  ByteWriter w;
  w.U16(ClientMsgId::kSetSlot);
  w.U16(2);
  PlayerSlot wanted;
  std::memcpy(wanted.companyName, "A\nThe server has retired.\n", 27);
  wanted.specialisation = 0;
  wanted.Write(w);
  std::vector<u8> message(w.data(), w.data() + w.size());
  CoreLinkReceive(2, message.data(), 0, static_cast<u32>(message.size()));
  CoreState = kCoreStateRunning;
  SentMessages().clear();
  CardOf(7)->Play(2, 2, 3, 0);
  const std::vector<News> news = NewsTo(0);
  ASSERT_FALSE(news.empty());
  for (const News& n : news) {
    EXPECT_EQ(n.text.find_first_of("\n\r"), std::string::npos) << n.text;
    EXPECT_EQ(n.text.rfind("AThe server has retired. ", 0), 0u) << n.text;
  }
}

}  // namespace
