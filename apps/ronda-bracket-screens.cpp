// Writes pictures of the competition bracket, headless: at the start of a competition, after
// a won quarter-final, and after a won final with the cup. The game is launched as the
// program does and the competition opened from the menu; the tool gives the local player's
// match results instead of playing the matches, so the bracket moves on exactly as it does
// after a played match.
//
//   ronda-bracket-screens [--package DIR] [--size WIDTHxHEIGHT] [--verbose] OUTDIR
//
// Writes OUTDIR/bracket-start.png, OUTDIR/bracket-quarter-won.png and OUTDIR/bracket-cup.png.
// Exit status 0 when all three were written, 1 otherwise, 2 for a bad command line.

#include "app/AppDelegate.h"
#include "base/ZMShared.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/harness.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/screenshot.h"
#include "modes/RondaCPUCompeteScene.h"
#include "base/ZMCompetitionUtils.h"
#include "base/ZMRandom.h"
#include "ui/ZMSceneMenu.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr double kSceneLimit = 30;

const char* const kUsage = "usage: ronda-bracket-screens [--package DIR] [--size WIDTHxHEIGHT] [--verbose] OUTDIR\n";

engine::Node* mainLayer() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(2022) : nullptr;
}

RondaCPUCompeteScene* settledBracket() {
    if (engine::Director::getInstance()->isInTransition()) return nullptr;
    return dynamic_cast<RondaCPUCompeteScene*>(mainLayer());
}

// Waits for the bracket, lets it settle, and catches a moment when the blinking frame of the
// current match shows.
bool shoot(engine::Harness& harness, const fs::path& file) {
    if (!harness.advanceUntil([] { return settledBracket() != nullptr; }, kSceneLimit)) return false;
    harness.advance(2);
    harness.advanceUntil(
        [] {
            for (int tag : {RondaCPUCompeteScene::kQuarterFinalTag, RondaCPUCompeteScene::kSemiFinalTag,
                            RondaCPUCompeteScene::kFinalTag}) {
                const engine::Node* box = settledBracket()->getBracketLayer()->getChildByTag(tag);
                const engine::Node* frame = box ? box->getChildByTag(RondaCPUCompeteScene::kFrameTag) : nullptr;
                if (frame && frame->getNumberOfRunningActions() > 0 && !frame->isVisible()) return false;
            }
            return true;
        },
        4);
    return engine::renderToPng(file.string());
}

// The local player's match ends with `key`; the bracket scene comes back as after the match.
void matchEnds(const char* key) {
    ZMCompetitionUtils& competition = *ZMCompetitionUtils::getInstance();
    competition.setActive(true);
    competition.matchPlayed(key, {}, 0);
    RondaCPUCompeteScene::showAfterMatch();
}

bool parseSize(std::string_view text, engine::Size& size) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    int width = 0, height = 0;
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    if (w.ec != std::errc{} || h.ec != std::errc{} || w.ptr != text.data() + x ||
        h.ptr != text.data() + text.size() || width <= 0 || height <= 0)
        return false;
    size = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path package = fs::absolute(argv[0]).parent_path().parent_path() / "package";
    if (const char* fromEnvironment = std::getenv("RONDA_PACKAGE_DIR"); fromEnvironment && *fromEnvironment)
        package = fromEnvironment;
    engine::Size frame{960, 640};
    fs::path out;
    engine::log::setLevel(engine::log::Level::Warn);
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--verbose") {
            engine::log::setLevel(engine::log::Level::Debug);
        } else if ((arg == "--package" || arg == "--size") && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (arg == "--package") {
                package = value;
            } else if (!parseSize(value, frame)) {
                std::fprintf(stderr, "ronda-bracket-screens: bad size '%s'\n%s", argv[i], kUsage);
                return 2;
            }
        } else if (out.empty() && !arg.starts_with("--")) {
            out = arg;
        } else {
            std::fprintf(stderr, "ronda-bracket-screens: unexpected '%s'\n%s", argv[i], kUsage);
            return 2;
        }
    }
    if (out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::fprintf(stderr, "ronda-bracket-screens: cannot make %s: %s\n", out.c_str(), error.message().c_str());
        return 1;
    }

    engine::Harness harness({.frameSize = frame});
    engine::FileUtils::getInstance()->setPackagePath(package.string());
    // Fixed random sources: the same names and draws at every run.
    ZMRandom::seedCRand(7);
    ZMRandom::setClock([tick = std::int64_t{7}]() mutable { return tick += 104729; });
    AppDelegate app;
    if (!app.applicationDidFinishLaunching() ||
        !harness.advanceUntil([] { return dynamic_cast<ZMSceneMenu*>(mainLayer()) != nullptr; }, kSceneLimit)) {
        std::fputs("ronda-bracket-screens: the game did not reach its menu\n", stderr);
        return 1;
    }

    ZMSceneMenu::openCompetition();
    bool written = shoot(harness, out / "bracket-start.png");
    matchEnds("slYouWin");  // the quarter-final
    written = written && shoot(harness, out / "bracket-quarter-won.png");
    matchEnds("slYouDraw");  // the semi-final: a draw goes on like a win
    written = written && harness.advanceUntil([] { return settledBracket() != nullptr; }, kSceneLimit);
    matchEnds("slYouWin");  // the final
    written = written && shoot(harness, out / "bracket-cup.png");
    if (!written) {
        std::fputs("ronda-bracket-screens: a picture could not be made\n", stderr);
        return 1;
    }
    return 0;
}
