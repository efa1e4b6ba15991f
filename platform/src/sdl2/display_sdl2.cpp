// A real window: the 16-bit back buffer lives in memory and is uploaded to a
// streaming RGB565 texture at each present, scaled to the window with its
// aspect kept (nearest-neighbour unless VENDARIA_SCALE_QUALITY says otherwise).
// A present of the picture already shown is skipped: an idle screen costs
// nothing but the comparison. The renderer is chosen without loading a GL
// stack that would rasterize in software; SDL's software renderer then draws
// only the bands that changed.
#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/display.h"

namespace platform {
namespace {

// Set from SDL's event watch when the renderer lost its device or targets.
std::atomic<bool> g_renderReset{false};
// Set when the window's picture must be shown again though it is unchanged
// (uncovered, resized, shown again).
std::atomic<bool> g_reshow{false};

int WatchResets(void*, SDL_Event* event) {
  if (event->type == SDL_RENDER_DEVICE_RESET || event->type == SDL_RENDER_TARGETS_RESET)
    g_renderReset = true;
  if (event->type == SDL_WINDOWEVENT) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        g_reshow = true;
        break;
      default:
        break;
    }
  }
  return 0;
}

// The X server went away: nothing may talk to the dead connection again (the
// renderer's and the window's clean-up would), so the process ends here.
int OnXConnectionLost(void*) {
  ReportDisplayLost("the connection to the X server was closed");
  _exit(1);
}

// Xlib is the one SDL loaded for its X11 driver; it is not linked.
void WatchXConnection() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using Handler = int (*)(void*);
  using SetHandler = Handler (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(xlib, "XSetIOErrorHandler")))
    set(&OnXConnectionLost);
  dlclose(xlib);  // SDL keeps it loaded
}

// Whether SDL's renderer draws through a GL stack that rasterizes in
// software (a virtual or remote X server): there every present costs a full
// 3D pipeline pass in the CPU, many times what SDL's own software renderer
// spends on a 2D frame. Asked only of a renderer made for a display that
// looked like real hardware.
bool RunsOnSoftwareGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
      std::strncmp(info.name, "opengl", 6) != 0)
    return false;
  using GetString = const unsigned char* (*)(unsigned int);
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (!get) return false;
  constexpr unsigned kGlRenderer = 0x1F01;
  const char* name = reinterpret_cast<const char*>(get(kGlRenderer));
  if (!name) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (std::strstr(name, soft)) return true;
  return false;
}

// A GPU device node this process may open: a DRM node or NVIDIA's own.
bool HasGpuDevice() {
  for (const char* node : {"/dev/dri/renderD128", "/dev/dri/renderD129", "/dev/dri/card0",
                           "/dev/dri/card1", "/dev/nvidiactl"})
    if (access(node, R_OK | W_OK) == 0) return true;
  return false;
}

// Whether the X server lets this process render on its GPU directly: a
// local connection to a server with DRI3 or DRI2 (or NVIDIA's GLX). Asked
// through the Xlib that SDL's X11 driver loaded, on a connection of its own;
// nothing of GL is loaded.
bool XServerRendersDirectly() {
  const char* display = std::getenv("DISPLAY");
  // host:N is a connection over the network, where no direct rendering works.
  if (display && display[0] != ':' && std::strncmp(display, "unix:", 5) != 0 && display[0] != '/')
    return false;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return false;
  using Open = void* (*)(const char*);
  using Close = int (*)(void*);
  using Query = int (*)(void*, const char*, int*, int*, int*);
  auto open = reinterpret_cast<Open>(dlsym(xlib, "XOpenDisplay"));
  auto close = reinterpret_cast<Close>(dlsym(xlib, "XCloseDisplay"));
  auto query = reinterpret_cast<Query>(dlsym(xlib, "XQueryExtension"));
  bool direct = false;
  if (open && close && query) {
    if (void* x = open(nullptr)) {
      int op = 0, event = 0, error = 0;
      direct = query(x, "NV-GLX", &op, &event, &error) ||
               ((query(x, "DRI3", &op, &event, &error) || query(x, "DRI2", &op, &event, &error)) &&
                HasGpuDevice());
      close(x);
    }
  }
  dlclose(xlib);  // SDL keeps it loaded
  return direct;
}

// Why the display would draw through a GL stack rasterizing in software;
// null when a GPU looks to be there.
const char* SoftwareGlReason(const char* videoDriver) {
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced && *forced && std::strcmp(forced, "0") != 0) return "LIBGL_ALWAYS_SOFTWARE is set";
  if (std::strcmp(videoDriver, "x11") == 0)
    return XServerRendersDirectly() ? nullptr : "the X server offers no direct rendering";
  return HasGpuDevice() ? nullptr : "no GPU device";
}

// The renderer, decided before one is made, so that a GL stack that would
// only be thrown away is never loaded; *why says how it was chosen.
SDL_Renderer* CreateRenderer(SDL_Window* window, const char* videoDriver, std::string* why) {
  // A renderer the player chose stays. SDL's software renderer draws into the
  // window's surface, which SDL would otherwise back with a GL texture: the
  // surface is shown by the X server's shared memory instead, at normal
  // priority, so the player's own SDL_FRAMEBUFFER_ACCELERATION still wins.
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
    *why = "chosen by SDL_RENDER_DRIVER";
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
    return SDL_CreateRenderer(window, -1, 0);
  }
  bool accelerated = false;
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED))
      accelerated = true;
  }
  const char* soft = accelerated ? SoftwareGlReason(videoDriver) : "no accelerated driver";
  if (!soft) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer || !RunsOnSoftwareGl(renderer)) {
      *why = "accelerated";
      return renderer;
    }
    SDL_DestroyRenderer(renderer);
    soft = "its GL stack rasterizes in software";
  }
  *why = std::string(soft) + "; SDL_RENDER_DRIVER chooses another";
  // The window surface shown by the X server's shared memory, not by a GL
  // texture again (unless the player's SDL_FRAMEBUFFER_ACCELERATION says so).
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_NORMAL);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  return renderer ? renderer : SDL_CreateRenderer(window, -1, 0);
}

// One line at the first start of the display: which renderer draws, and why.
void LogRendererOnce(SDL_Renderer* renderer, const std::string& why) {
  static bool logged = false;
  if (logged) return;
  logged = true;
  SDL_RendererInfo info;
  const char* name = SDL_GetRendererInfo(renderer, &info) == 0 && info.name ? info.name : "unknown";
  std::fprintf(stderr, "vendaria: display renderer %s (%s)\n", name, why.c_str());
}

// The size the X server gives the window, which is what the player sees:
// without a window manager a full-screen request leaves the window as it
// was while SDL scales the picture to the desktop. False when it cannot be
// asked (not X11).
bool RealWindowSize(SDL_Window* window, int* width, int* height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return false;
  using GetGeometry = int (*)(::Display*, ::Window, ::Window*, int*, int*, unsigned*, unsigned*,
                              unsigned*, unsigned*);
  using Sync = int (*)(::Display*, int);
  auto get = reinterpret_cast<GetGeometry>(dlsym(xlib, "XGetGeometry"));
  auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
  bool known = false;
  if (get && sync) {
    sync(info.info.x11.display, 0);
    ::Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    known = get(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                &depth) != 0;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
  }
  dlclose(xlib);  // SDL keeps it loaded
  return known;
}

// Whether the full-screen window really covers the desktop; it is given a
// moment to grow, as a window manager takes its time.
bool CoversDesktop(SDL_Window* window) {
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window), &desktop) != 0) return true;
  for (int attempt = 0; attempt < 20; ++attempt) {
    SDL_PumpEvents();
    int w = 0, h = 0;
    if (!RealWindowSize(window, &w, &h)) return true;
    if (w >= desktop.w && h >= desktop.h) return true;
    SDL_Delay(25);
  }
  return false;
}

class Sdl2Display final : public Display {
 public:
  ~Sdl2Display() override {
    if (watching_) SDL_DelEventWatch(WatchResets, nullptr);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool Init(int width, int height, int bitsPerPixel, bool fullScreen) override {
    if (bitsPerPixel != 16) {
      error_ = "only 16-bit displays are supported";
      return false;
    }
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
      error_ = "display size out of range";
      return false;
    }
    // SIGTERM and SIGINT stay the program's (platform/window.h).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = std::string("no display available: ") + SDL_GetError();
      return false;
    }
    initialised_ = true;
    // Without a screen SDL falls back to drivers that show nothing; a player
    // would see no window, so that counts as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
      error_ =
          std::string("no display available (SDL video driver ") + (driver ? driver : "none") + ")";
      return false;
    }
    if (std::strcmp(driver, "x11") == 0) WatchXConnection();
    const char* quality = std::getenv("VENDARIA_SCALE_QUALITY");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, quality && *quality ? quality : "nearest");
    const char* fs = std::getenv("VENDARIA_FULLSCREEN");
    if (fs && *fs) fullScreen = std::strcmp(fs, "0") != 0;
    Uint32 windowFlags = SDL_WINDOW_RESIZABLE;
    if (fullScreen) windowFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Vendaria", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, windowFlags);
    if (!window_) {
      error_ = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    if (fullScreen && !CoversDesktop(window_)) {
      // Scaled to a desktop the window does not cover, only the picture's
      // top left would show: play in a window of the game's size instead.
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, width, height);
      std::fprintf(stderr,
                   "Vendaria: the desktop did not give the window its full screen (no window "
                   "manager?); playing in a window. VENDARIA_FULLSCREEN=0 opens a window "
                   "directly.\n");
    }
    std::string why;
    renderer_ = CreateRenderer(window_, driver, &why);
    if (!renderer_) {
      error_ = std::string("cannot create a renderer: ") + SDL_GetError();
      return false;
    }
    LogRendererOnce(renderer_, why);
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    SDL_RenderSetLogicalSize(renderer_, width, height);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) {
      error_ = std::string("cannot create the frame texture: ") + SDL_GetError();
      return false;
    }
    SDL_AddEventWatch(WatchResets, nullptr);
    watching_ = true;
    width_ = width;
    height_ = height;
    back_.assign(static_cast<std::size_t>(width) * height, 0);
    shown_.clear();
    return true;
  }

  bool Lock(DisplayLock* lock) override {
    if (!texture_) return false;
    lock->lost = g_renderReset.exchange(false) || lost_;
    lost_ = false;
    lock->pixels = back_.data();
    lock->pitch = width_ * 2;
    return true;
  }
  void Unlock() override {}

  bool Present(bool* lost) override {
    if (lost) *lost = false;
    if (!texture_) return false;
    if (g_renderReset.load()) {
      // The frame is gone; the caller redraws at its next lock.
      lost_ = true;
      if (lost) *lost = true;
      return false;
    }
    const bool reshow = g_reshow.exchange(false);
    const bool hinted = hinted_;
    hinted_ = false;
    if (hinted) LayOutRowHints();
    if (!reshow && shown_.size() == back_.size() && PresentChangedRows(hinted)) return true;
    if (SDL_UpdateTexture(texture_, nullptr, back_.data(), width_ * 2) != 0) return false;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    shown_ = back_;
    return true;
  }

  // SDL's software renderer draws into the window's own surface, which keeps
  // what it shows from one present to the next: when the window shows the
  // frame unscaled, only the bands that changed are converted and copied.
  // True when that was done (also when nothing changed); false when the
  // whole frame must be drawn. The frame's hints say which pixels changed
  // and which are as shown; only the rest are compared.
  bool PresentChangedRows(bool hinted) {
    const std::size_t row = static_cast<std::size_t>(width_);
    // Bands split where a run of unchanged rows is long enough to be worth it.
    constexpr int kGap = 8;
    const std::vector<RowBand> bands = ChangedRowBands(back_.data(), shown_.data(), width_, height_,
                                                       hinted ? hints_.data() : nullptr, kGap);
    if (bands.empty()) return true;
    if (!software_) return false;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w != width_ || h != height_)
      return false;
    for (const RowBand& b : bands) {
      const SDL_Rect band{b.left, b.top, b.right - b.left, b.bottom - b.top};
      const std::size_t first = b.top * row + b.left;
      if (SDL_UpdateTexture(texture_, &band, &back_[first], width_ * 2) != 0 ||
          SDL_RenderCopy(renderer_, texture_, &band, &band) != 0)
        return false;
      for (int y = b.top; y < b.bottom; ++y)
        std::memcpy(&shown_[y * row + b.left], &back_[y * row + b.left],
                    static_cast<std::size_t>(b.right - b.left) * 2);
    }
    SDL_RenderPresent(renderer_);
    return true;
  }

  std::uint32_t RedMask() const override { return 0xF800; }
  std::uint32_t GreenMask() const override { return 0x07E0; }
  std::uint32_t BlueMask() const override { return 0x001F; }
  bool ReadFront(std::vector<std::uint16_t>*) const override { return false; }
  void ForceLost() override { lost_ = true; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<std::uint16_t> back_;
  std::vector<std::uint16_t> shown_;  // what the window shows; empty before the first present
  bool initialised_ = false;
  bool watching_ = false;
  bool lost_ = false;
  bool software_ = false;  // SDL's software renderer draws
};

}  // namespace

std::unique_ptr<Display> CreateSdl2Display() {
  return std::make_unique<Sdl2Display>();
}

}  // namespace platform
