#pragma once
// Named frames of texture atlases, loaded from their property lists: a "frames" dictionary
// from frame name to {"frame" "{{x,y},{w,h}}", "offset" "{x,y}", "rotated", "sourceSize"
// "{w,h}", "sourceColorRect"} in pixels, and a "metadata" dictionary naming the sheet image
// ("textureFileName", relative to the list). Main thread only.

#include "engine/ref.h"
#include "engine/sprite_frame.h"

#include <map>
#include <string>
#include <string_view>

namespace engine {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // Loads every frame of the list, found through the search paths, with its texture from the
    // texture cache. A frame already known by name is replaced. False, with nothing added,
    // when the list or its image cannot be read or the list is malformed.
    bool addSpriteFramesWithFile(std::string_view plistPath);
    void addSpriteFrame(SpriteFrame* frame, std::string_view name);

    // Null for a name no sheet holds.
    SpriteFrame* getSpriteFrameByName(std::string_view name) const;
    void removeSpriteFrameByName(std::string_view name);
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;

    std::map<std::string, RefPtr<SpriteFrame>, std::less<>> frames_;
};

}  // namespace engine
