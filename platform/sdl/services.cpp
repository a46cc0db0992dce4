/*
 * Plays effects as sound and rumble through SDL, and holds the text a player types. An effect's
 * number is looked up in the art tables, and an effect not found there, or a machine without the
 * device, leaves the call without result. For text, ask opens the field, type and erase change it,
 * close ends it, and take hands over what was entered.
 */
#include "platform/sdl/services.h"

#include <span>

#include "art/effects.h"

namespace platform {

SdlSound::SdlSound() = default;

void SdlSound::open() {
    // Set before anything can fail, so a machine without audio is tried once, not at every sound.
    opened_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = art::sound_rate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;  // a short buffer: the click follows the tap closely
    // With no callback, sound is queued; with no obtained spec asked for, SDL converts from this
    // format to the device's own.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

SdlSound::~SdlSound() {
    if (device_) SDL_CloseAudioDevice(device_);
}

void SdlSound::play(int effect) {
    if (!opened_) open();
    if (!device_) return;  // no audio here: skipped without notice
    const std::span<const float> sound = art::sound_of(effect);
    if (sound.empty()) return;
    // A new sound cuts what is still playing, so sounds never pile up behind fast taps.
    SDL_ClearQueuedAudio(device_);
    // SDL counts bytes, not samples: 100 samples are 400 bytes.
    SDL_QueueAudio(device_, sound.data(), static_cast<Uint32>(sound.size() * sizeof(float)));
}

SdlHaptics::SdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            haptic_ = SDL_HapticOpen(i);
            // A device that cannot rumble is closed and cleared, so the loop goes on to the next.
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
    const art::Effect* known = art::effect_of(effect);
    if (!known) return;
    const float strength = known->pulse.strength;
    const auto ms = static_cast<Uint32>(known->pulse.milliseconds);
    if (haptic_) {
        SDL_HapticRumblePlay(haptic_, strength, ms);
    } else if (controller_) {
        // Strength 0..1 becomes SDL's 16-bit range: 0.5 gives 32767.
        const Uint16 level = static_cast<Uint16>(strength * 0xFFFF);
        SDL_GameControllerRumble(controller_, level, level, ms);
    }
    // No device: skipped without notice.
}

void SdlTextEntry::ask(std::string_view, std::string_view text) {
    open_ = true;
    text_ = std::string(text.substr(0, longest));
    entered_.reset();
    SDL_StartTextInput();
}

std::optional<std::string> SdlTextEntry::take() {
    return std::exchange(entered_, std::nullopt);
}

void SdlTextEntry::type(const char* utf8) {
    if (!open_ || !utf8) return;
    const std::string_view more(utf8);
    // All or nothing: at 198 bytes a three-byte character is left out whole.
    if (text_.size() + more.size() <= longest) text_ += more;
}

void SdlTextEntry::erase() {
    // A whole character: the bytes that continue it (10xxxxxx) go with its first.
    while (!text_.empty() && (static_cast<unsigned char>(text_.back()) & 0xC0) == 0x80)
        text_.pop_back();
    // For a two-byte C3 A9, the loop took A9 and this takes C3.
    if (!text_.empty()) text_.pop_back();
}

void SdlTextEntry::close(bool entered) {
    if (!open_) return;
    open_ = false;
    if (entered) entered_ = text_;
    SDL_StopTextInput();
}

}  // namespace platform
