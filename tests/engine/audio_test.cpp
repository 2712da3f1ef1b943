/*
 * Checks the audio engine by the requests it records rather than by sound. The suite selects SDL's
 * dummy driver before it first asks for the engine, which then runs silent for the tests that
 * follow. Each test gets its own temporary directory with empty sound files, makes calls, and
 * compares the returned ids and the recorded list. The engine and the file utilities are shared by
 * the whole process, so the record is cleared around each test and changed package paths are put
 * back.
 */
#include "engine/audio_engine.h"
#include "engine/file_utils.h"
#include "image_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using engine::AudioEngine;
using engine::AudioRequest;
using Kind = AudioRequest::Kind;

namespace {

class AudioTest : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. The variable has to be set before the first
    // getInstance(), because SDL reads it when its audio starts.
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // as the test runner sets it
        audio = AudioEngine::getInstance();
    }
    void SetUp() override {
        dir = media_test::makeTempDir();
        // Silent recording only needs the files to exist.
        media_test::writeText(dir / "snds/mp3/dispatch.mp3", "");
        media_test::writeText(dir / "snds/mp3/darba.mp3", "");
        media_test::writeText(dir / "msc/1.mp3", "");
        // The engine outlives the single test, so its record has to start empty for the list
        // comparisons to hold.
        audio->clearRecordedRequests();
    }
    void TearDown() override {
        audio->clearRecordedRequests();
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    static AudioEngine* audio;
    fs::path dir;
};

// Filled in by SetUpTestSuite and not owned here, so nothing deletes it.
AudioEngine* AudioTest::audio = nullptr;

TEST_F(AudioTest, TheDummyDriverMakesTheEngineSilent) { EXPECT_TRUE(audio->isSilent()); }

TEST_F(AudioTest, SilentEngineRecordsEveryRequestInOrder) {
    const std::string dispatch = path("snds/mp3/dispatch.mp3"), darba = path("snds/mp3/darba.mp3"),
                      music = path("msc/1.mp3"), missing = path("snds/mp3/gone.mp3");

    const int first = audio->playEffect(dispatch);
    // The arguments are loop, pitch, pan and gain, while a recorded request holds the gain ahead
    // of pitch and pan. That is why the expected row reads 0.5, 1.5, -0.25.
    const int second = audio->playEffect(darba, true, 1.5f, -0.25f, 0.5f);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    // A missing file gives no playable id, yet the request is recorded like the others.
    EXPECT_EQ(audio->playEffect(missing), AudioEngine::kInvalidId);
    audio->playEffect(dispatch, false, 1, 3, -2);  // pan and gain are held to their ranges
    audio->setBackgroundMusicVolume(0.04f);
    // The music request carries the volume set just before it, 0.04, and is recorded as looping
    // although the call does not ask for that.
    audio->playBackgroundMusic(music);
    audio->stopAllEffects();
    // Volumes are held to 0..1 before they are recorded: 1.5 becomes 1, and -0.2 becomes 0.
    audio->setBackgroundMusicVolume(1.5f);
    audio->setBackgroundMusicVolume(-0.2f);
    audio->stopBackgroundMusic();

    const std::vector<AudioRequest> expected = {
        {Kind::PlayEffect, dispatch, false, 1},
        {Kind::PlayEffect, darba, true, 0.5f, 1.5f, -0.25f},
        {Kind::PlayEffect, missing, false, 1},
        {Kind::PlayEffect, dispatch, false, 0, 1, 1},
        {Kind::SetMusicVolume, "", false, 0.04f},
        {Kind::PlayMusic, music, true, 0.04f},
        {Kind::StopAllEffects, "", false, 0},
        {Kind::SetMusicVolume, "", false, 1},
        {Kind::SetMusicVolume, "", false, 0},
        {Kind::StopMusic, "", false, 0},
    };
    EXPECT_EQ(audio->recordedRequests(), expected);
    // Stopping the music leaves the volume as it was last set.
    EXPECT_EQ(audio->getBackgroundMusicVolume(), 0);

    audio->clearRecordedRequests();
    EXPECT_TRUE(audio->recordedRequests().empty());
}

TEST_F(AudioTest, ARelativeNameIsFoundOnceItAppearsAndLostOnceItsRemovalIsAnnounced) {
    const media_test::ScopedSearchPath search(dir);
    // This failed lookup must not be remembered, or the file written next would stay unfound.
    EXPECT_EQ(audio->playEffect("snds/mp3/later.mp3"), AudioEngine::kInvalidId);
    media_test::writeText(dir / "snds/mp3/later.mp3", "");
    EXPECT_NE(audio->playEffect("snds/mp3/later.mp3"), AudioEngine::kInvalidId);
    fs::remove(dir / "snds/mp3/later.mp3");
    // A found path is remembered, so deleting the file is not enough; the lookup has to be told to
    // forget it.
    engine::FileUtils::getInstance()->forgetFoundPaths();
    EXPECT_EQ(audio->playEffect("snds/mp3/later.mp3"), AudioEngine::kInvalidId);
}

TEST_F(AudioTest, ARememberedNameFollowsTheSearchPathsAndThePackage) {
    const fs::path elsewhere = media_test::makeTempDir();
    media_test::writeText(dir / "snds/mp3/moved.mp3", "");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The package path belongs to the whole process and is restored at the end. The checks use
    // EXPECT, which carries on after a failure, so that restore is still reached.
    const std::string savedPackage = files->getPackagePath();
    const media_test::ScopedSearchPath search(dir);
    const auto plays = [&] { return audio->playEffect("snds/mp3/moved.mp3") != AudioEngine::kInvalidId; };

    EXPECT_TRUE(plays());
    EXPECT_TRUE(plays());  // remembered
    // The name was remembered from the old search path. The new directory lacks the file, so a
    // remembered path that survived the change would still play.
    files->setSearchPaths({elsewhere.string()});
    EXPECT_FALSE(plays());
    files->setSearchPaths({dir.string()});
    EXPECT_TRUE(plays());
    // With no search paths left, the package path alone decides whether the name is found.
    files->setSearchPaths({});
    files->setPackagePath(elsewhere.string());
    EXPECT_FALSE(plays());
    files->setPackagePath(dir.string());
    EXPECT_TRUE(plays());
    files->setPackagePath(elsewhere.string());
    EXPECT_FALSE(plays());

    files->setPackagePath(savedPackage);
    fs::remove_all(elsewhere);
}

TEST_F(AudioTest, AMissingFileIsLoggedOnce) {
    // A name that no other test uses, so an earlier test cannot have used up its one log message.
    const std::string missing = path("snds/mp3/never-there.mp3");
    testing::internal::CaptureStderr();
    audio->playEffect(missing);
    audio->playEffect(missing);
    audio->playBackgroundMusic(missing);
    const std::string logged = testing::internal::GetCapturedStderr();
    // Counts the file name in the captured text, so the three requests together may mention it
    // just once. The once-only rule thus spans effects and music, while all three requests are
    // still recorded.
    std::size_t mentions = 0;
    for (std::size_t at = logged.find("never-there.mp3"); at != std::string::npos;
         at = logged.find("never-there.mp3", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u) << logged;
    EXPECT_EQ(audio->recordedRequests().size(), 3u);
}

}  // namespace
