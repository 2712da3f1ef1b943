#pragma once
// A texture: one decoded image kept on the CPU, with its size in pixels and in points, its
// sampling parameters, and the copies uploaded to each renderer that has drawn it.
//
// Sizes are known without any window. The upload happens on first draw, separately for every
// SDL_Renderer (a window's, or a software renderer drawing offscreen), and a renderer about to
// be destroyed calls Texture::forgetRenderer so that no copy outlives it. Main thread only.

#include "engine/image.h"
#include "engine/ref.h"
#include "engine/types.h"

#include <map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

enum class TextureFilter { Linear, Nearest };
enum class TextureWrap { Clamp, Repeat };

struct TextureParams {
    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrapS = TextureWrap::Clamp;  // horizontal
    TextureWrap wrapT = TextureWrap::Clamp;  // vertical
    bool operator==(const TextureParams&) const = default;
};

class Texture : public Ref {
public:
    // Takes the image (converted to RGBA32 when it is not). `contentScale` is pixels per point.
    // Null for a missing image or a scale that is not positive.
    static Texture* create(SurfacePtr image, float contentScale = 1.0f);

    int getPixelsWide() const { return image_->w; }
    int getPixelsHigh() const { return image_->h; }
    // Pixels divided by the content scale.
    Size getContentSize() const;
    Size getContentSizeInPixels() const;
    float getContentScale() const { return contentScale_; }

    // The pixels, RGBA32; a renderer reads them, nobody writes them after creation.
    const SDL_Surface* image() const { return image_.get(); }

    // Repeat wrap asks the renderer to tile the image over a texture rectangle larger than the
    // image (a carpet filling the table); linear filtering smooths scaled drawing.
    void setTexParameters(const TextureParams& params);
    const TextureParams& getTexParameters() const { return params_; }
    void setAntiAliasTexParameters() { setTexParameters({TextureFilter::Linear, params_.wrapS, params_.wrapT}); }
    void setAliasTexParameters() { setTexParameters({TextureFilter::Nearest, params_.wrapS, params_.wrapT}); }

    // The copy of the image for `renderer`, uploaded on first use, with the blend mode and scale
    // mode set; null when the upload fails.
    SDL_Texture* gpuTexture(SDL_Renderer* renderer);
    // Drops every texture's copy for a renderer that is going away.
    static void forgetRenderer(SDL_Renderer* renderer);

private:
    Texture(SurfacePtr image, float contentScale);
    ~Texture() override;
    void applyScaleMode(SDL_Texture* texture) const;

    SurfacePtr image_;
    float contentScale_;
    TextureParams params_;
    std::map<SDL_Renderer*, SDL_Texture*> uploads_;

    template <typename T, typename... Args>
    friend T* makeAutoreleased(Args&&... args);
};

}  // namespace engine
