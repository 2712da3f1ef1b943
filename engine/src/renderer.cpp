/*
 * Records a frame as lists of pixel-space vertices, indices and commands, then sorts, merges and
 * hands them to SDL. renderFrame empties the lists, lets the node tree call the draw and clip
 * methods, and ends with flush, which turns runs of like commands into geometry calls through
 * submit. Commands refer to vertices and clips by index, so these lists may grow but must keep
 * their order until flush is done. With SDL's software renderer, upright images are replaced by
 * prepared copies as they are recorded.
 */
#include "engine/renderer.h"

#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/texture.h"
#include "prepared_copies.h"

#include <SDL2/SDL_video.h>

#include <algorithm>
#include <cmath>

namespace engine {

Viewport Viewport::fromDirector() {
    const Director* director = Director::getInstance();
    const Size frame = director->getFrameSize();
    Viewport viewport;
    viewport.pixelWidth = static_cast<int>(std::lround(frame.width));
    viewport.pixelHeight = static_cast<int>(std::lround(frame.height));
    viewport.pixelsPerPoint = director->getPixelsPerPoint();
    viewport.offset = director->getFrameOffset();
    return viewport;
}

Renderer::Renderer(SDL_Renderer* target) : sdl_(target) {
    // Geometry without a texture takes its blending from the renderer, and submit sets blending on
    // textures alone, so this one call serves the plain shapes.
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        // A window's surface has the window's format; an offscreen target is 32-bit ARGB.
        SDL_Window* window = SDL_RenderGetWindow(sdl_);
        // The unknown format has zero bytes per pixel, so a target without a window fails the
        // 4-byte test below and gets ARGB8888, as does a window of another depth.
        const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : SDL_PIXELFORMAT_UNKNOWN;
        preparedCopies_ = std::make_unique<PreparedCopies>(
            sdl_, SDL_BYTESPERPIXEL(format) == 4 ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    }
}

Renderer::~Renderer() {
    // Destroying the SDL renderer also frees its textures, so the copies and the textures' links
    // to this renderer have to go first.
    preparedCopies_.reset();
    Texture::forgetRenderer(sdl_);
    SDL_DestroyRenderer(sdl_);
}

void Renderer::renderFrame(Node& root, Color4B background) {
    // The lists are emptied but keep their storage for the next frame. Clearing the clip stack
    // also stops a clip left pushed in one frame from cutting the next.
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    clips_.clear();
    clipStack_.clear();
    needsSort_ = false;

    root.visit(*this, AffineTransform::identity());
    if (!clipStack_.empty()) log::warn("renderer: {} clip(s) left pushed at the end of the frame", clipStack_.size());
    flush(background);
}

// Points have y upwards and pixels have y downwards, hence the negative scale and the shift by the
// target's height. At 2 pixels per point, 600 pixels high and no offset, y = 100 lands at 600 -
// 200 = 400.
AffineTransform Renderer::toPixels(const AffineTransform& world) const {
    const float s = viewport_.pixelsPerPoint;
    const AffineTransform view{s, 0, 0, -s, viewport_.offset.x,
                               static_cast<float>(viewport_.pixelHeight) - viewport_.offset.y};
    return view * world;
}

// A null texture is a success that yields null, meaning plain colour. False means that a texture
// was given but has no SDL texture to draw with.
bool Renderer::resolve(Texture* texture, SDL_Texture*& out) {
    out = texture ? texture->gpuTexture(sdl_) : nullptr;
    return !texture || out;
}

bool Renderer::clippedAway() const {
    const int clip = currentClip();
    return clip >= 0 && (clips_[clip].w <= 0 || clips_[clip].h <= 0);
}

// Call this after appending the shape's indices: the count is whatever was added since
// `firstIndex`. The sequence number is the command's place in recording order, which settles ties
// when flush sorts.
void Renderer::addCommand(float globalZ, SDL_Texture* texture, std::uint32_t firstIndex, bool coversTarget,
                          bool blended) {
    if (globalZ != 0) needsSort_ = true;
    commands_.push_back({globalZ, static_cast<std::uint32_t>(commands_.size()), texture, currentClip(),
                         firstIndex, static_cast<std::uint32_t>(indices_.size()) - firstIndex, coversTarget, blended});
}

// True when the vertices all lie beyond the same edge. A turned quad that passes outside a corner
// without clearing one edge entirely is still drawn, which costs time but loses no pixels.
bool Renderer::offTarget(const SDL_Vertex* v, int count) const {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < count; ++i) {
        left = left && v[i].position.x <= 0;
        right = right && v[i].position.x >= static_cast<float>(viewport_.pixelWidth);
        above = above && v[i].position.y <= 0;
        below = below && v[i].position.y >= static_cast<float>(viewport_.pixelHeight);
    }
    return left || right || above || below;
}

// Swaps the quad's four vertices, the last ones recorded, for one quad per piece of the copy. On
// false nothing has been changed, so drawQuad can go on with the original image.
bool Renderer::drawPreparedCopy(float globalZ, Texture& texture, int base, int from, bool nearest) {
    // Taken by value, because the vertices are dropped and the list may move in memory while the
    // pieces are appended.
    const SDL_Vertex topLeft = vertices_[base + from];
    const SDL_Vertex bottomRight = vertices_[base + (from + 2) % 4];
    // The image region SDL's copy would take, truncated as SDL truncates it.
    const auto texW = static_cast<float>(texture.getPixelsWide()), texH = static_cast<float>(texture.getPixelsHigh());
    SDL_Rect region{static_cast<int>(topLeft.tex_coord.x * texW), static_cast<int>(topLeft.tex_coord.y * texH), 0, 0};
    // The start is truncated before the size is worked out from it. For a texture 100 texels wide
    // and coordinates 0.105 to 0.5, x becomes 10 and the width 50 - 10 = 40.
    region.w = static_cast<int>(bottomRight.tex_coord.x * texW - static_cast<float>(region.x));
    region.h = static_cast<int>(bottomRight.tex_coord.y * texH - static_cast<float>(region.y));
    const float left = topLeft.position.x, top = topLeft.position.y;
    // drawQuad has already rounded the corners to whole pixels, so these casts drop no fraction of
    // the size.
    const PreparedCopies::Tinted tinted = preparedCopies_->get(
        texture, region, static_cast<int>(bottomRight.position.x - left), static_cast<int>(bottomRight.position.y - top),
        topLeft.color, nearest);
    const PreparedCopies::Copy& copy = tinted.copy;
    if (copy.empty()) return false;
    // A baked tint must not be applied twice, so the vertices turn white. The alpha stays, since
    // opacity is not part of the copy.
    const SDL_Color color = tinted.tintBaked ? SDL_Color{255, 255, 255, topLeft.color.a} : topLeft.color;
    vertices_.resize(base);
    for (const PreparedCopies::Piece& piece : copy) {
        const int first = static_cast<int>(vertices_.size());
        const float x0 = left + static_cast<float>(piece.left), x1 = left + static_cast<float>(piece.right);
        const float y0 = top + static_cast<float>(piece.top), y1 = top + static_cast<float>(piece.bottom);
        vertices_.push_back({{x0, y0}, color, {0, 0}});
        vertices_.push_back({{x1, y0}, color, {1, 0}});
        vertices_.push_back({{x1, y1}, color, {1, 1}});
        vertices_.push_back({{x0, y1}, color, {0, 1}});
        const auto firstIndex = static_cast<std::uint32_t>(indices_.size());
        // The two triangles share the diagonal from top left to bottom right, and the piece's
        // whole texture lies upright on it, so SDL can draw the piece as a copy.
        for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(first + i);
        // A faded piece needs blending even where its pixels are opaque.
        const bool unblended = piece.opaque && color.a == 255;
        // Lets flush skip clearing the target when this is the first command: with no clip, no
        // blending and all four edges reached, nothing of the background could show.
        const bool coversTarget = unblended && currentClip() < 0 && x0 <= 0 && y0 <= 0 &&
                                  x1 >= static_cast<float>(viewport_.pixelWidth) &&
                                  y1 >= static_cast<float>(viewport_.pixelHeight);
        addCommand(globalZ, piece.texture, firstIndex, coversTarget, !unblended);
    }
    return true;
}

namespace {

// SDL refuses a whole call when one texture coordinate lies outside 0..1, so a rectangle
// reaching past its image is held at the image's edge rather than dropping its batch.
SDL_Vertex pixelVertex(const AffineTransform& m, Vec2 position, Color4B color, Vec2 uv) {
    const Vec2 p = m.apply(position);
    return {{p.x, p.y}, {color.r, color.g, color.b, color.a}, {std::clamp(uv.x, 0.0f, 1.0f), std::clamp(uv.y, 0.0f, 1.0f)}};
}

}  // namespace

namespace {

// SDL's software renderer draws two triangles that share the top-left to bottom-right
// diagonal of an exactly upright rectangle as one image copy, its texture rectangle taken
// from those two corners alone: fast, but only right when the image is upright and unmirrored
// there. Which corner (0..3) starts the diagonal the quad's two triangles should share, and
// whether that is the fast one.
struct Diagonal {
    int from = 0;
    bool copies = false;
};

// Looks for a corner that is both leftmost and topmost, then checks that the texture coordinates
// grow with the positions. An untextured upright quad needs the first test alone.
Diagonal sharedDiagonal(const SDL_Vertex* v, bool textured) {
    int topLeft = -1;
    for (int i = 0; i < 4 && topLeft < 0; ++i) {
        bool isTopLeft = true;
        for (int k = 0; k < 4; ++k)
            isTopLeft = isTopLeft && v[i].position.x <= v[k].position.x && v[i].position.y <= v[k].position.y;
        if (isTopLeft) topLeft = i;
    }
    if (topLeft < 0) return {};  // turned: no rectangle for SDL to find
    const SDL_Vertex& a = v[topLeft];
    const SDL_Vertex& b = v[(topLeft + 2) % 4];
    bool upright = !textured || (a.tex_coord.x < b.tex_coord.x && a.tex_coord.y < b.tex_coord.y);
    // Comparing two opposite corners would let a transposed image through: its top left holds (0,
    // 0) and its bottom right (1, 1), but the other two are swapped. So the corners are each
    // checked against their own side.
    for (int k = 0; k < 4 && upright && textured; ++k) {
        const bool left = v[k].position.x == a.position.x, top = v[k].position.y == a.position.y;
        upright = v[k].tex_coord.x == (left ? a.tex_coord.x : b.tex_coord.x) &&
                  v[k].tex_coord.y == (top ? a.tex_coord.y : b.tex_coord.y);
    }
    // Starting one corner further on makes the triangles share the other diagonal, which keeps SDL
    // from taking them for a copy. With the top left at corner 3, the start wraps round to 0.
    return upright ? Diagonal{topLeft, true} : Diagonal{(topLeft + 1) % 4, false};
}

}  // namespace

// The vertices are recorded first, since the tests below work on pixel positions; each early exit
// that draws nothing shrinks the list back to `base`. The quad's corners must run round its
// outline, so that opposite corners are two apart.
void Renderer::drawQuad(float globalZ, const AffineTransform& world, const Quad& quad, Texture* texture,
                        Color4B color, bool nearest) {
    if (color.a == 0 || clippedAway()) return;
    const AffineTransform m = toPixels(world);
    const int base = static_cast<int>(vertices_.size());
    for (const TexturedCorner& corner : quad) vertices_.push_back(pixelVertex(m, corner.position, color, corner.uv));
    if (offTarget(&vertices_[base], 4)) {
        vertices_.resize(base);
        return;
    }
    const Diagonal d = sharedDiagonal(&vertices_[base], texture != nullptr);
    if (d.copies) {
        // A copied rectangle is cut to whole pixels by SDL's own rounding; whole corners
        // cover the same pixels as the triangles would.
        for (int i = 0; i < 4; ++i) {
            SDL_FPoint& p = vertices_[base + i].position;
            p = {std::round(p.x), std::round(p.y)};
        }
        // Drawn from its prepared copy, an image needs no SDL copy of its own: a large one
        // drawn only upright (a menu's background) is never copied whole.
        if (texture && preparedCopies_ && drawPreparedCopy(globalZ, *texture, base, d.from, nearest)) return;
    }
    SDL_Texture* sdlTexture;
    if (!resolve(texture, sdlTexture)) {
        vertices_.resize(base);
        return;
    }
    const auto firstIndex = static_cast<std::uint32_t>(indices_.size());
    // Rotates the pattern so that the shared diagonal starts at `d.from`: a start of 1 gives
    // corners 1, 2, 3 and 1, 3, 0.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + (d.from + i) % 4);
    addCommand(globalZ, sdlTexture, firstIndex);
}

void Renderer::drawSolidRect(float globalZ, const AffineTransform& world, const Rect& rect, Color4B color) {
    const Quad quad{{{rect.minX(), rect.minY()}, {}},
                    {{rect.maxX(), rect.minY()}, {}},
                    {{rect.maxX(), rect.maxY()}, {}},
                    {{rect.minX(), rect.maxY()}, {}}};
    drawQuad(globalZ, world, quad, nullptr, color);
}

void Renderer::drawTriangles(float globalZ, const AffineTransform& world, const ColoredVertex* vertices,
                             int vertexCount, const int* indices, int indexCount, Texture* texture) {
    SDL_Texture* sdlTexture;
    // The texture is resolved last, so that a shape with nothing to draw does not ask for one.
    if (vertexCount <= 0 || indexCount <= 0 || clippedAway() || !resolve(texture, sdlTexture)) return;
    const AffineTransform m = toPixels(world);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i)
        vertices_.push_back(pixelVertex(m, vertices[i].position, vertices[i].color, vertices[i].uv));
    const auto firstIndex = static_cast<std::uint32_t>(indices_.size());
    for (int i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || indices[i] >= vertexCount) {
            // A bad index would reach outside the frame's vertices: drop the whole shape.
            log::warn("renderer: triangle index {} outside 0..{}", indices[i], vertexCount - 1);
            // No command has been added yet, so both lists can go back to their lengths on entry,
            // along with the good indices already copied.
            vertices_.resize(base);
            indices_.resize(firstIndex);
            return;
        }
        indices_.push_back(base + indices[i]);
    }
    addCommand(globalZ, sdlTexture, firstIndex);
}

// The clip is the upright box around the transformed rectangle, so a turned rectangle clips to its
// bounding box, not to its own outline.
void Renderer::pushClip(const AffineTransform& world, const Rect& localRect) {
    const AffineTransform m = toPixels(world);
    const Vec2 corners[4] = {m.apply({localRect.minX(), localRect.minY()}), m.apply({localRect.maxX(), localRect.minY()}),
                             m.apply({localRect.maxX(), localRect.maxY()}), m.apply({localRect.minX(), localRect.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    // Rounding the edges keeps exactly the pixels whose centres a filled rectangle covers.
    int x0 = static_cast<int>(std::lround(minX)), x1 = static_cast<int>(std::lround(maxX));
    int y0 = static_cast<int>(std::lround(minY)), y1 = static_cast<int>(std::lround(maxY));
    // The outer clip was itself cut by those around it, so meeting the innermost one is enough.
    if (const int outer = currentClip(); outer >= 0) {
        const SDL_Rect& o = clips_[outer];
        x0 = std::max(x0, o.x);
        y0 = std::max(y0, o.y);
        x1 = std::min(x1, o.x + o.w);
        y1 = std::min(y1, o.y + o.h);
    }
    // Clips that do not meet become empty instead of negative: an outer right edge of 100 and a
    // left edge of 150 give a width of 0, and clippedAway then drops what is drawn inside.
    clips_.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    clipStack_.push_back(static_cast<int>(clips_.size()) - 1);
}

void Renderer::popClip() {
    if (clipStack_.empty()) {
        log::warn("renderer: popClip without pushClip");
        return;
    }
    // Only the stack shrinks. The rectangle stays in `clips_`, because recorded commands still
    // refer to it by index until flush.
    clipStack_.pop_back();
}

void Renderer::flush(Color4B background) {
    stats_ = {};
    if (needsSort_) {
        std::sort(commands_.begin(), commands_.end(), [](const Command& a, const Command& b) {
            // std::sort does not keep equal items in order, so the sequence number has to: shapes
            // at the same globalZ are drawn as they were recorded.
            return a.globalZ != b.globalZ ? a.globalZ < b.globalZ : a.sequence < b.sequence;
        });
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    if (commands_.empty() || !commands_.front().coversTarget) {
        SDL_SetRenderDrawColor(sdl_, background.r, background.g, background.b, background.a);
        SDL_RenderClear(sdl_);
        ++stats_.clears;
    }
    // Matches the clip just removed, so leading commands without a clip cause no further call.
    int appliedClip = -1;
    batch_.clear();
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        const Command& command = commands_[i];
        batch_.insert(batch_.end(), indices_.begin() + command.firstIndex,
                      indices_.begin() + command.firstIndex + command.indexCount);
        const bool last = i + 1 == commands_.size();
        // Only neighbours are merged, so the drawing order is kept. `last` is tested first, as
        // there is no next command to look at after the final one.
        if (last || commands_[i + 1].texture != command.texture || commands_[i + 1].clip != command.clip ||
            commands_[i + 1].blended != command.blended) {
            submit(command, appliedClip);
            batch_.clear();
        }
    }
    SDL_RenderSetClipRect(sdl_, nullptr);
    // Comes after the commands are submitted, since they hold plain pointers to the copies'
    // textures.
    if (preparedCopies_) preparedCopies_->endFrame();
}

void Renderer::submit(const Command& command, int& appliedClip) {
    SDL_Texture* texture = command.texture;
    const int clip = command.clip;
    // SDL takes a texture's blending as each call is queued, so one texture can be drawn
    // blended and unblended in one frame.
    if (texture) SDL_SetTextureBlendMode(texture, command.blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (clip != appliedClip) {
        SDL_RenderSetClipRect(sdl_, clip >= 0 ? &clips_[clip] : nullptr);
        appliedClip = clip;
    }
    // SDL checks every vertex it is given, so each call gets only the range its indices use.
    const auto [lowest, highest] = std::minmax_element(batch_.begin(), batch_.end());
    // Indices 40, 41, 42, 40, 42, 43 give a first of 40 and a count of 4, and become 0, 1, 2, 0,
    // 2, 3. The batch must not be empty here, or there would be no lowest index to read.
    const int first = *lowest, count = *highest - *lowest + 1;
    for (int& index : batch_) index -= first;
    if (SDL_RenderGeometry(sdl_, texture, vertices_.data() + first, count, batch_.data(),
                           static_cast<int>(batch_.size())) != 0) {
        log::warn("renderer: drawing failed: {}", SDL_GetError());
        return;
    }
    ++stats_.geometryCalls;
    stats_.triangles += static_cast<int>(batch_.size()) / 3;
}

}  // namespace engine
