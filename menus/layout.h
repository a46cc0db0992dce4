// Lists placed from what they hold, against the room's size: how to play's rows (one a mode),
// the statistics' lines (one a record) with the daily row and the buttons below them, the
// card of bests' lines, the level pickers' cards. A list keeps its own spacing while it fits
// and closes up as rows are added; when its rows come closer than their texts stand, the
// texts are set smaller, so a new mode never pushes a row off the room or onto what stands
// below. All of it is worked out when the program is compiled: the room table places from it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "menus/mode_table.h"
#include "menus/room_table.h"

namespace menus {

// Rows a step apart, from the first; their texts at this scale of their fonts' sizes.
struct Rows {
    double first = 0, step = 0, text_scale = 1;
    constexpr double at(std::size_t row) const { return first + step * double(row); }
};

// `count` rows from `first`: `step` apart, or closer so that the last stands at `last_at_most`
// at the latest; below `tightest` (the closest at which their texts, at their size, still
// stand apart) the texts scale down with the step.
constexpr Rows spread(std::size_t count, double first, double step, double last_at_most,
                      double tightest) {
    Rows rows{first, step, 1};
    if (count > 1) rows.step = std::min(step, (last_at_most - first) / double(count - 1));
    if (rows.step < tightest) rows.text_scale = rows.step / tightest;
    return rows;
}

// What the room keeps clear under the lowest thing it holds.
inline constexpr double foot_margin = 24;

// --- how to play ---

// A mode's row, around where its row stands: its name's top 34 above, its rule's foot 32
// below (Try, 56 tall, stands in the middle); 78 apart they read as rows of their own.
struct HowtoRow {
    static constexpr double name = -34, rule = 4, foot = 32, tightest = 78;
};
// Under the demonstration (its last line ends at 470), 95 apart while the room holds them.
inline constexpr Rows howto_rows_at = spread(
    std::size(mode_rows), 520, 95, room_height - foot_margin - HowtoRow::foot, HowtoRow::tightest);

// --- statistics ---

// The statistics' lines: one a record, so the modes that keep one best share its line.
constexpr std::size_t best_line_count() {
    std::size_t lines = 0;
    for (std::size_t m = 0; m < std::size(mode_rows); ++m) {
        bool first_of_its_record = true;
        for (std::size_t before = 0; before < m; ++before)
            // By value: a build with the sanitizers cannot compare two objects' addresses
            // while it compiles.
            if (*mode_rows[before].record == *mode_rows[m].record) first_of_its_record = false;
        lines += first_of_its_record;
    }
    return lines;
}

// Under the title a line a record (the shared record's line says so under it, 36 lower), then
// the daily row, Share and Your runs, Menu, and at the foot the line a browser shows that
// keeps no bests; each at its distance from the daily row.
struct StatisticsColumn {
    static constexpr double first_line = 180, line_step = 90, shared_note = 36;
    static constexpr double tightest = 72;  // a shared line and its note, and a gap
    static constexpr double buttons = 190, menu = 320, not_kept = 395;
    static constexpr double foot = not_kept + 58;  // the not-kept lines' foot
    // The daily row counts as the row after the last line.
    Rows lines;
    double daily;
    constexpr StatisticsColumn(std::size_t line_count)
        : lines(spread(line_count + 1, first_line, line_step, room_height - foot_margin - foot,
                       tightest)),
          daily(lines.at(line_count)) {}
};
inline constexpr StatisticsColumn statistics_column{best_line_count()};

// --- the card of bests ---

// Its lines, one a record, under its heading: 48 apart, closer when more would reach the
// stamp below them (its top at 590, 14 clear of the last line's foot); 32 apart they still
// read as lines of their own.
struct CardColumn {
    static constexpr double stamp = 620, stamp_top = stamp - 30, line = 28;
};
// The lines of the records, then the daily challenge's.
inline constexpr Rows card_lines_at =
    spread(best_line_count() + 1, 260, 48, CardColumn::stamp_top - 14 - CardColumn::line, 32);

// --- level pickers ---

// Cards of these heights from `top` down, with even gaps, the last ending at `bottom`: their
// tops, and the gap (below 0 when they do not fit).
template <std::size_t N>
struct Stacked {
    std::array<double, N> tops{};
    double gap = 0;
};
template <std::size_t N>
constexpr Stacked<N> stack_down(const std::array<double, N>& heights, double top, double bottom) {
    Stacked<N> out;
    double total = 0;
    for (double h : heights) total += h;
    out.gap = N > 1 ? (bottom - top - total) / double(N - 1) : 0;
    double at = top;
    for (std::size_t i = 0; i < N; ++i) {
        out.tops[i] = at;
        at += heights[i] + out.gap;
    }
    return out;
}

}  // namespace menus
