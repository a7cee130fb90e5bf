#include "sdl_window.h"

#include <cstring>
#include <string_view>

#include "bare_x11.h"
#include "hosts/common/display_pixels.h"

namespace {

// SDL falls back to these when it finds no display, and they show nothing.
bool IsOffScreenDriver(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

// Whether SDL_VIDEODRIVER (a comma-separated list) names the driver.
bool DriverAsked(std::string_view driver) {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string_view list = asked ? asked : "";
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (list.substr(0, comma) == driver) return true;
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
  }
  return false;
}

// The scaler blends the four bytes of a pixel each on its own, so it can write any format whose
// channels are whole bytes.
bool BytewiseChannels(const SDL_PixelFormat& format) {
  const auto whole = [](std::uint32_t mask, std::uint8_t shift) {
    return shift % 8 == 0 && mask == 0xFFu << shift;
  };
  return format.BytesPerPixel == 4 && whole(format.Rmask, format.Rshift) &&
         whole(format.Gmask, format.Gshift) && whole(format.Bmask, format.Bshift) &&
         (format.Amask == 0 || whole(format.Amask, format.Ashift));
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, std::string& reason,
                                           PixelSize size) {
  std::unique_ptr<SdlWindow> shown(new SdlWindow);
  // Ctrl+C and SIGTERM are caught by the host itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The close button is one request, which may be answered with a question, not two.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  shown->video_.started = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (IsOffScreenDriver(driver) && !DriverAsked(driver)) {
    reason = "no display";
    return nullptr;
  }
  // On X11 the window surface goes straight to the server through shared memory, cheaper than
  // the texture SDL would otherwise route it through (a software rasteriser where there is no
  // graphics processor). The environment may still say otherwise.
  if (std::strcmp(driver, "x11") == 0)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);

  if (size.width <= 0 || size.height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    size = DefaultWindowSize({usable.w, usable.h});
  }
  shown->title_ = title;
  shown->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, size.width, size.height,
                                        SDL_WINDOW_RESIZABLE));
  SDL_Surface* surface = shown->window_ ? SDL_GetWindowSurface(shown->window_.get()) : nullptr;
  if (!surface || !shown->FitSurface(surface)) {
    reason = SDL_GetError();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(shown->window_.get(), PictureWidth_px, PictureWidth_px * 3 / 4);
  return shown;
}

SdlWindow::~SdlWindow() {
  if (!hostPointerShown_) SDL_ShowCursor(SDL_ENABLE);
}

bool SdlWindow::FitSurface(SDL_Surface* surface) {
  const PixelSize size{surface->w, surface->h};
  const std::uint32_t format = surface->format->format;
  if (size == surfaceSize_ && format == surfaceFormat_) return true;
  surfaceSize_ = size;
  surfaceFormat_ = format;
  picture_ = PictureRect(size);
  enlarged_.reset();
  if (BytewiseChannels(*surface->format)) {
    const SDL_PixelFormat& pixels = *surface->format;
    layout_ = {pixels.Rshift, pixels.Gshift, pixels.Bshift, pixels.Amask};
  } else {
    layout_ = {};
    enlarged_.reset(SDL_CreateRGBSurfaceWithFormat(0, picture_.width, picture_.height, 32,
                                                   SDL_PIXELFORMAT_ARGB8888));
    if (!enlarged_) {
      surfaceFormat_ = SDL_PIXELFORMAT_UNKNOWN;
      return false;
    }
    SDL_SetSurfaceBlendMode(enlarged_.get(), SDL_BLENDMODE_NONE);
  }
  scaler_.SetOutput({picture_.width, picture_.height});
  stale_ = true;
  return true;
}

void SdlWindow::ClearBars(SDL_Surface* surface) {
  const PixelRect& p = picture_;
  const SDL_Rect bars[] = {
      {0, 0, surface->w, p.y},
      {0, p.y + p.height, surface->w, surface->h - p.y - p.height},
      {0, p.y, p.x, p.height},
      {p.x + p.width, p.y, surface->w - p.x - p.width, p.height},
  };
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, 0, 0, 0));
}

void SdlWindow::Present(const DisplayMemory& display, const DacTable& dac) {
  if (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface || !FitSurface(surface)) return;

  const bool whole = stale_ || dac != shownDac_;
  if (whole) colours_ = DacColours(dac, layout_);
  const std::vector<PixelRect> changed =
      whole ? std::vector<PixelRect>{{0, 0, PictureWidth_px, PictureHeight_px}}
            : ChangedAreas(shownDisplay_, display);
  if (changed.empty()) return;

  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  SDL_Surface* target = enlarged_ ? enlarged_.get() : surface;
  // The picture's top-left pixel; pitches of 32-bit surfaces are whole pixels.
  const int left = enlarged_ ? 0 : picture_.x, top = enlarged_ ? 0 : picture_.y;
  const int pitch_px = target->pitch / 4;
  auto* origin =
      static_cast<std::uint32_t*>(target->pixels) + std::ptrdiff_t(top) * pitch_px + left;
  sent_.clear();
  for (const PixelRect& area : changed) {
    const PixelRect written = scaler_.Scale(display, colours_, area, origin, pitch_px);
    if (written.width > 0)
      sent_.push_back({picture_.x + written.x, picture_.y + written.y, written.width,
                       written.height});
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (enlarged_) {
    for (SDL_Rect to : sent_) {
      SDL_Rect from{to.x - picture_.x, to.y - picture_.y, to.w, to.h};
      SDL_BlitSurface(enlarged_.get(), &from, surface, &to);
    }
  }
  if (stale_) {
    ClearBars(surface);
    SDL_UpdateWindowSurface(window_.get());
  } else {
    SDL_UpdateWindowSurfaceRects(window_.get(), sent_.data(), int(sent_.size()));
  }

  // Only the rows that differ need copying; after a whole redraw every row may.
  for (const PixelRect& area : changed) {
    const auto from = std::size_t(area.y) * PictureWidth_px;
    const auto count = std::size_t(area.height) * PictureWidth_px;
    std::memcpy(shownDisplay_.data() + from, display.data() + from, count);
  }
  shownDac_ = dac;
  stale_ = false;
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      stale_ = true;
      break;
    default:
      break;
  }
}

void SdlWindow::ToggleFullscreen() {
  SDL_Window* window = window_.get();
  const bool fullscreen = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
  if (!fullscreen) {
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // A window manager makes the window fill the screen and gives it its place back; on a bare X
  // server the window would keep its size while drawn at the screen's.
  if (OnBareX11(window)) {
    SDL_Rect screen{0, 0, 0, 0};
    if (fullscreen || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) == 0)
      PlaceOnBareX11(window, fullscreen ? windowed_ : screen);
  }
  stale_ = true;
}

void SdlWindow::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  SDL_SetWindowTitle(window_.get(), title_.c_str());
}

DriverPosition SdlWindow::MapPointer(int windowX, int windowY) const {
  return ::MapPointer(windowX, windowY, WindowSize(), surfaceSize_);
}

void SdlWindow::UpdateHostPointer(int windowX, int windowY) {
  const bool show = !PointerOnPicture(windowX, windowY, WindowSize(), surfaceSize_);
  if (show == hostPointerShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  hostPointerShown_ = show;
}

PixelSize SdlWindow::WindowSize() const {
  PixelSize size;
  SDL_GetWindowSize(window_.get(), &size.width, &size.height);
  return size;
}
