#pragma once
// A push button: an image for each of its normal, pressed and disabled states and an
// optional title text in the middle.
//
// The state images are the button's own drawing, not children, so children added by the
// caller stay the caller's. The content size is the normal image's size, or the title's for
// a button without a normal image. Held down, the button shows its pressed image (without
// one, the normal image a little darker); disabled, its disabled image (without one, the
// normal image dimmed). Touch is on after init.

#include "engine/label.h"
#include "engine/sprite.h"
#include "engine/widget.h"

#include <string>

namespace engine::ui {

class Button : public Widget {
public:
    // A bare button: no image, usually given a title.
    static Button* create();
    // An empty name means no image for that state; a missing image is logged and left out.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::Local);

    Button() = default;
    bool init() override;
    virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::Local);

    // The title, drawn centred over the image. A font name ending in ".ttf" or ".otf" is a
    // font file; any other is a system font.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleSize_; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return titleColor_; }
    // Null until a title is set.
    Label* getTitleLabel() const { return title_.get(); }

    enum class Look { Normal, Pressed, Disabled };
    // The state drawn now.
    Look getLook() const;
    // The image that look is drawn with (a state without its own image borrows the normal one);
    // null when there is none.
    Sprite* getImageFor(Look look) const;

    void draw(Renderer& renderer, const AffineTransform& world) override;
    std::string describe() const override { return getTitleText(); }

private:
    RefPtr<Sprite> loadImage(const std::string& name, TextureResType type) const;
    void rebuildTitle();
    void updateContentSize();

    RefPtr<Sprite> normal_, pressed_, disabled_;
    RefPtr<Label> title_;
    std::string titleText_;
    std::string titleFont_ = "Arial";
    float titleSize_ = 14;
    Color3B titleColor_ = Color3B::WHITE;
};

}  // namespace engine::ui
