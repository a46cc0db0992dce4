// Drawing produces data: handlers and the default drawing append commands to a DrawList that
// a platform renders and tests read. The drawing state (colour, font, opacity) stays in force
// until changed, across instances and frames, as the game's score styles expect.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/face.h"

namespace engine {

struct FaceDraw {
    const Face* face;
    int frame;
    double x, y, xscale, yscale, alpha;
    friend bool operator==(const FaceDraw&, const FaceDraw&) = default;
};
struct TextDraw {
    std::string text;
    double x, y;  // top left corner of the text, or (centred) the middle of its top
    const Font* font;
    Colour colour;
    double alpha;
    bool centred = false;
    double scale = 1;  // of the font's size: a list that must hold more rows sets it smaller
    friend bool operator==(const TextDraw&, const TextDraw&) = default;
};
struct RectDraw {
    double x, y, w, h;
    Colour colour;
    double alpha;
    friend bool operator==(const RectDraw&, const RectDraw&) = default;
};
using DrawCommand = std::variant<FaceDraw, TextDraw, RectDraw>;
using DrawList = std::vector<DrawCommand>;

// Opacity as drawn: at or below 0 invisible, at or above 1 opaque.
double drawn_alpha(double alpha);

// The canvas keeps its commands from one frame to the next and overwrites them in place, so
// a frame that draws what the last one drew (the same texts, perhaps other numbers) asks for
// no memory: a text's characters go into the string that held the last frame's text.
class Canvas {
  public:
    // A new frame's drawing starts; finish() ends it, and list() is then that frame's.
    void begin() { used_ = 0; }
    void finish() { list_.resize(used_); }
    void clear() {
        begin();
        finish();
    }
    const DrawList& list() const { return list_; }
    // What this frame has drawn so far (a mark can stand clear of what came before it).
    std::span<const DrawCommand> drawn_so_far() const { return {list_.data(), used_}; }

    void set_colour(Colour c) { colour_ = c; }
    void set_font(const Font* f) { font_ = f; }
    void set_alpha(double a) { alpha_ = a; }
    Colour colour() const { return colour_; }
    const Font* font() const { return font_; }
    double alpha() const { return alpha_; }

    void text(double x, double y, std::string_view text, double scale = 1);
    // A text whose top middle stands at (x, y): a label on a button of any width.
    void text_centred(double x, double y, std::string_view text, double scale = 1);
    void number(double x, double y, double value);  // by the number rule: 3, 3.40, 3.45
    void face(const Face& f, double frame, double x, double y, double xscale = 1, double yscale = 1,
              double alpha = 1);
    void rect(double x, double y, double w, double h);  // in the current colour and opacity

  private:
    // The next command's place: the one the last frame drew there, or a new one.
    DrawCommand& next();
    std::string_view number_text(double value);

    DrawList list_;
    std::size_t used_ = 0;
    Colour colour_{0, 0, 0};
    const Font* font_ = nullptr;
    double alpha_ = 1;
    // The last numbers drawn and their texts: a number is formatted only when it changes.
    struct Formatted {
        double value;
        std::string text;
    };
    std::vector<Formatted> formatted_;
    std::size_t next_formatted_ = 0;
};

}  // namespace engine
