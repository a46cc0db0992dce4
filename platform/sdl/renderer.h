// Executes the frame host's operations with SDL2 and SDL2_ttf: straight into the window while
// the render surface is the window's size, else into a render surface (a texture of the size
// the game asks for), which present() then shows in the window where the host places it. Face
// images are drawn once from the host's operations and kept as textures; texts are kept as textures
// while they are in use. It knows no look and no room.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "platform/host/damage.h"
#include "platform/host/host.h"

namespace platform {

struct FontFiles {
    std::string regular;
    std::string bold;
};

class Renderer {
  public:
    Renderer(SDL_Renderer* renderer, FontFiles fonts);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Empty when the renderer is ready; else what is missing.
    const std::string& error() const { return error_; }

    // Draws the host's picture into the render surface (sized as the host's).
    void draw(host::Host& host);
    // Spare time: opens ahead the typeface at every size and outline the game may draw at
    // this size, for at most `budget_ms`, so that a room full of new texts does not stall
    // its first frame. Whether anything is left to do.
    bool prepare(host::Host& host, double budget_ms);
    // The window lost its pixels (it was exposed): the next picture is drawn whole.
    void invalidate();
    // Shows the render surface in the window (the renderer's default target).
    void present(const host::Fit& where);
    // The render surface's pixels as they stand (the caller frees the SDL surface).
    SDL_Surface* capture();
    // Where the window keeps its pixels and the picture goes straight into it, a face that
    // would be a plain copy of its image is drawn in place from the image's operations, and
    // no image is kept; false keeps an image of every face (for comparing the two).
    void draw_faces_in_place(bool yes) { faces_in_place_allowed_ = yes; }
    // How many face images the renderer keeps now.
    std::size_t face_images() const { return images_.size(); }

  private:
    struct Cached {
        SDL_Texture* texture;
        int w, h, pad;
        long last_used;
    };
    using TextKey = std::tuple<std::string, int, bool, std::uint32_t, std::uint32_t, int>;

    void set_surface_size(int width, int height);
    void execute(const host::Operations& ops, const SDL_Rect* damage);
    std::optional<host::PixelRect> text_bounds(const host::Text& t);
    // Fills and texts moved by whole pixels (a face's operations drawn in place).
    void fill(const host::Fill& f, int dx = 0, int dy = 0);
    void convex(const host::Fill& f, int dx, int dy);
    void clear(engine::Colour colour, const SDL_Rect* only);
    void blit(const host::Blit& b);
    bool in_place(const host::Blit& b) const;
    void face_in_place(const host::Blit& b);
    void text(const host::Text& t, int dx = 0, int dy = 0);
    void make_image(std::uint32_t number, int w, int h, const host::Operations& ops);
    void make_images(host::Host& host, const host::Operations& picture);
    const Cached* text_texture(const host::Text& t);
    TTF_Font* font(bool bold, int pixels, int outline);
    void drop_unused();

    SDL_Renderer* renderer_;
    FontFiles fonts_;
    std::string error_;
    SDL_Texture* surface_ = nullptr;         // the render surface, when it is not the window's size
    bool direct_ = false;                    // the last picture went straight into the window
    bool keeps_pixels_ = false;              // the window keeps its pixels between presents
    std::optional<host::Operations> shown_;  // the picture the window shows
    int surface_w_ = 0, surface_h_ = 0;
    std::uint64_t images_generation_ = 0;

    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_open_;
    std::map<std::uint32_t, Cached> images_;
    struct FaceOperations {
        host::Operations operations;
        long last_used;
    };
    std::map<std::uint32_t, FaceOperations> face_operations_;  // the faces drawn in place
    bool faces_in_place_ = false;          // this picture draws its opaque faces in place
    bool faces_in_place_allowed_ = true;
    std::vector<SDL_Rect> spans_;  // a convex fill's rows of pixels
    std::map<TextKey, Cached> texts_;
    long frame_ = 0;
    host::Operations samples_;  // the texts whose typefaces are still to open
    std::size_t next_sample_ = 0;
    int samples_for_w_ = 0, samples_for_h_ = 0;
};

}  // namespace platform
