#pragma once
// Fonts for the text tests, and two search folders in which a font file can be moved about.

#include "engine/file_utils.h"
#include "image_fixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace media_test {

inline constexpr const char* kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The game's font: Latin and Arabic.
inline constexpr const char* kArabicFont = "/usr/share/fonts/opentype/lemonada/Lemonada-SemiBold.otf";

// Search paths "high" then "low" of a fresh directory, each with a fonts folder; the Latin
// face is "fonts/face.ttf" only in "low". The search paths come back and the folders go at
// the end, also when a test stops early.
struct HighLowFontFolders {
    HighLowFontFolders() : dir(makeTempDir()), saved(engine::FileUtils::getInstance()->getSearchPaths()) {
        std::filesystem::create_directories(dir / "high/fonts");
        std::filesystem::create_directories(dir / "low/fonts");
        std::filesystem::copy_file(kLatinFont, dir / "low/fonts/face.ttf");
        engine::FileUtils::getInstance()->setSearchPaths({(dir / "high").string(), (dir / "low").string()});
    }
    ~HighLowFontFolders() {
        engine::FileUtils::getInstance()->setSearchPaths(saved);
        std::filesystem::remove_all(dir);
    }
    HighLowFontFolders(const HighLowFontFolders&) = delete;
    HighLowFontFolders& operator=(const HighLowFontFolders&) = delete;

    const std::filesystem::path dir;
    const std::vector<std::string> saved;
};

}  // namespace media_test
