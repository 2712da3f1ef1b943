/*
 * Draws a push button from up to three images and an optional title label. The look is worked out
 * from the widget's state on each draw, so a change of state needs no rebuilding here. A look
 * without its own image borrows the normal one in a darker shade. The images and the title are
 * held by the button and visited by draw(), which first hands them its own colour, opacity, order
 * and position.
 */
#include "engine/button.h"

#include "engine/log.h"

namespace engine::ui {

namespace {

// How much a state without its own image darkens the normal one.
constexpr float kPressedShade = 0.75f;
constexpr float kDisabledShade = 0.5f;
constexpr std::uint8_t kDisabledTitleOpacity = 128;

Color3B shaded(const Color3B& color, float factor) {
    // Adding 0.5 rounds to nearest: 255 * 0.75 = 191.25 becomes 191, and 255 * 0.5 = 127.5 becomes
    // 128. The factor must stay within 0 to 1 for the result to fit a byte.
    auto channel = [factor](std::uint8_t c) { return static_cast<std::uint8_t>(c * factor + 0.5f); };
    return {channel(color.r), channel(color.g), channel(color.b)};
}

// Decides between a font file and a system font by the ending alone. Only all-lower and all-upper
// case endings match, so "a.Ttf" counts as a system font name.
bool isFontFile(const std::string& name) {
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".TTF") || endsWith(".OTF");
}

}  // namespace

Button* Button::create() { return createInitialized<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    auto* button = new Button();
    if (!button->init(normal, pressed, disabled, type)) {
        button->release();
        return nullptr;
    }
    button->autorelease();
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  TextureResType type) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled, type);
    return true;
}

RefPtr<Sprite> Button::loadImage(const std::string& name, TextureResType type) const {
    // An empty name means that the state has no image and is no error, unlike a name that fails to
    // load, which is logged. Both give null.
    if (name.empty()) return {};
    Sprite* sprite = type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!sprite) {
        log::warn("button: no image \"{}\"", name);
        return {};
    }
    // draw() places the image by the button's centre, which fits only with the anchor in the
    // middle.
    sprite->setAnchorPoint({0.5f, 0.5f});
    return sprite;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Only the normal image takes part in the button's size; pressed and disabled images are centred
// on it, whatever their own size.
void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    normal_ = loadImage(name, type);
    updateContentSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) { pressed_ = loadImage(name, type); }

void Button::loadTextureDisabled(const std::string& name, TextureResType type) { disabled_ = loadImage(name, type); }

void Button::setTitleText(const std::string& text) {
    titleText_ = text;
    rebuildTitle();
}

std::string Button::getTitleText() const { return titleText_; }

void Button::setTitleFontName(const std::string& fontName) {
    titleFont_ = fontName;
    // Before the first title text there is no label to rebuild; the stored font and size are used
    // when one is made.
    if (title_) rebuildTitle();
}

void Button::setTitleFontSize(float size) {
    titleSize_ = size;
    if (title_) rebuildTitle();
}

void Button::setTitleColor(const Color3B& color) {
    titleColor_ = color;
    // Recolours the label in place. Alpha stays 255 because draw() sets the title's opacity
    // separately.
    if (title_) title_->setTextColor({color, 255});
}

// Makes a new label each time, so anchor and colour have to be applied again. The size is updated
// too, since a button without a normal image takes its size from the title.
void Button::rebuildTitle() {
    title_ = isFontFile(titleFont_) ? Label::createWithTTF(titleText_, titleFont_, titleSize_)
                                    : Label::createWithSystemFont(titleText_, titleFont_, titleSize_);
    if (title_) {
        title_->setAnchorPoint({0.5f, 0.5f});
        title_->setTextColor({titleColor_, 255});
    }
    updateContentSize();
}

void Button::updateContentSize() {
    if (normal_)
        setContentSize(normal_->getContentSize());
    else if (title_)
        setContentSize(title_->getContentSize());
    else
        setContentSize({});
}

Button::Look Button::getLook() const {
    // Disabled wins over highlighted, so a button disabled while held down shows as disabled.
    if (!isEnabled()) return Look::Disabled;
    return isHighlighted() ? Look::Pressed : Look::Normal;
}

// Falls back to the normal image, and returns null when that is absent too; draw() then shows only
// the title.
Sprite* Button::getImageFor(Look look) const {
    switch (look) {
        case Look::Pressed: return pressed_ ? pressed_.get() : normal_.get();
        case Look::Disabled: return disabled_ ? disabled_.get() : normal_.get();
        case Look::Normal: break;
    }
    return normal_.get();
}

void Button::draw(Renderer& renderer, const AffineTransform& world) {
    const Look look = getLook();
    const Size& size = getContentSize();
    const Vec2 centre{size.width / 2, size.height / 2};
    if (Sprite* image = getImageFor(look)) {
        float shade = 1;
        // The shade applies only to a borrowed normal image; a state's own image is drawn at full
        // colour.
        if (look == Look::Pressed && !pressed_) shade = kPressedShade;
        if (look == Look::Disabled && !disabled_) shade = kDisabledShade;
        image->setColor(shaded(getDisplayedColor(), shade));
        image->setOpacity(getDisplayedOpacity());
        image->setGlobalZOrder(getGlobalZOrder());
        image->setPosition(centre);
        image->visit(renderer, world);
    }
    if (title_ && !titleText_.empty()) {
        // Dimmed when disabled, but never brighter than the button itself.
        const std::uint8_t opacity = getDisplayedOpacity();
        // The product is computed as int, so it does not overflow a byte: opacity 200 gives 200 *
        // 128 / 255 = 100.
        title_->setOpacity(look == Look::Disabled ? static_cast<std::uint8_t>(opacity * kDisabledTitleOpacity / 255)
                                                  : opacity);
        title_->setGlobalZOrder(getGlobalZOrder());
        title_->setPosition(centre);
        title_->visit(renderer, world);
    }
}

}  // namespace engine::ui
