#include "platform/host/host.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "art/colours.h"
#include "art/fonts.h"
#include "art/looks.h"
#include "engine/number.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "menus/screens.h"

namespace host {

Host::Host(const engine::Game& game, Config config)
    : world_(game, engine::WorldConfig{std::move(config.save_folder), config.seed,
                                       engine::Services{config.haptics, config.ads, this, config.sound}}),
      driver_(world_),
      output_w_(std::max(config.output_width, 1)),
      output_h_(std::max(config.output_height, 1)),
      surface_w_(output_w_),
      surface_h_(output_h_),
      card_wanted_(config.first_launch_card) {}

void Host::set_output_size(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == output_w_ && height == output_h_) return;
    output_w_ = width;
    output_h_ = height;
    if (surface_follows_output_) set_surface(width, height);
    dirty_ = true;
}

engine::Size Host::interface_size() {
    return {double(output_w_), double(output_h_)};
}

// While the surface is the output's own size it follows the output, so it stays sharp.
void Host::resize_surface(int width, int height) {
    if (width <= 0 || height <= 0) return;
    surface_follows_output_ = width == output_w_ && height == output_h_;
    set_surface(width, height);
}

void Host::set_surface(int width, int height) {
    if (width == surface_w_ && height == surface_h_) return;
    surface_w_ = width;
    surface_h_ = height;
    // Every face image would now be drawn at another size.
    images_.forget();
    ++images_generation_;
    dirty_ = true;
}

Fit Host::presentation() const {
    return Fit::of(surface_w_, surface_h_, output_w_, output_h_);
}

namespace {

// The host's own labels, each at one size in room units: drawn by its layers, and prepared
// ahead with the game's texts.
struct Label {
    std::string_view text;
    double size;
};
constexpr Label paused_label{"Paused", 56}, resume_label{"Resume", 34}, menu_label{"Menu", 34},
    share_label{"Share", 28};
constexpr double countdown_size = 160;  // the 3-2-1

Text label_text(std::string_view text, double size, engine::Colour c, const Fit& fit, double x,
                double y) {
    const int pixels = std::max(1, static_cast<int>(std::lround(size * fit.scale)));
    return Text{std::string(text), pixels, true, c, c, 0, fit.out_x(x), fit.out_y(y), 0.5, 0.5, 1};
}

}  // namespace

Fit Host::room_in_surface() const {
    const engine::Room& room = world_.room();
    return Fit::of(room.width, room.height, surface_w_, surface_h_);
}

Operations Host::text_samples() const {
    const Fit fit = room_in_surface();
    Operations out = host::text_samples(fit.scale);
    for (const Label& l : {paused_label, resume_label, menu_label, share_label})
        out.push_back(label_text(l.text, l.size, art::paper, fit, 0, 0));
    out.push_back(label_text("321", countdown_size, art::paper, fit, 0, 0));
    return out;
}

// The room fitted into the surface, the surface into the output: one fit, room to output.
Fit Host::room_in_output() const {
    const Fit shown = presentation();
    const Fit fit = room_in_surface();
    return {fit.scale * shown.scale, shown.out_x(fit.x), shown.out_y(fit.y)};
}

std::pair<double, double> Host::to_room(double output_x, double output_y) const {
    const Fit f = room_in_output();
    return {f.in_x(output_x), f.in_y(output_y)};
}

std::pair<double, double> Host::to_output(double room_x, double room_y) const {
    const Fit f = room_in_output();
    return {f.out_x(room_x), f.out_y(room_y)};
}

namespace {

constexpr double nowhere = -1e9;  // far outside every room

// The layers' places, in room units (every room is 540 x 1200).
struct Area {
    double left, top, right, bottom;
    bool contains(double x, double y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};
constexpr Area pause_control{456, 0, 540, 88};  // the "II" at a run's top right
constexpr Area resume_button{140, 520, 400, 620};
constexpr Area menu_button{140, 660, 400, 750};
constexpr engine::Colour veil{40, 43, 54};
constexpr Area got_it_button{140, 900, 400, 1000};
constexpr Area share_control{420, 0, 540, 88};  // "Share" at a result room's top right
// Where "Got it" is kept, beside the other settings.
constexpr std::string_view settings_file = "settings.ini", settings_section = "Settings",
                           card_key = "intro";

}  // namespace

bool Host::in_run() const {
    const std::string_view room = world_.room().name;
    return std::find(game::rooms::runs.begin(), game::rooms::runs.end(), room) !=
           game::rooms::runs.end();
}

bool Host::in_result_room() const {
    namespace rooms = game::rooms;
    const std::string_view room = world_.room().name;
    for (std::string_view r : {rooms::EndMenu, rooms::EndMenuMedium, rooms::EndMenuExtreme,
                               rooms::zenmenu, rooms::wordend, rooms::relayend})
        if (room == r) return true;
    return false;
}

std::string Host::take_share() {
    return std::exchange(share_, {});
}

void Host::start_flash(double room_x, double room_y) {
    flash_x_ = room_x;
    flash_y_ = room_y;
    flash_left_ = flash_seconds;
    dirty_ = true;
}

void Host::pause() {
    if (!in_run()) return;
    pause_ = Pause::paused;
    dirty_ = true;
}

void Host::dismiss_card() {
    card_ = false;
    dirty_ = true;
    world_.records().write(settings_file, settings_section, card_key, 1,
                           engine::RecordFiles::Keys::keep_others);
}

void Host::back() {
    if (card_) return dismiss_card();
    if (pause_ == Pause::none && in_run()) return pause();
    if (pause_ != Pause::none) {
        pause_ = Pause::none;
        dirty_ = true;
    }
    driver_.back();
}

void Host::pointer(PointerKind kind, engine::Button button, double x, double y) {
    const auto [rx, ry] = to_room(x, y);
    if (card_) {  // the card takes every press; "Got it" ends it
        if (kind == PointerKind::press) {
            swallow_release_ = true;
            if (got_it_button.contains(rx, ry)) dismiss_card();
        }
        return;
    }
    // While paused, the layer takes every press; the game sees nothing of it.
    if (pause_ != Pause::none || (swallow_release_ && kind == PointerKind::release)) {
        if (kind == PointerKind::release) swallow_release_ = false;
        if (kind != PointerKind::press || pause_ != Pause::paused) return;
        swallow_release_ = true;
        if (resume_button.contains(rx, ry)) {
            pause_ = Pause::counting;
            count_left_ = resume_count_seconds;
            dirty_ = true;
        } else if (menu_button.contains(rx, ry)) {
            pause_ = Pause::none;
            dirty_ = true;
            driver_.back();  // the game's own Back leaves the run
        }
        return;
    }
    if (kind == PointerKind::press && in_run() && pause_control.contains(rx, ry)) {
        swallow_release_ = true;
        return pause();
    }
    if (kind == PointerKind::press && in_result_room() && share_control.contains(rx, ry)) {
        swallow_release_ = true;
        const double score = game::globals(world_).score;
        share_ = world_.room().name == game::rooms::zenmenu
                     ? "I filled Zen in " + menus::zen_time_text(score) + " in Colour Reflex"
                     : "I scored " + engine::number_text(score) + " in Colour Reflex";
        return start_flash(rx, ry);
    }
    switch (kind) {
        case PointerKind::move:
            driver_.move(rx, ry);
            break;
        case PointerKind::press:
            driver_.press(button, rx, ry);
            start_flash(rx, ry);
            break;
        case PointerKind::release:
            driver_.release(button, rx, ry);
            break;
        case PointerKind::lift:
            driver_.move(nowhere, nowhere);
            break;
    }
}

int Host::advance(double seconds) {
    if (flash_left_ > 0) {
        flash_left_ = std::max(0.0, flash_left_ - std::max(seconds, 0.0));
        dirty_ = true;  // it fades (and, at 0, goes)
    }
    if (card_wanted_ && !card_checked_ && world_.room().name == game::rooms::Menu) {
        card_checked_ = true;
        card_ = world_.records().read(settings_file, settings_section, card_key, 0) == 0;
        dirty_ = true;
    }
    if (card_) return 0;
    if (pause_ == Pause::paused) return 0;
    if (pause_ == Pause::counting) {
        count_left_ -= std::max(seconds, 0.0);
        if (count_left_ > 0) return 0;
        pause_ = Pause::none;  // frames run again from the next tick on
        behind_ = 0;
        dirty_ = true;
        return 0;
    }
    if (seconds > 0) behind_ += seconds;
    int ran = 0;
    for (;;) {
        const double tick = 1.0 / std::max(world_.room_speed(), 1.0);
        behind_ = std::min(behind_, (max_frames_per_advance - ran) * tick);
        if (behind_ < tick || ran == max_frames_per_advance) break;
        driver_.frames(1);
        behind_ -= tick;
        ++ran;
    }
    return ran;
}

double Host::until_next_frame() const {
    return std::max(0.0, 1.0 / std::max(world_.room_speed(), 1.0) - behind_);
}

bool Host::picture_changed() const {
    return dirty_ || shown_room_ != &world_.room() || world_.draw_list() != shown_ ||
           pause_look() != shown_pause_look_;
}

const Operations& Host::picture() {
    if (picture_changed()) {
        picture_ = lower_frame(world_.draw_list(), world_.room(), surface_w_, surface_h_, images_);
        add_pause_layer(picture_);
        if (card_) add_card(picture_);
        shown_ = world_.draw_list();
        shown_room_ = &world_.room();
        shown_pause_look_ = pause_look();
        dirty_ = false;
    }
    return picture_;
}

// The first-launch card: the rule and the four colours with their symbols, over the menu.
void Host::add_card(Operations& out) {
    // Lowered as on the dark rooms of the menus' screens, whose colour the card takes, so
    // its tiles stand on that colour.
    const engine::Room& shown = world_.room();
    const engine::Room room{game::rooms::room33, shown.width, shown.height, 60, {}};
    engine::Canvas canvas;
    canvas.begin();
    canvas.set_colour(veil);
    canvas.set_alpha(0.96);
    canvas.rect(0, 0, room.width, room.height);
    canvas.set_alpha(1);
    canvas.set_colour(art::paper);
    canvas.set_font(&art::text_heading);
    canvas.text(40, 140, "Welcome to Colour Reflex");
    canvas.set_font(&art::text_body);
    const char* lines[] = {"The target shows a colour. Tap the", "button of that colour before the",
                           "bar fills: a point, and a new colour.", "A wrong colour or a full bar",
                           "ends the run.", "", "Each colour has its symbol:"};
    for (std::size_t i = 0; i < std::size(lines); ++i) canvas.text(40, 210 + 36.0 * i, lines[i]);
    const art::ColourRow* rows[] = {&art::green_row, &art::red_row, &art::yellow_row,
                                    &art::blue_row};
    for (std::size_t i = 0; i < std::size(rows); ++i)
        canvas.face(*rows[i]->button, 0, 90 + 120.0 * i, 580, 0.5, 0.5);
    canvas.set_colour(art::paper);
    canvas.rect(got_it_button.left, got_it_button.top, got_it_button.right - got_it_button.left,
                got_it_button.bottom - got_it_button.top);
    canvas.set_colour(art::ink);
    canvas.set_font(&art::font1);
    canvas.text(203, 925, "Got it");
    canvas.finish();
    Operations card = lower_frame(canvas.list(), room, surface_w_, surface_h_, images_);
    // Only what lies within the room's clip: the card's own drawing.
    const auto first = std::find_if(card.begin(), card.end(), [](const Operation& op) {
        return std::holds_alternative<Clip>(op);
    });
    if (first == card.end() || card.size() < 2) return;
    out.insert(out.empty() ? out.end() : out.end() - 1, first + 1, card.end() - 1);
}

int Host::pause_look() const {
    switch (pause_) {
        case Pause::none:
            return in_run() ? 1 : in_result_room() ? 3 : 0;
        case Pause::paused:
            return 2;
        case Pause::counting:
            return 10 + static_cast<int>(std::ceil(count_left_));
    }
    return 0;
}

// Drawn over the room, inside its clip: a press's flash, the control in a run, or the
// pause's layer itself.
void Host::add_pause_layer(Operations& out) const {
    const engine::Room& room = world_.room();
    const Fit fit = room_in_surface();
    if (flash_left_ > 0 && pause_ == Pause::none) {
        const Fill flash = circle(art::ink, 0.3 * flash_left_ / flash_seconds, fit.out_x(flash_x_),
                                  fit.out_y(flash_y_), 46 * fit.scale);
        out.insert(out.empty() ? out.end() : out.end() - 1, flash);
    }
    if (pause_look() == 0) return;
    const auto box = [&](const Area& a, engine::Colour c, double alpha) {
        const float l = float(fit.out_x(a.left)), t = float(fit.out_y(a.top));
        const float r = float(fit.out_x(a.right)), b = float(fit.out_y(a.bottom));
        return Fill{c, alpha, false, {{l, t}, {r, t}, {r, b}, {l, b}}};
    };
    const auto text = [&](const Label& l, engine::Colour c, double x, double y) {
        return label_text(l.text, l.size, c, fit, x, y);
    };
    Operations layer;
    if (pause_ == Pause::none && in_result_room()) {
        layer.push_back(box({432, 20, 526, 68}, art::paper, 1));
        layer.push_back(text(share_label, art::ink, 479, 44));
    } else if (pause_ == Pause::none) {
        // "II": two bars on a round-cornered ground, standing out from any room's colour.
        layer.push_back(box({470, 14, 526, 70}, art::ink, 0.55));
        layer.push_back(box({485, 28, 494, 56}, art::paper, 1));
        layer.push_back(box({502, 28, 511, 56}, art::paper, 1));
    } else {
        layer.push_back(box({0, 0, room.width, room.height}, veil, pause_ == Pause::paused ? 0.9 : 0.6));
        if (pause_ == Pause::paused) {
            layer.push_back(text(paused_label, art::paper, 270, 420));
            layer.push_back(box(resume_button, art::paper, 1));
            layer.push_back(text(resume_label, art::ink, 270, 570));
            layer.push_back(box(menu_button, {150, 156, 172}, 1));
            layer.push_back(text(menu_label, art::ink, 270, 705));
        } else {
            const int n = std::max(1, static_cast<int>(std::ceil(count_left_)));
            layer.push_back(
                label_text(std::to_string(n), countdown_size, art::paper, fit, 270, 560));
        }
    }
    // Before the final unclip, so the layer stays within the room.
    out.insert(out.empty() ? out.end() : out.end() - 1, layer.begin(), layer.end());
}

Operations Host::face_image(std::uint32_t number) const {
    const FaceImage* image = images_.find(number);
    return image ? lower_face_image(*image) : Operations{};
}

}  // namespace host
