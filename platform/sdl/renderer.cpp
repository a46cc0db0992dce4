#include "platform/sdl/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "art/looks.h"

namespace platform {

namespace {

// Kept textures unused for this many pictures are let go.
constexpr long keep_unused = 120;

Uint8 alpha_byte(double alpha) {
    return static_cast<Uint8>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
}

SDL_Color sdl(engine::Colour c, double alpha = 1) {
    return SDL_Color{c.r, c.g, c.b, alpha_byte(alpha)};
}

std::uint32_t packed(engine::Colour c) {
    return std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b;
}

// A polygon of four points that is an upright rectangle: filled as one (much cheaper than
// triangles on the software renderer).
bool upright_rectangle(const host::Fill& f, SDL_FRect& out) {
    if (f.strip || f.points.size() != 4) return false;
    const auto& p = f.points;
    if (p[0].y != p[1].y || p[1].x != p[2].x || p[2].y != p[3].y || p[3].x != p[0].x) return false;
    out = {std::min(p[0].x, p[1].x), std::min(p[0].y, p[2].y), std::fabs(p[1].x - p[0].x),
           std::fabs(p[2].y - p[0].y)};
    return true;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* renderer, FontFiles fonts)
    : renderer_(renderer), fonts_(std::move(fonts)) {
    SDL_RendererInfo info{};
    keeps_pixels_ =
        SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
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
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : images_) SDL_DestroyTexture(t.texture);
    for (auto& [key, f] : fonts_open_) TTF_CloseFont(f);
    if (surface_) SDL_DestroyTexture(surface_);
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
}

TTF_Font* Renderer::font(bool bold, int pixels, int outline) {
    const auto key = std::tuple{bold, pixels, outline};
    if (auto it = fonts_open_.find(key); it != fonts_open_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? fonts_.bold : fonts_.regular).c_str(), std::max(pixels, 1));
    if (f && outline > 0) TTF_SetFontOutline(f, outline);
    fonts_open_[key] = f;
    return f;
}

void Renderer::fill(const host::Fill& f, int dx, int dy) {
    const SDL_Color c = sdl(f.colour, f.alpha);
    // An opaque fill needs no blending, and the software renderer fills far faster without.
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect rect;
    if (upright_rectangle(f, rect)) {
        rect.x += float(dx);
        rect.y += float(dy);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(renderer_, &rect);
        return;
    }
    const int n = static_cast<int>(f.points.size());
    if (n < 3) return;
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    if (!f.strip) return convex(f, dx, dy);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(f.points.size());
    for (const host::Point& p : f.points)
        vertices.push_back({{p.x + float(dx), p.y + float(dy)}, c, {0, 0}});
    std::vector<int> indices;
    indices.reserve(std::size_t(n - 2) * 3);
    for (int i = 0; i + 2 < n; ++i) indices.insert(indices.end(), {i, i + 1, i + 2});
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), n, indices.data(),
                       static_cast<int>(indices.size()));
}

// A convex shape filled a row of pixels at a time, each pixel whose centre lies inside it:
// one rectangle a row, which SDL fills as plain runs of pixels. The software renderer's
// triangles test every pixel of each one's bounding box, several times the shape's own area,
// which made redrawing a button's face cost more than copying its picture.
void Renderer::convex(const host::Fill& f, int dx, int dy) {
    float top = f.points[0].y, bottom = top;
    for (const host::Point& p : f.points) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    spans_.clear();
    const std::size_t n = f.points.size();
    for (int row = int(std::floor(top)); row < int(std::ceil(bottom)); ++row) {
        const float y = float(row) + 0.5f;
        float left = INFINITY, right = -INFINITY;
        for (std::size_t i = 0; i < n; ++i) {
            const host::Point& a = f.points[i];
            const host::Point& b = f.points[(i + 1) % n];
            if ((a.y <= y) == (b.y <= y)) continue;  // the row does not cross this edge
            const float x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            left = std::min(left, x), right = std::max(right, x);
        }
        if (left > right) continue;  // a row whose centre line passes above or below it
        // The pixels whose centres stand in [left, right).
        const int first = int(std::ceil(left - 0.5f)), end = int(std::ceil(right - 0.5f));
        if (end > first) spans_.push_back({first + dx, row + dy, end - first, 1});
    }
    if (!spans_.empty()) SDL_RenderFillRects(renderer_, spans_.data(), int(spans_.size()));
}

void Renderer::make_image(std::uint32_t number, int w, int h, const host::Operations& ops) {
    SDL_Texture* tex =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!tex) return;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_Texture* was = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, tex);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    execute(ops, nullptr);
    SDL_SetRenderTarget(renderer_, was);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    images_[number] = Cached{tex, w, h, 0, frame_};
}

// Before a picture is executed: the face images it is the first to use, which come with it,
// and any it blits that this renderer let go of since (unused images are dropped after a
// while); so executing it asks the host for nothing.
void Renderer::make_images(host::Host& host, const host::Operations& picture) {
    for (host::NewFaceImage& image : host.new_images()) {
        if (faces_in_place_) {
            if (!face_operations_.count(image.number))
                face_operations_[image.number] = {std::move(image.operations), frame_};
        } else if (!images_.count(image.number)) {
            make_image(image.number, image.width, image.height, image.operations);
        }
    }
    for (const host::Operation& op : picture)
        if (const auto* b = std::get_if<host::Blit>(&op)) {
            if (in_place(*b)) {
                if (auto it = face_operations_.find(b->image); it != face_operations_.end())
                    it->second.last_used = frame_;
                else
                    face_operations_[b->image] = {host.face_image(b->image), frame_};
            } else if (auto it = images_.find(b->image); it != images_.end())
                it->second.last_used = frame_;
            else
                make_image(b->image, int(b->w), int(b->h), host.face_image(b->image));
        }
}

// Whether a face is drawn straight into the window from its image's operations: the window
// keeps its pixels and the picture goes straight into it, and the image would be a plain
// copy (opaque, at full opacity); a face that fades is still copied from its image.
bool Renderer::in_place(const host::Blit& b) const {
    return faces_in_place_ && b.opaque;
}

// A face drawn in place: its image's operations, moved to where SDL would copy the image and
// clipped to that box (and to the clip already set): the same pixels as the copy, where its
// first operation fills the box with its ground, and no image to keep (at a phone's size the
// images of a room's faces are megabytes).
void Renderer::face_in_place(const host::Blit& b) {
    const auto it = face_operations_.find(b.image);
    if (it == face_operations_.end()) return;
    // SDL's software renderer copies to the rectangle cut down to whole pixels toward zero.
    const SDL_Rect box{int(b.x), int(b.y), int(b.w), int(b.h)};
    SDL_Rect was{}, cut = box;
    const bool clipped = SDL_RenderIsClipEnabled(renderer_);
    SDL_RenderGetClipRect(renderer_, &was);
    if (clipped && !SDL_IntersectRect(&box, &was, &cut)) return;
    SDL_RenderSetClipRect(renderer_, &cut);
    for (const host::Operation& op : it->second.operations) {
        if (const auto* f = std::get_if<host::Fill>(&op)) {
            fill(*f, box.x, box.y);
        } else if (const auto* t = std::get_if<host::Text>(&op)) {
            text(*t, box.x, box.y);
        } else if (const auto* c = std::get_if<host::Clear>(&op)) {
            clear(c->colour, &cut);
        }
    }
    SDL_RenderSetClipRect(renderer_, clipped ? &was : nullptr);
}

// The colour over the rectangle (SDL's clear would ignore the clip), or over everything.
void Renderer::clear(engine::Colour colour, const SDL_Rect* only) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    if (only)
        SDL_RenderFillRect(renderer_, only);
    else
        SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Renderer::blit(const host::Blit& b) {
    if (in_place(b)) return face_in_place(b);
    const auto it = images_.find(b.image);
    if (it == images_.end()) return;
    SDL_Texture* tex = it->second.texture;
    SDL_SetTextureBlendMode(tex, b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(tex, alpha_byte(b.alpha));
    const SDL_FRect dst{float(b.x), float(b.y), float(b.w), float(b.h)};
    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
}

const Renderer::Cached* Renderer::text_texture(const host::Text& t) {
    TextKey key{t.text, t.size, t.bold, packed(t.colour), packed(t.outline), t.outline_width};
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.last_used = frame_;
        return &it->second;
    }
    TTF_Font* inner = font(t.bold, t.size, 0);
    TTF_Font* outer = t.outline_width > 0 ? font(t.bold, t.size, t.outline_width) : nullptr;
    if (!inner || (t.outline_width > 0 && !outer)) return nullptr;
    SDL_Surface* front = TTF_RenderUTF8_Blended(inner, t.text.c_str(), sdl(t.colour));
    if (!front) return nullptr;
    SDL_Surface* whole = front;
    int pad = 0;
    if (outer) {
        // The outline is drawn under the letters, which stand `pad` in from its edge.
        whole = TTF_RenderUTF8_Blended(outer, t.text.c_str(), sdl(t.outline));
        if (whole) {
            pad = t.outline_width;
            SDL_Rect at{pad, pad, front->w, front->h};
            SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
            SDL_BlitSurface(front, nullptr, whole, &at);
        }
    }
    SDL_Texture* tex = whole ? SDL_CreateTextureFromSurface(renderer_, whole) : nullptr;
    const int w = front->w, h = front->h;
    if (whole && whole != front) SDL_FreeSurface(whole);
    SDL_FreeSurface(front);
    if (!tex) return nullptr;
    return &(texts_[std::move(key)] = Cached{tex, w, h, pad, frame_});
}

void Renderer::text(const host::Text& t, int dx, int dy) {
    const Cached* c = text_texture(t);
    if (!c) return;
    SDL_SetTextureAlphaMod(c->texture, alpha_byte(t.alpha));
    const double left = t.x + dx - t.align_x * c->w - c->pad;
    const double top = t.y + dy - t.align_y * c->h - c->pad;
    const SDL_FRect dst{float(left), float(top), float(c->w + 2 * c->pad),
                        float(c->h + 2 * c->pad)};
    SDL_RenderCopyF(renderer_, c->texture, nullptr, &dst);
}

// Executes operations; with a damage rectangle, only what falls in it (the rest of the
// target already shows the same picture): every clip is cut down to it, and a clear fills it.
void Renderer::execute(const host::Operations& ops, const SDL_Rect* damage) {
    const auto clip_to = [&](const SDL_Rect* r) {
        SDL_Rect cut;
        if (damage && r && !SDL_IntersectRect(r, damage, &cut)) cut = SDL_Rect{0, 0, 0, 0};
        SDL_RenderSetClipRect(renderer_, damage ? (r ? &cut : damage) : r);
    };
    if (damage) clip_to(nullptr);
    const host::TextBounds measure = [this](const host::Text& t) { return text_bounds(t); };
    const host::PixelRect part =
        damage ? host::PixelRect{damage->x, damage->y, damage->w, damage->h} : host::PixelRect{};
    for (const host::Operation& op : ops) {
        if (damage) {
            const auto bounds = host::bounds_of(op, measure);
            if (bounds && !bounds->meets(part)) continue;
        }
        if (const auto* f = std::get_if<host::Fill>(&op)) {
            fill(*f);
        } else if (const auto* b = std::get_if<host::Blit>(&op)) {
            blit(*b);
        } else if (const auto* t = std::get_if<host::Text>(&op)) {
            text(*t);
        } else if (const auto* c = std::get_if<host::Clear>(&op)) {
            clear(c->colour, damage);
        } else if (const auto* clip = std::get_if<host::Clip>(&op)) {
            const SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
            clip_to(&r);
        } else if (std::holds_alternative<host::Unclip>(op)) {
            clip_to(nullptr);
        }
    }
}

// Where a text draws: its texture's size, once it is made.
std::optional<host::PixelRect> Renderer::text_bounds(const host::Text& t) {
    const Cached* c = text_texture(t);
    if (!c) return std::nullopt;
    const double left = t.x - t.align_x * c->w - c->pad, top = t.y - t.align_y * c->h - c->pad;
    return host::pixels_around(left, top, left + c->w + 2 * c->pad, top + c->h + 2 * c->pad);
}

void Renderer::drop_unused() {
    const auto unused = [this](const auto& entry) {
        return frame_ - entry.second.last_used > keep_unused;
    };
    const auto sweep = [&](auto& cache) {
        std::erase_if(cache, [&](const auto& entry) {
            if (!unused(entry)) return false;
            SDL_DestroyTexture(entry.second.texture);
            return true;
        });
    };
    sweep(texts_);
    sweep(images_);
    std::erase_if(face_operations_, unused);
}

void Renderer::draw(host::Host& host) {
    // While the surface is the window's own size, the picture is drawn straight into the
    // window: no surface to clear and copy again at every present.
    const bool direct = host.surface_is_output();
    if (!direct) {
        set_surface_size(host.surface_width(), host.surface_height());
        if (!surface_) return;
    }
    faces_in_place_ = direct && keeps_pixels_ && faces_in_place_allowed_;
    if (host.images_generation() != images_generation_) {
        for (auto& [key, t] : images_) SDL_DestroyTexture(t.texture);
        images_.clear();
        face_operations_.clear();
        images_generation_ = host.images_generation();
        shown_.reset();
    }
    ++frame_;
    SDL_SetRenderTarget(renderer_, direct ? nullptr : surface_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    const host::Operations& picture = host.picture();
    make_images(host, picture);
    // SDL's software renderer keeps the window's pixels from one present to the next: then
    // only what changed is drawn again (the bar, the score), the rest is already there.
    std::optional<SDL_Rect> damage;
    if (direct && direct_ && keeps_pixels_ && shown_)
        if (const auto d = host::damage_between(
                *shown_, picture, [this](const host::Text& t) { return text_bounds(t); })) {
            const host::PixelRect all = d->bounds();  // one clip rectangle around its parts
            damage = SDL_Rect{all.x, all.y, all.w, all.h};
        }
    if (!damage || !SDL_RectEmpty(&*damage)) execute(picture, damage ? &*damage : nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    direct_ = direct;
    shown_ = picture;
    drop_unused();
}

bool Renderer::prepare(host::Host& host, double budget_ms) {
    if (host.surface_width() != samples_for_w_ || host.surface_height() != samples_for_h_) {
        samples_ = host.text_samples();
        next_sample_ = 0;
        samples_for_w_ = host.surface_width();
        samples_for_h_ = host.surface_height();
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double ticks_per_ms = double(SDL_GetPerformanceFrequency()) / 1000;
    // Only the typefaces are opened ahead, at every size and outline: rendering every letter
    // of every text ahead as well kept 6 MB of SDL_ttf's letters at a phone's size, and
    // saved a tenth of a frame on the slowest room change (a new text renders its letters
    // in well under a millisecond).
    while (next_sample_ < samples_.size()) {
        if (const auto* t = std::get_if<host::Text>(&samples_[next_sample_])) {
            font(t->bold, t->size, 0);
            if (t->outline_width > 0) font(t->bold, t->size, t->outline_width);
        }
        ++next_sample_;
        if (double(SDL_GetPerformanceCounter() - start) / ticks_per_ms >= budget_ms) break;
    }
    return next_sample_ < samples_.size();
}

void Renderer::invalidate() {
    shown_.reset();
}

void Renderer::present(const host::Fit& where) {
    if (!direct_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, art::window_border.r, art::window_border.g,
                               art::window_border.b, 255);
        SDL_RenderClear(renderer_);
        if (surface_) {
            const SDL_FRect dst{float(where.x), float(where.y), float(surface_w_ * where.scale),
                                float(surface_h_ * where.scale)};
            SDL_RenderCopyF(renderer_, surface_, nullptr, &dst);
        }
    }
    SDL_RenderPresent(renderer_);
}

SDL_Surface* Renderer::capture() {
    int w = surface_w_, h = surface_h_;
    if (direct_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else if (!surface_) {
        return nullptr;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) return nullptr;
    SDL_SetRenderTarget(renderer_, direct_ ? nullptr : surface_);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                             shot->pitch) != 0) {
        SDL_FreeSurface(shot);
        shot = nullptr;
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    return shot;
}

}  // namespace platform
