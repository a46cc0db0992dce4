// The frame host: what every platform shares between its events and its pixels. It owns
// the world and drives it through one Driver; it takes input in output pixels (the
// window's or the page's) and maps it to room coordinates through the two fits (room into
// render surface, surface into output); advance(seconds) runs the whole game frames the
// time has reached at the current room's frame rate, at most four after a stall, so the
// game never fast-forwards; picture() lowers the last frame into operations when it
// changed. It is also the game's display service: the interface size is the output's, and
// a render surface sized to the output follows it when the output is resized.
//
// A platform's loop:  host.pointer(...) / host.back() for its events;  host.advance(dt);
//                     if (host.picture_changed()) execute host.picture(), then present the
//                     surface into host.presentation().
#pragma once

#include <cstdint>
#include <filesystem>
#include <utility>

#include "engine/driver.h"
#include "engine/world.h"
#include "platform/host/lower.h"

namespace host {

// A lift is the last finger leaving the screen: a finger is no longer over anything once it
// is lifted, so what it lay over gets its pointer leave (a mouse stays where it is).
enum class PointerKind { move, press, release, lift };

class Host final : private engine::Display {
  public:
    struct Config {
        std::filesystem::path save_folder;
        std::uint64_t seed = 1;
        engine::Haptics* haptics = nullptr;
        engine::Ads* ads = nullptr;
        int output_width = 0, output_height = 0;
        engine::Sound* sound = nullptr;
        // The player's game shows, at the first menu of a save folder, a card with the rule
        // and the colours' symbols, until "Got it" (kept in "settings.ini").
        bool first_launch_card = false;
    };
    Host(const engine::Game& game, Config config);

    engine::World& world() { return world_; }
    engine::Driver& driver() { return driver_; }

    // --- sizes, in pixels ---
    void set_output_size(int width, int height);
    int output_width() const { return output_w_; }
    int output_height() const { return output_h_; }
    int surface_width() const { return surface_w_; }
    int surface_height() const { return surface_h_; }
    // Where the surface stands in the output.
    Fit presentation() const;
    // Whether the surface is the output's own size (a platform may then draw straight to it).
    bool surface_is_output() const { return surface_w_ == output_w_ && surface_h_ == output_h_; }

    // --- input, in output pixels; it reaches the next frame run ---
    void pointer(PointerKind kind, engine::Button button, double x, double y);
    // The Back key. In a run, the first Back opens the pause; Back again (or the pause's
    // "Menu") reaches the game, whose own Back leaves the run.
    void back();

    // --- the pause: a layer above the game, which decides when frames run ---
    // In a run (with the pause control at its top right, a window that loses focus, a page
    // that is hidden), the pause stops every frame until "Resume", then counts 3-2-1 before
    // frames run again. Outside a run it does nothing. No handler of the game knows of it.
    void pause();
    bool paused() const { return pause_ != Pause::none; }
    bool showing_card() const { return card_; }

    // --- sharing: "Share" at a result room's top right asks for the run's text ---
    // The text a player asked to share since the last take ("I scored 12 in Colour Reflex"),
    // for the platform to hand to the system's share sheet or clipboard; empty if none.
    std::string take_share();
    static constexpr double resume_count_seconds = 3;
    // Each press the game receives shows a short flash where it landed, so a player sees
    // that the tap was taken (it changes nothing of the game).
    static constexpr double flash_seconds = 0.2;
    std::pair<double, double> to_room(double output_x, double output_y) const;
    std::pair<double, double> to_output(double room_x, double room_y) const;

    // --- time ---
    // Runs the whole frames `seconds` more of game time reach; returns how many ran.
    int advance(double seconds);
    // Forgets time not yet run (after a pause, the game resumes where it was).
    void resume() { behind_ = 0; }
    static constexpr int max_frames_per_advance = 4;
    // Seconds until the next frame is due (for a platform that sleeps meanwhile).
    double until_next_frame() const;

    // --- the picture ---
    // Whether the last frame's picture differs from the one picture() last gave.
    bool picture_changed() const;
    // The last frame's picture in surface pixels.
    const Operations& picture();
    // Asks for a fresh picture even if nothing changed (a platform lost its pixels).
    void redraw() { dirty_ = true; }
    // A face image a picture blits, in its own pixels; empty for an unknown number.
    Operations face_image(std::uint32_t number) const;
    // Bumped whenever face image numbers start afresh: images kept by number may go.
    std::uint64_t images_generation() const { return images_generation_; }
    // Every text the lowering may draw at the current surface size (see text_samples).
    Operations text_samples() const;

  private:
    engine::Size interface_size() override;
    void resize_surface(int width, int height) override;
    void set_surface(int width, int height);
    Fit room_in_output() const;
    Fit room_in_surface() const;
    bool in_run() const;
    void add_pause_layer(Operations& out) const;
    int pause_look() const;  // what the layer shows; a change redraws the picture

    engine::World world_;
    engine::Driver driver_;
    int output_w_, output_h_;
    int surface_w_, surface_h_;
    bool surface_follows_output_ = true;
    double behind_ = 0;  // seconds of game time not yet run

    FaceImages images_;
    std::uint64_t images_generation_ = 0;
    Operations picture_;
    engine::DrawList shown_;
    const engine::Room* shown_room_ = nullptr;
    bool dirty_ = true;

    enum class Pause { none, paused, counting };
    Pause pause_ = Pause::none;
    double count_left_ = 0;            // seconds of the 3-2-1 still to come
    bool swallow_release_ = false;     // the release of a press the pause layer took
    int shown_pause_look_ = 0;
    double flash_x_ = 0, flash_y_ = 0, flash_left_ = 0;  // in room units; seconds
    bool card_wanted_ = false, card_checked_ = false, card_ = false;
    std::string share_;  // asked for, not yet taken
    bool in_result_room() const;
    void start_flash(double room_x, double room_y);
    void add_card(Operations& out);
    void dismiss_card();
};

}  // namespace host
