#include "platform/sdl/services.h"

namespace platform {

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            haptic_ = SDL_HapticOpen(i);
            if (haptic_ && (SDL_HapticRumbleSupported(haptic_) != SDL_TRUE ||
                            SDL_HapticRumbleInit(haptic_) != 0)) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
    }
    if (!haptic_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
}

SdlHaptics::~SdlHaptics() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (controller_) SDL_GameControllerClose(controller_);
}

void SdlHaptics::play(int effect) {
    float strength = 0;
    Uint32 ms = 0;
    if (effect == 2) {
        strength = 0.45f;
        ms = 35;
    } else if (effect == 53) {
        strength = 0.9f;
        ms = 320;
    } else {
        return;
    }
    if (haptic_) {
        SDL_HapticRumblePlay(haptic_, strength, ms);
    } else if (controller_) {
        const Uint16 level = static_cast<Uint16>(strength * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, ms);
    }
    // No device: skipped without notice.
}

}  // namespace platform
