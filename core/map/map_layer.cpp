#include "map/map_layer.h"

#include <algorithm>
#include <cstring>

#include "canvas/canvas.h"

MapLayer::MapLayer() = default;
MapLayer::~MapLayer() = default;

void MapLayer::Forget() {
  key_.clear();
  valid_ = false;
  coverage_ = Coverage::kUnknown;
}

MapLayer::Step MapLayer::Prepare(Canvas* target, const MapLayerKey& key, std::size_t placeBytes) {
  const std::vector<u8>& k = key.bytes();
  if (target->QueryBits() != 16 || !target->QueryRowTable() || k.size() < placeBytes) {
    Forget();
    return Step::kDirect;
  }
  if (valid_ && k == key_) return Step::kCopy;
  const bool samePlace =
      key_.size() >= placeBytes && std::equal(k.begin(), k.begin() + placeBytes, key_.begin());
  key_ = k;
  valid_ = false;
  // A place seen for the first time (the map scrolling) draws straight on:
  // the layer is only worth its probe where the map stands.
  if (!samePlace) {
    coverage_ = Coverage::kUnknown;
    return Step::kDirect;
  }
  if (coverage_ == Coverage::kOpen) return Step::kDirect;
  const u16 w = target->QueryWidth(), h = target->QueryHeight();
  for (std::unique_ptr<Canvas>* c : {&layer_, &probe_}) {
    if (!*c || (*c)->QueryWidth() != w || (*c)->QueryHeight() != h)
      *c = std::make_unique<Canvas>(w, h, 1, kCanvasMemory | kCanvasDepth16);
    if ((*c)->QueryStatus() != 0 || !(*c)->QueryRowTable()) {
      c->reset();
      coverage_ = Coverage::kOpen;
      return Step::kDirect;
    }
    // Fills take their colours where the target takes them.
    (void)(*c)->AssociatePalette(target->QueryColorPalette());
  }
  if (coverage_ == Coverage::kWhole) return Step::kRedraw;
  layer_->FillPacked16(0x0000);
  probe_->FillPacked16(0xFFFF);
  return Step::kProbe;
}

bool MapLayer::Covered() {
  const std::size_t bytes = static_cast<std::size_t>(layer_->QueryWidth()) * 2;
  bool whole = true;
  for (int y = 0; whole && y < layer_->QueryHeight(); ++y)
    whole = std::memcmp(layer_->Row(y), probe_->Row(y), bytes) == 0;
  coverage_ = whole ? Coverage::kWhole : Coverage::kOpen;
  return whole;
}

void MapLayer::Copy(Canvas* target) {
  layer_->Blit(0, 0, 0, 0, static_cast<i16>(layer_->QueryWidth()),
               static_cast<i16>(layer_->QueryHeight()), target, 0);
}
