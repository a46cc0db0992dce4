// The lowering of pictures into drawing operations: every look's bounds and colours, at the
// room's own size and letterboxed into surfaces of other shapes; the bar's track and colour
// mix; the symbols' shapes; culling, the clip and the text outline; and one golden list for
// the first frame of Play.
#include "platform/host/lower.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "art/colours.h"
#include "art/fonts.h"
#include "art/looks.h"
#include "menus/game.h"
#include "tests/scenario.h"

namespace {

using engine::Colour;
using host::Blit;
using host::Fill;
using host::Operations;
using host::Text;

const engine::Room room{"Play", 540, 1200, 60, {}};

struct Bounds {
    double left, top, right, bottom;
};

Bounds bounds_of(const Fill& f) {
    Bounds b{1e9, 1e9, -1e9, -1e9};
    for (const host::Point& p : f.points) {
        b.left = std::min(b.left, double(p.x));
        b.top = std::min(b.top, double(p.y));
        b.right = std::max(b.right, double(p.x));
        b.bottom = std::max(b.bottom, double(p.y));
    }
    return b;
}

template <class Op>
std::vector<Op> all_of(const Operations& ops) {
    std::vector<Op> out;
    for (const auto& op : ops)
        if (const auto* o = std::get_if<Op>(&op)) out.push_back(*o);
    return out;
}

// The operations of the draws themselves: after the clear, background and clip.
Operations lowered(const engine::DrawList& list, int w, int h, host::FaceImages& images) {
    Operations ops = host::lower_frame(list, room, w, h, images);
    const auto clip = std::find_if(ops.begin(), ops.end(), [](const host::Operation& op) {
        return std::holds_alternative<host::Clip>(op);
    });
    EXPECT_NE(clip, ops.end());
    return Operations(clip + 1, ops.end() - 1);
}

// A face image's operations after its ground: the image is first filled with the colour of
// the room it stands on.
Operations image_ops(const host::FaceImage& image) {
    Operations ops = host::lower_face_image(image);
    EXPECT_EQ(std::get<host::Clear>(ops.at(0)).colour, image.ground);
    return Operations(ops.begin() + 1, ops.end());
}

engine::FaceDraw face(const engine::Face& f, double x, double y, double scale = 1,
                      double alpha = 1) {
    return engine::FaceDraw{&f, 0, x, y, scale, scale, alpha};
}

// Surfaces a player's screen may have: the room's own size, a wider one (letterboxed at
// the sides), a square one (scaled down, bars at the sides), a taller one.
struct Surface {
    int w, h;
    double scale, x, y;  // where the room lands
};
const Surface surfaces[] = {{540, 1200, 1, 0, 0},
                            {1080, 1200, 1, 270, 0},
                            {1200, 1200, 1.0, 330, 0},
                            {600, 600, 0.5, 165, 0},
                            {1080, 3000, 2, 0, 300}};

// One pass paints the room's colour over the whole surface, the letterbox included (a wider
// or taller screen shows the room widened in its own colour); then drawing is clipped to it.
TEST(Lowering, FrameClearsLetterboxesPaintsTheRoomAndClipsToIt) {
    for (const Surface& s : surfaces) {
        host::FaceImages images;
        const Operations ops = host::lower_frame({}, room, s.w, s.h, images);
        ASSERT_EQ(ops.size(), 3u);
        EXPECT_EQ(std::get<host::Clear>(ops[0]).colour, menus::game().room("Play")->background);
        const std::size_t i = 1;
        EXPECT_EQ(std::get<host::Clip>(ops[i]),
                  (host::Clip{int(s.x), int(s.y), int(540 * s.scale), int(1200 * s.scale)}));
        EXPECT_TRUE(std::holds_alternative<host::Unclip>(ops[i + 1]));
    }
}

TEST(Lowering, EveryFaceWithAnImageBlitsItOverItsBoxAtEverySurface) {
    for (const Surface& s : surfaces) {
        for (const engine::Face* f : art::all_faces()) {
            const art::Look* look = art::look_of(*f);
            // Bars, veils, strips and countdown rings alone are drawn in place, below.
            if (look && (look->drawn_in_place() || look->shape == art::Shape::none)) continue;
            host::FaceImages images;
            const Operations ops = lowered({face(*f, 270, 600, 1, 0.5)}, s.w, s.h, images);
            const auto blits = all_of<Blit>(ops);
            ASSERT_EQ(blits.size(), 1u) << f->name;
            // At its first frame a face shows no countdown ring; nothing else is drawn.
            EXPECT_EQ(ops.size(), 1u) << f->name;
            const Blit& b = blits[0];
            SCOPED_TRACE(std::string(f->name) + " at " + std::to_string(s.w));
            EXPECT_NEAR(b.x, s.x + (270 - f->origin_x) * s.scale, 1e-9);
            EXPECT_NEAR(b.y, s.y + (600 - f->origin_y) * s.scale, 1e-9);
            EXPECT_NEAR(b.w, std::round(f->width * s.scale), 1e-9);
            EXPECT_NEAR(b.h, std::round(f->height * s.scale), 1e-9);
            EXPECT_EQ(b.alpha, 0.5);
            const host::FaceImage* image = images.find(b.image);
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->face, f);
            EXPECT_EQ(image->width, int(b.w));
        }
    }
}

// Each colour's faces: painted in its paint (the pressed form darker), its symbol in its
// ink, inside the face; the target's disc leaves room for the countdown ring around it.
TEST(Lowering, ColourFacesCarryTheirPaintAndSymbol) {
    for (const art::ColourRow& row : art::colour_rows) {
        for (const engine::Face* f : {row.target, row.timer, row.button, row.pressed}) {
            const Operations ops = image_ops({f, 0, 240, 240, 1, {}});
            // The shape (edged first when it would not stand out from its ground), its outer
            // pixel blended half with the ground (a cheap anti-aliasing), then the symbol.
            ASSERT_GE(ops.size(), 3u) << f->name;
            ASSERT_LE(ops.size(), 4u) << f->name;
            const Fill& outer = std::get<Fill>(ops[0]);
            const Fill& feather = std::get<Fill>(ops[1]);
            const Fill& ground = ops.size() == 4 ? std::get<Fill>(ops[2]) : outer;
            const Fill& symbol = std::get<Fill>(ops.back());
            EXPECT_TRUE(feather.strip);
            EXPECT_EQ(feather.alpha, 0.5);
            EXPECT_EQ(feather.colour, (Colour{0, 0, 0}));  // this image's ground
            if (ops.size() == 4) {
                EXPECT_GE(art::contrast(outer.colour, {0, 0, 0}), 3) << f->name;
            }
            if (f == row.pressed) {
                EXPECT_LT(ground.colour.r + ground.colour.g + ground.colour.b,
                          row.paint.r + row.paint.g + row.paint.b);
            } else {
                EXPECT_EQ(ground.colour, row.paint) << f->name;
            }
            EXPECT_EQ(symbol.colour, row.symbol_ink);
            const Bounds g = bounds_of(outer), b = bounds_of(symbol);
            const double margin = (1 - art::look_of(*f)->disc_size) * 120;
            EXPECT_NEAR(g.left, margin, 1e-3) << f->name;
            EXPECT_NEAR(g.right, 240 - margin, 1e-3);
            EXPECT_NEAR(g.bottom, 240 - margin, 1e-3);
            EXPECT_GT(b.left, 60);  // in the middle
            EXPECT_LT(b.right, 180);
        }
    }
}

// The symbols' shapes, told apart by where their points lie: a ring (a strip), a
// triangle with its point up, a square, a diamond.
TEST(Lowering, SymbolsHaveTheirShapes) {
    const auto symbol = [](const art::ColourRow& row) {
        return std::get<Fill>(image_ops({row.button, 0, 200, 200, 1, {}}).back());
    };
    const Fill ring = symbol(art::green_row);
    EXPECT_TRUE(ring.strip);
    EXPECT_GT(ring.points.size(), 60u);

    const Fill triangle = symbol(art::red_row);
    ASSERT_EQ(triangle.points.size(), 3u);
    const auto top = *std::min_element(triangle.points.begin(), triangle.points.end(),
                                       [](auto a, auto b) { return a.y < b.y; });
    EXPECT_NEAR(top.x, 100, 1e-3);  // the point is up, in the middle
    const Bounds t = bounds_of(triangle);
    EXPECT_LT(100 - t.top, t.bottom - 100 + 20);  // the base is below
    EXPECT_GT(t.bottom - 100, 0);
    int below_middle = 0;
    for (const auto& p : triangle.points) below_middle += p.y > 100;
    EXPECT_EQ(below_middle, 2);

    const Fill square = symbol(art::yellow_row);
    ASSERT_EQ(square.points.size(), 4u);
    const Bounds q = bounds_of(square);
    EXPECT_NEAR(q.right - q.left, q.bottom - q.top, 1e-3);
    for (const auto& p : square.points)
        EXPECT_TRUE(std::fabs(p.x - q.left) < 1e-3 || std::fabs(p.x - q.right) < 1e-3);

    const Fill diamond = symbol(art::blue_row);
    ASSERT_EQ(diamond.points.size(), 4u);
    for (const auto& p : diamond.points)  // every corner on an axis through the middle
        EXPECT_TRUE(std::fabs(p.x - 100) < 1e-3 || std::fabs(p.y - 100) < 1e-3);
}

// The bar: a track as long as the bar is when full, and the bar itself, its colour mixed
// from the look's fill to its full colour as it grows.
TEST(Lowering, BarShowsItsTrackAndMixesItsColourAsItFills) {
    const art::Look& look = *art::look_of(art::timer_bar);
    const art::BarRule& rule = look.bar;
    const double mid = (rule.empty_at + rule.full_at) / 2;
    struct Case {
        double scale;
        Colour colour;
    };
    const auto halfway = [](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>(std::lround((a + b) / 2.0));
    };
    const Case cases[] = {
        {rule.empty_at, look.fill},
        {mid,
         {halfway(look.fill.r, rule.full.r), halfway(look.fill.g, rule.full.g),
          halfway(look.fill.b, rule.full.b)}},
        {rule.full_at, rule.full},
        {3, rule.full},  // beyond full stays full
    };
    for (const Surface& s : surfaces) {
        for (const Case& c : cases) {
            host::FaceImages images;
            const Operations ops =
                lowered({face(art::timer_bar, 270, 540, c.scale)}, s.w, s.h, images);
            ASSERT_EQ(ops.size(), 2u);
            const Fill& track = std::get<Fill>(ops[0]);
            const Fill& bar = std::get<Fill>(ops[1]);
            SCOPED_TRACE(c.scale);
            EXPECT_EQ(track.colour, rule.track);
            const Bounds t = bounds_of(track), b = bounds_of(bar);
            const double full_w = art::timer_bar.width * rule.full_at;
            EXPECT_NEAR(t.left, s.x + (270 - full_w / 2) * s.scale, 1e-3);
            EXPECT_NEAR(t.right - t.left, full_w * s.scale, 1e-3);
            EXPECT_NEAR(bar.colour.r, c.colour.r, 1);
            EXPECT_NEAR(bar.colour.g, c.colour.g, 1);
            EXPECT_NEAR(bar.colour.b, c.colour.b, 1);
            EXPECT_NEAR(b.right - b.left, art::timer_bar.width * c.scale * s.scale, 1e-3);
            EXPECT_NEAR((b.left + b.right) / 2, s.x + 270 * s.scale,
                        1e-3);  // grows about its middle
            EXPECT_GE(t.bottom - t.top, art::timer_bar.height * s.scale - 1e-3);
            // Readable from the first frame: never thinner than its share of the track.
            EXPECT_GE(b.bottom - b.top, rule.min_height * (t.bottom - t.top) - 1e-3);
            EXPECT_NEAR((b.top + b.bottom) / 2, (t.top + t.bottom) / 2, 1e-3);
        }
    }
    // Full, it is none of the buttons' paints.
    for (const art::ColourRow& row : art::colour_rows) {
        const int apart = std::max({std::abs(rule.full.r - row.paint.r),
                                    std::abs(rule.full.g - row.paint.g),
                                    std::abs(rule.full.b - row.paint.b)});
        EXPECT_GT(apart, 80) << row.name;
    }
}

// Zen's fill bar: a track as long as the bar at scale 2, filled from the left by the share of
// the way from its starting scale to 2.
TEST(Lowering, FillBarFillsItsTrackOverTheRunsPresses) {
    const art::BarRule& rule = art::look_of(art::fill_bar)->bar;
    struct Case {
        double scale, share;
    };
    for (const Case& c :
         {Case{rule.empty_at, 0}, Case{(rule.empty_at + 2) / 2, 0.5}, Case{2, 1}, Case{2.3, 1}}) {
        host::FaceImages images;
        const auto fills =
            all_of<Fill>(lowered({face(art::fill_bar, 270, 540, c.scale)}, 1080, 1200, images));
        ASSERT_EQ(fills.size(), c.share > 0 ? 2u : 1u) << c.scale;
        const Bounds track = bounds_of(fills[0]);
        EXPECT_EQ(fills[0].colour, rule.track);
        EXPECT_NEAR(track.right - track.left, art::fill_bar.width * 2, 1e-3);
        EXPECT_NEAR(track.left, 270 + 270 - art::fill_bar.width, 1e-3);
        if (c.share == 0) continue;
        const Bounds bar = bounds_of(fills[1]);
        EXPECT_EQ(fills[1].colour, art::look_of(art::fill_bar)->fill);
        EXPECT_NEAR(bar.left, track.left, 1e-3);
        EXPECT_NEAR(bar.right - bar.left, (track.right - track.left) * c.share, 1e-3) << c.scale;
    }
}

// The spinner is drawn in place, frame by frame: its ring, then more of it lit each frame;
// no face image (one per frame would be as many images as frames). Other animated faces
// share one image for every frame.
TEST(Lowering, SpinnerLightsMoreOfItsRingFrameByFrame) {
    const auto lit_points = [](int frame) {
        host::FaceImages images;
        engine::FaceDraw f = face(art::sprite38, 270, 600);
        f.frame = frame;
        const Operations ops = lowered({f}, 540, 1200, images);
        EXPECT_EQ(images.size(), 0u);
        EXPECT_EQ(ops.size(), 2u);
        EXPECT_EQ(std::get<Fill>(ops[0]).colour, art::look_of(art::sprite38)->ring);
        return std::get<Fill>(ops[1]).points.size();
    };
    EXPECT_LT(lit_points(0), lit_points(15));
    EXPECT_LT(lit_points(15), lit_points(30));
    host::FaceImages images;
    engine::FaceDraw c = face(art::pressed_red, 270, 600), d = c;
    d.frame = 3;
    const auto same = lowered({c, d}, 540, 1200, images);
    EXPECT_EQ(std::get<Blit>(same[0]).image, std::get<Blit>(same[1]).image);
}

// A countdown is a ring around its face, behind it: the track whole, and lit for the part of
// the animation still to come, from the top clockwise; gone at the end. The Extreme
// countdown's face is the ring alone. At the first frame there is no ring at all.
TEST(Lowering, CountdownRingsEmptyAsTheAnimationRuns) {
    const auto lit_share = [](const engine::Face& f, int frame, std::size_t blits) {
        host::FaceImages images;
        engine::FaceDraw d = face(f, 270, 260);
        d.frame = frame;
        const Operations ops = lowered({d}, 540, 1200, images);
        EXPECT_EQ(all_of<Blit>(ops).size(), blits) << f.name;
        const auto fills = all_of<Fill>(ops);
        const art::CountdownRing& rule = art::look_of(f)->countdown;
        EXPECT_EQ(fills[0].colour, rule.track);
        const Bounds t = bounds_of(fills[0]);
        EXPECT_NEAR(t.right - t.left, std::min(f.width, f.height) * rule.outer, 1e-2);
        if (fills.size() == 1) return 0.0;
        EXPECT_EQ(fills[1].colour, rule.lit);
        // The lit arc starts at the top.
        EXPECT_NEAR(fills[1].points[0].x, 270, 1e-3);
        EXPECT_LT(fills[1].points[0].y, 260);
        return double(fills[1].points.size()) / double(fills[0].points.size());
    };
    host::FaceImages images;
    EXPECT_TRUE(all_of<Fill>(lowered({face(art::sprite14, 270, 260)}, 540, 1200, images)).empty());
    for (const auto& [f, blits] : {std::pair{&art::sprite14, 1u}, {&art::countdown_ring, 0u}}) {
        const double full = lit_share(*f, 1, blits);
        const double half = lit_share(*f, f->frames / 2, blits);
        const double late = lit_share(*f, f->frames - f->frames / 10, blits);
        EXPECT_NEAR(full, 1, 0.05) << f->name;
        EXPECT_LT(half, full);
        EXPECT_LT(late, half);
        EXPECT_EQ(lit_share(*f, f->frames, blits), 0);
    }
}

TEST(Lowering, LabelsAreCentredOrLeftAlignedTextOnTheirFace) {
    const Operations button = image_ops({&art::button_play, 0, 600, 240, 2, {1, 2, 3}});
    const Text label = std::get<Text>(button.back());
    EXPECT_EQ(label.text, "Play");
    EXPECT_EQ(label.size, 112);  // 56 room units at twice the room's size
    EXPECT_TRUE(label.bold);
    EXPECT_EQ(label.x, 300);
    EXPECT_EQ(label.align_x, 0.5);
    EXPECT_EQ(label.align_y, 0.5);
    // A face that is only a label is the text itself, drawn in place at the label's size
    // whatever the scale: a caption from its box's left edge, a title about its middle.
    host::FaceImages images;
    const Operations ops = lowered({face(art::label_best, 192, 342, 3, 0.5),
                                    face(art::title_zen, 270, 470)},
                                   1080, 2400, images);
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(images.size(), 0u);
    const Text caption = std::get<Text>(ops[0]);
    EXPECT_EQ(caption.text, "BEST");
    EXPECT_EQ(caption.size, 56);
    EXPECT_EQ(caption.x, 384);
    EXPECT_EQ(caption.align_x, 0);
    EXPECT_NEAR(caption.y, 2 * (342 + 3 * 36 / 2.0), 1e-9);
    EXPECT_EQ(caption.alpha, 0.5);
    const Text title = std::get<Text>(ops[1]);
    EXPECT_EQ(title.text, "Zen");
    EXPECT_EQ(title.x, 540);
    EXPECT_EQ(title.y, 940);
    EXPECT_EQ(title.align_x, 0.5);
}

TEST(Lowering, FacesOutsideTheRoomInvisibleOrEmptyCostNothing) {
    host::FaceImages images;
    const engine::DrawList list{face(art::sprite38, -1000, 0), face(art::sprite14, 270, 600, 1, 0),
                                face(art::sprite14, 270, 600, 0), face(art::sprite14, 270, -200)};
    EXPECT_TRUE(lowered(list, 540, 1200, images).empty());
    EXPECT_EQ(images.size(), 0u);
    // Partly inside is drawn.
    EXPECT_EQ(all_of<Blit>(lowered({face(art::sprite14, 0, 0)}, 540, 1200, images)).size(), 1u);
}

// On the room's light ground, texts that read by themselves (black, blue) have no outline;
// the others one of the opposite lightness.
TEST(Lowering, TextsAreSizedPlacedAndOutlinedInTheOppositeLightness) {
    struct Case {
        Colour colour;
        Colour outline;
        bool outlined;
    };
    const Case cases[] = {{{255, 255, 255}, {20, 20, 24}, true},
                          {{255, 255, 0}, {20, 20, 24}, true},
                          {{0, 0, 0}, {255, 255, 255}, false},
                          {{0, 0, 255}, {255, 255, 255}, false},
                          {{255, 0, 0}, {255, 255, 255}, true}};
    for (const Surface& s : surfaces) {
        for (const Case& c : cases) {
            host::FaceImages images;
            const engine::TextDraw t{"12", 192, 384, &art::font0, c.colour, 0.75};
            const Operations ops = lowered({t}, s.w, s.h, images);
            ASSERT_EQ(ops.size(), 1u);
            const Text& text = std::get<Text>(ops[0]);
            EXPECT_EQ(text.text, "12");
            EXPECT_EQ(text.size, std::max(1, int(std::lround(art::font0.size * s.scale))));
            EXPECT_EQ(text.bold, art::font0.bold);
            EXPECT_NEAR(text.x, s.x + 192 * s.scale, 1e-9);
            EXPECT_NEAR(text.y, s.y + 384 * s.scale, 1e-9);
            EXPECT_EQ(text.colour, c.colour);
            EXPECT_EQ(text.outline, c.outline);
            EXPECT_EQ(text.outline_width, c.outlined ? std::max(1, text.size / 18) : 0);
            EXPECT_EQ(text.alpha, 0.75);
        }
    }
    host::FaceImages images;
    const engine::TextDraw empty{"", 0, 0, &art::font0, {}, 1},
        hidden{"3", 0, 0, &art::font0, {}, 0};
    EXPECT_TRUE(lowered({empty, hidden}, 540, 1200, images).empty());
}

// A text set at a scale (a list that closed up to hold more rows) is its font's size times
// the scale, at every surface; where it stands does not scale.
TEST(Lowering, AScaledTextIsItsFontsSizeTimesItsScale) {
    for (const Surface& s : surfaces)
        for (const double scale : {1.0, 0.8, 0.5}) {
            host::FaceImages images;
            const engine::TextDraw t{"Relay", 30, 600, &art::text_heading, {}, 1, false, scale};
            const Operations ops = lowered({t}, s.w, s.h, images);
            ASSERT_EQ(ops.size(), 1u);
            const Text& text = std::get<Text>(ops[0]);
            EXPECT_EQ(text.size,
                      std::max(1, int(std::lround(art::text_heading.size * scale * s.scale))))
                << scale << " at " << s.w;
            EXPECT_NEAR(text.x, s.x + 30 * s.scale, 1e-9);
            EXPECT_NEAR(text.y, s.y + 600 * s.scale, 1e-9);
        }
}

TEST(Lowering, RectanglesFillTheirAreaInTheirColourAndOpacity) {
    host::FaceImages images;
    const engine::RectDraw r{0, 0, 540, 1200, {255, 255, 255}, 0.4};
    const Operations ops = lowered({r}, 1080, 1200, images);
    const Fill& f = std::get<Fill>(ops[0]);
    EXPECT_EQ(f.colour, (Colour{255, 255, 255}));
    EXPECT_EQ(f.alpha, 0.4);
    const Bounds b = bounds_of(f);
    EXPECT_NEAR(b.left, 270, 1e-3);
    EXPECT_NEAR(b.right, 810, 1e-3);
}

TEST(Lowering, FaceImageNumbersAreNeverGivenTwice) {
    host::FaceImages images;
    const std::uint32_t a = images.number_of({&art::sprite14, 0, 240, 240, 1, {}});
    EXPECT_EQ(images.number_of({&art::sprite14, 0, 240, 240, 1, {}}), a);
    const std::uint32_t b = images.number_of({&art::sprite14, 0, 120, 120, 0.5, {}});
    EXPECT_NE(a, b);
    images.forget();
    EXPECT_EQ(images.find(a), nullptr);
    const std::uint32_t c = images.number_of({&art::sprite14, 0, 240, 240, 1, {}});
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

// --- the golden list ---

std::string hex(Colour c) {
    char s[8];
    std::snprintf(s, sizeof s, "#%02x%02x%02x", c.r, c.g, c.b);
    return s;
}

std::string describe(const host::Operation& op) {
    std::ostringstream out;
    out.precision(6);
    if (const auto* c = std::get_if<host::Clear>(&op)) {
        out << "clear " << hex(c->colour);
    } else if (const auto* clip = std::get_if<host::Clip>(&op)) {
        out << "clip " << clip->x << " " << clip->y << " " << clip->w << " " << clip->h;
    } else if (std::holds_alternative<host::Unclip>(op)) {
        out << "unclip";
    } else if (const auto* f = std::get_if<Fill>(&op)) {
        const Bounds b = bounds_of(*f);
        out << "fill " << hex(f->colour) << " alpha " << f->alpha
            << (f->strip ? " strip " : " convex ") << f->points.size() << " points in " << b.left
            << " " << b.top << " " << b.right << " " << b.bottom;
    } else if (const auto* b = std::get_if<Blit>(&op)) {
        out << "blit " << b->image << " at " << b->x << " " << b->y << " " << b->w << "x" << b->h
            << " alpha " << b->alpha << (b->opaque ? " opaque" : "");
    } else if (const auto* t = std::get_if<Text>(&op)) {
        out << "text \"" << t->text << "\" " << t->size << (t->bold ? " bold " : " regular ")
            << hex(t->colour) << " outline " << hex(t->outline) << " " << t->outline_width << " at "
            << t->x << " " << t->y << " align " << t->align_x << " " << t->align_y << " alpha "
            << t->alpha;
    }
    return out.str();
}

// The first frame of Play as a phone-sized surface shows it, with each face image the
// picture uses. COLOUR_REFLEX_WRITE_GOLDEN=1 writes the file afresh (then read it through).
TEST(Lowering, FirstFrameOfPlayMatchesItsGoldenList) {
    Scenario s;
    s.launch();
    s.enter("Play");
    s.frames();
    host::FaceImages images;
    const Operations ops =
        host::lower_frame(s.world().draw_list(), s.world().room(), 1080, 2400, images);
    std::string text;
    for (const auto& op : ops) text += describe(op) + "\n";
    for (const auto& op : ops)
        if (const auto* b = std::get_if<Blit>(&op)) {
            const host::FaceImage* image = images.find(b->image);
            text +=
                "image " + std::to_string(b->image) + " " + std::string(image->face->name) + "\n";
            for (const auto& part : image_ops(*image))
                text += "  " + describe(part) + "\n";
        }
    // Image numbers are the process's (any test before this one that made images moves
    // them on): the list numbers them in the order the picture first blits them.
    {
        std::map<std::string, int> ordinal;
        std::string renumbered;
        const std::regex numbered(R"((blit|image) (\d+))");
        auto at = text.cbegin();
        for (std::sregex_iterator m(text.cbegin(), text.cend(), numbered), end; m != end; ++m) {
            renumbered.append(at, (*m)[0].first);
            const auto [it, fresh] =
                ordinal.try_emplace((*m)[2].str(), static_cast<int>(ordinal.size()) + 1);
            renumbered += (*m)[1].str() + " " + std::to_string(it->second);
            at = (*m)[0].second;
        }
        renumbered.append(at, text.cend());
        text = std::move(renumbered);
    }
    const std::string path =
        std::string(COLOUR_REFLEX_SOURCE_DIR) + "/tests/host/play_first_frame.txt";
    if (std::getenv("COLOUR_REFLEX_WRITE_GOLDEN")) std::ofstream(path) << text;
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
}

}  // namespace

namespace {

// The texts a platform may prepare ahead: every face's label at its size, and each font's
// characters at its size, so that none of them is new when a room first shows it.
TEST(Lowering, TextSamplesCoverEveryLabelAndEveryFontsCharacters) {
    const Operations samples = host::text_samples(2);
    const auto has = [&](std::string_view text, int size, bool bold) {
        for (const auto& op : samples)
            if (const auto* t = std::get_if<Text>(&op))
                if (t->text.find(text) != std::string::npos && t->size == size && t->bold == bold)
                    return true;
        return false;
    };
    for (const art::Look& look : art::all_looks()) {
        if (look.label.empty()) continue;
        EXPECT_TRUE(has(look.label, int(std::lround(look.label_size * 2)), true))
            << look.face->name;
    }
    for (const engine::Font* font : art::all_fonts()) {
        const std::string_view chars = art::characters_of(*font);
        for (std::size_t at = 0; at < chars.size(); at += 16)
            EXPECT_TRUE(has(chars.substr(at, 16), font->size * 2, font->bold)) << font->name;
    }
}

TEST(Contrast, IsTheRatioOfRelativeLuminances) {
    EXPECT_NEAR(art::contrast({0, 0, 0}, {255, 255, 255}), 21, 1e-9);
    EXPECT_NEAR(art::contrast({90, 90, 90}, {90, 90, 90}), 1, 1e-9);
    EXPECT_NEAR(art::contrast({255, 255, 255}, {0, 0, 255}), 8.59, 0.01);
    EXPECT_TRUE(art::reads_on({0, 0, 0}, {242, 242, 242}));
    EXPECT_FALSE(art::reads_on({255, 255, 0}, {242, 242, 242}));
}

}  // namespace

namespace {

// Every button, tile and disc of every room stands at least 3:1 from the room's colour
// behind it (WCAG's non-text contrast): by its own paint, or by the edge the lowering gives
// a shape that would not.
TEST(Contrast, EveryButtonStandsOutFromItsRoom) {
    const engine::Game& game = menus::game();
    for (const engine::Room* shown : game.rooms) {
        const Colour ground = shown->background;
        for (const engine::Placement& p : shown->placements) {
            const engine::Face* face = p.face ? p.face : p.type->face;
            if (!face) continue;
            const art::Look* look = art::look_of(*face);
            if (!look || (look->shape != art::Shape::rounded_box && look->shape != art::Shape::disc))
                continue;
            const Operations ops = image_ops({face, 0, 200, 200, 1, ground});
            ASSERT_FALSE(ops.empty());
            const Fill& outer = std::get<Fill>(ops[0]);
            EXPECT_GE(art::contrast(outer.colour, ground), 3)
                << face->name << " in " << shown->name;
        }
    }
}

}  // namespace

namespace {

// The paints part in greyscale too: blue darkest, then red, green, yellow, red and blue at
// least 2:1 apart (the pair a greyscale screen or a colour-blind eye would mix up first).
TEST(Contrast, ThePaintsPartInLightness) {
    const Colour order[] = {art::paint_blue, art::paint_red, art::paint_green, art::paint_yellow};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_GT(art::contrast(order[i], {0, 0, 0}), art::contrast(order[i - 1], {0, 0, 0}));
    EXPECT_GE(art::contrast(art::paint_red, art::paint_blue), 2);
}

}  // namespace
