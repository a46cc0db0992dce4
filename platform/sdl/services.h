// The desktop's device services: haptics through SDL where the machine has a rumble device,
// and an advertising stand-in that makes no network request and shows nothing. (The frame
// host is the display service: the window's pixel size and the render surface.)
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/service_interfaces.h"

namespace platform {

class SdlHaptics final : public engine::Haptics {
  public:
    SdlHaptics();
    ~SdlHaptics() override;
    void play(int effect) override;  // the effect's pulse (art/effects.h); else nothing

  private:
    SDL_Haptic* haptic_ = nullptr;
    SDL_GameController* controller_ = nullptr;
};

// The effects' sounds (art/effects.h): a short click for a tap, a low falling tone for a
// run that ends, through SDL's audio where the machine has it.
class SdlSound final : public engine::Sound {
  public:
    SdlSound();
    ~SdlSound() override;
    void play(int effect) override;

  private:
    void open();  // at the first sound: a launch pays nothing for audio it may never use
    bool opened_ = false;
    SDL_AudioDeviceID device_ = 0;
};

// No ad network is reached from the desktop: every call is accepted and nothing is shown.
using DesktopAds = engine::NullAds;

}  // namespace platform
