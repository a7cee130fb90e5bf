/*
 * Draws the display in two scaling steps: the 320 x 200 texture is enlarged by whole factors into
 * a second texture, which is then fitted to the letterboxed rectangle. Open builds the SDL objects
 * in order of dependence. Present skips frames that would look the same, unless stale_ has been
 * set by a window event, a fullscreen switch or new textures. Pointer positions are mapped with
 * the same drawable size that places the picture.
 */
#include "sdl_window.h"

#include <algorithm>

#include "dac_colours.h"

std::unique_ptr<SdlWindow> SdlWindow::Open(const char* title, std::string& reason) {
  std::unique_ptr<SdlWindow> shown(new SdlWindow);
  // Copies SDL's message before the half-built window is destroyed, since the teardown calls SDL
  // again.
  const auto failed = [&] {
    reason = SDL_GetError();
    return nullptr;
  };
  // Ctrl+C and SIGTERM are caught by the host itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return failed();
  // Set only after success, so that the destructor quits the subsystem just when this object
  // started it.
  shown->video_.started = true;

  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  const PixelSize size = DefaultWindowSize({usable.w, usable.h});
  shown->window_.reset(SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        size.width, size.height,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!shown->window_) return failed();
  // 320 x 240, the smallest 4:3 window with a pixel for each one of the picture's width.
  SDL_SetWindowMinimumSize(shown->window_.get(), PictureWidth_px, PictureWidth_px * 3 / 4);

  // No vsync: the program paces itself by the retrace clock.
  shown->renderer_.reset(SDL_CreateRenderer(shown->window_.get(), -1, SDL_RENDERER_TARGETTEXTURE));
  if (!shown->renderer_) return failed();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(shown->renderer_.get(), &info) != 0) return failed();
  shown->maxTextureSide_px_ = std::min(info.max_texture_width, info.max_texture_height);
  // A renderer may report 0 for an unknown limit; UpscaleFactors still gets a positive bound.
  if (shown->maxTextureSide_px_ <= 0) shown->maxTextureSide_px_ = 4096;
  if (!shown->CreateTextures(reason)) return nullptr;
  return shown;
}

SdlWindow::~SdlWindow() {
  if (!hostPointerShown_) SDL_ShowCursor(SDL_ENABLE);
}

bool SdlWindow::CreateTextures(std::string& reason) {
  upscaled_.reset();
  upscaledSize_ = {};
  picture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, PictureWidth_px,
                                   PictureHeight_px));
  // Nearest keeps every source pixel a sharp block in the enlargement by whole factors.
  if (!picture_ || SDL_SetTextureScaleMode(picture_.get(), SDL_ScaleModeNearest) != 0) {
    reason = SDL_GetError();
    return false;
  }
  stale_ = true;
  return true;
}

bool SdlWindow::FitUpscaledTexture(PixelRect picture) {
  const PixelSize factors = UpscaleFactors(picture, maxTextureSide_px_);
  const PixelSize wanted{PictureWidth_px * factors.width, PictureHeight_px * factors.height};
  // Factors of 3 and 4 want 960 x 800. Checking the pointer as well makes a failed creation be
  // tried again.
  if (upscaled_ && wanted == upscaledSize_) return true;
  upscaled_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, wanted.width, wanted.height));
  if (!upscaled_) return false;
  // The last step to the window may be fractional; linear blending there softens only the edges of
  // the enlarged blocks.
  SDL_SetTextureScaleMode(upscaled_.get(), SDL_ScaleModeLinear);
  upscaledSize_ = wanted;
  return true;
}

void SdlWindow::Present(const DisplayMemory& display, const DacTable& dac) {
  if (SDL_GetWindowFlags(window_.get()) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) return;
  if (!stale_ && display == shownDisplay_ && dac == shownDac_) return;
  if (!picture_) return;

  void* pixels = nullptr;
  int pitch_bytes = 0;
  if (SDL_LockTexture(picture_.get(), nullptr, &pixels, &pitch_bytes) != 0) return;
  ConvertDisplay(display, DacColours(dac), pixels, pitch_bytes);
  SDL_UnlockTexture(picture_.get());

  SDL_Renderer* renderer = renderer_.get();
  const PixelRect picture = PictureRect(DrawableSize());
  if (!FitUpscaledTexture(picture)) return;
  SDL_SetRenderTarget(renderer, upscaled_.get());
  SDL_RenderCopy(renderer, picture_.get(), nullptr, nullptr);
  // Back to the window itself, which is cleared to black first so that the bars around the picture
  // hold nothing old.
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer);
  const SDL_Rect target{picture.x, picture.y, picture.width, picture.height};
  SDL_RenderCopy(renderer, upscaled_.get(), nullptr, &target);
  SDL_RenderPresent(renderer);

  // Recorded only after a frame went out: an earlier return leaves the difference in place, and
  // the next call tries again.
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

void SdlWindow::RenderTargetsLost() {
  std::string reason;
  // The reason is dropped here; without a picture texture, Present returns before drawing.
  CreateTextures(reason);
}

void SdlWindow::ToggleFullscreen() {
  // The desktop fullscreen flag includes this bit, so the test recognises the mode set below.
  const bool fullscreen = SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN;
  SDL_SetWindowFullscreen(window_.get(), fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

DriverPosition SdlWindow::MapPointer(int windowX, int windowY) const {
  // Events come in window units but the picture is placed in drawable pixels, and the two differ
  // on high-density screens.
  return ::MapPointer(windowX, windowY, WindowSize(), DrawableSize());
}

void SdlWindow::UpdateHostPointer(int windowX, int windowY) {
  const bool show = !PointerOnPicture(windowX, windowY, WindowSize(), DrawableSize());
  // SDL is called only on a change; the destructor reads the same flag.
  if (show == hostPointerShown_) return;
  SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  hostPointerShown_ = show;
}

PixelSize SdlWindow::WindowSize() const {
  PixelSize size;
  SDL_GetWindowSize(window_.get(), &size.width, &size.height);
  return size;
}

PixelSize SdlWindow::DrawableSize() const {
  PixelSize size;
  if (SDL_GetRendererOutputSize(renderer_.get(), &size.width, &size.height) != 0) return WindowSize();
  return size;
}
