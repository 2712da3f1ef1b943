/*
 * Loads sprite sheets, plist files that name rectangles of one image, and keeps the resulting
 * frames by name for the whole program. Loading finds and parses the plist, loads the image beside
 * it, reads every frame entry and then converts pixels to points and stores the frames. Sheets
 * share a single name table, so a later frame replaces an earlier one of the same name.
 */
#include "engine/sprite_frame_cache.h"

#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/texture_cache.h"

#include <charconv>
#include <optional>
#include <vector>

namespace engine {
namespace {

// The numbers of a brace string like "{{1,2},{3,4}}" or "{5, 6}"; nothing unless it holds
// exactly `count` numbers and only braces, commas and spaces between them.
std::optional<std::vector<float>> readNumbers(const PlistValue* value, std::size_t count) {
    const std::string* text = value ? value->asString() : nullptr;
    if (!text) return std::nullopt;
    std::vector<float> numbers;
    const char* at = text->data();
    const char* end = at + text->size();
    while (at < end) {
        if (*at == '{' || *at == '}' || *at == ',' || *at == ' ') {
            ++at;
            continue;
        }
        float number = 0;
        // Parsing stops at the first character that is no part of the number, and the loop goes on
        // from there: "1x" reads 1 and then fails at the x. Braces need not balance, so "5,6"
        // passes as well as "{5,6}".
        auto [next, error] = std::from_chars(at, end, number);
        if (error != std::errc()) return std::nullopt;
        numbers.push_back(number);
        at = next;
    }
    if (numbers.size() != count) return std::nullopt;
    return numbers;
}

// Values as the sheet gives them; addSpriteFramesWithFile turns them into points.
struct FrameInPixels {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
};

// Only "frame" is required. The other keys have defaults when absent, but a size, offset or colour
// rect that is present and unreadable rejects the entry. "offset" takes precedence over
// "sourceColorRect".
std::optional<FrameInPixels> readFrame(const PlistValue& entry) {
    const auto frame = readNumbers(entry.find("frame"), 4);
    if (!frame) return std::nullopt;
    FrameInPixels result;
    result.rect = {(*frame)[0], (*frame)[1], (*frame)[2], (*frame)[3]};
    if (const PlistValue* rotated = entry.find("rotated")) result.rotated = rotated->asBool();

    // Set before the offset is worked out, since the sourceColorRect branch measures from the
    // centre of this size.
    result.originalSize = result.rect.size;
    if (const PlistValue* sourceSize = entry.find("sourceSize")) {
        const auto size = readNumbers(sourceSize, 2);
        if (!size) return std::nullopt;
        result.originalSize = {(*size)[0], (*size)[1]};
    }
    if (const PlistValue* offset = entry.find("offset")) {
        const auto xy = readNumbers(offset, 2);
        if (!xy) return std::nullopt;
        result.offset = {(*xy)[0], (*xy)[1]};
    } else if (const PlistValue* colorRect = entry.find("sourceColorRect")) {
        // The trimmed image's place in the untrimmed one, y down: its centre's distance from
        // the untrimmed centre is the offset, y up.
        const auto r = readNumbers(colorRect, 4);
        if (!r) return std::nullopt;
        // For a 100 x 80 original and a colour rect of {10, 5, 60, 40} the trimmed centre is (40,
        // 25), so the offset is (-10, 15): left of the centre and above it.
        result.offset = {(*r)[0] + (*r)[2] / 2 - result.originalSize.width / 2,
                         result.originalSize.height / 2 - ((*r)[1] + (*r)[3] / 2)};
    }
    return result;
}

// Keeps the final slash so that a file name can be appended directly: "ui/hero.plist" gives "ui/",
// and a bare name gives an empty string.
std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string defaultTextureName(const std::string& plistPath) {
    // With no slash, npos + 1 wraps round to 0 and the whole path is the name. "ui/hero.plist"
    // ends up as "hero.png".
    const std::string name = plistPath.substr(plistPath.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return &cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(std::string_view plistPath) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(plistPath);
    std::string xml;
    if (fullPath.empty() || !FileUtils::readFile(fullPath, xml)) {
        log::warn("sprite sheet not found: \"{}\"", plistPath);
        return false;
    }
    const auto plist = parsePlist(xml);
    const PlistValue* frames = plist ? plist->find("frames") : nullptr;
    if (!frames || !frames->asDict()) {
        log::warn("sprite sheet \"{}\" has no frames dictionary", plistPath);
        return false;
    }

    std::string textureName = defaultTextureName(fullPath);
    if (const PlistValue* metadata = plist->find("metadata")) {
        if (const PlistValue* name = metadata->find("textureFileName"); name && name->asString())
            textureName = *name->asString();
    }
    // The image name counts from the plist's own directory, whether it comes from the metadata or
    // from the default.
    Texture* texture = TextureCache::getInstance()->addImage(directoryOf(fullPath) + textureName);
    if (!texture) {
        log::warn("sprite sheet \"{}\": image \"{}\" not loaded", plistPath, textureName);
        return false;
    }

    // All entries are read before the first is stored, so one malformed frame rejects the sheet
    // and leaves the cached frames unchanged.
    std::vector<std::pair<std::string, FrameInPixels>> parsed;
    for (const auto& [name, entry] : *frames->asDict()) {
        auto frame = readFrame(entry);
        if (!frame) {
            log::warn("sprite sheet \"{}\": frame \"{}\" is malformed", plistPath, name);
            return false;
        }
        parsed.emplace_back(name, *frame);
    }
    // At content scale 2 a 60 pixel side becomes 30 points. Offset and original size are scaled
    // alike, to stay in step with the rect.
    const float scale = texture->getContentScale();
    for (const auto& [name, f] : parsed) {
        const Rect rect{f.rect.origin * (1 / scale), f.rect.size * (1 / scale)};
        addSpriteFrame(SpriteFrame::create(texture, rect, f.rotated, f.offset * (1 / scale), f.originalSize * (1 / scale)),
                       name);
    }
    return true;
}

// Null is ignored. Replacing a name does not alter sprites already showing the old frame, as they
// copy its values.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, std::string_view name) {
    if (frame) frames_.insert_or_assign(std::string(name), RefPtr<SpriteFrame>(frame));
}

// The caller gets a plain pointer and must retain the frame to keep it beyond its removal or
// replacement here.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(std::string_view name) {
    if (auto found = frames_.find(name); found != frames_.end()) frames_.erase(found);
}

void SpriteFrameCache::removeSpriteFrames() { frames_.clear(); }

}  // namespace engine
