/*
 * Records drawing calls as commands in a list whose slots are reused from frame to frame. Each
 * drawing method takes its slot from next() and overwrites it whole, text and rectangles with the
 * current colour and opacity. Numbers pass through a small cache of formatted texts before they
 * are drawn as text.
 */
#include "engine/draw.h"

#include <algorithm>
#include <cmath>

#include "engine/number.h"

namespace engine {

double drawn_alpha(double alpha) {
    return std::clamp(alpha, 0.0, 1.0);
}

// The reference holds only until the following call, since growing the list can move its commands.
DrawCommand& Canvas::next() {
    if (used_ == list_.size()) list_.emplace_back();
    return list_[used_++];
}

void Canvas::text(double x, double y, std::string_view text, double scale) {
    DrawCommand& slot = next();
    TextDraw* t = std::get_if<TextDraw>(&slot);
    // A slot that already holds a text keeps its string's memory; another kind of command is
    // replaced.
    if (!t) t = &slot.emplace<TextDraw>();
    t->text.assign(text);
    t->x = x;
    t->y = y;
    t->font = font_;
    t->colour = colour_;
    t->alpha = drawn_alpha(alpha_);
    t->scale = scale;
    // Reset because the reused slot may hold a centred text from the last frame.
    t->centred = false;
}

void Canvas::text_centred(double x, double y, std::string_view text, double scale) {
    this->text(x, y, text, scale);
    std::get<TextDraw>(list_[used_ - 1]).centred = true;
}

// The view points into the cache and may dangle after another call, so number() copies it at once.
std::string_view Canvas::number_text(double value) {
    for (const Formatted& f : formatted_)
        if ((f.value == value && std::signbit(f.value) == std::signbit(value)) ||
            (std::isnan(f.value) && std::isnan(value)))
            return f.text;
    constexpr std::size_t kept = 8;
    if (formatted_.size() < kept) {
        formatted_.push_back({value, engine::number_text(value)});
        return formatted_.back().text;
    }
    // Slots are replaced in turn: the ninth distinct number overwrites the first, the tenth the
    // second.
    Formatted& oldest = formatted_[next_formatted_];
    next_formatted_ = (next_formatted_ + 1) % kept;
    oldest.value = value;
    oldest.text = engine::number_text(value);
    return oldest.text;
}

void Canvas::number(double x, double y, double value) {
    text(x, y, number_text(value));
}

void Canvas::face(const Face& f, double frame, double x, double y, double xscale, double yscale,
                  double alpha) {
    const int frames = std::max(f.frames, 1);
    // The frame position wrapped before it becomes an integer: any double, however far it
    // ran (or NaN), names one of the face's frames.
    double wrapped = std::fmod(std::floor(frame), frames);
    if (!std::isfinite(wrapped)) wrapped = 0;
    // fmod keeps the sign: in a face of 4 frames, -1 stays -1 and becomes 3 here.
    if (wrapped < 0) wrapped += frames;
    const int index = std::min(static_cast<int>(wrapped), frames - 1);
    next() = FaceDraw{&f, index, x, y, xscale, yscale, drawn_alpha(alpha)};
}

void Canvas::rect(double x, double y, double w, double h) {
    next() = RectDraw{x, y, w, h, colour_, drawn_alpha(alpha_)};
}

}  // namespace engine
