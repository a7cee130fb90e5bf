#pragma once
// The window that shows the display: 320 x 200 at 4:3, letterboxed, crisp at any size. The
// picture is enlarged in software straight into the window's surface, in its own pixel format,
// and only the parts that changed are redrawn and sent, so an animation costs little even where
// no graphics processor helps.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/letterbox.h"
#include "hosts/common/picture_scaler.h"
#include "platform/ports.h"
#include "platform/video.h"

class SdlWindow {
public:
  // Opens the window at its default size, or at `size` where given; nullptr and the reason when
  // that cannot be done. SDL's off-screen drivers count as no display unless SDL_VIDEODRIVER
  // names one: a window nobody can see would leave the editor running unseen.
  static std::unique_ptr<SdlWindow> Open(const std::string& title, std::string& reason,
                                         PixelSize size = {});
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows the display through the DAC; sends nothing when neither has changed since the last
  // time and the window needs no redraw.
  void Present(const DisplayMemory& display, const DacTable& dac);

  void HandleWindowEvent(const SDL_WindowEvent& event);
  void ToggleFullscreen();
  void SetTitle(const std::string& title);

  PixelSize WindowSize() const;
  SDL_Window* Handle() const { return window_.get(); }
  DriverPosition MapPointer(int windowX, int windowY) const;
  // The host's pointer is hidden over the picture, where the program draws its own.
  void UpdateHostPointer(int windowX, int windowY);

private:
  SdlWindow() = default;
  bool FitSurface(SDL_Surface* surface);
  void ClearBars(SDL_Surface* surface);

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
  std::string title_;
  PixelSize surfaceSize_;
  std::uint32_t surfaceFormat_ = SDL_PIXELFORMAT_UNKNOWN;
  PixelRect picture_;  // where the picture sits in the surface
  PixelLayout layout_;
  // Only for a window surface whose pixels are not four byte-wide channels: the picture at its
  // size in the default layout, converted as it is copied.
  std::unique_ptr<SDL_Surface, Destroy> enlarged_;
  PictureScaler scaler_;
  PixelColours colours_{};  // the DAC in the layout
  std::vector<SDL_Rect> sent_;
  bool stale_ = true;  // the whole window needs drawing
  bool hostPointerShown_ = true;
  SDL_Rect windowed_{0, 0, 0, 0};  // the window's place before it filled the screen
  DisplayMemory shownDisplay_{};
  DacTable shownDac_{};
};
