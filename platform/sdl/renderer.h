// Turns a frame's draw list into pixels with SDL2 and SDL2_ttf. The room is drawn into a
// render surface (a texture of the size the game asks for), scaled to fit and letterboxed;
// the surface is then shown in the window, scaled to fit and letterboxed again. Faces are
// drawn from the art data once per pixel size and kept as textures; texts are kept as
// textures while they are in use.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "engine/draw.h"
#include "engine/room.h"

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

    void set_surface_size(int width, int height);
    int surface_width() const { return surface_w_; }
    int surface_height() const { return surface_h_; }

    // Draws one frame of a room into the render surface.
    void draw(const engine::DrawList& list, const engine::Room& room);
    // Shows the render surface in the window (the renderer's default target).
    void present();
    // The render surface's pixels as they stand (the caller frees the SDL surface).
    SDL_Surface* capture();
    // A point in the window's output pixels as room coordinates.
    void to_room(double px, double py, double& rx, double& ry) const;

  private:
    struct Fit {
        double scale = 1, x = 0, y = 0;
    };
    static Fit fit(double inner_w, double inner_h, double outer_w, double outer_h);

    TTF_Font* font(bool bold, int pixels, int outline);
    SDL_Texture* face_texture(const engine::Face& face, int frame, int w, int h);
    SDL_Texture* text_texture(const engine::TextDraw& text, int& w, int& h, int& pad);
    void draw_face(const engine::FaceDraw& f);
    void draw_text(const engine::TextDraw& t);
    void draw_rect(const engine::RectDraw& r);
    void drop_unused_texts();

    SDL_Renderer* renderer_;
    FontFiles fonts_;
    std::string error_;
    SDL_Texture* surface_ = nullptr;
    int surface_w_ = 0, surface_h_ = 0;
    Fit room_fit_;  // room -> surface
    const engine::Room* room_ = nullptr;

    std::map<std::tuple<bool, int, int>, TTF_Font*> font_cache_;
    std::map<std::tuple<const engine::Face*, int, int, int>, SDL_Texture*> face_cache_;
    struct CachedText {
        SDL_Texture* texture;
        int w, h, pad;
        long last_used;
    };
    std::map<std::tuple<std::string, const engine::Font*, int, int, int, int>, CachedText>
        text_cache_;
    long frame_ = 0;
};

}  // namespace platform
