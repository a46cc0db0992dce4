// The desktop's device services: haptics through SDL where the machine has a rumble device,
// an advertising stand-in that makes no network request and shows nothing, and the display
// (the window's pixel size, and the render surface the game sizes).
#pragma once

#include <SDL.h>

#include "engine/services.h"
#include "platform/sdl/renderer.h"

namespace platform {

class SdlHaptics final : public engine::Haptics {
  public:
    SdlHaptics();
    ~SdlHaptics() override;
    void play(int effect) override;  // 2: short pulse, 53: longer failure buzz; else nothing

  private:
    SDL_Haptic* haptic_ = nullptr;
    SDL_GameController* controller_ = nullptr;
};

// No ad network is reached from the desktop: every call is accepted and nothing is shown.
using DesktopAds = engine::NullAds;

class SdlDisplay final : public engine::Display {
  public:
    SdlDisplay(SDL_Renderer* renderer, Renderer& surface)
        : renderer_(renderer), surface_(surface) {}
    engine::Size interface_size() override;
    void resize_surface(int width, int height) override;
    // While the surface is the window's own size it follows the window, so it stays sharp.
    void window_resized();

  private:
    SDL_Renderer* renderer_;
    Renderer& surface_;
    bool follows_window_ = false;
};

}  // namespace platform
