// worldgen: builds a world from its text description.
//
//   worldgen DESCRIPTION OUTPUT-FOLDER
//
// Writes NAME.QMP (the map library: nine sprite books and five data blocks),
// NAME.reg and regions.reg (the region names) and ocean.tga (the animated
// water strip). Islands are noisy ellipses; each is cut into regions around
// relaxed seed points with warped borders. Every step is checked: the build
// fails on a world the game could not use.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "imagetools/imagetools.h"
#include "library/library_format.h"
#include "palette/palette.h"

namespace {

constexpr int kW = 3510;
constexpr int kH = 2196;
// 18 divides both map sides exactly: 3510 / 18 = 195 and 2196 / 18 = 122. With another scale or
// map size the mini map could lose a strip at the right or bottom.
constexpr int kMiniScale = 18;
constexpr int kMiniW = kW / kMiniScale;
constexpr int kMiniH = kH / kMiniScale;
constexpr int kTile = 128;
// The tiles must cover the map: 28 * 128 = 3584 and 18 * 128 = 2304. WriteLibrary cuts the last
// column to 54 pixels and the last row to 20.
constexpr int kTileCols = 28;
constexpr int kTileRows = 18;
constexpr int kShoreWidth = 7;
constexpr int kMaxNeighbours = 12;
constexpr int kMinRegionPixels = 12000;
constexpr u16 kWater = 0;

// Centre and radii are fractions of the map: x and rx of its width, y and ry of its height.
struct IslandSpec {
  int regions = 0;
  double x = 0, y = 0, rx = 0, ry = 0;
};

struct World {
  std::string name;
  u32 seed = 1;
  std::vector<IslandSpec> islands;
  std::vector<std::string> names;
};

// Returns false so that a step can fail with "return Fail(...)"; the callers pass the false up to
// main.
bool Fail(const std::string& text) {
  std::fprintf(stderr, "worldgen: %s\n", text.c_str());
  return false;
}

// Parses the lines in any order of keys and checks the totals only at the end, since names and
// islands may be mixed. On failure the World may be partly filled and should not be used.
bool ReadWorld(const std::string& path, World* w) {
  std::ifstream in(path);
  if (!in) return Fail("cannot read " + path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string key;
    s >> key;
    if (key == "world") {
      s >> w->name;
    } else if (key == "seed") {
      s >> w->seed;
    } else if (key == "island") {
      IslandSpec is;
      s >> is.regions >> is.x >> is.y >> is.rx >> is.ry;
      if (!s) return Fail("bad island line: " + line);
      w->islands.push_back(is);
    } else if (key == "name") {
      std::string rest;
      std::getline(s, rest);
      // The text after the key still has its leading blank. If it is nothing but blanks, the
      // search finds no position, the erase clears the string and the next check rejects it.
      rest.erase(0, rest.find_first_not_of(' '));
      if (rest.empty() || rest.size() > 31) return Fail("bad region name: " + line);
      w->names.push_back(rest);
    } else {
      return Fail("unknown line: " + line);
    }
  }
  int total = 0;
  for (const IslandSpec& is : w->islands) total += is.regions;
  if (w->name.empty() || w->name.size() > 9) return Fail("the world needs a name of 1..9 letters");
  if (w->islands.size() < 2 || w->islands.size() > 3) return Fail("two or three islands");
  // The upper limit also protects the tables of 100 regions and the u8 region numbers used further
  // down.
  if (total < 40 || total > 70) return Fail("40 to 70 regions");
  if (static_cast<int>(w->names.size()) != total) return Fail("one name per region");
  return true;
}

// Deterministic generator of our own (the content build must not depend on
// the library's rand()).
struct Rng {
  u64 s;
  // The + 1 gives seed 0 a state other than zero. From zero the shifts and xors in Next would
  // return zero for ever.
  explicit Rng(u64 seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
  u32 Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<u32>(s >> 11);
  }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }
};

// Smooth value noise in [0, 1).
struct Noise {
  u32 seed;
  // Hashes a grid point to a fixed value, so neighbouring cells agree on their shared corners
  // without a stored table. The unsigned arithmetic wraps by design, and 16 bits over 65536 stay
  // below 1.
  double Lattice(int x, int y) const {
    u32 h =
        static_cast<u32>(x) * 374761393u + static_cast<u32>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFF) / 65536.0;
  }
  double Value(double x, double y) const {
    int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
    double fx = x - ix, fy = y - iy;
    // The curve is flat at 0 and 1, which hides the seams between cells. For example 0.25 becomes
    // 0.0625 * 2.5 = 0.15625.
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    double a = Lattice(ix, iy), b = Lattice(ix + 1, iy);
    double c = Lattice(ix, iy + 1), d = Lattice(ix + 1, iy + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  }
  // Adds octaves of finer and weaker noise, then divides by the summed weights to stay in [0, 1).
  // Three octaves weigh 0.5 + 0.25 + 0.125 = 0.875. The factor 2.03 keeps the grids of the octaves
  // from lining up regularly.
  double Fractal(double x, double y, int octaves) const {
    double sum = 0, amp = 0.5, norm = 0;
    for (int o = 0; o < octaves; ++o) {
      sum += Value(x, y) * amp;
      norm += amp;
      x *= 2.03;
      y *= 2.03;
      amp *= 0.5;
    }
    return sum / norm;
  }
};

// Labels the 4-connected components of cells where same(a, b) holds.
template <class Same>
int Components(const std::vector<u16>& cells, Same same, std::vector<int>* label) {
  // Labels are given in scan order, so the component of the top left pixel is 0. The vector must
  // hold kW * kH cells. The explicit stack matters: a component can span millions of pixels, too
  // deep for recursion.
  label->assign(cells.size(), -1);
  int count = 0;
  std::vector<int> stack;
  for (int start = 0; start < kW * kH; ++start) {
    if ((*label)[start] >= 0) continue;
    (*label)[start] = count;
    stack.push_back(start);
    while (!stack.empty()) {
      int p = stack.back();
      stack.pop_back();
      int x = p % kW, y = p / kW;
      // -1 marks a neighbour off the map. The tests on x also stop a step from the end of one row
      // to the start of the next.
      const int next[4] = {x > 0 ? p - 1 : -1, x + 1 < kW ? p + 1 : -1, y > 0 ? p - kW : -1,
                           y + 1 < kH ? p + kW : -1};
      // A cell gets its label when it is pushed, not when it is popped, so it enters the stack
      // only once.
      for (int q : next)
        if (q >= 0 && (*label)[q] < 0 && same(cells[p], cells[q])) {
          (*label)[q] = count;
          stack.push_back(q);
        }
    }
    ++count;
  }
  return count;
}

// Fills cells marked `hole` from their labelled neighbours, growing inward.
void GrowInto(std::vector<u16>* cells, u16 hole) {
  std::deque<int> queue;
  for (int p = 0; p < kW * kH; ++p) {
    if ((*cells)[p] == hole || (*cells)[p] == kWater) continue;
    queue.push_back(p);
  }
  while (!queue.empty()) {
    int p = queue.front();
    queue.pop_front();
    int x = p % kW, y = p / kW;
    const int next[4] = {x > 0 ? p - 1 : -1, x + 1 < kW ? p + 1 : -1, y > 0 ? p - kW : -1,
                         y + 1 < kH ? p + kW : -1};
    for (int q : next)
      if (q >= 0 && (*cells)[q] == hole) {
        (*cells)[q] = (*cells)[p];
        queue.push_back(q);
      }
  }
}

struct Box {
  // The empty box is inside out, so the first Add sets all four sides. Until then w() and h() are
  // negative.
  int x0 = kW, y0 = kH, x1 = -1, y1 = -1;  // inclusive
  void Add(int x, int y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  int w() const { return x1 - x0 + 1; }
  int h() const { return y1 - y0 + 1; }
};

// Builds the world in stages that share the per-pixel maps: island feeds region, and region feeds
// the boxes, shades, borders and markers. Run keeps the order; a stage called early would read
// empty vectors. The World is held by reference and must outlive the generator.
class Generator {
 public:
  explicit Generator(const World& w) : world(w), rng(w.seed) {}
  bool Run(const std::string& folder);

 private:
  bool MakeLand();
  bool MakeRegions();
  bool CheckRegions();
  void Shade();
  bool Adjacency();
  void Markers();
  bool WriteLibrary(const std::string& path);
  bool WriteNames(const std::string& folder);
  bool WriteOcean(const std::string& path);
  bool Book(u16 kind, const std::vector<SpriteSource>& sprites, std::vector<u8>* block,
            const char* what);

  const World& world;
  Rng rng;
  int regionCount = 0;
  std::vector<u16> island;  // per pixel: island + 1, 0 water
  std::vector<u16> region;  // per pixel: region, 0 water
  std::vector<u8> shade;    // per land pixel: palette index 224..255
  std::vector<Box> boxes;
  std::vector<int> firstRegion;  // per island
  // steps[a][b] is the number of borders crossed from region a to b, 255 if there is no way. Row
  // and column 0 belong to no region and stay 255.
  u8 steps[100][100];
  std::vector<std::vector<u8>> neighbours;
  // Ten slots for each region number: slot s of region r is at r * 10 + s, so region 7 owns 70 to
  // 79.
  u16 markerX[1000] = {}, markerY[1000] = {};
  Palette palette;
};

// Draws the raw island shapes, then cleans them up so that each island is one piece without lakes,
// surrounded by a single sea. Where two ellipses both claim a pixel, the later island takes it.
bool Generator::MakeLand() {
  Noise n{world.seed * 7 + 1};
  island.assign(kW * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      for (std::size_t i = 0; i < world.islands.size(); ++i) {
        const IslandSpec& is = world.islands[i];
        // Scaled by the radii, d is 0 at the centre and 1 on the ellipse.
        double dx = (x - is.x * kW) / (is.rx * kW), dy = (y - is.y * kH) / (is.ry * kH);
        double d = std::sqrt(dx * dx + dy * dy);
        // Saves the costly noise where it cannot matter: at 1.35 the best case is 1 - 1.35 + 0.4 =
        // 0.05, still below the 0.12 needed for land.
        if (d > 1.35) continue;
        // The noise shifts the value by up to 0.4 either way, so the coast wanders but everything
        // nearer than d = 0.48 is land before the margin is cut. The offset i * 31 gives each
        // island its own part of the noise.
        double f = 1.0 - d + 0.8 * (n.Fractal(x / 300.0 + i * 31, y / 300.0, 6) - 0.5);
        if (f > 0.12) island[y * kW + x] = static_cast<u16>(i + 1);
      }
      // Keep a margin of sea round the map's edge.
      if (x < 24 || y < 24 || x >= kW - 24 || y >= kH - 24) island[y * kW + x] = 0;
    }
  // Only the largest piece of each island stays land; enclosed lakes fill in.
  std::vector<int> label;
  int count = Components(
      island, [](u16 a, u16 b) { return a == b; }, &label);
  std::vector<int> size(count, 0);
  std::vector<u16> kind(count, 0);
  for (int p = 0; p < kW * kH; ++p) ++size[label[p]], kind[label[p]] = island[p];
  // Indexed by island number, with entry 0 for water unused; it holds the label of the largest
  // piece, or -1 while none is found. Of equal pieces the first in scan order wins.
  std::vector<int> keep(world.islands.size() + 1, -1);
  int sea = label[0];
  for (int c = 0; c < count; ++c)
    if (kind[c] && (keep[kind[c]] < 0 || size[c] > size[keep[kind[c]]])) keep[kind[c]] = c;
  constexpr u16 kHole = 0xFFFF;
  for (int p = 0; p < kW * kH; ++p) {
    int c = label[p];
    if (kind[c] && c != keep[kind[c]]) island[p] = 0;
    // Lakes are only marked here. They are filled after the second count, when it is settled which
    // water belongs to the sea.
    if (!kind[c] && c != sea) island[p] = kHole;
  }
  // Pieces dropped above may have joined the sea; recount the water.
  count = Components(
      island, [](u16 a, u16 b) { return (a == 0) == (b == 0); }, &label);
  sea = label[0];
  for (int p = 0; p < kW * kH; ++p)
    if (island[p] == 0 && label[p] != sea) island[p] = kHole;
  GrowInto(&island, kHole);
  // Islands must not touch, or the sea would not part them.
  for (int y = 0; y + 1 < kH; ++y)
    for (int x = 0; x + 1 < kW; ++x) {
      u16 a = island[y * kW + x], b = island[y * kW + x + 1], c = island[(y + 1) * kW + x];
      if (a && ((b && b != a) || (c && c != a))) return Fail("two islands touch");
    }
  for (std::size_t i = 0; i < world.islands.size(); ++i)
    if (keep[i + 1] < 0) return Fail("an island vanished");
  return true;
}

// Scatters seed points on each island, evens them out and gives every land pixel to the nearest
// seed of its island. Stray pieces are merged afterwards, and CheckRegions judges the result.
bool Generator::MakeRegions() {
  Noise warpX{world.seed * 11 + 3}, warpY{world.seed * 13 + 5};
  struct Seed {
    double x, y;
    u16 island;
  };
  std::vector<Seed> seeds;
  int first = 1;
  for (std::size_t i = 0; i < world.islands.size(); ++i) {
    const IslandSpec& is = world.islands[i];
    firstRegion.push_back(first);
    // Land cells of the island on a coarse grid, for seeding and relaxing.
    std::vector<std::pair<int, int>> cells;
    for (int y = 0; y < kH; y += 6)
      for (int x = 0; x < kW; x += 6)
        if (island[y * kW + x] == i + 1) cells.push_back({x, y});
    std::vector<Seed> own;
    // The root is the side of a square with the average region's area. With 10000 cells and 9
    // regions it is sqrt(40000) = 200, so seeds start at least 140 pixels apart.
    double minDist = std::sqrt(cells.size() * 36.0 / is.regions) * 0.7;
    for (int tries = 0; static_cast<int>(own.size()) < is.regions; ++tries) {
      auto [cx, cy] = cells[rng.Next() % cells.size()];
      bool ok = true;
      for (const Seed& s : own)
        if (std::hypot(s.x - cx, s.y - cy) < minDist) ok = false;
      // Without this the loop might never end when the remaining room is too tight; after 20000
      // tries any cell will do.
      if (tries > 20000) ok = true;
      if (ok) own.push_back({double(cx), double(cy), u16(i + 1)});
    }
    // Each round moves a seed to the mean of the cells nearest to it, which evens out the region
    // sizes. A seed that won no cell stays where it is, which also avoids a division by zero.
    for (int iter = 0; iter < 6; ++iter) {
      std::vector<double> sx(own.size()), sy(own.size()), sn(own.size());
      for (auto [x, y] : cells) {
        std::size_t best = 0;
        double bd = 1e30;
        for (std::size_t k = 0; k < own.size(); ++k) {
          double d = (own[k].x - x) * (own[k].x - x) + (own[k].y - y) * (own[k].y - y);
          if (d < bd) bd = d, best = k;
        }
        sx[best] += x, sy[best] += y, sn[best] += 1;
      }
      for (std::size_t k = 0; k < own.size(); ++k)
        if (sn[k] > 0) own[k].x = sx[k] / sn[k], own[k].y = sy[k] / sn[k];
    }
    // Region numbers run from west to east, north to south within an island.
    std::sort(own.begin(), own.end(), [](const Seed& a, const Seed& b) {
      // Seeds are sorted in bands 300 pixels high. Those at y 310 and 430 both round to band 1 and
      // are ordered by x; one at 460 falls in band 2 and comes after both.
      return std::round(a.y / 300) != std::round(b.y / 300) ? a.y < b.y : a.x < b.x;
    });
    // From here the position fixes the number: seed k is region k + 1. Do not reorder the list
    // after this.
    seeds.insert(seeds.end(), own.begin(), own.end());
    first += is.regions;
  }
  regionCount = first - 1;
  region.assign(kW * kH, kWater);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      u16 is = island[y * kW + x];
      if (!is) continue;
      // The lookup point moves by up to 45 pixels on each axis, which bends the otherwise straight
      // borders between seeds.
      double wx = x + 90 * (warpX.Fractal(x / 170.0, y / 170.0, 3) - 0.5);
      double wy = y + 90 * (warpY.Fractal(x / 170.0, y / 170.0, 3) - 0.5);
      int best = 0;
      double bd = 1e30;
      for (std::size_t k = 0; k < seeds.size(); ++k) {
        // Without this test a pixel near a strait could join a region on the other island.
        if (seeds[k].island != is) continue;
        double d = (seeds[k].x - wx) * (seeds[k].x - wx) + (seeds[k].y - wy) * (seeds[k].y - wy);
        if (d < bd) bd = d, best = static_cast<int>(k) + 1;
      }
      region[y * kW + x] = static_cast<u16>(best);
    }
  // A region keeps only its largest piece; the rest joins its neighbours.
  std::vector<int> label;
  int count = Components(
      region, [](u16 a, u16 b) { return a == b; }, &label);
  // The warp can tear a region apart. A region that got no pixels keeps -1 here and is caught by
  // the size check in CheckRegions.
  std::vector<int> size(count, 0), largest(regionCount + 1, -1);
  std::vector<u16> owner(count, 0);
  for (int p = 0; p < kW * kH; ++p) ++size[label[p]], owner[label[p]] = region[p];
  for (int c = 0; c < count; ++c)
    if (owner[c] && (largest[owner[c]] < 0 || size[c] > size[largest[owner[c]]]))
      largest[owner[c]] = c;
  constexpr u16 kHole = 0xFFFF;
  for (int p = 0; p < kW * kH; ++p)
    if (region[p] && label[p] != largest[region[p]]) region[p] = kHole;
  GrowInto(&region, kHole);
  return CheckRegions();
}

// Works on the final pixels, after the holes are filled. It also fills boxes, which Markers and
// WriteLibrary rely on; entry 0 stays empty.
bool Generator::CheckRegions() {
  boxes.assign(regionCount + 1, Box{});
  std::vector<int> pixels(regionCount + 1, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (u16 r = region[y * kW + x]) boxes[r].Add(x, y), ++pixels[r];
  for (int r = 1; r <= regionCount; ++r)
    if (pixels[r] < kMinRegionPixels)
      return Fail("region " + std::to_string(r) + " is too small (" + std::to_string(pixels[r]) +
                  " pixels)");
  std::vector<int> label;
  int count = Components(
      region, [](u16 a, u16 b) { return a == b; }, &label);
  // Every region has pixels by now, so each gives at least one component and the sea one more. An
  // exact match therefore proves that each is in one piece.
  if (count != regionCount + 1) return Fail("a region or the sea is in pieces");
  return true;
}

// Turns the slope of the noise field into a palette index for each land pixel; water keeps 0.
// miniSprite uses that 0 to notice a sample that fell on water.
void Generator::Shade() {
  // Hills: a height field that rises inland, lit from the north-west.
  Noise hills{world.seed * 17 + 9};
  auto height = [&](int x, int y) {
    return 0.8 * hills.Fractal(x / 420.0, y / 420.0, 4) +
           0.2 * hills.Fractal(x / 130.0, y / 130.0, 2);
  };
  shade.assign(kW * kH, 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      if (!region[y * kW + x]) continue;
      // Differences over six pixels, three to each side, smooth out the finest detail of the
      // field.
      double gx = height(x + 3, y) - height(x - 3, y);
      double gy = height(x, y + 3) - height(x, y - 3);
      double light = (-gx - gy) * 40.0;  // the light comes from the upper left
      double v = std::tanh(light);
      // Flat ground gives 239. tanh stays within -1 and 1, so the slopes spread over 227 to 251
      // however steep they are.
      int index = 239 - static_cast<int>(std::lround(v * 12.0));
      shade[y * kW + x] = static_cast<u8>(std::clamp(index, 224, 255));
    }
}

// Counts the pixel edges between each pair of regions, turns long enough borders into neighbour
// lists and searches those for the distances. It fails if a region has too few or too many
// neighbours.
bool Generator::Adjacency() {
  std::vector<std::vector<int>> border(regionCount + 1, std::vector<int>(regionCount + 1, 0));
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      u16 a = region[y * kW + x];
      if (!a) continue;
      if (x + 1 < kW) {
        u16 b = region[y * kW + x + 1];
        // Both directions are counted, so the table is symmetric and the neighbour lists are
        // mutual.
        if (b && b != a) ++border[a][b], ++border[b][a];
      }
      if (y + 1 < kH) {
        u16 b = region[(y + 1) * kW + x];
        if (b && b != a) ++border[a][b], ++border[b][a];
      }
    }
  neighbours.assign(100, {});
  for (int a = 1; a <= regionCount; ++a)
    for (int b = 1; b <= regionCount; ++b)
      // A touch at a corner is no border one could cross.
      if (a != b && border[a][b] >= 12) neighbours[a].push_back(static_cast<u8>(b));
  // sizeof counts bytes, which equals the number of entries only because they are u8.
  std::fill(&steps[0][0], &steps[0][0] + sizeof steps, u8{255});
  // One breadth-first search for each start region. With at most 70 regions the longest way is 69
  // steps, so a real distance cannot be mistaken for the 255 of "not reached". Regions on
  // different islands keep 255, as no land border joins them.
  for (int s = 1; s <= regionCount; ++s) {
    steps[s][s] = 0;
    std::deque<int> queue{s};
    while (!queue.empty()) {
      int r = queue.front();
      queue.pop_front();
      for (u8 n : neighbours[r])
        if (steps[s][n] == 255) {
          steps[s][n] = static_cast<u8>(steps[s][r] + 1);
          queue.push_back(n);
        }
    }
  }
  for (int r = 1; r <= regionCount; ++r) {
    if (neighbours[r].size() > kMaxNeighbours)
      return Fail("region " + std::to_string(r) + " has too many neighbours");
    // No region should hang on a single border.
    if (neighbours[r].size() < 2)
      return Fail("region " + std::to_string(r) + " has fewer than two neighbours");
  }
  return true;
}

// Places ten icons for each region, the office first because the others gather round it. The
// search tries positions on a grid of four pixels and takes the nearest to the target that fits.
void Generator::Markers() {
  // Boxes of the icons: the office point holds a 64 x 32 marker, the unit
  // points 32 x 32 each; all inside the region and apart from each other.
  for (int r = 1; r <= regionCount; ++r) {
    const Box& b = boxes[r];
    // One row and one column more than the box: the zeros at the top and left let the sums below
    // run without special cases at the edge.
    const int w = b.w() + 1, h = b.h() + 1;
    std::vector<int> sum(static_cast<std::size_t>(w) * h, 0);  // integral of own pixels
    for (int y = 1; y < h; ++y)
      for (int x = 1; x < w; ++x)
        sum[y * w + x] = (region[(b.y0 + y - 1) * kW + b.x0 + x - 1] == r) + sum[(y - 1) * w + x] +
                         sum[y * w + x - 1] - sum[(y - 1) * w + x - 1];
    // Counts the region's own pixels in a rectangle from four table entries, whatever its size. A
    // rectangle that leaves the box counts 0 and so fails every threshold.
    auto inside = [&](int x, int y, int bw, int bh) {  // x, y relative to the box
      if (x < 0 || y < 0 || x + bw >= w || y + bh >= h) return 0;
      return sum[(y + bh) * w + x + bw] - sum[y * w + x + bw] - sum[(y + bh) * w + x] +
             sum[y * w + x];
    };
    // The mean of the region's pixels, relative to the box. In a bent region it may lie outside
    // the region itself.
    double cx = 0, cy = 0, n = 0;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x)
        if (region[y * kW + x] == r) cx += x - b.x0, cy += y - b.y0, n += 1;
    cx /= n, cy /= n;
    struct Placed {
      int x, y, w, h;
    };
    std::vector<Placed> placed;
    for (int slot = 0; slot < 10; ++slot) {
      const int bw = slot == 0 ? 64 : 32, bh = 32;
      const int margin = 6;
      int bestX = -1, bestY = -1;
      double best = 1e30;
      // Asks first for a place wholly in the region, then for 75 and 50 percent, and stops at the
      // first level that finds one. With its margin an office covers 76 x 44 = 3344 pixels, so at
      // 75 percent 2508 must belong to the region.
      for (int need = 100; need >= 50 && bestX < 0; need -= 25)
        for (int y = 0; y + bh < h; y += 4)
          for (int x = 0; x + bw < w; x += 4) {
            if (inside(x - margin, y - margin, bw + 2 * margin, bh + 2 * margin) * 100 <
                need * (bw + 2 * margin) * (bh + 2 * margin))
              continue;
            // Icons must keep two free pixels between them in at least one direction.
            bool clash = false;
            for (const Placed& p : placed)
              if (x < p.x + p.w + 2 && p.x < x + bw + 2 && y < p.y + p.h + 2 && p.y < y + bh + 2)
                clash = true;
            if (clash) continue;
            // The office aims for the middle of the region, the units for the centre of the 64 x
            // 32 office box.
            const double tx = placed.empty() ? cx : placed[0].x + 32;
            const double ty = placed.empty() ? cy : placed[0].y + 16;
            double d = std::hypot(x + bw / 2.0 - tx, y + bh / 2.0 - ty);
            if (d < best) best = d, bestX = x, bestY = y;
          }
      if (bestX < 0) bestX = static_cast<int>(cx), bestY = static_cast<int>(cy);
      placed.push_back({bestX, bestY, bw, bh});
      // Positions are relative to the box until here; adding its corner makes them map coordinates
      // of the icon's top left.
      markerX[r * 10 + slot] = static_cast<u16>(b.x0 + bestX);
      markerY[r * 10 + slot] = static_cast<u16>(b.y0 + bestY);
    }
  }
}

bool Generator::Book(u16 kind, const std::vector<SpriteSource>& sprites, std::vector<u8>* block,
                     const char* what) {
  imagetools::SpriteBookWriter writer(kind, &palette);
  std::string error;
  for (const SpriteSource& s : sprites) {
    // A source of width 0 stands for an empty index. It must still be added, or every later sprite
    // would move down by one.
    if (s.width == 0) {
      writer.AddEmpty();
      continue;
    }
    if (!writer.AddSource(s, &error)) return Fail(std::string(what) + ": " + error);
  }
  if (!writer.Finish(block, &error)) return Fail(std::string(what) + ": " + error);
  return true;
}

// Builds nine sprite books and five data blocks from the finished maps and writes them as one
// library. Nothing reaches the disk unless every book could be packed.
bool Generator::WriteLibrary(const std::string& path) {
  // Sprites of one region over its box: fill, light edge and dark edge.
  auto regionSprite = [&](int r, int which) {
    const Box& b = boxes[r];
    SpriteSource s;
    s.width = static_cast<u16>(b.w());
    s.height = static_cast<u16>(b.h());
    // The hot spot carries the box's corner on the map, so the sprite's place travels with it.
    s.hotX = static_cast<i16>(b.x0);
    s.hotY = static_cast<i16>(b.y0);
    s.indexes.assign(s.width * s.height, 0);
    s.alpha.assign(s.width * s.height, 0);
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) {
        const int p = y * kW + x;
        if (region[p] != r) continue;
        const std::size_t at = static_cast<std::size_t>(y - b.y0) * s.width + (x - b.x0);
        // The light edge is the region's left and top rim, the dark one its right and bottom. The
        // map edge tests come first in each condition and stop the neighbour lookups from leaving
        // the map. The dark edge is two pixels wide on the right.
        bool on = true;
        if (which == 1)
          on = x == 0 || y == 0 || region[p - 1] != r || region[p - kW] != r;
        else if (which == 2)
          on = x + 1 == kW || y + 1 == kH || region[p + 1] != r || region[p + kW] != r ||
               (x + 2 < kW && region[p + 2] != r);
        if (!on) continue;
        s.indexes[at] = which == 0 ? shade[p] : 1;
        s.alpha[at] = 255;
      }
    return s;
  };
  // The mini map samples the middle of each 18 x 18 cell.
  auto miniRegion = [&](int mx, int my) {
    // Cell 2, for example, reads map pixel 2 * 18 + 9 = 45.
    return region[(my * kMiniScale + kMiniScale / 2) * kW + mx * kMiniScale + kMiniScale / 2];
  };
  auto miniSprite = [&](int r, int which) {
    int x0 = kMiniW, y0 = kMiniH, x1 = -1, y1 = -1;
    for (int y = 0; y < kMiniH; ++y)
      for (int x = 0; x < kMiniW; ++x)
        if (miniRegion(x, y) == r)
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    SpriteSource s;
    // A narrow region can slip between the sample points. Its box still gives a cell: sides 1800
    // and 1817 have the middle 1808, which is cell 100.
    if (x1 < 0) {
      // Too small to show: one pixel at its middle.
      x0 = x1 = (boxes[r].x0 + boxes[r].x1) / 2 / kMiniScale;
      y0 = y1 = (boxes[r].y0 + boxes[r].y1) / 2 / kMiniScale;
    }
    s.width = static_cast<u16>(x1 - x0 + 1);
    s.height = static_cast<u16>(y1 - y0 + 1);
    s.hotX = static_cast<i16>(x0);
    s.hotY = static_cast<i16>(y0);
    s.indexes.assign(s.width * s.height, 0);
    s.alpha.assign(s.width * s.height, 0);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        // A sprite of one pixel always counts as own, since the fallback cell may sample another
        // region or the sea.
        const bool own = miniRegion(x, y) == r || (x0 == x1 && y0 == y1);
        if (!own) continue;
        auto other = [&](int ox, int oy) {
          // Beyond the mini map counts as foreign, so a region at its edge still gets a rim there.
          return ox < 0 || oy < 0 || ox >= kMiniW || oy >= kMiniH || miniRegion(ox, oy) != r;
        };
        const std::size_t at = static_cast<std::size_t>(y - y0) * s.width + (x - x0);
        u8 index = 0;
        if (which == 0) {
          index = shade[(y * kMiniScale + kMiniScale / 2) * kW + x * kMiniScale + kMiniScale / 2];
          // The fallback cell can sample water, whose shade is 0; it then takes the index of flat
          // ground.
          if (index < 224) index = 239;
        } else if (which == 1 && (other(x - 1, y) || other(x, y - 1))) {
          index = 226;
        } else if (which == 2 && (other(x + 1, y) || other(x, y + 1))) {
          index = 253;
        }
        if (!index) continue;
        s.indexes[at] = index;
        s.alpha[at] = 255;
      }
    return s;
  };
  std::vector<SpriteSource> books[9];
  for (int which = 0; which < 3; ++which) {
    // An empty sprite at index 0 makes the sprite index equal to the region number in all six
    // books.
    books[which].push_back({});
    books[3 + which].push_back({});
    for (int r = 1; r <= regionCount; ++r) {
      books[which].push_back(regionSprite(r, which));
      books[3 + which].push_back(miniSprite(r, which));
    }
  }
  // Distance from the coast over the water, for the shores.
  std::vector<u8> coast(kW * kH, 255);
  {
    std::deque<int> queue;
    // All land starts at distance 0 and the search spreads in eight directions. It stops at
    // kShoreWidth, so water farther out keeps 255 and gets no shore.
    for (int p = 0; p < kW * kH; ++p)
      if (region[p]) coast[p] = 0, queue.push_back(p);
    while (!queue.empty()) {
      int p = queue.front();
      queue.pop_front();
      if (coast[p] >= kShoreWidth) continue;
      int x = p % kW, y = p / kW;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int qx = x + dx, qy = y + dy;
          if (qx < 0 || qy < 0 || qx >= kW || qy >= kH) continue;
          int q = qy * kW + qx;
          if (coast[q] == 255) coast[q] = static_cast<u8>(coast[p] + 1), queue.push_back(q);
        }
    }
  }
  for (int t = 0; t < kTileCols * kTileRows; ++t) {
    // Tiles are numbered row by row: tile 30 is in column 2 of row 1, with its corner at 256, 128.
    const int tx = (t % kTileCols) * kTile, ty = (t / kTileCols) * kTile;
    const int tw = std::min(kTile, kW - tx), th = std::min(kTile, kH - ty);
    SpriteSource water, shore;
    for (SpriteSource* s : {&water, &shore}) {
      s->width = static_cast<u16>(tw);
      s->height = static_cast<u16>(th);
      s->hotX = static_cast<i16>(tx);
      s->hotY = static_cast<i16>(ty);
      s->indexes.assign(tw * th, 0);
      s->alpha.assign(tw * th, 0);
    }
    bool anyWater = false, anyShore = false;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) {
        const int p = (ty + y) * kW + tx + x;
        if (region[p]) continue;
        water.alpha[y * tw + x] = 255;
        anyWater = true;
        if (coast[p] <= kShoreWidth) {
          // Spreads the distances 1 to 7 over indexes 244 to 250: distance 1 gives 244, distance 4
          // gives 244 + 24 / 7 = 247. Water has a distance of at least 1, so the subtraction stays
          // at 0 or above.
          shore.indexes[y * tw + x] = static_cast<u8>(244 + (coast[p] - 1) * 8 / kShoreWidth);
          shore.alpha[y * tw + x] = 255;
          anyShore = true;
        }
      }
    // Tiles without water or shore are added as empty ones, so a sprite's index stays its tile
    // number.
    books[6].push_back(anyWater ? water : SpriteSource{});
    books[8].push_back(anyShore ? shore : SpriteSource{});
  }
  {
    SpriteSource s;
    s.width = kMiniW;
    s.height = kMiniH;
    s.indexes.assign(kMiniW * kMiniH, 0);
    s.alpha.assign(kMiniW * kMiniH, 0);
    for (int y = 0; y < kMiniH; ++y)
      for (int x = 0; x < kMiniW; ++x)
        if (!miniRegion(x, y)) s.alpha[y * kMiniW + x] = 255;
    books[7].push_back(s);
  }
  // Names, kinds and books go together by position; a change of order must be made in all three.
  static const char* const kNames[9] = {"MapRegions",     "MapHighlights",     "MapShadows",
                                        "MiniMapRegions", "MiniMapHighlights", "MiniMapShadows",
                                        "MapWater",       "MiniMapWater",      "MapShore"};
  static const u16 kKinds[9] = {6, 6, 6, 6, 6, 6, 10, 10, 10};
  LibraryImageWriter lib;
  for (int i = 0; i < 9; ++i) {
    std::vector<u8> block;
    if (!Book(kKinds[i], books[i], &block, kNames[i])) return false;
    lib.Add(kNames[i], LibBlockType("SPR1"), block);
  }
  std::vector<u8> exists(100, 0);
  for (int r = 1; r <= regionCount; ++r) exists[r] = 1;
  lib.Add("RegExists", LibBlockType("DATA"), exists);
  ByteWriter grid;
  // All 1000 x values come first, then all y values, each in the order r * 10 + slot.
  for (u16 x : markerX) grid.U16(x);
  for (u16 y : markerY) grid.U16(y);
  lib.Add("GridPack", LibBlockType("DATA"), grid.bytes());
  ByteWriter lists;
  ByteWriter pack;
  std::vector<u32> start(100, 0), count(100, 0);
  for (int r = 1; r <= regionCount; ++r) {
    // The lists lie end to end, and start is the offset of a region's first neighbour. If region 1
    // has three neighbours, region 2 starts at 3. Unused region numbers keep start 0 and count 0.
    start[r] = static_cast<u32>(lists.size());
    count[r] = static_cast<u32>(neighbours[r].size());
    for (u8 n : neighbours[r]) lists.U8(n);
  }
  pack.U32(0);
  pack.U32(static_cast<u32>(regionCount));
  pack.U32(static_cast<u32>(lists.size()));
  for (u32 s : start) pack.U32(s);
  for (u32 c : count) pack.U32(c);
  // The table goes out row by row, one row of 100 bytes for each start region.
  pack.Bytes(steps, sizeof steps);
  lib.Add("AdjacencyPack", LibBlockType("DATA"), pack.bytes());
  lib.Add("Adjacency", LibBlockType("DATA"), lists.bytes());
  const u8 n = static_cast<u8>(regionCount);
  lib.Add("NumOfRegions", LibBlockType("DATA"), std::span<const u8>(&n, 1));
  std::string error;
  if (!imagetools::WriteBytes(path, lib.Finish(), &error)) return Fail(error);
  return true;
}

// Names are written one to a line in the order of the description, with the same bytes in both
// files.
bool Generator::WriteNames(const std::string& folder) {
  std::string text;
  for (const std::string& name : world.names) text += name + "\n";
  std::vector<u8> bytes(text.begin(), text.end());
  std::string error;
  if (!imagetools::WriteBytes(folder + "/" + world.name + ".reg", bytes, &error) ||
      !imagetools::WriteBytes(folder + "/regions.reg", bytes, &error))
    return Fail(error);
  return true;
}

// 15 frames of 64 x 64 water side by side; each frame tiles seamlessly and
// the last leads back into the first.
bool Generator::WriteOcean(const std::string& path) {
  imagetools::Picture pic;
  // The strip has room for 16 cells of 64 pixels. Because of f % 15 the last cell repeats the
  // first frame.
  pic.width = 1024;
  pic.height = 64;
  pic.rgba.assign(1024 * 64 * 4, 255);
  const double tau = 6.283185307179586;
  for (int f = 0; f < 16; ++f) {
    const double t = tau * (f % 15) / 15.0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Each wave uses whole multiples of u, v and t. A step of 64 pixels or 15 frames is
        // therefore a whole number of turns, which keeps the tiles and the loop seamless.
        const double u = tau * x / 64.0, v = tau * y / 64.0;
        double w = 0.45 * std::sin(u + v + t) + 0.30 * std::sin(2 * u - v - t) +
                   0.25 * std::sin(u - 2 * v + 2 * t) + 0.15 * std::sin(3 * v + u + t);
        // The four weights add up to 1.15, so the sum lies between -1.15 and 1.15. Red then runs
        // from 18 to 40, green from 70 to 110 and blue from 140 to 190.
        w = (w + 1.15) / 2.3;  // 0..1
        u8* px = &pic.rgba[(static_cast<std::size_t>(y) * 1024 + f * 64 + x) * 4];
        px[0] = static_cast<u8>(18 + 22 * w);
        px[1] = static_cast<u8>(70 + 40 * w);
        px[2] = static_cast<u8>(140 + 50 * w);
        px[3] = 255;
      }
  }
  std::string error;
  if (!imagetools::WriteBytes(path, imagetools::TgaFromPicture(pic, false), &error))
    return Fail(error);
  return true;
}

// Sets the palette first, since Book hands it to every writer, then runs the stages in the order
// of their data. The output folder is written to only after all checks on the map have passed.
bool Generator::Run(const std::string& folder) {
  // The books carry a grey palette of their own; the map drawing swaps in a
  // shade palette per region.
  for (int i = 0; i < 256; ++i)
    palette.SetRGB(static_cast<u32>(i), static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i),
                   0);
  palette.SetGradient(0, 244, 8, 67, 146, 255, 14, 89, 192);
  if (!MakeLand() || !MakeRegions()) return false;
  Shade();
  if (!Adjacency()) return false;
  Markers();
  // 99 is above the limit of kMaxNeighbours, so the first region replaces it.
  std::size_t fewest = 99, most = 0;
  for (int r = 1; r <= regionCount; ++r) {
    fewest = std::min(fewest, neighbours[r].size());
    most = std::max(most, neighbours[r].size());
  }
  std::printf("worldgen: %s, %d regions on %zu islands, %zu to %zu neighbours each\n",
              world.name.c_str(), regionCount, world.islands.size(), fewest, most);
  // The writes run from left to right and stop at the first failure; files already written stay on
  // disk.
  return WriteLibrary(folder + "/" + world.name + ".QMP") && WriteNames(folder) &&
         WriteOcean(folder + "/ocean.tga");
}

}  // namespace

// Exit code 2 means wrong arguments, 1 a failed build, whose reason Fail has already printed.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: worldgen DESCRIPTION OUTPUT-FOLDER\n");
    return 2;
  }
  World world;
  if (!ReadWorld(argv[1], &world)) return 1;
  Generator gen(world);
  return gen.Run(argv[2]) ? 0 : 1;
}
