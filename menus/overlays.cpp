#include "menus/overlays.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "art/colours.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/daily_room.h"
#include "menus/mode_table.h"
#include "menus/room_table.h"
#include "menus/screens.h"
#include "records/record_table.h"

namespace menus {

namespace {

// The overlays' places, in room units (every room is 540 x 1200).
struct Area {
    double left, top, right, bottom;
    bool contains(double x, double y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    void fill(engine::Canvas& canvas, engine::Colour c, double alpha) const {
        canvas.set_colour(c);
        canvas.set_alpha(alpha);
        canvas.rect(left, top, right - left, bottom - top);
    }
};
constexpr Area pause_control{456, 0, 540, 88};  // the "II" at a run's top right
constexpr Area resume_button{140, 520, 400, 620};
constexpr Area menu_button{140, 660, 400, 750};
constexpr Area got_it_button{140, 900, 400, 1000};
// Share: at a result room's top right, Watch's size and shape at the other corner (the
// press counts a little beyond it, to the screen's edge); on the card of bests, whose title
// fills the top, a button of its own under the card.
struct SharePlace {
    Area control;
    const engine::Face* face;
    double x, y;
};
constexpr SharePlace share_on_results{{385, 0, 540, 88}, &art::overlay_share, 460, 44};
constexpr SharePlace share_on_card{{160, 790, 380, 870}, &art::button_share, 270, 830};
const SharePlace& share_place(const engine::World& world) {
    return world.room().name == game::rooms::Share ? share_on_card : share_on_results;
}
constexpr engine::Colour veil = art::night;
constexpr engine::Colour quiet{150, 156, 172};

}  // namespace

Overlays::Overlays(engine::Driver& driver, Options options)
    : driver_(driver), card_wanted_(options.first_launch_card) {}

bool Overlays::in_run() const {
    return kind_of(driver_.world().room()) == RoomKind::run;
}

// Share stands on the result rooms that show a run's value, and on the card of bests.
bool Overlays::can_share() const {
    const engine::World& world = driver_.world();
    const std::string_view room = world.room().name;
    const double shown = double(world.frame_count() - world.room_entered_at()) / world.room_speed();
    if (shown < share_after_seconds) return false;
    if (room == game::rooms::Share) return true;
    const ModeRow* mode = mode_of_room(room);
    return mode && shows_a_value(*mode, room);
}

std::string Overlays::take_share() {
    shared_card_ = std::exchange(asked_card_, false);
    return std::exchange(share_, {});
}

void Overlays::tell(std::string text) {
    // A long line of one part is parted at the last space that leaves its first line short
    // enough for the box.
    constexpr std::size_t longest_line = 38;
    if (text.find('\n') == std::string::npos && text.size() > longest_line)
        if (const std::size_t space = text.rfind(' ', longest_line); space != std::string::npos)
            text[space] = '\n';
    const std::size_t at = text.find('\n');
    told_second_ = at == std::string::npos ? std::string() : text.substr(at + 1);
    told_ = text.substr(0, at);
    told_left_ = tell_seconds;
}

void Overlays::start_flash(double x, double y) {
    flash_x_ = x;
    flash_y_ = y;
    flash_left_ = flash_seconds;
}

void Overlays::pause() {
    if (in_run()) pause_ = Pause::paused;
}

void Overlays::dismiss_card() {
    card_ = false;
    records::store_setting(driver_.world(), records::intro, 1);
}

// In a run, the first Back opens the pause; Back again (or the pause's "Menu") reaches the
// game, whose own Back leaves the run.
bool Overlays::back() {
    if (card_) {
        dismiss_card();
        return true;
    }
    if (pause_ == Pause::none && in_run()) {
        pause();
        return true;
    }
    // During the 3-2-1 the run has not gone on yet: Back stops it there, as Back in a run.
    if (pause_ == Pause::counting) {
        pause_ = Pause::paused;
        return true;
    }
    pause_ = Pause::none;
    return false;
}

bool Overlays::pointer(engine::PointerKind kind, double x, double y) {
    using engine::PointerKind;
    if (card_) {  // the card takes every press; "Got it" ends it
        if (kind == PointerKind::press) {
            swallow_release_ = true;
            if (got_it_button.contains(x, y)) dismiss_card();
        }
        return true;
    }
    // While paused, the pause takes every press; the game sees nothing of it.
    if (pause_ != Pause::none || (swallow_release_ && kind == PointerKind::release)) {
        if (kind == PointerKind::release) swallow_release_ = false;
        if (kind != PointerKind::press || pause_ != Pause::paused) return true;
        swallow_release_ = true;
        if (resume_button.contains(x, y)) {
            pause_ = Pause::counting;
            count_left_ = resume_count_seconds;
        } else if (menu_button.contains(x, y)) {
            pause_ = Pause::none;
            driver_.back();  // the game's own Back leaves the run
        }
        return true;
    }
    if (kind == PointerKind::press && in_run() && pause_control.contains(x, y)) {
        swallow_release_ = true;
        pause();
        return true;
    }
    if (kind == PointerKind::press && can_share() &&
        share_place(driver_.world()).control.contains(x, y)) {
        swallow_release_ = true;
        engine::World& world = driver_.world();
        asked_card_ = world.room().name == game::rooms::Share;
        share_ = asked_card_ ? bests_card_text(world) : result_share_text(world);
        start_flash(x, y);
        return true;
    }
    if (kind == PointerKind::press) start_flash(x, y);
    return false;
}

void Overlays::tick(double seconds) {
    flash_left_ = std::max(0.0, flash_left_ - seconds);
    if (told_left_ > 0 && (told_left_ -= seconds) <= 0) {
        told_.clear();
        told_second_.clear();
    }
    if (card_wanted_ && !card_checked_ && driver_.world().room().name == game::rooms::Menu) {
        card_checked_ = true;
        card_ = records::load(driver_.world(), records::intro) == 0;
    }
    if (card_ || pause_ != Pause::counting) return;
    count_left_ -= seconds;
    if (count_left_ <= 0) pause_ = Pause::none;  // frames run again from the next turn on
}

// The card alone: the room's title, "Your card is ready" and its buttons are no part of it.
std::optional<engine::Overlay::PictureArea> Overlays::share_picture_area() const {
    if (!shared_card_) return std::nullopt;
    return card_area;
}

std::optional<engine::Colour> Overlays::ground() const {
    // The card's tiles stand on its veil, the colour of the menus' own rooms; the card and
    // the pause cover the room, and the letterbox beside it takes the veil's colour. The
    // 3-2-1's veil lets the run show through: the room keeps its own ground.
    if (card_ || pause_ == Pause::paused) return veil;
    return std::nullopt;
}

// Drawn over the room: a press's flash, the control of a run or Share of a result room, or
// the pause itself; the first-launch card above all.
void Overlays::draw(engine::Canvas& canvas) const {
    canvas.begin();
    if (flash_left_ > 0 && pause_ == Pause::none)
        canvas.face(art::press_flash, 0, flash_x_, flash_y_, 1, 1,
                    0.3 * flash_left_ / flash_seconds);
    draw_pause(canvas);
    if (card_) draw_card(canvas);
    if (!told_.empty()) {
        // Near the foot of the room, above any of its buttons' middles, on a box of its own.
        Area{30, 1090, 510, told_second_.empty() ? 1146.0 : 1180.0}.fill(canvas, art::ink, 0.92);
        canvas.set_font(&art::text_body);
        canvas.set_colour(art::paper);
        canvas.set_alpha(1);
        canvas.text(50, 1104, told_);
        if (!told_second_.empty()) canvas.text(50, 1138, told_second_);
    }
    canvas.finish();
}

void Overlays::draw_pause(engine::Canvas& canvas) const {
    const engine::Room& room = driver_.world().room();
    switch (pause_) {
        case Pause::none:
            if (in_run()) {
                // "II": two bars on a ground of their own, standing out from any room's colour.
                Area{470, 14, 526, 70}.fill(canvas, art::ink, 0.55);
                Area{485, 28, 494, 56}.fill(canvas, art::paper, 1);
                Area{502, 28, 511, 56}.fill(canvas, art::paper, 1);
            } else if (can_share()) {
                const SharePlace& share = share_place(driver_.world());
                canvas.face(*share.face, 0, share.x, share.y);
            }
            return;
        case Pause::paused:
            // Opaque: nothing of the run shows through "Paused" (the 3-2-1 shows it again).
            Area{0, 0, room.width, room.height}.fill(canvas, veil, 1);
            canvas.set_alpha(1);
            canvas.face(art::overlay_paused, 0, 270, 420);
            resume_button.fill(canvas, art::paper, 1);
            canvas.face(art::overlay_resume, 0, 270, 570);
            menu_button.fill(canvas, quiet, 1);
            canvas.face(art::overlay_menu, 0, 270, 705);
            return;
        case Pause::counting: {
            Area{0, 0, room.width, room.height}.fill(canvas, veil, 0.6);
            const engine::Face* counts[] = {&art::overlay_count_1, &art::overlay_count_2,
                                            &art::overlay_count_3};
            const int n = std::clamp(static_cast<int>(std::ceil(count_left_)), 1, 3);
            // Above the target, clear of the bar and the buttons the run goes on with.
            canvas.face(*counts[n - 1], 0, 270, 78);
            return;
        }
    }
}

// The first-launch card: the rule and the four colours with their symbols, over the menu.
void Overlays::draw_card(engine::Canvas& canvas) const {
    const engine::Room& room = driver_.world().room();
    Area{0, 0, room.width, room.height}.fill(canvas, veil, 0.96);
    canvas.set_alpha(1);
    canvas.set_colour(art::paper);
    canvas.set_font(&art::text_heading);
    canvas.text(40, 140, "Welcome to Colour Reflex");
    canvas.set_font(&art::text_body);
    const char* lines[] = {"The target shows a colour. Tap the",
                           "button of that colour before the",
                           "bar fills: a point, and a new colour.",
                           "A wrong colour or a full bar",
                           "ends the run.",
                           "",
                           "Each colour has its symbol:"};
    for (std::size_t i = 0; i < std::size(lines); ++i)
        canvas.text(40, 210 + 36.0 * double(i), lines[i]);
    for (std::size_t i = 0; i < art::colour_rows.size(); ++i)
        canvas.face(*art::colour_rows[i].button, 0, 90 + 120.0 * double(i), 580, 0.5, 0.5);
    got_it_button.fill(canvas, art::paper, 1);
    canvas.set_alpha(1);
    canvas.set_colour(art::ink);
    canvas.set_font(&art::font1);
    canvas.text(203, 925, "Got it");
}

}  // namespace menus
