#include "platform/sdl/window_loop.h"

#include <SDL_image.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "engine/run_link.h"
#include "platform/sdl/run_files.h"

namespace platform {

namespace {

// Set by a signal to close; the loop looks at it every turn (and a wait lasts a frame at
// most), so the game closes as it would from its window.
volatile std::sig_atomic_t told_to_close = 0;
extern "C" void close_on_signal(int) {
    told_to_close = 1;
}
constexpr int closing_signals[] = {SIGTERM, SIGINT, SIGHUP};

std::optional<engine::Button> button_of(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return engine::Button::primary;
        case SDL_BUTTON_RIGHT:
            return engine::Button::secondary;
        case SDL_BUTTON_MIDDLE:
            return engine::Button::middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::pair<int, int> output_size(SDL_Renderer* renderer) {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {w, h};
}

WindowLoop::WindowLoop(SDL_Window* window, SDL_Renderer* sdl_renderer, Renderer& renderer,
                       host::Host& host, SdlTextEntry* text)
    : window_(window),
      sdl_renderer_(sdl_renderer),
      renderer_(renderer),
      host_(host),
      text_(text),
      frequency_(double(SDL_GetPerformanceFrequency())) {
    told_to_close = 0;
    struct ::sigaction close {};
    close.sa_handler = close_on_signal;
    sigemptyset(&close.sa_mask);
    for (std::size_t i = 0; i < std::size(closing_signals); ++i)
        sigaction(closing_signals[i], &close, &taken_[i]);
}

WindowLoop::~WindowLoop() {
    for (std::size_t i = 0; i < std::size(closing_signals); ++i)
        sigaction(closing_signals[i], &taken_[i], nullptr);
}

int WindowLoop::run(long frames) {
    frames_ = frames;
    running_ = true;
    last_ = SDL_GetPerformanceCounter();
    while (pump_events()) {
        step_frames();
        present();
        host_.world().flush_records();
        say_if_unsaved();
        wait_for_next_frame();
    }
    host_.world().quit();  // game end, and every write still waiting
    last_word();
    return 0;
}

// The first write that waits is said in the window, once a launch.
void WindowLoop::say_if_unsaved() {
    if (told_unsaved_ || host_.world().records().pending() == 0) return;
    told_unsaved_ = true;
    host_.tell(std::string(unsaved_words));
}

// A write still waiting at quit: the player may free some space and try again, as often as
// it takes, or close without it. Told to close by a signal, nobody may be there to answer.
void WindowLoop::last_word() {
    engine::RecordFiles& records = host_.world().records();
    while (records.pending() > 0) {
        if (told_to_close || !(ask_ ? ask_(unsaved_at_quit) : ask_in_a_box(unsaved_at_quit))) {
            std::cerr << "colour-reflex: " << unsaved_at_quit << "\n";
            return;
        }
        records.flush(engine::RecordFiles::Retry::all);
    }
}

bool WindowLoop::ask_in_a_box(std::string_view words) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Try again"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Close without saving"},
    };
    const std::string text(words);
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_WARNING, window_, "Colour Reflex", text.c_str(),
                                 SDL_arraysize(buttons), buttons, nullptr};
    int chosen = 0;
    // No box can be shown (no display to show it on): the game closes, saying it.
    return SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
}

// The event pump: every waiting event (while the window is hidden, it waits for one, a
// frame at a time, so a signal is seen). False once the game is told to close.
bool WindowLoop::pump_events() {
    SDL_Event e;
    while (hidden_ && running_ && !told_to_close) {
        if (SDL_WaitEventTimeout(&e, 16)) handle(e);
        last_ = SDL_GetPerformanceCounter();  // the game resumes where it was
        host_.resume();
    }
    while (running_ && SDL_PollEvent(&e)) handle(e);
    if (told_to_close) running_ = false;
    if (const std::string text = host_.take_share(); !text.empty()) share(text);
    return running_;
}

// Where a card is saved: the player's pictures folder (XDG_PICTURES_DIR, else ~/Pictures),
// made if need be; none without a home.
std::optional<std::filesystem::path> pictures_folder() {
    std::filesystem::path folder;
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg == '/')
        folder = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home == '/')
        folder = std::filesystem::path(home) / "Pictures";
    else
        return std::nullopt;
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed || !std::filesystem::is_directory(folder)) return std::nullopt;
    return folder;
}

// "Share": a result room's line (and its run's link) goes to the clipboard, and the run is
// saved as a file beside where the card goes; the card of bests is saved as a
// picture of the card in the pictures folder, and the player is told where (its text goes
// to the clipboard where no picture can be saved).
void WindowLoop::share(const std::string& text) {
    if (host_.share_as_picture()) {
        if (const auto folder = pictures_folder()) {
            const std::filesystem::path file = *folder / "colour-reflex-bests.png";
            SDL_Surface* shot = renderer_.capture();
            // The card alone, not the room's buttons around it.
            const auto [x, y, w, h] = host_.share_picture_pixels();
            SDL_Surface* card =
                shot && w > 0 && h > 0
                    ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, shot->format->format)
                    : nullptr;
            if (card) {
                SDL_Rect part{x, y, w, h};
                SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
                if (SDL_BlitSurface(shot, &part, card, nullptr) != 0) {
                    SDL_FreeSurface(card);
                    card = nullptr;
                }
            }
            const bool saved = card && IMG_SavePNG(card, file.c_str()) == 0;
            if (card) SDL_FreeSurface(card);
            if (shot) SDL_FreeSurface(shot);
            if (saved) {
                std::string where = file.string();
                if (where.size() > 38) where = "..." + where.substr(where.size() - 35);
                host_.tell("Your card is saved as a picture:\n" + where);
                return;
            }
        }
        SDL_SetClipboardText(text.c_str());
        host_.tell("No picture could be saved: your card\nis copied to the clipboard as text.");
        return;
    }
    SDL_SetClipboardText(text.c_str());
    // A run's link goes with it: saved beside the card, for --watch here or a phone's page.
    if (text.find(engine::run_link::fragment) != std::string::npos)
        if (const auto folder = pictures_folder())
            if (const auto file = save_run(*folder, text)) {
                std::string where = file->string();
                if (where.size() > 38) where = "..." + where.substr(where.size() - 35);
                host_.tell("Copied; the run is saved as\n" + where);
                return;
            }
    host_.tell("Copied to the clipboard.");
}

// The frame step: the whole frames the clock has reached.
void WindowLoop::step_frames() {
    const Uint64 now = SDL_GetPerformanceCounter();
    // SDL's ticks: the clock of its events' timestamps.
    host_.advance(double(now - last_) / frequency_, double(SDL_GetTicks64()));
    last_ = now;
    if (frames_ >= 0 && host_.world().frame_count() >= frames_) running_ = false;
}

// The present: the picture, if it changed; it waits for vsync where the renderer has it.
void WindowLoop::present() {
    if (!host_.picture_changed()) return;
    renderer_.draw(host_);
    renderer_.present(host_.presentation());
}

// What time is left before the next frame prepares texts ahead, keeping a margin; else the
// loop waits until the frame is due, or an event comes (a tap, a close), whichever is first.
void WindowLoop::wait_for_next_frame() {
    const double spare_ms = host_.until_next_frame() * 1000 - 4;
    if (spare_ms > 1 && renderer_.prepare(host_, std::min(spare_ms, 8.0))) return;
    if (host_.picture_changed() || !running_) return;
    SDL_Event e;
    const int wait = static_cast<int>(std::max(1.0, host_.until_next_frame() * 1000));
    if (SDL_WaitEventTimeout(&e, wait)) handle(e);
}

// Mouse positions come in window units, fingers in 0..1 of the window; the host takes
// output pixels.
void WindowLoop::mouse(host::PointerKind kind, Uint8 sdl_button, double wx, double wy,
                       Uint32 timestamp) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    const double x = wx * host_.output_width() / ww, y = wy * host_.output_height() / wh;
    if (kind == host::PointerKind::move)
        host_.pointer(kind, engine::Button::primary, x, y, timestamp);
    else if (auto b = button_of(sdl_button))
        host_.pointer(kind, *b, x, y, timestamp);
}

// Every finger is the primary button at its own place, so taps with two thumbs in quick
// succession are all answered. When the last finger is lifted, the pointer leaves what it
// lay over.
void WindowLoop::finger(host::PointerKind kind, const SDL_TouchFingerEvent& f) {
    host_.pointer(kind, engine::Button::primary, double(f.x) * host_.output_width(),
                  double(f.y) * host_.output_height(), f.timestamp);
}

void WindowLoop::key(const SDL_KeyboardEvent& k) {
    const SDL_Keycode sym = k.keysym.sym;
    if (text_ && text_->asking()) {
        if (sym == SDLK_BACKSPACE) text_->erase();
        if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) text_->close(true);
        if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) text_->close(false);
        if (sym == SDLK_v && (k.keysym.mod & KMOD_CTRL)) {
            char* pasted = SDL_GetClipboardText();
            text_->type(pasted);
            SDL_free(pasted);
        }
        return;
    }
    if (k.repeat) return;
    if (sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK || sym == SDLK_ESCAPE)
        host_.back();  // in a run, the first opens the pause
    if (sym == SDLK_F11) {
        const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
}

void WindowLoop::window_event(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_CLOSE:  // the window's own close request, quit or not
            running_ = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            hidden_ = true;
            host_.pause();  // a run waits for the player, with its 3-2-1 after
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            host_.pause();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_EXPOSED:
            hidden_ = false;
            host_.redraw();
            renderer_.invalidate();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            const auto [w_px, h_px] = output_size(sdl_renderer_);
            host_.set_output_size(w_px, h_px);
            host_.redraw();
            renderer_.invalidate();
            break;
        }
        default:
            break;
    }
}

void WindowLoop::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            running_ = false;
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                mouse(host::PointerKind::move, 0, e.motion.x, e.motion.y, e.motion.timestamp);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID)
                mouse(e.type == SDL_MOUSEBUTTONDOWN ? host::PointerKind::press
                                                    : host::PointerKind::release,
                      e.button.button, e.button.x, e.button.y, e.button.timestamp);
            break;
        case SDL_FINGERDOWN:
            ++fingers_down_;
            finger(host::PointerKind::press, e.tfinger);
            break;
        case SDL_FINGERUP:
            finger(host::PointerKind::release, e.tfinger);
            if (fingers_down_ > 0 && --fingers_down_ == 0)
                finger(host::PointerKind::lift, e.tfinger);
            break;
        case SDL_FINGERMOTION:
            finger(host::PointerKind::move, e.tfinger);
            break;
        case SDL_KEYDOWN:
            key(e.key);
            break;
        case SDL_TEXTINPUT:
            if (text_) text_->type(e.text.text);
            break;
        case SDL_WINDOWEVENT:
            window_event(e.window);
            break;
        default:
            break;
    }
}

}  // namespace platform
