// The frame host: what every platform shares between its events and its pixels. It owns
// the world and drives it through one Driver; it takes input in output pixels (the
// window's or the page's) and maps it to room coordinates through the two fits (room into
// render surface, surface into output); advance(seconds) runs the whole game frames the
// time has reached at the current room's frame rate, at most four after a stall, so the
// game never fast-forwards; picture() lowers the last frame into operations when it
// changed. It is also the game's display service: the interface size is the output's, and
// a render surface sized to the output follows it when the output is resized. Above the
// game stands an overlay (engine/overlay.h) of the game's own; the host knows it only through
// that interface.
//
// A platform:  host.start({...});  then each turn  host.pointer(...) / host.back() for its
//              events;  host.advance(dt);  if (host.picture_changed()) execute
//              host.picture(), then present the surface into host.presentation().
#pragma once

#include <array>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/driver.h"
#include "engine/overlay.h"
#include "engine/world.h"
#include "platform/host/lower.h"

namespace host {

using engine::Overlay;
using engine::PointerKind;

class Host final : private engine::Display {
  public:
    struct Config {
        std::string save_folder;
        std::uint64_t seed = 1;
        engine::Haptics* haptics = nullptr;
        engine::Ads* ads = nullptr;
        int output_width = 0, output_height = 0;
        engine::Sound* sound = nullptr;
        engine::Clock* clock = nullptr;  // the machine's when not given
        engine::Leaderboard* leaderboard = nullptr;  // none: no connection
        engine::TextEntry* text_entry = nullptr;
        engine::FileCalls* file_calls = nullptr;  // the platform's when not given
    };
    Host(const engine::Game& game, Config config);

    // How a platform starts the game: the world's launch (engine::Launch), and the overlay
    // above it (none for a bare game).
    struct Start {
        engine::Launch launch{};
        Overlay* overlay = nullptr;
    };
    // The one start of every platform; false when the launch's room is not in the game.
    bool start(const Start& how);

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

    // --- input, in output pixels; the overlay sees it first, the game at its next frame ---
    // time_ms: when it happened, on the clock advance's now_ms is on, where the platform
    // knows (a reaction time is then to the millisecond, not to the frame).
    void pointer(PointerKind kind, engine::Button button, double x, double y,
                 double time_ms = engine::no_time);
    void back();
    // The platform lost the player (focus, a hidden page): the overlay decides what follows.
    void pause();
    // Whether the overlay holds the game's frames (a pause, a card).
    bool holding() const { return overlay_ && overlay_->holds_frames(); }
    // The text a player asked to share since the last take, for the platform's share sheet
    // or clipboard; empty if none.
    std::string take_share() { return overlay_ ? overlay_->take_share() : std::string(); }
    bool share_as_picture() const { return overlay_ && overlay_->share_as_picture(); }
    // The part of the render surface that picture is, in surface pixels: x, y, width,
    // height (the whole surface when the overlay names no part).
    std::array<int, 4> share_picture_pixels() const;
    // A word to the player about what the platform did with a share (engine::Overlay::tell).
    void tell(std::string text) {
        if (overlay_) overlay_->tell(std::move(text));
    }

    std::pair<double, double> to_room(double output_x, double output_y) const;
    std::pair<double, double> to_output(double room_x, double room_y) const;

    // --- time ---
    // Runs the whole frames `seconds` more of game time reach; returns how many ran.
    // now_ms: the platform's clock now, which stands for when these frames are shown.
    int advance(double seconds, double now_ms = engine::no_time);
    // Forgets time not yet run (after a pause, the game resumes where it was).
    void resume() { behind_ = 0; }
    static constexpr int max_frames_per_advance = 4;
    // Seconds until the next frame is due (for a platform that sleeps meanwhile).
    double until_next_frame() const;

    // --- the picture ---
    // Whether the last frame's picture (with the overlay's) differs from the one picture()
    // last gave.
    bool picture_changed() const;
    // The last frame's picture in surface pixels.
    const Operations& picture();
    // Asks for a fresh picture even if nothing changed (a platform lost its pixels).
    void redraw() { dirty_ = true; }
    // A face image a picture blits, in its own pixels; empty for an unknown number.
    Operations face_image(std::uint32_t number) const;
    // The face images that the picture picture() last gave is the first to blit, each with
    // its number, size and operations: they travel with the picture, so a platform makes
    // them before it executes it and never asks back in the middle of a picture.
    std::vector<NewFaceImage> new_images() const;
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
    void draw_overlay();

    engine::SystemClock system_clock_;  // before the world, which reads it
    engine::World world_;
    engine::Driver driver_;
    int output_w_, output_h_;
    int surface_w_, surface_h_;
    bool surface_follows_output_ = true;
    double behind_ = 0;  // seconds of game time not yet run (below zero: run ahead)
    bool press_waiting_ = false;  // a press or Back waits for the next frame

    FaceImages images_;
    std::uint64_t images_generation_ = 0;
    std::uint64_t ahead_for_ = ~std::uint64_t{0};  // the generation whose images ahead were numbered
    Operations picture_;
    engine::DrawList shown_, shown_overlay_;
    const engine::Room* shown_room_ = nullptr;
    bool dirty_ = true;
    // The numbers of the images the last picture made: from this one up to the next.
    std::uint32_t first_new_image_ = 1, after_new_images_ = 1;

    Overlay* overlay_ = nullptr;
    engine::Canvas overlay_canvas_;  // the overlay's drawing as of the last turn
};

}  // namespace host
