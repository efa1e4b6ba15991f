#include "offices/purchase.h"

#include "frame/client_state.h"
#include "frame/client_windows.h"
#include "player/player.h"
#include "tables/news_ticker.h"

u32 RefusedPurchases = 0;

bool CanPay(u32 dollars) {
  // The mirror keeps the money in a u32 word; a debt wraps to a large value.
  const i64 money = static_cast<i32>(plrPlayer.money);
  return money >= static_cast<i64>(dollars / 100);
}

bool TakePayment(u32 dollars, const char* what) {
  if (!CanPay(dollars)) {
    ++RefusedPurchases;
    PlaySoundEffect(kRefusedPurchaseSound);
    ShowRefusedPurchase(what, dollars);
    return false;
  }
  ShowPayment(static_cast<i32>(dollars));
  return true;
}
