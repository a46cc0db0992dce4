#include "platform/sdl/services.h"

#include <cmath>

namespace platform {

namespace {

constexpr int sample_rate = 44100;
constexpr double pi = 3.14159265358979323846;

// A tone whose pitch slides from one frequency to another, fading out over its length.
std::vector<float> tone(double seconds, double from_hz, double to_hz, double volume) {
    const int n = static_cast<int>(seconds * sample_rate);
    std::vector<float> out(static_cast<std::size_t>(n));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        phase += 2 * pi * (from_hz + (to_hz - from_hz) * t) / sample_rate;
        const double fade = std::exp(-4 * t) * std::min(1.0, i / 40.0);  // no click at the start
        out[std::size_t(i)] = static_cast<float>(volume * fade * std::sin(phase));
    }
    return out;
}

}  // namespace

SdlSound::SdlSound() : tap_(tone(0.035, 1400, 1100, 0.25)), failure_(tone(0.32, 320, 140, 0.35)) {}

void SdlSound::open() {
    opened_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = sample_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // a short buffer: the click follows the tap closely
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlSound::play(int effect) {
    if (!opened_) open();
    if (!device_) return;  // no audio here: skipped without notice
    const std::vector<float>* sound = effect == 2 ? &tap_ : effect == 53 ? &failure_ : nullptr;
    if (!sound) return;
    // A new sound cuts what is still playing, so sounds never pile up behind fast taps.
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, sound->data(), static_cast<Uint32>(sound->size() * sizeof(float)));
}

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
