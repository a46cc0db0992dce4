// The game's overlays above the rooms, which the frame host offers input first and draws
// last: the pause of a run, the first-launch card, Share on a result room and the flash
// where a press landed. No handler of the game knows of them; they read the room and mode
// tables to know where they stand.
#pragma once

#include <string>

#include "engine/driver.h"
#include "engine/overlay.h"

namespace menus {

class Overlays final : public engine::Overlay {
  public:
    struct Options {
        // The player's game shows, at the first menu of a save folder, a card with the rule
        // and the colours' symbols, until "Got it" (kept in "settings.ini").
        bool first_launch_card = false;
    };
    Overlays(engine::Driver& driver, Options options);

    bool pointer(engine::PointerKind kind, double x, double y) override;
    bool back() override;
    // In a run (with the pause control at its top right, a window that loses focus, a page
    // that is hidden), the pause stops every frame until "Resume", then counts 3-2-1 before
    // frames run again. Outside a run it does nothing.
    void attention_lost() override { pause(); }
    void tick(double seconds) override;
    bool holds_frames() const override { return card_ || pause_ != Pause::none; }
    void draw(engine::Canvas& canvas) const override;
    std::optional<engine::Colour> ground() const override;
    std::string take_share() override;
    bool share_as_picture() const override { return shared_card_; }
    std::optional<PictureArea> share_picture_area() const override;
    void tell(std::string text) override;
    // What the overlay is telling the player now; empty when nothing.
    const std::string& telling() const { return told_; }
    static constexpr double tell_seconds = 3;

    bool paused() const { return pause_ != Pause::none; }
    bool counting_down() const { return pause_ == Pause::counting; }  // the 3-2-1 after Resume
    bool showing_card() const { return card_; }

    static constexpr double resume_count_seconds = 3;
    // Each press the game receives shows a short flash where it landed, so a player sees
    // that the tap was taken (it changes nothing of the game).
    static constexpr double flash_seconds = 0.2;
    // Share comes this long after its room does: it stands where a run's pause control stood,
    // so a tap meant for the pause as the run ended shares nothing, and it is not drawn over
    // the room's fade.
    static constexpr double share_after_seconds = 0.4;

  private:
    bool in_run() const;
    bool can_share() const;  // where Share stands, once it has come
    void pause();
    void start_flash(double x, double y);
    void dismiss_card();
    void draw_card(engine::Canvas& canvas) const;
    void draw_pause(engine::Canvas& canvas) const;

    engine::Driver& driver_;
    enum class Pause { none, paused, counting };
    Pause pause_ = Pause::none;
    double count_left_ = 0;                              // seconds of the 3-2-1 still to come
    bool swallow_release_ = false;                       // the release of a press an overlay took
    double flash_x_ = 0, flash_y_ = 0, flash_left_ = 0;  // in room units; seconds
    bool card_wanted_, card_checked_ = false, card_ = false;
    std::string share_;  // asked for, not yet taken
    bool asked_card_ = false, shared_card_ = false;  // the card of bests: a picture
    std::string told_, told_second_;                 // what the platform tells, two lines
    double told_left_ = 0;                           // seconds
};

}  // namespace menus
