// The headless match simulator: plays complete matches against the computer with the whole
// game on virtual time, every seat choosing its card by the computer player's rule, and
// reports results, points and speed.
//
//   ronda-sim --matches 1000 --seats 3 --seed 7 --json
//   ronda-sim --core --matches 100000 --json     (the rules alone, the same matches)
//
// The exit status is 0 when every match reached its result, 1 when one was stuck, 2 for a
// bad command line.

#include "base/ProgramFiles.h"
#include "app/RondaProgram.h"
#include "engine/log.h"
#include "sim/CoreMatch.h"
#include "sim/MatchSimulator.h"

#include <rapidjson/ostreamwrapper.h>
#include <rapidjson/prettywriter.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// The settings of one run. An empty string means that the option was not given, and main then uses
// the default. The numbers here are repeated in kUsage, so change both together.
struct SimOptions {
    long matches = 100;
    int seats = 2;
    std::uint32_t seed = 1;
    std::string playthroughFile;
    std::string packageDir;
    std::string configFile;
    int width = 480, height = 320;
    bool json = false;
    bool showVersion = false;
    bool verbose = false;
    bool core = false;
};

const char* const kUsage =
    "usage: ronda-sim [--matches N] [--seats 2|3|4] [--seed S] [--playthrough FILE] [--json] [--core]\n"
    "                 [--package DIR] [--config FILE] [--size WIDTHxHEIGHT] [--verbose] [--version]\n"
    "  --matches N         matches to play (default 100)\n"
    "  --seats 2|3|4       seats at the table, the local player included (default 2)\n"
    "  --seed S            seed of the whole run: one seed, one sequence of matches (default 1)\n"
    "  --playthrough FILE  writes the first match's playthrough to FILE\n"
    "  --json              one JSON object on standard output instead of the summary\n"
    "  --core              plays on the rules alone, without the game's scenes: the same\n"
    "                      matches, seed for seed, much faster\n"
    "  --package DIR       the asset package (default: RONDA_PACKAGE_DIR, else the build's,\n"
    "                      else the installed one)\n"
    "  --config FILE       the remote-configuration document with the game list (default: the\n"
    "                      remote-config.json beside the program, else /etc/ronda's)\n"
    "  --size WxH          frame size in pixels (default 480x320); the height picks the image set\n"
    "  --verbose           the game's log on standard error (only warnings and errors without it)\n"
    "  --version           prints the version and the commit it was built from\n";

// Reads a number that must fill the whole text: "12" passes, "12x" fails because the end pointer
// stops at the x. Empty text, a leading space or plus sign, and a value too large for the type
// fail too, as does a minus sign for an unsigned type such as the seed.
template <typename Number>
bool parseNumber(std::string_view text, Number& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size();
}

// Splits at the first x, so "480x320" gives 480 and 320, while "480x320x2" fails on the rest
// "320x2". Width may already be overwritten when this returns false; parse drops its options in
// that case.
bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && parseNumber(text.substr(0, x), width) &&
           parseNumber(text.substr(x + 1), height) && width > 0 && height > 0;
}

// The options, or an error message.
std::optional<SimOptions> parse(const std::vector<std::string_view>& args, std::string& error) {
    // Goes through the arguments once, later options overriding earlier ones. The first bad
    // argument ends it with `error` set and no options.
    SimOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // Only a look ahead: the value is not consumed until the `++i` below, so the flags without
        // a value leave the next argument alone.
        const std::string_view value = hasValue ? args[i + 1] : std::string_view{};
        if (arg == "--json" || arg == "--core") {
            (arg == "--json" ? o.json : o.core) = true;
            continue;
        }
        if (arg == "--version") {
            o.showVersion = true;
            continue;
        }
        if (arg == "--verbose") {
            o.verbose = true;
            continue;
        }
        // Comes before the check for a value, so that a mistyped last option is called unknown. It
        // also lets the last `else` below stand for --config alone; a new option with a value has
        // to be added in both places.
        if (arg != "--matches" && arg != "--seats" && arg != "--seed" && arg != "--playthrough" && arg != "--package" &&
            arg != "--config" && arg != "--size") {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
        if (!hasValue) {
            error = std::string(arg) + " needs a value";
            return std::nullopt;
        }
        ++i;
        bool ok = true;
        // At least one match is required, so the progress bar never divides by zero.
        if (arg == "--matches") ok = parseNumber(value, o.matches) && o.matches >= 1;
        else if (arg == "--seats") ok = parseNumber(value, o.seats) && o.seats >= 2 && o.seats <= 4;
        else if (arg == "--seed") ok = parseNumber(value, o.seed);
        else if (arg == "--playthrough") o.playthroughFile = value;
        else if (arg == "--package") o.packageDir = value;
        else if (arg == "--size") ok = parseSize(value, o.width, o.height);
        else o.configFile = value;
        // An empty value is refused even for paths, where it would otherwise pass for an option
        // not given.
        if (!ok || value.empty()) {
            error = "bad value for " + std::string(arg) + ": " + std::string(value);
            return std::nullopt;
        }
    }
    return o;
}

// Sums over all matches of the run. A stuck match counts in `matches` and is listed in `stuck`,
// but adds nothing to the other sums, so averages are taken over finished().
struct Totals {
    long matches = 0;
    // The three keys exist from the start: writeSummary reads them with at(), which throws on a
    // missing key, and the JSON shows a zero for a result that never came up.
    std::map<std::string, long> results{{"slYouWin", 0}, {"slYouLose", 0}, {"slYouDraw", 0}};
    std::vector<long> seatPoints;
    ronda::sim::PointSources points;
    std::map<std::string, long> outcomes;
    long deals = 0, plays = 0;
    double gameSeconds = 0;
    long peakKbAfterFirstMatch = 0, peakKb = 0;
    struct Stuck {
        std::uint32_t seed;
        std::string why;
    };
    std::vector<Stuck> stuck;

    void add(const ronda::sim::MatchReport& r, std::uint32_t seed) {
        ++matches;
        if (r.stuck) {
            stuck.push_back({seed, r.why});
            return;
        }
        ++results[r.resultKey];
        // Takes the number of seats from the reports and only ever grows, new seats starting at 0.
        // It stays empty if no match finishes.
        seatPoints.resize(std::max(seatPoints.size(), r.scores.size()));
        for (std::size_t i = 0; i < r.scores.size(); ++i) seatPoints[i] += r.scores[i];
        points += r.points;
        for (const auto& [key, count] : r.outcomes) outcomes[key] += count;
        deals += r.deals;
        plays += r.plays;
        gameSeconds += r.gameSeconds;
    }
    long finished() const { return matches - static_cast<long>(stuck.size()); }
};

// The peak resident memory of the process so far, in kB.
long peakResidentKb() {
    // Linux gives ru_maxrss in kB. It is a high-water mark that never falls, so comparing its
    // value after the first match with that at the end shows how far memory grew over the run.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Redraws one line by returning to its start with \r. For 50 of 1000 matches, 40 * 50 / 1000 gives
// 2 marks; multiplying first keeps the integer division from yielding 0. The line break comes only
// with the last match.
void progress(long done, long total) {
    constexpr int kWidth = 40;
    const int filled = static_cast<int>(kWidth * done / total);
    std::fprintf(stderr, "\r[%s%s] %ld/%ld", std::string(filled, '#').c_str(), std::string(kWidth - filled, ' ').c_str(),
                 done, total);
    if (done == total) std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Writes the object straight to standard output as it goes, so each key must be followed by
// exactly one value and each start needs its end.
void writeJson(const SimOptions& o, const Totals& t, double wallSeconds) {
    rapidjson::OStreamWrapper stream(std::cout);
    rapidjson::PrettyWriter<rapidjson::OStreamWrapper> w(stream);
    // At least 1, so that a run with every match stuck gives averages of 0 and no division by
    // zero. Being a double, it also keeps the divisions below from being cut to whole numbers.
    const double finished = std::max<long>(t.finished(), 1);
    const auto perMatch = [&](const char* name, long value) {
        w.Key(name);
        w.Double(value / finished);
    };
    w.StartObject();
    w.Key("seats"); w.Int(o.seats);
    w.Key("matches"); w.Int64(t.matches);
    w.Key("seed"); w.Uint(o.seed);
    // Counts stuck matches as well, since they took time too. The test for zero keeps the value
    // finite, as JSON has no way to write infinity.
    w.Key("matches_per_second"); w.Double(wallSeconds > 0 ? t.matches / wallSeconds : 0);
    w.Key("results");
    w.StartObject();
    for (const auto& [key, count] : t.results) {
        w.Key(key.c_str());
        w.Int64(count);
    }
    w.EndObject();
    w.Key("mean_points");
    w.StartArray();
    for (long sum : t.seatPoints) w.Double(sum / finished);
    w.EndArray();
    w.Key("points_per_match");
    w.StartObject();
    perMatch("cards", t.points.cards);
    perMatch("darba", t.points.darba);
    perMatch("answer4", t.points.answer4);
    perMatch("answer5", t.points.answer5);
    perMatch("missa", t.points.missa);
    perMatch("ronda_tringa_now", t.points.rondaTringaNow);
    perMatch("ronda_tringa_deferred", t.points.rondaTringaDeferred);
    perMatch("sweep", t.points.sweep);
    perMatch("cockroach", t.points.cockroach);
    w.EndObject();
    w.Key("outcomes_per_deal");
    w.StartObject();
    for (const auto& [key, count] : t.outcomes) {
        w.Key(key.c_str());
        // Divides by deals, not matches: 30 occurrences in 120 deals give 0.25.
        w.Double(t.deals > 0 ? static_cast<double>(count) / t.deals : 0);
    }
    w.EndObject();
    w.Key("deals_per_match"); w.Double(t.deals / finished);
    w.Key("plays_per_match"); w.Double(t.plays / finished);
    w.Key("game_seconds_per_match"); w.Double(t.gameSeconds / finished);
    w.Key("peak_rss_kb_after_first_match"); w.Int64(t.peakKbAfterFirstMatch);
    w.Key("peak_rss_kb"); w.Int64(t.peakKb);
    w.Key("stuck");
    w.StartArray();
    for (const auto& s : t.stuck) {
        w.StartObject();
        w.Key("seed"); w.Uint(s.seed);
        w.Key("why"); w.String(s.why.c_str());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    std::cout << '\n';
}

void writeSummary(const SimOptions& o, const Totals& t, double wallSeconds) {
    std::printf("%ld matches, %d seats, seed %u: %.0f matches/s\n", t.matches, o.seats, o.seed,
                wallSeconds > 0 ? t.matches / wallSeconds : 0);
    std::printf("peak resident memory %ld kB after the first match, %ld kB at the end\n", t.peakKbAfterFirstMatch,
                t.peakKb);
    std::printf("won %ld, lost %ld, drawn %ld, stuck %zu\n", t.results.at("slYouWin"), t.results.at("slYouLose"),
                t.results.at("slYouDraw"), t.stuck.size());
    for (const auto& s : t.stuck) std::printf("stuck: seed %u: %s\n", s.seed, s.why.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Help is recognised only as the first argument; parse doesn't know it.
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    std::string error;
    const std::optional<SimOptions> parsed = parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "ronda-sim: %s\n%s", error.c_str(), kUsage);
        return 2;
    }
    const SimOptions& o = *parsed;
    // Set before the simulator is made, so that the game's launch is quiet as well.
    if (!o.verbose) engine::log::setLevel(engine::log::Level::Warn);
    // Answered before the package and the configuration are looked up, so it needs neither.
    if (o.showVersion) {
        std::printf("ronda-sim %s\n", rondaVersionText());
        return 0;
    }

    std::error_code ignored;
    // On Linux this link names the running program whatever the working directory or PATH. If it
    // can't be read, the path is built from argv[0].
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (ignored) executable = std::filesystem::absolute(argv[0]);
    RondaOptions programOptions;
    programOptions.packageDir = o.packageDir;
    const std::filesystem::path package = findPackageDirectory(programOptions, executable);

    // The option wins; the default is looked up only without it.
    const std::filesystem::path config =
        o.configFile.empty() ? defaultConfigDocument(executable) : std::filesystem::path(o.configFile);
    // The overload with an error code returns false instead of throwing, so a missing document
    // also ends here.
    if (!std::filesystem::is_regular_file(config, ignored)) {
        std::fprintf(stderr, "ronda-sim: cannot read the configuration document %s\n", config.c_str());
        return 2;
    }
    // Headless: no window, silent audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The final 0 leaves a driver already set in the environment in place. Both variables must be
    // set before the simulator is created, because SDL reads them when it starts.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::unique_ptr<ronda::sim::MatchSimulator> simulator;
    // With --core the simulator stays null, and the loop below must not touch it.
    if (!o.core) {
        simulator = std::make_unique<ronda::sim::MatchSimulator>(ronda::sim::SimulatorOptions{
            .packageDirectory = package.string(),
            .configDocument = config.string(),
            .frameSize = {static_cast<float>(o.width), static_cast<float>(o.height)},
            .seats = o.seats});
        if (!simulator->launched()) {
            std::fprintf(stderr, "ronda-sim: the game did not reach its main menu (package %s)\n", package.c_str());
            return 1;
        }
    }

    // The bar is drawn only on a terminal, so a log file isn't filled with redrawn lines.
    const bool showProgress = isatty(STDERR_FILENO);
    Totals totals;
    ZMPlaythrough::Recorder firstMatch;
    // Started after the game's launch, so the reported speed covers the matches alone.
    const auto started = std::chrono::steady_clock::now();
    ronda::rules::Match coreMatch;  // --core: one match restarted for each seed
    for (long i = 0; i < o.matches; ++i) {
        // Each match gets its own seed, worked out from the run's seed and the match's index. This
        // is the seed listed for a stuck match, not the one given with --seed.
        const std::uint32_t seed = ronda::sim::MatchSimulator::matchSeed(o.seed, static_cast<std::uint64_t>(i));
        ronda::sim::MatchOptions match{.seed = seed};
        // Only the first match is recorded, and only when a file was asked for.
        if (i == 0 && !o.playthroughFile.empty()) match.log = &firstMatch;
        totals.add(o.core ? ronda::sim::playOnCore(o.seats, match, coreMatch) : simulator->play(match), seed);
        // Taken once the first match has loaded what it needs, as the base for judging later
        // growth.
        if (i == 0) totals.peakKbAfterFirstMatch = peakResidentKb();
        // Draws at every 50th match and at the last: for 120 matches, after 50, 100 and 120.
        if (showProgress && (i + 1 == o.matches || (i + 1) % 50 == 0)) progress(i + 1, o.matches);
    }
    const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    totals.peakKb = peakResidentKb();

    if (!o.playthroughFile.empty()) {
        std::ofstream out(o.playthroughFile);
        out << firstMatch.text();
        // One check covers both a file that couldn't be opened and a failed write, as either
        // leaves the stream in a failed state. The run then ends with status 1 and no report.
        if (!out) {
            std::fprintf(stderr, "ronda-sim: cannot write %s\n", o.playthroughFile.c_str());
            return 1;
        }
    }
    if (o.json) writeJson(o, totals, wallSeconds);
    else writeSummary(o, totals, wallSeconds);
    return totals.stuck.empty() ? 0 : 1;
}
