#include "platform/host/damage.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

namespace host {

PixelRect pixels_around(double x0, double y0, double x1, double y1) {
    const int left = int(std::floor(x0)) - 1, top = int(std::floor(y0)) - 1;
    return PixelRect{left, top, int(std::ceil(x1)) + 1 - left, int(std::ceil(y1)) + 1 - top};
}

PixelRect join(const PixelRect& a, const PixelRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

namespace {

// Rectangles this close are drawn as one: two draws so near cost more than the gap between.
constexpr int near = 24;

bool near_each_other(const PixelRect& a, const PixelRect& b) {
    return PixelRect{a.x - near, a.y - near, a.w + 2 * near, a.h + 2 * near}.meets(b);
}

}  // namespace

void Damage::add(const PixelRect& r) {
    if (r.empty()) return;
    int into = -1;
    for (int i = 0; i < count; ++i)
        if (near_each_other(parts[i], r)) into = i;
    if (into < 0 && count < most) {
        parts[count++] = r;
        return;
    }
    if (into < 0) {  // all taken: the part that grows the least takes it
        long least = -1;
        for (int i = 0; i < count; ++i) {
            const PixelRect j = join(parts[i], r);
            const long growth = long(j.w) * j.h - long(parts[i].w) * parts[i].h;
            if (least < 0 || growth < least) least = growth, into = i;
        }
    }
    parts[into] = join(parts[into], r);
    // A part that grew may now reach others: they become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < count && !merged; ++i)
            for (int k = i + 1; k < count && !merged; ++k)
                if (near_each_other(parts[i], parts[k])) {
                    parts[i] = join(parts[i], parts[k]);
                    parts[k] = parts[--count];
                    parts[count] = PixelRect{};
                    merged = true;
                }
    }
}

PixelRect Damage::bounds() const {
    PixelRect all;
    for (int i = 0; i < count; ++i) all = join(all, parts[i]);
    return all;
}

bool Damage::meets(const PixelRect& r) const {
    for (int i = 0; i < count; ++i)
        if (parts[i].meets(r)) return true;
    return false;
}

std::optional<PixelRect> bounds_of(const Operation& op, const TextBounds& text_bounds) {
    if (const auto* f = std::get_if<Fill>(&op)) {
        if (f->points.empty()) return std::nullopt;
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Point& p : f->points) {
            x0 = std::min(x0, double(p.x)), y0 = std::min(y0, double(p.y));
            x1 = std::max(x1, double(p.x)), y1 = std::max(y1, double(p.y));
        }
        return pixels_around(x0, y0, x1, y1);
    }
    if (const auto* b = std::get_if<Blit>(&op))
        return pixels_around(b->x, b->y, b->x + b->w, b->y + b->h);
    if (const auto* t = std::get_if<Text>(&op)) return text_bounds(*t);
    return std::nullopt;
}

namespace {

// The fewest operations to take out of `before` and put into `after` to turn one into the
// other (Myers' difference: the longest run of operations the two keep in their order),
// passed to `changed`, one at a time; false when it takes more than `most`, or when
// `changed` says it cannot place one.
template <typename Changed>
bool for_each_difference(std::span<const Operation> before, std::span<const Operation> after,
                         int most, Changed&& changed) {
    const int n = int(before.size()), m = int(after.size());
    // far[k]: how far along `before` the furthest path on diagonal k (x - y) has come;
    // trace[d]: far as it stood when d differences began.
    std::vector<int> far(std::size_t(2 * most + 3), 0);
    std::vector<std::vector<int>> trace;
    const auto at = [&](const std::vector<int>& v, int k) -> int { return v[std::size_t(k + most + 1)]; };
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        trace.push_back(far);
        for (int k = -d; k <= d; k += 2) {
            int x = (k == -d || (k != d && at(far, k - 1) < at(far, k + 1))) ? at(far, k + 1)
                                                                           : at(far, k - 1) + 1;
            int y = x - k;
            while (x < n && y < m && before[std::size_t(x)] == after[std::size_t(y)]) ++x, ++y;
            far[std::size_t(k + most + 1)] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
    }
    if (found < 0) return false;
    // Back from the end, one difference a step: an operation `after` put in (a step down)
    // or one `before` took out (a step across).
    for (int d = found, x = n, y = m; d > 0; --d) {
        const std::vector<int>& v = trace[std::size_t(d)];
        const int k = x - y;
        const bool down = k == -d || (k != d && at(v, k - 1) < at(v, k + 1));
        const int from = down ? k + 1 : k - 1;
        const int from_x = at(v, from), from_y = from_x - from;
        if (!(down ? changed(after[std::size_t(from_y)]) : changed(before[std::size_t(from_x)])))
            return false;
        x = from_x;
        y = from_y;
    }
    return true;
}

}  // namespace

std::optional<Damage> damage_between(const Operations& before, const Operations& after,
                                     const TextBounds& text_bounds) {
    Damage damage;
    const auto add = [&](const Operation& op) {
        const std::optional<PixelRect> r = bounds_of(op, text_bounds);
        if (r) damage.add(*r);
        return r.has_value();
    };
    if (before.size() == after.size()) {
        for (std::size_t i = 0; i < after.size(); ++i)
            if (before[i] != after[i] && !(add(before[i]) && add(after[i]))) return std::nullopt;
        return damage;
    }
    // Operations came or went (a press's flash, a new instance): what the two pictures share
    // at their start and at their end is drawn alike; between them, what one keeps of the
    // other in its order is drawn alike too, and the rest is where they differ.
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t start = 0;
    while (start < shorter && before[start] == after[start]) ++start;
    std::size_t end = 0;
    while (end < shorter - start &&
           before[before.size() - 1 - end] == after[after.size() - 1 - end])
        ++end;
    const std::span<const Operation> was(before.data() + start, before.size() - end - start);
    const std::span<const Operation> is(after.data() + start, after.size() - end - start);
    // A few differences are found quickly; past them, all that lies between is the damage.
    constexpr int most_differences = 48;
    if (for_each_difference(was, is, most_differences, add)) return damage;
    damage = Damage{};
    for (const Operation& op : was)
        if (!add(op)) return std::nullopt;
    for (const Operation& op : is)
        if (!add(op)) return std::nullopt;
    return damage;
}

std::optional<PixelRect> text_bounds_at_most(const Text& t) {
    const double em = t.size, pad = t.outline_width + 0.35 * em;
    const double w = 1.1 * em * double(t.text.size()), h = em;
    const double left = t.x - t.align_x * w - pad, top = t.y - t.align_y * h - pad;
    return pixels_around(left, top, left + w + 2 * pad, top + h + 2 * pad);
}

}  // namespace host
