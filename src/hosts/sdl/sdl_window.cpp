#include "sdl_window.h"

#include <cstring>

#include "hosts/common/display_pixels.h"

std::unique_ptr<SdlWindow> SdlWindow::Open(const char* title, std::string& reason) {
  std::unique_ptr<SdlWindow> shown(new SdlWindow);
  // Ctrl+C and SIGTERM are caught by the host itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    return nullptr;
  }
  shown->video_.started = true;
  // On X11 the window surface goes straight to the server through shared memory, cheaper than
  // the texture SDL would otherwise route it through (a software rasteriser where there is no
  // graphics processor). The environment may still say otherwise.
  if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const PixelSize size = DefaultWindowSize({usable.w, usable.h});
  shown->window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.width, size.height, SDL_WINDOW_RESIZABLE));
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
  if (enlarged_ && size == surfaceSize_) return true;
  surfaceSize_ = size;
  picture_ = PictureRect(size);
  enlarged_.reset(SDL_CreateRGBSurfaceWithFormat(0, picture_.width, picture_.height, 32,
                                                 SDL_PIXELFORMAT_ARGB8888));
  if (!enlarged_) return false;
  SDL_SetSurfaceBlendMode(enlarged_.get(), SDL_BLENDMODE_NONE);
  scaler_.SetOutput({picture_.width, picture_.height});
  stale_ = true;
  return true;
}

void SdlWindow::Present(const DisplayMemory& display, const DacTable& dac) {
  if (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_.get());
  if (!surface || !FitSurface(surface)) return;

  const bool whole = stale_ || dac != shownDac_;
  const PixelRect changed =
      whole ? PixelRect{0, 0, PictureWidth_px, PictureHeight_px} : ChangedArea(shownDisplay_, display);
  if (changed.width == 0) return;

  ConvertDisplay(display, DacColours(dac), pixels_.data(), PictureWidth_px * 4);
  const PixelRect written =
      scaler_.Scale(PicturePixels(pixels_), changed, static_cast<std::uint32_t*>(enlarged_->pixels),
                    enlarged_->pitch / 4);
  SDL_Rect from{written.x, written.y, written.width, written.height};
  SDL_Rect to{picture_.x + written.x, picture_.y + written.y, 0, 0};
  if (stale_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_BlitSurface(enlarged_.get(), &from, surface, &to);
  if (stale_)
    SDL_UpdateWindowSurface(window_.get());
  else
    SDL_UpdateWindowSurfaceRects(window_.get(), &to, 1);

  shownDisplay_ = display;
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
  const bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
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
