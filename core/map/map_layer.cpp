/*
 * Keeps a 16-bit picture of the drawn map so that an unchanged view can be copied instead of drawn
 * again. Prepare compares the new key with the last one and picks the step; after kProbe the same
 * drawing has to be in both layer_ and probe_ before Probe compares them. Probe records which
 * pixels the drawing covers, and Copy uses that record to move just those pixels to the target.
 */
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
  // Compared before key_ is overwritten. Only the first placeBytes count, so a key that differs
  // behind them is the same place with new content.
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
  // kOpen stays until the place changes or Forget runs, so a place that failed is not probed on
  // every frame.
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
  // The drawing covered every pixel here before, so it overwrites the old layer completely and
  // needs neither fills nor a probe.
  if (coverage_ == Coverage::kWhole) return Step::kRedraw;
  // kUnknown or kRuns: the drawn pixels are found again.
  layer_->FillPacked16(0x0000);
  // With opposite backgrounds an opaque pixel ends up equal in both canvases, an untouched one
  // keeps 0x0000 and 0xFFFF, and one mixed with its background differs in some other way.
  probe_->FillPacked16(0xFFFF);
  return Step::kProbe;
}

bool MapLayer::Probe() {
  const int w = layer_->QueryWidth(), h = layer_->QueryHeight();
  const std::size_t bytes = static_cast<std::size_t>(w) * 2;
  runs_.clear();
  bool whole = true;
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const u16*>(layer_->Row(y));
    const auto* b = reinterpret_cast<const u16*>(probe_->Row(y));
    if (std::memcmp(a, b, bytes) == 0) {
      runs_.push_back({static_cast<u16>(y), 0, static_cast<u16>(w)});
      continue;
    }
    whole = false;
    for (int x = 0; x < w;) {
      if (a[x] == 0x0000 && b[x] == 0xFFFF) {
        ++x;
        continue;
      }
      // This pixel depends on what lies beneath it, so no stored copy can stand in for the
      // drawing.
      if (a[x] != b[x]) {
        coverage_ = Coverage::kOpen;
        return false;
      }
      const int from = x;
      while (x < w && a[x] == b[x]) ++x;
      // If only pixels 2 to 4 of a row match, the run is {y, 2, 3}: row, first pixel, length.
      runs_.push_back({static_cast<u16>(y), static_cast<u16>(from), static_cast<u16>(x - from)});
    }
  }
  coverage_ = whole ? Coverage::kWhole : Coverage::kRuns;
  if (whole) runs_.clear();
  return true;
}

void MapLayer::Copy(Canvas* target) {
  if (coverage_ == Coverage::kRuns) {
    for (const Run& r : runs_)
      std::memcpy(target->Row(r.y) + 2 * r.x, layer_->Row(r.y) + 2 * r.x, 2 * std::size_t{r.n});
    return;
  }
  layer_->Blit(0, 0, 0, 0, static_cast<i16>(layer_->QueryWidth()),
               static_cast<i16>(layer_->QueryHeight()), target, 0);
}
