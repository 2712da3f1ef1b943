#pragma once
// Menu items: nodes a Menu selects and activates. An image item shows its normal image, its
// selected image while a touch holds it, and its disabled image (the normal one without it)
// when disabled. The images are the item's own drawing, under any children the caller adds;
// the content size is the normal image's.

#include "engine/node.h"

#include <functional>
#include <string>

namespace engine {

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    MenuItem() = default;
    bool init() override;

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isSelected() const { return selected_; }

    // The menu's calls: held by a touch, let go, chosen. A disabled or hidden item is never
    // chosen.
    virtual void selected();
    virtual void unselected();
    virtual void activate();

private:
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemImage : public MenuItem {
public:
    // Image files through the search paths; an empty name means no image for that state, and
    // an image that cannot be loaded is logged and left out.
    static MenuItemImage* create(const std::string& normal, const std::string& selected, Callback callback);
    static MenuItemImage* create(const std::string& normal, const std::string& selected, const std::string& disabled,
                                 Callback callback);

    MenuItemImage() = default;
    virtual bool initWithFiles(const std::string& normal, const std::string& selected, const std::string& disabled,
                               Callback callback);

    // Any node (a sprite, usually); null removes the image.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selected_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }
    // The image drawn now; null when there is none.
    Node* getShownImage() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    static Node* loadImage(const std::string& file);
    static void prepare(Node* image);

    RefPtr<Node> normal_, selected_, disabled_;
};

}  // namespace engine
