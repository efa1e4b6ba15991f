#include "drawing/map_layer.h"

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

bool MapLayer::CoversWhole(const MapLayerKey& place) const {
  const std::vector<u8>& p = place.bytes();
  return coverage_ == Coverage::kWhole && key_.size() >= p.size() &&
         std::equal(p.begin(), p.end(), key_.begin());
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
  // Memory canvases round their width up: the layers are views of the
  // target's size on them.
  for (Buffer* c : {&layer_, &probe_}) {
    // A layer that covers its target whole is probed again only at its next
    // place.
    if (c == &probe_ && coverage_ == Coverage::kWhole) break;
    if (!c->view || c->view->QueryWidth() != w || c->view->QueryHeight() != h) {
      c->view.reset();  // before the canvas it views
      c->memory = std::make_unique<Canvas>(w, h, 1, kCanvasMemory | kCanvasDepth16);
      c->view = std::make_unique<Canvas>();
      if (c->memory->QueryStatus() == 0 && c->memory->QueryRowTable()) {
        c->view->CreateSubCanvas(0, 0, w, h, c->memory.get(), 0);
        if (c->view->QueryStatus() != 0 || c->view->Lock(nullptr) != kOk) c->view->Reset();
      }
    }
    if (!c->view->QueryRowTable() || c->view->QueryWidth() != w || c->view->QueryHeight() != h) {
      c->view.reset();
      c->memory.reset();
      coverage_ = Coverage::kOpen;
      return Step::kDirect;
    }
    // Fills take their colours where the target takes them.
    (void)c->view->AssociatePalette(target->QueryColorPalette());
  }
  if (coverage_ == Coverage::kWhole) return Step::kRedraw;
  // kUnknown or kRuns: the drawn pixels are found again.
  layer_.view->FillPacked16(0x0000);
  probe_.view->FillPacked16(0xFFFF);
  return Step::kProbe;
}

bool MapLayer::Probe() {
  const int w = layer_.view->QueryWidth(), h = layer_.view->QueryHeight();
  const std::size_t bytes = static_cast<std::size_t>(w) * 2;
  runs_.clear();
  bool whole = true;
  for (int y = 0; y < h; ++y) {
    const auto* a = reinterpret_cast<const u16*>(layer_.view->Row(y));
    const auto* b = reinterpret_cast<const u16*>(probe_.view->Row(y));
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
      if (a[x] != b[x]) {
        coverage_ = Coverage::kOpen;
        return false;
      }
      const int from = x;
      while (x < w && a[x] == b[x]) ++x;
      runs_.push_back({static_cast<u16>(y), static_cast<u16>(from), static_cast<u16>(x - from)});
    }
  }
  coverage_ = whole ? Coverage::kWhole : Coverage::kRuns;
  if (whole) {
    runs_.clear();
    probe_.view.reset();
    probe_.memory.reset();
  }
  return true;
}

void MapLayer::Copy(Canvas* target) {
  if (coverage_ == Coverage::kRuns) {
    for (const Run& r : runs_)
      std::memcpy(target->Row(r.y) + 2 * r.x, layer_.view->Row(r.y) + 2 * r.x,
                  2 * std::size_t{r.n});
    return;
  }
  layer_.view->Blit(0, 0, 0, 0, static_cast<i16>(layer_.view->QueryWidth()),
                    static_cast<i16>(layer_.view->QueryHeight()), target, kBlitClipDest);
}
