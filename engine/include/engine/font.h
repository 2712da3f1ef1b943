#pragma once
// Fonts, opened once per file and pixel size. A name is either a font file ("font/x.otf",
// found through the search paths) or a system font name ("Arial"), which stands for a free
// font installed with the game and, failing that, one installed on the machine. A font file
// that cannot be opened falls back to the default system font. Main thread only.

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontCache {
public:
    static FontCache* getInstance();

    // Null only when no font at all can be opened. `pixelSize` is clamped to 1..kMaxFontPixels.
    TTF_Font* getFont(std::string_view name, int pixelSize);
    // The file a name opens (empty when none of its candidates exists).
    std::string resolveFontPath(std::string_view name) const;
    void clear();
    // Changes at every clear(), after which a font pointer handed out before may be reused.
    std::uint64_t generation() const { return generation_; }

    static constexpr int kMaxFontPixels = 1024;
    // True for a name with no .ttf/.otf/.ttc extension.
    static bool isSystemFontName(std::string_view name);

private:
    FontCache() = default;
    ~FontCache();
    TTF_Font* open(const std::string& path, int pixelSize);
    // The file a name opens and the sizes opened from it for that name.
    struct ResolvedName {
        std::string path;
        std::vector<std::pair<int, TTF_Font*>> opened;
    };
    // resolveFontPath(name), remembered while FileUtils's found paths stand; null when none.
    ResolvedName* resolvedName(std::string_view name);

    // Orders (file, size) keys and finds one from a file's name without copying it.
    struct FontKeyOrder {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<std::string_view, int>(a.first, a.second) < std::pair<std::string_view, int>(b.first, b.second);
        }
    };

    std::map<std::pair<std::string, int>, TTF_Font*, FontKeyOrder> fonts_;
    std::map<std::string, std::string> fontFiles_;  // the bytes of every file a font of fonts_ reads
    std::set<std::string, std::less<>> reportedMissing_;  // each logged once
    std::map<std::string, ResolvedName, std::less<>> resolvedNames_;
    std::uint64_t resolvedFilesGeneration_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
