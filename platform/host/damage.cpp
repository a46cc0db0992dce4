#include "platform/host/damage.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

PixelRect rect(double x0, double y0, double x1, double y1) {
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    return PixelRect{left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
}

}  // namespace

PixelRect join(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<PixelRect> bounds_of(const Operation& op, const TextBounds& text_bounds) {
    if (const auto* f = std::get_if<Fill>(&op)) {
        if (f->points.empty()) return std::nullopt;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Point& p : f->points) {
            x0 = std::min(x0, double(p.x)), y0 = std::min(y0, double(p.y));
            x1 = std::max(x1, double(p.x)), y1 = std::max(y1, double(p.y));
        }
        return rect(x0, y0, x1, y1);
    }
    if (const auto* b = std::get_if<Blit>(&op)) return rect(b->x, b->y, b->x + b->w, b->y + b->h);
    if (const auto* t = std::get_if<Text>(&op)) return text_bounds(*t);
    return std::nullopt;
}

std::optional<PixelRect> damage_between(const Operations& before, const Operations& after,
                                        const TextBounds& text_bounds) {
    if (before.size() != after.size()) return std::nullopt;
    PixelRect damage;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (before[i] == after[i]) continue;
        for (const Operation* op : {&before[i], &after[i]}) {
            const std::optional<PixelRect> r = bounds_of(*op, text_bounds);
            if (!r) return std::nullopt;
            damage = join(damage, *r);
        }
    }
    return damage;
}

std::optional<PixelRect> text_bounds_at_most(const Text& t) {
    const double em = t.size, pad = t.outline_width + 0.35 * em;
    const double w = 1.1 * em * double(t.text.size()), h = em;
    const double left = t.x - t.align_x * w - pad, top = t.y - t.align_y * h - pad;
    return rect(left, top, left + w + 2 * pad, top + h + 2 * pad);
}

}  // namespace host
