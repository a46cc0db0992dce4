// The desktop's device services: haptics through SDL where the machine has a rumble device,
// and an advertising stand-in that makes no network request and shows nothing. (The frame
// host is the display service: the window's pixel size and the render surface.)
#pragma once

#include <SDL.h>

#include <optional>
#include <string>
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

// The window's text field: SDL's text input (which brings up a phone's keyboard); the game
// draws what is typed. The window loop hands it the text typed and the keys that end it:
// Enter enters, Escape (or a phone's Back) cancels, Backspace takes the last character back.
class SdlTextEntry final : public engine::TextEntry {
  public:
    void ask(std::string_view label, std::string_view text) override;
    bool asking() override { return open_; }
    std::optional<std::string> typed() override { return text_; }
    std::optional<std::string> take() override;

    void type(const char* utf8);
    void erase();
    void close(bool entered);
    static constexpr std::size_t longest = 200;  // bytes

  private:
    bool open_ = false;
    std::string text_;
    std::optional<std::string> entered_;
};

// No ad network is reached from the desktop: every call is accepted and nothing is shown.
using DesktopAds = engine::NullAds;

}  // namespace platform
