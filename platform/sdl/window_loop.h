// The desktop's window loop. Each turn: the event pump hands the window's events to the
// frame host, the frame step runs the frames the clock has reached, the present draws the
// picture if it changed, the deferred record writes follow it; what time is left before the
// next frame prepares texts ahead, or waits for an event (which ends the wait at once).
//
// Every way of being told to close ends the loop within a turn, and quitting writes what is
// still waiting: the window's close (SDL's quit, or the window's own close request), and
// SIGTERM, SIGINT and SIGHUP, which the loop takes over while it runs.
//
// A record write that fails (the disk full) waits and is tried again: the first time one
// waits the window says so, once; a write still waiting when the game closes is the last
// word before it closes, a message box that offers to try again (told by a signal to close,
// the game says it on its error output and closes).
#pragma once

#include <SDL.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>

#include "platform/host/host.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/services.h"

namespace platform {

// The host's output is the renderer's output, in pixels.
std::pair<int, int> output_size(SDL_Renderer* renderer);

class WindowLoop {
  public:
    // The host is started (Host::start); the loop drives it until the window closes. While
    // the game asks for a text, the keys type in `text` and reach the game no more.
    WindowLoop(SDL_Window* window, SDL_Renderer* sdl_renderer, Renderer& renderer,
               host::Host& host, SdlTextEntry* text = nullptr);
    ~WindowLoop();
    WindowLoop(const WindowLoop&) = delete;
    WindowLoop& operator=(const WindowLoop&) = delete;

    // Runs until the window closes, or (a tester's --frames) the game has run `frames`
    // frames; then game end, and every record write still waiting. The exit status.
    int run(long frames = -1);

    // What the window says while a write waits, and what it asks at quit.
    static constexpr std::string_view unsaved_words =
        "Bests not saved yet: is the disk full?\nKept here until they can be saved.";
    static constexpr std::string_view unsaved_at_quit =
        "Your bests could not be saved: the disk may be full. Free some space and try "
        "again, or they are lost when the game closes.";
    // Asks the player, at quit, whether to try the waiting writes again: true to try. The
    // window's message box, unless a test gives its own.
    using Ask = std::function<bool(std::string_view words)>;
    void set_ask(Ask ask) { ask_ = std::move(ask); }

  private:
    bool pump_events();
    void step_frames();
    void present();
    void wait_for_next_frame();
    void handle(const SDL_Event& e);
    void mouse(host::PointerKind kind, Uint8 sdl_button, double wx, double wy, Uint32 timestamp);
    void finger(host::PointerKind kind, const SDL_TouchFingerEvent& f);
    void key(const SDL_KeyboardEvent& k);
    void share(const std::string& text);
    void window_event(const SDL_WindowEvent& w);
    void say_if_unsaved();
    bool ask_in_a_box(std::string_view words);
    void last_word();

    SDL_Window* window_;
    SDL_Renderer* sdl_renderer_;
    Renderer& renderer_;
    host::Host& host_;
    SdlTextEntry* text_;
    long frames_ = -1;
    const double frequency_;
    Uint64 last_ = 0;
    bool hidden_ = false, running_ = true;
    int fingers_down_ = 0;
    bool told_unsaved_ = false;
    Ask ask_;
    struct ::sigaction taken_[3] {};  // the signals' handlers before the loop took them
};

}  // namespace platform
