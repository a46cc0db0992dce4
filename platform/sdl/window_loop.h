// The desktop's window loop. Each turn: the event pump hands the window's events to the
// frame host, the frame step runs the frames the clock has reached, the present draws the
// picture if it changed, the deferred record writes follow it; what time is left before the
// next frame prepares texts ahead, or waits for an event (which ends the wait at once).
//
// Every way of being told to close ends the loop within a turn, and quitting writes what is
// still waiting: the window's close (SDL's quit, or the window's own close request), and
// SIGTERM, SIGINT and SIGHUP, which the loop takes over while it runs.
#pragma once

#include <SDL.h>

#include <csignal>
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
    struct ::sigaction taken_[3] {};  // the signals' handlers before the loop took them
};

}  // namespace platform
