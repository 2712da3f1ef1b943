#include "engine/font.h"

#include "engine/file_utils.h"
#include "engine/log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace engine {
namespace {

struct SystemFont {
    std::string_view name;
    std::array<std::string_view, 2> candidates;  // first the game's own copy, then the machine's
};

constexpr std::string_view kDefaultSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr std::array kSystemFonts = {
    SystemFont{"Arial", {"fonts/arial.ttf", kDefaultSystemFont}},
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string findFile(std::string_view name) {
    return FileUtils::getInstance()->fullPathForFilename(name);
}

}  // namespace

FontCache* FontCache::getInstance() {
    static FontCache cache;
    return &cache;
}

FontCache::~FontCache() { clear(); }

bool FontCache::isSystemFontName(std::string_view name) {
    const auto dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return true;
    const std::string_view extension = name.substr(dot);
    return !equalsIgnoringCase(extension, ".ttf") && !equalsIgnoringCase(extension, ".otf") &&
           !equalsIgnoringCase(extension, ".ttc");
}

std::string FontCache::resolveFontPath(std::string_view name) const {
    if (!isSystemFontName(name)) return findFile(name);
    for (const SystemFont& font : kSystemFonts) {
        if (!equalsIgnoringCase(font.name, name)) continue;
        for (std::string_view candidate : font.candidates)
            if (std::string path = findFile(candidate); !path.empty()) return path;
    }
    return findFile(kDefaultSystemFont);
}

FontCache::ResolvedName* FontCache::resolvedName(std::string_view name) {
    // Every label asks for its font at each layout; the file a name opens is looked up again
    // only when the file lookups have been told that files changed places. A font once open
    // stays usable even if its file goes; a name not found is looked up every time.
    const std::uint64_t files = FileUtils::getInstance()->foundPathsGeneration();
    if (files != resolvedFilesGeneration_) {
        resolvedNames_.clear();
        resolvedFilesGeneration_ = files;
    }
    if (const auto found = resolvedNames_.find(name); found != resolvedNames_.end()) return &found->second;
    std::string path = resolveFontPath(name);
    if (path.empty()) return nullptr;
    return &resolvedNames_.emplace(std::string(name), ResolvedName{std::move(path), {}}).first->second;
}

TTF_Font* FontCache::getFont(std::string_view name, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, kMaxFontPixels);
    ResolvedName* resolved = resolvedName(name);
    if (resolved) {
        // A name is asked for at a few sizes, again and again.
        for (const auto& [size, font] : resolved->opened)
            if (size == pixelSize) return font;
        if (TTF_Font* font = open(resolved->path, pixelSize)) {
            resolved->opened.emplace_back(pixelSize, font);
            return font;
        }
    }
    if (reportedMissing_.emplace(name).second)
        log::warn("font \"{}\" not available; using the default system font", name);
    const std::string fallback = findFile(kDefaultSystemFont);
    return fallback.empty() || (resolved && fallback == resolved->path) ? nullptr : open(fallback, pixelSize);
}

TTF_Font* FontCache::open(const std::string& path, int pixelSize) {
    if (auto found = fonts_.find(std::pair<std::string_view, int>(path, pixelSize)); found != fonts_.end())
        return found->second;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        log::error("font engine not started: {}", TTF_GetError());
        return nullptr;
    }
    // FreeType reads a face's glyphs from its file as they are needed, each read a seek and a
    // read of the file: the file is read into memory once, and every size opens from there.
    auto file = fontFiles_.find(path);
    const bool justRead = file == fontFiles_.end();
    if (justRead) {
        std::string bytes;
        if (!FileUtils::readFile(path, bytes) || bytes.empty()) {
            log::warn("font \"{}\" not opened: the file cannot be read", path);
            return nullptr;
        }
        file = fontFiles_.emplace(path, std::move(bytes)).first;
    }
    SDL_RWops* stream = SDL_RWFromConstMem(file->second.data(), static_cast<int>(file->second.size()));
    TTF_Font* font = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (!font) {
        log::warn("font \"{}\" not opened: {}", path, TTF_GetError());
        // Bytes no font was opened from are read again next time: the file may have been mended.
        if (justRead) fontFiles_.erase(file);
        return nullptr;
    }
    fonts_.emplace(std::make_pair(path, pixelSize), font);
    return font;
}

void FontCache::clear() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    fontFiles_.clear();
    for (auto& [name, resolved] : resolvedNames_) resolved.opened.clear();
    ++generation_;
}

}  // namespace engine
