// The asset catalogue classes against the manifest the asset generator packaged.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "base/ZMBaseCatalogues.h"

namespace {

using ResMap = std::map<std::string, std::string>;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string, not
// an error, so the caller has to notice it.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// catalogue class -> (path -> key), as the generator wrote it.
std::map<std::string, ResMap> packagedManifest() {
    const auto path = std::filesystem::path(RONDA_BINARY_DIR) / "assets" / "manifest.json";
    rapidjson::Document doc;
    doc.Parse(readFile(path).c_str());
    std::map<std::string, ResMap> result;
    // A missing file reads as empty text, which RapidJSON counts as a parse error. Absent,
    // malformed and non-array manifests therefore all come back as an empty map, which the test
    // turns into its build hint.
    if (doc.HasParseError() || !doc.IsArray()) return result;
    // A path listed twice in one catalogue keeps the key of its last entry.
    for (const auto& e : doc.GetArray())
        result[e["catalogue"].GetString()][e["path"].GetString()] = e["key"].GetString();
    return result;
}

// The size is pinned by hand, apart from the manifest, so an entry lost from both the class and
// the manifest still fails.
struct CatalogueCase {
    const char* name;
    const ResMap& map;
    std::size_t size;
};

}  // namespace

TEST(AssetCatalogue, EachClassHoldsExactlyWhatWasPackaged) {
    const auto manifest = packagedManifest();
    ASSERT_FALSE(manifest.empty()) << "build the ronda_assets target first";
    const CatalogueCase cases[] = {
        {"ZMBaseRes480", ZMBaseRes480::getInstance()->getResMap(), 77},
        {"ZMBaseRes1024", ZMBaseRes1024::getInstance()->getResMap(), 77},
        {"ZMBaseRes2048", ZMBaseRes2048::getInstance()->getResMap(), 77},
        {"ZMBaseResSnds", ZMBaseResSnds::getInstance()->getResMap(), 23},
        {"ZMBaseResFont", ZMBaseResFont::getInstance()->getResMap(), 7},
        {"ZMBaseResMsc", ZMBaseResMsc::getInstance()->getResMap(), 6},
        {"ZMBaseResCmn", ZMBaseResCmn::getInstance()->getResMap(), 7},
    };
    const auto package = std::filesystem::path(RONDA_BINARY_DIR) / "package";
    // Shared by all the cases, because the keys of every catalogue name files in the same package
    // directory and must not collide across classes.
    std::set<std::string> keys;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.map.size(), c.size);
        // A catalogue the manifest lacks makes at() throw, which also fails the test.
        EXPECT_EQ(c.map, manifest.at(c.name));
        for (const auto& [path, key] : c.map) {
            EXPECT_EQ(key.size(), 10u) << path;
            EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
                << path;
            EXPECT_TRUE(keys.insert(key).second) << "key shared: " << key;
            EXPECT_TRUE(std::filesystem::is_regular_file(package / key)) << path;
        }
    }
}

TEST(AssetCatalogue, ResolutionSetsNameTheSamePicturesButTheLargeSetsOwnTwoPlayerEntry) {
    const auto& small = ZMBaseRes480::getInstance()->getResMap();
    const auto& medium = ZMBaseRes1024::getInstance()->getResMap();
    const auto& large = ZMBaseRes2048::getInstance()->getResMap();
    // The loop looks one way only. With equal entry counts, finding each small path in the medium
    // set means that both hold the same paths.
    for (const auto& [path, key] : small) {
        EXPECT_TRUE(medium.count(path)) << path;
        EXPECT_NE(medium.at(path), key) << "same key in two sets: " << path;
    }
    EXPECT_TRUE(large.count("img/mn/old/twoplp1.png"));
    EXPECT_FALSE(large.count("img/mn/old/twoplp.png"));
    EXPECT_TRUE(small.count("img/mn/old/twoplp.png"));
    EXPECT_TRUE(small.count("img/k2/kelbo2.plist"));
    EXPECT_TRUE(ZMBaseResFont::getInstance()->getResMap().count("font/DKHobgoblin.otf"));
}

TEST(AssetCatalogue, IsOneInstanceThatTheFirstRunCopyCanEmpty) {
    // A catalogue nobody else reads in this program: clearing it cannot disturb other tests.
    ZMBaseResMsc* msc = ZMBaseResMsc::getInstance();
    EXPECT_EQ(msc, ZMBaseResMsc::getInstance());
    // The map is sorted by path, so begin() is the smallest path and not the first one added.
    EXPECT_EQ(msc->getResMap().begin()->first, "msc/1.mp3");
    msc->clearResMap();
    EXPECT_TRUE(ZMBaseResMsc::getInstance()->getResMap().empty());
    // The instance lives as long as the program, so it is refilled here. Otherwise the manifest
    // comparison would find it empty if it ran later in the same process.
    msc->initInstance();
    EXPECT_EQ(msc->getResMap().size(), 6u);
}
