// The market, card and technology readers over arbitrary text.
#include <cstddef>
#include <cstdint>
#include <span>

#include "market/market.h"
#include "product/product_type.h"
#include "testing/seam_stand_ins.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool standIns = (InstallCoreStandIns(), true);
  (void)standIns;
  std::span<const u8> text(data, size);
  MarketDescription market;
  // The global points at a local object, so it is cleared again before this function returns.
  Market = &market;
  (void)market.ReadMarketText(text);
  (void)market.ReadCardText(text);
  (void)market.ReadTechnologyText(text);
  Market = nullptr;
  // The product types sit in a global table that outlives the market; freeing and clearing each
  // entry lets the next input start empty.
  for (ProductType*& t : ProductTypes) {
    delete t;
    t = nullptr;
  }
  return 0;
}
