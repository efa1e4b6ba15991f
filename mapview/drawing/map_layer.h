// A layer of the map kept between frames: its pixels are drawn again only
// when what they are drawn from (the key) changes, and copied otherwise. A
// frame on the map shows the same land and water most of the time, and
// drawing them costs several times the copy.
//
// On a new place (the leading bytes of the key: target, size, scroll) the
// layer is drawn once over two opposite backgrounds: a pixel that shows both
// is left by the drawing and never copied, and where a pixel shows anything
// else (a blend with what lies beneath) the layer draws straight onto the
// target as before. A layer that leaves pixels is probed again at each
// redraw, so what it leaves may change with its look. Only 16-bit targets
// are kept.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "base/types.h"

class Canvas;

// The bytes of a layer's key, appended in order.
class MapLayerKey {
 public:
  MapLayerKey() { bytes_.reserve(2048); }
  template <typename T>
  void Add(const T& value) {
    AddBytes(&value, sizeof value);
  }
  void AddBytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const u8*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
  }
  std::size_t size() const { return bytes_.size(); }
  const std::vector<u8>& bytes() const { return bytes_; }

 private:
  std::vector<u8> bytes_;
};

class MapLayer {
 public:
  MapLayer();
  ~MapLayer();
  MapLayer(const MapLayer&) = delete;
  MapLayer& operator=(const MapLayer&) = delete;

  // Shows the layer on target: draw(canvas) draws it onto a canvas of the
  // target's size; placeBytes of the key fix which pixels it covers.
  template <class Draw>
  void Show(Canvas* target, const MapLayerKey& key, std::size_t placeBytes, Draw draw) {
    switch (Prepare(target, key, placeBytes)) {
      case Step::kCopy:
        break;
      case Step::kDirect:
        draw(target);
        return;
      case Step::kProbe:
        draw(layer_.view.get());
        draw(probe_.view.get());
        if (!Probe()) {
          draw(target);
          return;
        }
        break;
      case Step::kRedraw:
        draw(layer_.view.get());
        break;
    }
    valid_ = true;
    Copy(target);
  }

  // Drops the kept pixels (the next show draws).
  void Forget();
  // True when the layer was last shown at this place (the leading bytes of
  // its key) and its drawing covers the target whole there.
  bool CoversWhole(const MapLayerKey& place) const;

 private:
  enum class Step { kCopy, kDirect, kProbe, kRedraw };
  enum class Coverage { kUnknown, kWhole, kRuns, kOpen };
  // A stretch of drawn pixels of a layer that leaves some.
  struct Run {
    u16 y, x, n;
  };
  Step Prepare(Canvas* target, const MapLayerKey& key, std::size_t placeBytes);
  // Finds the pixels the layer draws from the two drawings; false where one
  // blends with what lies beneath.
  bool Probe();
  void Copy(Canvas* target);

  std::vector<u8> key_;
  bool valid_ = false;
  Coverage coverage_ = Coverage::kUnknown;
  // A view of the target's size on a memory canvas.
  struct Buffer {
    std::unique_ptr<Canvas> memory, view;
  };
  Buffer layer_, probe_;
  std::vector<Run> runs_;
};
