// Where the programs look for their asset package and configuration document, in a build tree
// and once installed.
#include "base/ProgramFiles.h"
#include "app/RondaProgram.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

struct InstalledCase {
    const char* executable;
    const char* package;
    const char* config;
};

TEST(ProgramFiles, InstalledFilesFollowTheProgramsPrefix) {
    const InstalledCase cases[] = {
        {"/usr/games/ronda", "/usr/share/ronda", "/etc/ronda/remote-config.json"},
        {"/tmp/root/usr/games/ronda-sim", "/tmp/root/usr/share/ronda", "/tmp/root/etc/ronda/remote-config.json"},
        {"/usr/local/games/ronda", "/usr/local/share/ronda", "/usr/local/etc/ronda/remote-config.json"},
    };
    for (const InstalledCase& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(installedPackageDirectory(c.executable), fs::path(c.package));
        EXPECT_EQ(installedConfigDocument(c.executable), fs::path(c.config));
    }
}

class ProgramFilesInTree : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/ronda-program-files-XXXXXX";
        root = mkdtemp(tmpl);
        fs::create_directories(root / "apps");
    }
    void TearDown() override { fs::remove_all(root); }
    static void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "{}";
    }
    fs::path root;
};

TEST_F(ProgramFilesInTree, BuildTreeFilesComeFirstThenTheInstalledOnes) {
    const fs::path program = root / "apps" / "ronda";
    const RondaOptions none;
    unsetenv("RONDA_PACKAGE_DIR");
    // Nothing beside the program: the installed places.
    EXPECT_EQ(findPackageDirectory(none, program), root / "share" / "ronda");
    EXPECT_EQ(defaultConfigDocument(program), root / "etc" / "ronda" / "remote-config.json");
    // A build tree: its package and the document beside the program.
    touch(root / "package" / "locales" / "en.json");
    touch(root / "apps" / "remote-config.json");
    EXPECT_EQ(findPackageDirectory(none, program), root / "package");
    EXPECT_EQ(defaultConfigDocument(program), root / "apps" / "remote-config.json");
    // The flag still wins.
    RondaOptions flagged;
    flagged.packageDir = "/elsewhere";
    EXPECT_EQ(findPackageDirectory(flagged, program), fs::path("/elsewhere"));
}

TEST(ProgramFiles, VersionNamesTheProjectVersionAndTheCommit) {
    const std::string text = rondaVersionText();
    EXPECT_TRUE(std::regex_match(text, std::regex(R"([0-9]+\.[0-9]+\.[0-9]+ \(git ([0-9a-f]{7,}(-dirty)?|unknown)\))")))
        << text;
}

}  // namespace
