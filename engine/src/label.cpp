/*
 * Shows a string as one textured quad. Changes to text or style lay the text out again at once,
 * which sets the node's content size, but the image is only marked stale and is made at the next
 * draw. Several changes in a row thus cost several layouts but a single rasterizing.
 */
#include "engine/label.h"

#include "engine/director.h"
#include "engine/renderer.h"

#include <algorithm>

namespace engine {

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment alignment) {
    auto* label = new Label();
    if (!label->initWith(text, fontFile, fontSize, dimensions, alignment)) {
        // Nothing else holds the new label yet, so this release frees it; on success autorelease
        // passes that first reference to the pool.
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment alignment) {
    return createWithTTF(text, fontName, fontSize, dimensions, alignment);
}

bool Label::initWith(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                     TextHAlignment alignment) {
    // This form refuses NaN as well as zero and negative sizes.
    if (!(fontSize > 0)) return false;
    setAnchorPoint({0.5f, 0.5f});
    text_ = text;
    style_.font = font;
    style_.fontSize = fontSize;
    style_.alignment = alignment;
    style_.width = std::max(0.0f, dimensions.width);
    fixedHeight_ = std::max(0.0f, dimensions.height);
    relayout();
    return true;
}

// Has to follow each change to text_, style_ or fixedHeight_, as the layout, content size and
// image all derive from them. A fixed height of 0 means that the text's own height is used.
void Label::relayout() {
    layout_ = TextLayoutCache::shared().layout(text_, style_, Director::getInstance()->getContentScaleFactor());
    Size size = layout_->contentSize;
    if (fixedHeight_ > 0) size.height = fixedHeight_;
    setContentSize(size);
    image_ = nullptr;
    imageStale_ = true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void Label::setTextColor(const Color4B& color) {
    if (color == style_.color) return;
    style_.color = color;
    // The colour is drawn into the image, so a new one needs a new image, not just a different
    // tint.
    relayout();
}

void Label::enableOutline(const Color4B& color, float width) {
    // A width of zero or less becomes 1, so asking for an outline does not give an empty one.
    style_.outline = TextOutline{color, width > 0 ? width : 1};
    relayout();
}

void Label::enableGlow(const Color4B& color) {
    style_.glow = color;
    relayout();
}

void Label::enableUnderline() {
    style_.underline = true;
    relayout();
}

void Label::disableEffects() {
    style_.outline.reset();
    style_.glow.reset();
    style_.underline = false;
    relayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == style_.alignment) return;
    style_.alignment = alignment;
    relayout();
}

void Label::setWidth(float width) { setDimensions(width, fixedHeight_); }

void Label::setDimensions(float width, float height) {
    style_.width = std::max(0.0f, width);
    fixedHeight_ = std::max(0.0f, height);
    relayout();
}

void Label::draw(Renderer& renderer, const AffineTransform& world) {
    if (imageStale_) {
        // Cleared before the attempt, so a label whose image could not be made is not tried again
        // at each draw, only after the next relayout.
        imageStale_ = false;
        if (!layout_->lines.empty()) image_ = Texture::create(rasterizeText(*layout_, style_), layout_->pixelScale);
    }
    if (!image_) return;
    // The image hangs from the top of the content box.
    const Size image = layout_->contentSize;
    // With a fixed height of 100 and text 30 high, the quad spans y 70 to 100; text 120 high would
    // run from -20 to 100, past the bottom. Texture row 0 is the top, so v runs against y.
    const float top = getContentSize().height;
    const Quad quad{{{0, top - image.height}, {0, 1}},
                    {{image.width, top - image.height}, {1, 1}},
                    {{image.width, top}, {1, 0}},
                    {{0, top}, {0, 0}}};
    renderer.drawQuad(getGlobalZOrder(), world, quad, image_.get(), {getDisplayedColor(), getDisplayedOpacity()});
}

}  // namespace engine
