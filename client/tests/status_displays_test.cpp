// The status widgets' own rules: the date's text, the cash shown at once
// after a purchase, and the banded colour bar.
#include <gtest/gtest.h>

#include <set>

#include "canvas/canvas.h"
#include "messages/core_messages.h"
#include "widgets/status_displays.h"
#include "window/mwin.h"

namespace {

TEST(DateDisplayTest, TheCoresDateShowsWithTheMonthsNameAndTheYearFromOne) {
  DateDisplay d(nullptr, nullptr, nullptr);
  DateDisplay copy(nullptr, nullptr, nullptr);
  d.AddListener(&copy);
  const u8 fields[10] = {3, 0, 2, 0, 4, 0, 0, 0, 9, 0};
  EXPECT_EQ(DateDisplay::OnMessage(&d, u32{CoreMsgId::kDate} << 16,
                                   reinterpret_cast<WinParam>(fields), 10),
            1u);
  char text[48];
  d.Text(text, sizeof text);
  EXPECT_STREQ(text, "May 3, Jahr: 1");
  EXPECT_EQ(copy.month, 4) << "the listener follows";
  EXPECT_EQ(DateDisplay::OnMessage(&d, u32{CoreMsgId::kCash} << 16, 0, 0), 0u);
  d.RemoveListener(&copy);
  EXPECT_EQ(copy.owner, nullptr);
}

TEST(CashDisplayTest, APurchaseShowsAtOnceInEveryCopy) {
  CashDisplay main(nullptr, nullptr, nullptr);
  CashDisplay office(nullptr, nullptr, nullptr);
  main.AddListener(&office);
  main.cash = office.cash = 10000;
  main.AddAmount(250050);
  EXPECT_EQ(main.cash, 10000 - 2500);
  EXPECT_EQ(office.cash, 10000 - 2500);
  main.AddAmount(-150);
  EXPECT_EQ(main.cash, 10000 - 2499);
}

// The colours of one row of the bar, left to right.
std::vector<u8> Row(Canvas& c, int y, int from, int to) {
  std::vector<u8> out;
  for (int x = from; x <= to; ++x) out.push_back(c.Row(y)[x]);
  return out;
}

TEST(ColorBarTest, BandsOfConsecutiveColoursFillTheBar) {
  struct Case {
    i16 x2;
    u32 bands;
    u32 widest;
  };
  for (const Case& k : {Case{26, 13, 2}, Case{10, 10, 1}}) {
    Canvas c(64, 8, 1, kCanvasMemory | kCanvasDepth8);
    c.SetColor(255);
    c.FillRect(0, 0, 63, 7);
    DrawColorBar(40, 16, 0, 1, 2, static_cast<i16>(1 + k.x2), 4, &c);
    const std::vector<u8> row = Row(c, 3, 1, k.x2);
    std::set<u8> colours(row.begin(), row.end());
    EXPECT_EQ(colours.size(), k.bands) << k.x2;
    EXPECT_EQ(row.front(), 40);
    EXPECT_EQ(*colours.rbegin(), 40 + k.bands - 1);
    EXPECT_EQ(c.Row(1)[1], 0) << "the frame";
  }
  Canvas c(16, 8, 1, kCanvasMemory | kCanvasDepth8);
  c.SetColor(255);
  c.FillRect(0, 0, 15, 7);
  DrawColorBar(40, 16, 0, 5, 2, 5, 4, &c);
  for (int y = 0; y < 8; ++y)
    for (u8 v : Row(c, y, 0, 15)) EXPECT_EQ(v, 255) << "an empty bar draws nothing";
}

}  // namespace
