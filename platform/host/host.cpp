#include "platform/host/host.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace host {

Host::Host(const engine::Game& game, Config config)
    : world_(game,
             engine::WorldConfig{std::move(config.save_folder), config.seed,
                                 engine::Services{config.haptics, config.ads, this, config.sound,
                                                  config.clock ? config.clock : &system_clock_,
                                                  config.leaderboard, config.text_entry},
                                 false, config.file_calls}),
      driver_(world_),
      output_w_(std::max(config.output_width, 1)),
      output_h_(std::max(config.output_height, 1)),
      surface_w_(output_w_),
      surface_h_(output_h_) {}

bool Host::start(const Start& how) {
    overlay_ = how.overlay;
    const bool started = driver_.launch(how.launch);
    draw_overlay();
    return started;
}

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

Fit Host::room_in_surface() const {
    const engine::Room& room = world_.room();
    return Fit::of(room.width, room.height, surface_w_, surface_h_);
}

Operations Host::text_samples() const {
    const Fit fit = room_in_surface();
    return host::text_samples(fit.scale);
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
}  // namespace

void Host::pause() {
    if (overlay_) overlay_->attention_lost();
}

void Host::back() {
    if (overlay_ && overlay_->back()) return;
    driver_.back();
    press_waiting_ = true;
}

void Host::pointer(PointerKind kind, engine::Button button, double x, double y,
                   double time_ms) {
    const auto [rx, ry] = to_room(x, y);
    if (overlay_ && overlay_->pointer(kind, rx, ry)) return;
    switch (kind) {
        case PointerKind::move:
            driver_.move(rx, ry);
            break;
        case PointerKind::press:
            driver_.press(button, rx, ry, time_ms);
            press_waiting_ = true;
            break;
        case PointerKind::release:
            driver_.release(button, rx, ry);
            break;
        case PointerKind::lift:
            driver_.move(nowhere, nowhere);
            break;
    }
}

void Host::draw_overlay() {
    if (overlay_) overlay_->draw(overlay_canvas_);
}

int Host::advance(double seconds, double now_ms) {
    // The turn in which the overlay lets the frames go is still held: time held is forgotten,
    // and frames run again from the next turn on.
    const bool held = holding();
    if (overlay_) overlay_->tick(std::max(seconds, 0.0));
    int ran = 0;
    if (held || holding()) {
        behind_ = 0;
    } else {
        if (seconds > 0) behind_ += seconds;
        for (;;) {
            const double tick = 1.0 / std::max(world_.room_speed(), 1.0);
            behind_ = std::min(behind_, (max_frames_per_advance - ran) * tick);
            // A press waiting for its frame gets it now once half the frame's time has
            // passed: the display's turns come a little early or late, and a tap must not
            // wait a whole turn for the rounding. The time is owed, not lost: behind_ goes
            // below zero and the next turn pays it back, so the frame rate stays exact.
            const double due = press_waiting_ ? tick / 2 : tick;
            if (behind_ < due || ran == max_frames_per_advance) break;
            driver_.set_frame_time(now_ms);
            driver_.frames(1);
            press_waiting_ = false;
            behind_ -= tick;
            ++ran;
        }
    }
    draw_overlay();
    return ran;
}

double Host::until_next_frame() const {
    return std::max(0.0, 1.0 / std::max(world_.room_speed(), 1.0) - behind_);
}

bool Host::picture_changed() const {
    return dirty_ || shown_room_ != &world_.room() || world_.draw_list() != shown_ ||
           overlay_canvas_.list() != shown_overlay_;
}

std::array<int, 4> Host::share_picture_pixels() const {
    const auto area = overlay_ ? overlay_->share_picture_area() : std::nullopt;
    if (!area) return {0, 0, surface_w_, surface_h_};
    const engine::Room& room = world_.room();
    const Fit fit = Fit::of(room.width, room.height, surface_w_, surface_h_);
    const auto clamp = [](double v, int most) {
        return std::clamp(static_cast<int>(std::lround(v)), 0, most);
    };
    const int x0 = clamp(fit.out_x(area->left), surface_w_), x1 = clamp(fit.out_x(area->right), surface_w_);
    const int y0 = clamp(fit.out_y(area->top), surface_h_), y1 = clamp(fit.out_y(area->bottom), surface_h_);
    return {x0, y0, x1 - x0, y1 - y0};
}

const Operations& Host::picture() {
    first_new_image_ = FaceImages::next_number();
    if (picture_changed()) {
        const engine::Room& room = world_.room();
        const bool ahead = shown_room_ != &room || ahead_for_ != images_generation_;
        picture_ =
            lower_frame(world_.draw_list(), room, surface_w_, surface_h_, images_, world_.ground());
        // A room's first picture (and the first at a new size) brings the images that may
        // take its faces' places too.
        if (ahead)
            number_ahead(world_.draw_list(), room, surface_w_, surface_h_, images_, world_.ground());
        ahead_for_ = images_generation_;
        if (overlay_) {
            const std::optional<engine::Colour> ground = overlay_->ground();
            lower_above(picture_, overlay_canvas_.list(), room, ground.value_or(world_.ground()),
                        surface_w_, surface_h_, images_);
            // Beside the room (a screen of another shape) the colour of what is on top: an
            // overlay that covers the room covers its letterbox too.
            if (ground && !picture_.empty())
                if (auto* clear = std::get_if<Clear>(&picture_.front())) clear->colour = *ground;
        }
        shown_ = world_.draw_list();
        shown_overlay_ = overlay_canvas_.list();
        shown_room_ = &room;
        dirty_ = false;
    }
    after_new_images_ = FaceImages::next_number();
    return picture_;
}

std::vector<NewFaceImage> Host::new_images() const {
    std::vector<NewFaceImage> made;
    for (std::uint32_t n = first_new_image_; n < after_new_images_; ++n)
        if (const FaceImage* image = images_.find(n))
            made.push_back({n, image->width, image->height, lower_face_image(*image)});
    return made;
}

Operations Host::face_image(std::uint32_t number) const {
    const FaceImage* image = images_.find(number);
    return image ? lower_face_image(*image) : Operations{};
}

}  // namespace host
