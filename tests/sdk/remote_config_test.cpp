/*
 * Follows configuration values from a JSON document through fetch and activation to the typed
 * getters, using real files in a temporary directory. A fetch reads the document and sets its
 * values aside, activation makes them visible and stores them for the next launch, and the
 * defaults answer for keys without an activated value. A new launch is played by building another
 * RemoteConfig over the same storage directory.
 */
#include "sdk/remote_config.h"

#include "sdk/activated_values_store.h"
#include "sdk/config_json.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;
using sdk::ConfigValue;
using sdk::FutureStatus;
using sdk::RemoteConfig;

namespace {

// A few defaults of each type, the way the game registers them.
const RemoteConfig::Defaults kDefaults{
    {"HIDE_AD_ONBACK", true},
    {"MusicVolume", static_cast<double>(0.04f)},
    {"tClockTime", 15},
    {"COINS_START", 500},
    {"CPUNames", "Abbas,Anis"},
    {"COINS_START", 600},  // registered twice: the last one counts
};

// Reads the bytes unchanged, so a file set aside can be compared exactly; a file that cannot be
// opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces earlier content. The stream is a temporary, so the file is flushed and closed before
// the next statement runs. Missing directories are not created, and a failed write is not
// reported.
void writeFile(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
}

class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X characters, so it needs a writable array and
        // not a string literal.
        char pattern[] = "/tmp/ronda-remote-config-XXXXXX";
        root = mkdtemp(pattern);
        // Only the paths are chosen here; neither the document nor the storage directory exists
        // until a test or the service creates it.
        document = root / "remote-config.json";
        storage = root / "store";
    }
    // remove_all deletes a symbolic link itself and does not follow it, which matters for the test
    // that links to /dev/zero.
    void TearDown() override { fs::remove_all(root); }

    std::unique_ptr<RemoteConfig> start(bool activateDocumentAtStart = false) {
        auto config = std::make_unique<RemoteConfig>(
            RemoteConfig::Options{document, storage, activateDocumentAtStart});
        // The defaults are registered after construction, yet they must not hide values activated
        // by an earlier launch: a stored tClockTime of 20 still wins over the default 15.
        config->setDefaults(kDefaults);
        return config;
    }

    void expectDefaults(const RemoteConfig& config) {
        EXPECT_TRUE(config.getBoolean("HIDE_AD_ONBACK"));
        EXPECT_EQ(config.getDouble("MusicVolume"), static_cast<double>(0.04f));
        EXPECT_EQ(config.getLong("tClockTime"), 15);
        EXPECT_EQ(config.getLong("COINS_START"), 600);
        EXPECT_EQ(config.getString("CPUNames"), "Abbas,Anis");
        // This key has no default, so it turns true only if values from a document have become
        // active.
        EXPECT_FALSE(config.getBoolean("EnableBgMusic"));
    }

    fs::path root, document, storage;
};

TEST_F(RemoteConfigTest, WithoutDocumentTheDefaultsHoldAndFetchFails) {
    // The document path is empty although activation at start is asked for, so construction has to
    // cope with having nothing to read.
    auto config = std::make_unique<RemoteConfig>(RemoteConfig::Options{"", storage, true});
    config->setDefaults(kDefaults);
    expectDefaults(*config);

    auto fetch = config->fetch(0);
    EXPECT_EQ(fetch.wait(), FutureStatus::Failed);
    EXPECT_FALSE(config->activate());
    EXPECT_EQ(config->fetchAndActivate().wait(), FutureStatus::Failed);
    expectDefaults(*config);
}

// The key is in neither the defaults nor a document, so it gives the empty value of the type asked
// for.
TEST_F(RemoteConfigTest, AKeyWithNoValueReadsEmpty) {
    auto config = start();
    EXPECT_EQ(config->getString("AD_RAND_TO_SHOW"), "");
    EXPECT_FALSE(config->getBoolean("AD_RAND_TO_SHOW"));
    EXPECT_EQ(config->getLong("AD_RAND_TO_SHOW"), 0);
    EXPECT_EQ(config->getDouble("AD_RAND_TO_SHOW"), 0.0);
}

TEST_F(RemoteConfigTest, FetchCompletesOnTheWorkerAndValuesChangeOnlyOnActivation) {
    // Through a pipe the worker cannot finish reading until this thread writes the document.
    ASSERT_EQ(mkfifo(document.c_str(), 0600), 0);
    auto config = start();

    auto fetch = config->fetch(0);
    // The pipe has had no writer yet, so the worker cannot have reached the end of the document.
    EXPECT_EQ(fetch.status(), FutureStatus::Pending);
    // Opening the pipe waits for the worker to open its end, and closing it gives the worker the
    // end of file that lets the fetch finish.
    writeFile(document, R"({"tClockTime": "20", "EnableBgMusic": true, "COINS_START": 750})");
    ASSERT_EQ(fetch.wait(), FutureStatus::Complete) << fetch.error();

    // The fetch is complete, but its values stay hidden until activate is called.
    expectDefaults(*config);
    EXPECT_TRUE(config->activate());
    // The document gives this value as the text "20", and the getter converts it.
    EXPECT_EQ(config->getLong("tClockTime"), 20);
    EXPECT_TRUE(config->getBoolean("EnableBgMusic"));
    EXPECT_EQ(config->getLong("COINS_START"), 750);
    EXPECT_EQ(config->getString("CPUNames"), "Abbas,Anis");  // not fetched: the default stays
    EXPECT_FALSE(config->activate());                         // nothing new since
}

TEST_F(RemoteConfigTest, ARecentFetchIsReusedUntilTheCacheExpires) {
    writeFile(document, R"({"tClockTime": 20})");
    auto config = start();
    ASSERT_EQ(config->fetch(0).wait(), FutureStatus::Complete);
    ASSERT_TRUE(config->activate());

    writeFile(document, R"({"tClockTime": 30})");
    // The last fetch is less than 3600 seconds old, so this one completes without taking up the 30
    // now in the document. That leaves nothing new to activate.
    ASSERT_EQ(config->fetch(3600).wait(), FutureStatus::Complete);
    EXPECT_FALSE(config->activate());
    EXPECT_EQ(config->getLong("tClockTime"), 20);

    // An age of 0 accepts no earlier fetch, so the document is read again; the result is true
    // because new values became active.
    auto fetchAndActivate = config->fetchAndActivate(0);
    ASSERT_EQ(fetchAndActivate.wait(), FutureStatus::Complete);
    EXPECT_TRUE(fetchAndActivate.result());
    EXPECT_EQ(config->getLong("tClockTime"), 30);
}

TEST_F(RemoteConfigTest, ActivatedValuesAreActiveAtTheNextLaunch) {
    writeFile(document, R"({"tClockTime": 20, "MusicVolume": 0.1, "CPUNames": "Omar"})");
    {
        // The block ends the first instance before the second starts, so the values can only pass
        // between them through storage.
        auto first = start();
        ASSERT_EQ(first->fetchAndActivate(0).wait(), FutureStatus::Complete);
    }
    fs::remove(document);  // the next launch has no document to fetch
    auto second = start();
    EXPECT_EQ(second->getLong("tClockTime"), 20);
    EXPECT_EQ(second->getDouble("MusicVolume"), 0.1);
    EXPECT_EQ(second->getString("CPUNames"), "Omar");
    // The finished activation must leave no temporary file beside the stored one.
    EXPECT_FALSE(fs::exists(storage / (std::string(sdk::ActivatedValuesStore::kFileName) + ".tmp")));
}

TEST_F(RemoteConfigTest, TheDocumentCanBeActiveFromTheStart) {
    writeFile(document, R"({"tClockTime": 20})");
    auto config = start(true);
    // Neither fetch nor activate has been called yet; the document was taken at start, and the
    // default still fills in COINS_START.
    EXPECT_EQ(config->getLong("tClockTime"), 20);
    EXPECT_EQ(config->getLong("COINS_START"), 600);

    writeFile(document, R"({"tClockTime": 25})");
    ASSERT_EQ(config->fetch(0).wait(), FutureStatus::Complete);
    // Only start-up activates by itself. A later fetch waits for activate as usual, so 20 stays in
    // force.
    EXPECT_EQ(config->getLong("tClockTime"), 20);
    EXPECT_TRUE(config->activate());
    EXPECT_EQ(config->getLong("tClockTime"), 25);

    // Start-up activation is not kept: a launch without the option sees the last real activation.
    config.reset();
    writeFile(document, R"({"tClockTime": 40})");
    EXPECT_EQ(start()->getLong("tClockTime"), 25);
}

// A document is taken whole or not at all. The last text holds a valid tClockTime of 20 beside a
// nested array, and even that 20 must not show up.
TEST_F(RemoteConfigTest, AMissingOrBrokenDocumentGivesNoValues) {
    for (const char* text : {"", "{\"tClockTime\": ", "[{\"tClockTime\": 20}]",
                             "{\"tClockTime\": 20, \"ListMenusJson\": [{\"nPlayers\": 2}]}"}) {
        writeFile(document, text);
        for (bool activateAtStart : {false, true}) {
            auto config = start(activateAtStart);
            auto fetch = config->fetch(0);
            EXPECT_EQ(fetch.wait(), FutureStatus::Failed) << text;
            EXPECT_FALSE(config->activate()) << text;
            expectDefaults(*config);
        }
    }
    fs::remove(document);
    auto config = start(true);
    EXPECT_EQ(config->fetch(0).wait(), FutureStatus::Failed);
    expectDefaults(*config);
}

TEST_F(RemoteConfigTest, AFailedFetchKeepsTheValuesFetchedBefore) {
    writeFile(document, R"({"tClockTime": 20})");
    auto config = start();
    ASSERT_EQ(config->fetch(0).wait(), FutureStatus::Complete);
    writeFile(document, "broken");
    ASSERT_EQ(config->fetch(0).wait(), FutureStatus::Failed);
    // The values of the first fetch were never activated, and the failed one did not discard them,
    // so there is still something new to activate.
    EXPECT_TRUE(config->activate());
    EXPECT_EQ(config->getLong("tClockTime"), 20);
}

TEST_F(RemoteConfigTest, ABrokenActivatedFileIsSetAsideAndTheDefaultsHold) {
    const fs::path kept = storage / sdk::ActivatedValuesStore::kFileName;
    fs::path aside = kept;
    // Appends to the file name; the / operator would add a path component instead.
    aside += ".broken";
    // The texts are a cut-off object, bytes that are not JSON, and valid JSON whose null is not an
    // accepted value.
    for (const char* text : {"{\"tClockTime\": 2", "\x01\xff garbage", "{\"tClockTime\": null}"}) {
        fs::create_directories(storage);
        writeFile(kept, text);
        auto config = start();
        expectDefaults(*config);
        EXPECT_FALSE(fs::exists(kept)) << text;
        // The bytes are kept as they were. Storage is removed at the end of each round, so this
        // file belongs to the current text.
        EXPECT_EQ(readFile(aside), text);

        // The service still works: the next activation is kept again.
        writeFile(document, R"({"tClockTime": 20})");
        ASSERT_EQ(config->fetchAndActivate(0).wait(), FutureStatus::Complete);
        config.reset();
        EXPECT_EQ(start()->getLong("tClockTime"), 20);
        fs::remove_all(storage);
    }
}

// A plain read would go wrong in different ways: opening a FIFO without a writer blocks, /dev/zero
// has no end, and deep nesting can exhaust the stack of a recursive parser.
TEST_F(RemoteConfigTest, AnActivatedFileThatIsDeepOrNotARegularFileIsSetAsideWithoutHangingOrCrashing) {
    const fs::path kept = storage / sdk::ActivatedValuesStore::kFileName;
    fs::path aside = kept;
    aside += ".broken";
    const auto makeFifo = [&] { ASSERT_EQ(mkfifo(kept.c_str(), 0600), 0); };
    const auto makeDeep = [&] { writeFile(kept, "{\"a\":" + std::string(150000, '[')); };
    const auto makeZeroLink = [&] { fs::create_symlink("/dev/zero", kept); };
    // The text around the x characters adds 9 bytes to the limit. The JSON is otherwise well
    // formed, so only its size can get it refused.
    const auto makeLarge = [&] { writeFile(kept, "{\"a\": \"" + std::string(sdk::kMaxConfigBytes, 'x') + "\"}"); };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a FIFO", makeFifo},
        {"150000 nested arrays", makeDeep},
        {"a link to /dev/zero", makeZeroLink},
        {"over the size limit", makeLarge},
    };
    for (const auto& [what, make] : cases) {
        fs::create_directories(storage);
        make();
        auto config = start();  // a FIFO must not block here
        expectDefaults(*config);
        // symlink_status looks at the link itself, while a plain exists would follow it to
        // /dev/zero.
        EXPECT_FALSE(fs::exists(fs::symlink_status(kept))) << what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << what;
        fs::remove_all(storage);
    }
}

TEST_F(RemoteConfigTest, AnActivationThatCannotBeKeptStillTakesEffect) {
    writeFile(document, R"({"tClockTime": 20})");
    // With a regular file at the storage path, no directory can be created there and the
    // activation cannot be stored. It must still complete and apply to this run.
    writeFile(storage, "a file where the directory should be");
    auto config = start();
    ASSERT_EQ(config->fetchAndActivate(0).wait(), FutureStatus::Complete);
    EXPECT_EQ(config->getLong("tClockTime"), 20);
}

}  // namespace
