#pragma once
// A text label: UTF-8 text set in a font file or a system font, with colour, outline, glow,
// underline, alignment and an optional width to wrap to.
//
// The size is measured as soon as the text or the style changes, so the content size is
// right even for a label never drawn; the image is drawn from that measure at the content
// scale on the next draw and kept until the text or the style changes again. The content
// size is the size of that image (outline and glow included).

#include "engine/node.h"
#include "engine/text_layout.h"
#include "engine/texture.h"

#include <memory>
#include <string>

namespace engine {

class Label : public Node {
public:
    // A font file found through the search paths ("font/DKHobgoblin.otf"); a file that
    // cannot be opened falls back to the default system font. `dimensions.width` > 0 wraps
    // the text to that width; `dimensions.height` > 0 fixes the height, the text at the top.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = {}, TextHAlignment alignment = TextHAlignment::Left);
    // A system font by name ("Arial").
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = {}, TextHAlignment alignment = TextHAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    // The letters' own colour and alpha; the node's colour and opacity tint and fade the
    // whole label on top of it.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return style_.color; }
    void enableOutline(const Color4B& color, float width = 1);
    void enableGlow(const Color4B& color);
    void enableUnderline();
    void disableEffects();

    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return style_.alignment; }
    // 0 sizes the label to its longest line.
    void setWidth(float width);
    float getWidth() const { return style_.width; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return {style_.width, fixedHeight_}; }

    float getFontSize() const { return style_.fontSize; }
    const std::string& getFontName() const { return style_.font; }

    void draw(Renderer& renderer, const AffineTransform& world) override;
    std::string describe() const override { return text_; }

private:
    bool initWith(const std::string& text, const std::string& font, float fontSize, const Size& dimensions,
                  TextHAlignment alignment);
    // Measures again and drops the image.
    void relayout();

    std::string text_;
    TextStyle style_;
    float fixedHeight_ = 0;
    std::shared_ptr<const TextLayout> layout_;  // never null
    RefPtr<Texture> image_;
    bool imageStale_ = true;
};

}  // namespace engine
