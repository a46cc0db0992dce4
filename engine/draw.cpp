#include "engine/draw.h"

#include <algorithm>
#include <cmath>

#include "engine/number.h"

namespace engine {

double drawn_alpha(double alpha) {
    return std::clamp(alpha, 0.0, 1.0);
}

void Canvas::text(double x, double y, std::string text) {
    list_.push_back(TextDraw{std::move(text), x, y, font_, colour_, drawn_alpha(alpha_)});
}

void Canvas::number(double x, double y, double value) {
    text(x, y, number_text(value));
}

void Canvas::face(const Face& f, double frame, double x, double y, double xscale, double yscale,
                  double alpha) {
    const int frames = std::max(f.frames, 1);
    int index = static_cast<int>(std::floor(frame)) % frames;
    if (index < 0) index += frames;
    list_.push_back(FaceDraw{&f, index, x, y, xscale, yscale, drawn_alpha(alpha)});
}

void Canvas::rect(double x, double y, double w, double h) {
    list_.push_back(RectDraw{x, y, w, h, colour_, drawn_alpha(alpha_)});
}

}  // namespace engine
