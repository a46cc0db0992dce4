// Texts measured as the desktop sets them: SDL_ttf with the game's typefaces (DejaVu Sans and
// its bold), so a test sees a text's true width and height rather than a guess. TTF_Init must
// have run; each size is opened once and kept until the measurer goes.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <utility>

#include "platform/sdl/renderer.h"

namespace testing_support {

class Typefaces {
  public:
    explicit Typefaces(platform::FontFiles files) : files_(std::move(files)) {}
    Typefaces(const Typefaces&) = delete;
    Typefaces& operator=(const Typefaces&) = delete;
    ~Typefaces() {
        for (auto& [key, font] : open_)
            if (font) TTF_CloseFont(font);
    }

    // A text's width and height in pixels at this size; -1, -1 when the typeface cannot be
    // opened or the text set.
    std::pair<int, int> measure(const std::string& text, int size, bool bold) {
        TTF_Font*& font = open_[{size, bold}];
        if (!font) font = TTF_OpenFont(bold ? files_.bold.c_str() : files_.regular.c_str(), size);
        int w = -1, h = -1;
        if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return {-1, -1};
        return {w, h};
    }

    const platform::FontFiles& files() const { return files_; }

  private:
    platform::FontFiles files_;
    std::map<std::pair<int, bool>, TTF_Font*> open_;
};

}  // namespace testing_support
