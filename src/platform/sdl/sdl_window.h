#pragma once
// The window that shows the display: 320 x 200 at 4:3, letterboxed, crisp at any size.
#include <SDL.h>

#include <memory>
#include <string>

#include "letterbox.h"
#include "platform/ports.h"
#include "platform/video.h"

class SdlWindow {
public:
  // Opens the window at its default size; nullptr and the reason when that cannot be done.
  static std::unique_ptr<SdlWindow> Open(const char* title, std::string& reason);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows the display through the DAC; does nothing when neither has changed since the last
  // time and the window needs no redraw.
  void Present(const DisplayMemory& display, const DacTable& dac);

  void HandleWindowEvent(const SDL_WindowEvent& event);
  void RenderTargetsLost();  // the renderer dropped its textures (device reset)
  void ToggleFullscreen();

  DriverPosition MapPointer(int windowX, int windowY) const;
  // The host's pointer is hidden over the picture, where the program draws its own.
  void UpdateHostPointer(int windowX, int windowY);

private:
  SdlWindow() = default;
  bool CreateTextures(std::string& reason);
  bool FitUpscaledTexture(PixelRect picture);
  PixelSize WindowSize() const;
  PixelSize DrawableSize() const;

  struct Destroy {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
  };
  struct VideoSubsystem {
    bool started = false;
    ~VideoSubsystem() {
      if (started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
  };

  VideoSubsystem video_;
  std::unique_ptr<SDL_Window, Destroy> window_;
  std::unique_ptr<SDL_Renderer, Destroy> renderer_;
  std::unique_ptr<SDL_Texture, Destroy> picture_;   // 320 x 200, streamed each frame
  std::unique_ptr<SDL_Texture, Destroy> upscaled_;  // the picture enlarged by whole factors
  PixelSize upscaledSize_;
  int maxTextureSide_px_ = 0;
  bool stale_ = true;
  bool hostPointerShown_ = true;
  DisplayMemory shownDisplay_{};
  DacTable shownDac_{};
};
