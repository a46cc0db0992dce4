#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/looks.h"

namespace platform {

namespace {

constexpr double pi = 3.14159265358979323846;

SDL_Color sdl(engine::Colour c, double alpha = 1) {
    return SDL_Color{c.r, c.g, c.b,
                     static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255))};
}

// A convex polygon, as a fan around its first point.
void fill_convex(SDL_Renderer* r, const std::vector<SDL_FPoint>& points, SDL_Color c) {
    if (points.size() < 3) return;
    std::vector<SDL_Vertex> v;
    v.reserve(points.size());
    for (const SDL_FPoint& p : points) v.push_back(SDL_Vertex{p, c, SDL_FPoint{0, 0}});
    std::vector<int> idx;
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i)
        idx.insert(idx.end(), {0, i, i + 1});
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

std::vector<SDL_FPoint> arc_points(float cx, float cy, float radius, double from, double to,
                                   int segments) {
    std::vector<SDL_FPoint> pts;
    for (int i = 0; i <= segments; ++i) {
        const double a = from + (to - from) * i / segments;
        pts.push_back({cx + radius * float(std::cos(a)), cy + radius * float(std::sin(a))});
    }
    return pts;
}

// A ring between two radii over an angle range, as a strip of quads.
void fill_ring(SDL_Renderer* r, float cx, float cy, float outer, float inner, double from,
               double to, SDL_Color c) {
    const int segments = std::max(8, static_cast<int>(64 * (to - from) / (2 * pi)));
    const auto out = arc_points(cx, cy, outer, from, to, segments);
    const auto in = arc_points(cx, cy, inner, from, to, segments);
    std::vector<SDL_Vertex> v;
    for (int i = 0; i <= segments; ++i) {
        v.push_back(SDL_Vertex{out[i], c, {0, 0}});
        v.push_back(SDL_Vertex{in[i], c, {0, 0}});
    }
    std::vector<int> idx;
    for (int i = 0; i < segments; ++i) {
        const int a = 2 * i;
        idx.insert(idx.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                       static_cast<int>(idx.size()));
}

void fill_rounded_box(SDL_Renderer* r, float w, float h, SDL_Color c) {
    const float rad = 0.2f * std::min(w, h);
    std::vector<SDL_FPoint> pts;
    const struct {
        float cx, cy;
        double from;
    } corners[] = {
        {w - rad, rad, -pi / 2}, {w - rad, h - rad, 0}, {rad, h - rad, pi / 2}, {rad, rad, pi}};
    for (const auto& k : corners) {
        auto arc = arc_points(k.cx, k.cy, rad, k.from, k.from + pi / 2, 10);
        pts.insert(pts.end(), arc.begin(), arc.end());
    }
    fill_convex(r, pts, c);
}

void draw_symbol(SDL_Renderer* r, art::Symbol symbol, float w, float h, SDL_Color c) {
    const float cx = w / 2, cy = h / 2, rad = 0.22f * std::min(w, h);
    switch (symbol) {
        case art::Symbol::none:
            return;
        case art::Symbol::circle:
            return fill_ring(r, cx, cy, rad, rad * 0.55f, 0, 2 * pi, c);
        case art::Symbol::triangle:
            return fill_convex(r,
                               {{cx, cy - rad * 1.1f},
                                {cx + rad * 1.05f, cy + rad * 0.75f},
                                {cx - rad * 1.05f, cy + rad * 0.75f}},
                               c);
        case art::Symbol::square:
            return fill_convex(r,
                               {{cx - rad * 0.8f, cy - rad * 0.8f},
                                {cx + rad * 0.8f, cy - rad * 0.8f},
                                {cx + rad * 0.8f, cy + rad * 0.8f},
                                {cx - rad * 0.8f, cy + rad * 0.8f}},
                               c);
        case art::Symbol::diamond:
            return fill_convex(r,
                               {{cx, cy - rad * 1.1f},
                                {cx + rad * 1.1f, cy},
                                {cx, cy + rad * 1.1f},
                                {cx - rad * 1.1f, cy}},
                               c);
    }
}

double luminance(engine::Colour c) {
    return (0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b) / 255;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    for (const std::string* path : {&fonts_.regular, &fonts_.bold}) {
        TTF_Font* probe = TTF_OpenFont(path->c_str(), 12);
        if (!probe) {
            error_ = "cannot open the font " + *path + ": " + TTF_GetError();
            return;
        }
        TTF_CloseFont(probe);
    }
}

Renderer::~Renderer() {
    for (auto& [key, t] : text_cache_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : face_cache_) SDL_DestroyTexture(t);
    for (auto& [key, f] : font_cache_) TTF_CloseFont(f);
    if (surface_) SDL_DestroyTexture(surface_);
}

Renderer::Fit Renderer::fit(double inner_w, double inner_h, double outer_w, double outer_h) {
    Fit f;
    f.scale = std::min(outer_w / inner_w, outer_h / inner_h);
    f.x = (outer_w - inner_w * f.scale) / 2;
    f.y = (outer_h - inner_h * f.scale) / 2;
    return f;
}

void Renderer::set_surface_size(int width, int height) {
    if (width <= 0 || height <= 0 || (width == surface_w_ && height == surface_h_ && surface_))
        return;
    SDL_Texture* next = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    if (!next) return;  // keep the surface there is
    if (surface_) SDL_DestroyTexture(surface_);
    surface_ = next;
    surface_w_ = width;
    surface_h_ = height;
    // Faces and texts were drawn for the old pixel size.
    for (auto& [key, t] : face_cache_) SDL_DestroyTexture(t);
    face_cache_.clear();
    for (auto& [key, t] : text_cache_) SDL_DestroyTexture(t.texture);
    text_cache_.clear();
    room_ = nullptr;
}

TTF_Font* Renderer::font(bool bold, int pixels, int outline) {
    const auto key = std::tuple{bold, pixels, outline};
    if (auto it = font_cache_.find(key); it != font_cache_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? fonts_.bold : fonts_.regular).c_str(), std::max(pixels, 1));
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    font_cache_[key] = f;
    return f;
}

SDL_Texture* Renderer::face_texture(const engine::Face& face, int frame, int w, int h) {
    const art::Look* look = art::look_of(face);
    const int frame_key = look && look->shape == art::Shape::spinner ? frame : 0;
    const auto key = std::tuple{&face, frame_key, w, h};
    if (auto it = face_cache_.find(key); it != face_cache_.end()) return it->second;

    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(renderer_, tex);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const float fw = float(w), fh = float(h);
    if (!look) {
        fill_rounded_box(renderer_, fw, fh, SDL_Color{160, 160, 160, 255});
    } else {
        switch (look->shape) {
            case art::Shape::disc: {
                auto pts = arc_points(fw / 2, fh / 2, std::min(fw, fh) / 2, 0, 2 * pi, 96);
                fill_convex(renderer_, pts, sdl(look->fill));
                break;
            }
            case art::Shape::rounded_box:
                fill_rounded_box(renderer_, fw, fh, sdl(look->fill));
                break;
            case art::Shape::spinner: {
                const float outer = std::min(fw, fh) / 2, inner = outer * 0.78f;
                fill_ring(renderer_, fw / 2, fh / 2, outer, inner, 0, 2 * pi,
                          SDL_Color{220, 222, 228, 255});
                const double lit = 2 * pi * (frame + 1) / std::max(face.frames, 1);
                fill_ring(renderer_, fw / 2, fh / 2, outer, inner, -pi / 2, -pi / 2 + lit,
                          sdl(look->fill));
                break;
            }
            case art::Shape::bar:
            case art::Shape::label:
                break;
        }
        draw_symbol(renderer_, look->symbol, fw, fh, sdl(look->symbol_colour));
        if (!look->label.empty()) {
            const int px = std::max(1, int(std::lround(look->label_size * room_fit_.scale)));
            if (TTF_Font* f = font(true, px, 0)) {
                const std::string label(look->label);
                if (SDL_Surface* s =
                        TTF_RenderUTF8_Blended(f, label.c_str(), sdl(look->label_colour))) {
                    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s)) {
                        const float x = look->label_at_left ? 0 : (fw - float(s->w)) / 2;
                        const SDL_FRect dst{x, (fh - float(s->h)) / 2, float(s->w), float(s->h)};
                        SDL_RenderCopyF(renderer_, t, nullptr, &dst);
                        SDL_DestroyTexture(t);
                    }
                    SDL_FreeSurface(s);
                }
            }
        }
    }
    SDL_SetRenderTarget(renderer_, surface_);
    face_cache_[key] = tex;
    return tex;
}

SDL_Texture* Renderer::text_texture(const engine::TextDraw& t, int& w, int& h, int& pad) {
    const double size = t.font ? t.font->size : 32;
    const bool bold = t.font ? t.font->bold : false;
    const int px = std::max(1, int(std::lround(size * room_fit_.scale)));
    const auto key =
        std::tuple{t.text, t.font, px, int(t.colour.r), int(t.colour.g), int(t.colour.b)};
    if (auto it = text_cache_.find(key); it != text_cache_.end()) {
        it->second.last_used = frame_;
        w = it->second.w;
        h = it->second.h;
        pad = it->second.pad;
        return it->second.texture;
    }
    // A thin outline in the opposite lightness keeps every text colour readable on any room.
    const int outline = std::max(1, px / 18);
    const engine::Colour edge =
        luminance(t.colour) > 0.5 ? engine::Colour{20, 20, 24} : engine::Colour{255, 255, 255};
    TTF_Font* outer = font(bold, px, outline);
    TTF_Font* inner = font(bold, px, 0);
    if (!outer || !inner) return nullptr;
    SDL_Surface* back = TTF_RenderUTF8_Blended(outer, t.text.c_str(), sdl(edge));
    SDL_Surface* front = TTF_RenderUTF8_Blended(inner, t.text.c_str(), sdl(t.colour));
    SDL_Texture* tex = nullptr;
    if (back && front) {
        SDL_Rect at{outline, outline, front->w, front->h};
        SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(front, nullptr, back, &at);
        tex = SDL_CreateTextureFromSurface(renderer_, back);
        w = back->w;
        h = back->h;
        pad = outline;
    }
    if (back) SDL_FreeSurface(back);
    if (front) SDL_FreeSurface(front);
    if (tex) text_cache_[key] = CachedText{tex, w, h, pad, frame_};
    return tex;
}

void Renderer::draw_face(const engine::FaceDraw& f) {
    const engine::Face& face = *f.face;
    const double s = room_fit_.scale;
    const double left = f.x - face.origin_x * f.xscale, top = f.y - face.origin_y * f.yscale;
    const double w = face.width * std::fabs(f.xscale), h = face.height * std::fabs(f.yscale);
    const art::Look* look = art::look_of(face);
    if (look && look->shape == art::Shape::bar) {
        // The track shows how far the bar has to go: it is full at horizontal scale 2.
        const double track_w = face.width * 2, track_h = std::max(h, face.height);
        const SDL_FRect track{float(room_fit_.x + (f.x - face.origin_x * 2) * s),
                              float(room_fit_.y + (f.y - track_h / 2) * s), float(track_w * s),
                              float(track_h * s)};
        SDL_SetRenderDrawColor(renderer_, 210, 212, 220, Uint8(std::lround(f.alpha * 255)));
        SDL_RenderFillRectF(renderer_, &track);
        const double filled = std::clamp((std::fabs(f.xscale) - 0.1) / 1.9, 0.0, 1.0);
        const auto mix = [&](unsigned char a, unsigned char b) {
            return Uint8(std::lround(a + (b - a) * filled));
        };
        SDL_SetRenderDrawColor(
            renderer_, mix(look->fill.r, look->fill_full.r), mix(look->fill.g, look->fill_full.g),
            mix(look->fill.b, look->fill_full.b), Uint8(std::lround(f.alpha * 255)));
        const SDL_FRect bar{float(room_fit_.x + left * s), float(room_fit_.y + top * s),
                            float(w * s), float(h * s)};
        SDL_RenderFillRectF(renderer_, &bar);
        return;
    }
    const int pw = int(std::lround(w * s)), ph = int(std::lround(h * s));
    if (pw <= 0 || ph <= 0 || f.alpha <= 0) return;
    // A face wholly outside the room (the image warm-up draws far to its left) costs nothing.
    const double x0 = std::min(left, left + face.width * f.xscale),
                 y0 = std::min(top, top + face.height * f.yscale);
    if (x0 + w <= 0 || y0 + h <= 0 || x0 >= room_->width || y0 >= room_->height) return;
    SDL_Texture* tex = face_texture(face, f.frame, pw, ph);
    if (!tex) return;
    SDL_SetTextureAlphaMod(tex, Uint8(std::lround(f.alpha * 255)));
    const SDL_FRect dst{float(room_fit_.x + std::min(left, left + face.width * f.xscale) * s),
                        float(room_fit_.y + std::min(top, top + face.height * f.yscale) * s),
                        float(pw), float(ph)};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

void Renderer::draw_text(const engine::TextDraw& t) {
    if (t.text.empty() || t.alpha <= 0) return;
    int w = 0, h = 0, pad = 0;
    SDL_Texture* tex = text_texture(t, w, h, pad);
    if (!tex) return;
    SDL_SetTextureAlphaMod(tex, Uint8(std::lround(t.alpha * 255)));
    const double s = room_fit_.scale;
    const SDL_FRect dst{float(room_fit_.x + t.x * s - pad), float(room_fit_.y + t.y * s - pad),
                        float(w), float(h)};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

void Renderer::draw_rect(const engine::RectDraw& r) {
    const double s = room_fit_.scale;
    SDL_SetRenderDrawColor(renderer_, r.colour.r, r.colour.g, r.colour.b,
                           Uint8(std::lround(r.alpha * 255)));
    const SDL_FRect rect{float(room_fit_.x + r.x * s), float(room_fit_.y + r.y * s), float(r.w * s),
                         float(r.h * s)};
    SDL_RenderFillRectF(renderer_, &rect);
}

void Renderer::drop_unused_texts() {
    for (auto it = text_cache_.begin(); it != text_cache_.end();) {
        if (frame_ - it->second.last_used > 120) {
            SDL_DestroyTexture(it->second.texture);
            it = text_cache_.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::draw(const engine::DrawList& list, const engine::Room& room) {
    if (!surface_) return;
    ++frame_;
    room_ = &room;
    room_fit_ = fit(room.width, room.height, surface_w_, surface_h_);
    SDL_SetRenderTarget(renderer_, surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 18, 18, 22, 255);  // the letterbox
    SDL_RenderClear(renderer_);
    const engine::Colour bg = art::background_of(room.name);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    const SDL_FRect area{float(room_fit_.x), float(room_fit_.y),
                         float(room.width * room_fit_.scale), float(room.height * room_fit_.scale)};
    SDL_RenderFillRectF(renderer_, &area);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // Nothing is drawn outside the room (the warm-up draws far to its left on purpose).
    const SDL_Rect clip{int(std::lround(area.x)), int(std::lround(area.y)),
                        int(std::lround(area.w)), int(std::lround(area.h))};
    SDL_RenderSetClipRect(renderer_, &clip);
    for (const engine::DrawCommand& c : list) {
        if (const auto* f = std::get_if<engine::FaceDraw>(&c)) {
            draw_face(*f);
        } else if (const auto* t = std::get_if<engine::TextDraw>(&c)) {
            draw_text(*t);
        } else if (const auto* r = std::get_if<engine::RectDraw>(&c)) {
            draw_rect(*r);
        }
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    drop_unused_texts();
}

void Renderer::present() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 12, 12, 14, 255);
    SDL_RenderClear(renderer_);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    if (surface_) {
        const Fit f = fit(surface_w_, surface_h_, out_w, out_h);
        const SDL_FRect dst{float(f.x), float(f.y), float(surface_w_ * f.scale),
                            float(surface_h_ * f.scale)};
        SDL_RenderCopyF(renderer_, surface_, nullptr, &dst);
    }
    SDL_RenderPresent(renderer_);
}

SDL_Surface* Renderer::capture() {
    if (!surface_) return nullptr;
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, surface_w_, surface_h_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return nullptr;
    SDL_SetRenderTarget(renderer_, surface_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        shot = nullptr;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    return shot;
}

void Renderer::to_room(double px, double py, double& rx, double& ry) const {
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
    const Fit f = fit(surface_w_, surface_h_, out_w, out_h);
    const double sx = (px - f.x) / f.scale, sy = (py - f.y) / f.scale;
    rx = (sx - room_fit_.x) / room_fit_.scale;
    ry = (sy - room_fit_.y) / room_fit_.scale;
}

}  // namespace platform
