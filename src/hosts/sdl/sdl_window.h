#pragma once
// The window that shows the display: 320 x 200 at 4:3, letterboxed, crisp at any size. The
// picture is enlarged in software into the window's surface, and only the part that changed
// is redrawn and sent, so an animation costs little even where no graphics processor helps.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "hosts/common/letterbox.h"
#include "hosts/common/picture_scaler.h"
#include "platform/ports.h"
#include "platform/video.h"

class SdlWindow {
public:
  // Opens the window at its default size; nullptr and the reason when that cannot be done.
  static std::unique_ptr<SdlWindow> Open(const char* title, std::string& reason);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows the display through the DAC; sends nothing when neither has changed since the last
  // time and the window needs no redraw.
  void Present(const DisplayMemory& display, const DacTable& dac);

  void HandleWindowEvent(const SDL_WindowEvent& event);
  void ToggleFullscreen();

  PixelSize WindowSize() const;
  SDL_Window* Handle() const { return window_.get(); }
  DriverPosition MapPointer(int windowX, int windowY) const;
  // The host's pointer is hidden over the picture, where the program draws its own.
  void UpdateHostPointer(int windowX, int windowY);

private:
  SdlWindow() = default;
  bool FitSurface(SDL_Surface* surface);

  struct Destroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
  };
  struct VideoSubsystem {
    bool started = false;
    ~VideoSubsystem() {
      if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  };

  VideoSubsystem video_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  PixelSize surfaceSize_;
  PixelRect picture_;                                // where the picture sits in the surface
  std::unique_ptr<SDL_Surface, Destroy> enlarged_;  // the picture at that size, 0xFFRRGGBB
  PictureScaler scaler_;
  std::array<std::uint32_t, DisplayMemoryBytes> pixels_{};  // the display through the DAC
  bool stale_ = true;  // the whole window needs drawing
  bool hostPointerShown_ = true;
  DisplayMemory shownDisplay_{};
  DacTable shownDac_{};
};
