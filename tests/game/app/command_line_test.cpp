/*
 * Checks how a command line becomes RondaOptions and how the online setting is chosen among its
 * three sources. Each parser case goes through words() into parseRondaCommandLine(); a good line
 * is then flattened by summary() into one string, while a bad line must leave the options unset
 * and give a message containing the expected part. The choice test calls chooseOnline() directly
 * with a flag, an environment value and a document. The views from words() share one static
 * buffer, so a line's result is examined before the next line is split.
 */
#include "app/RondaCommandLine.h"
#include "app/RondaOnlineChoice.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Splits on whitespace, so an argument in these tables cannot contain a space, and an empty line
// gives no arguments at all. The views are made after the last push_back, because a growing vector
// moves its strings and would leave earlier views dangling. The next call clears the storage and
// so ends the life of the views handed out before.
std::vector<std::string_view> words(const std::string& line) {
    static std::vector<std::string> storage;  // keeps the views valid for the case
    storage.clear();
    std::istringstream in(line);
    for (std::string word; in >> word;) storage.push_back(word);
    return {storage.begin(), storage.end()};
}

// What a good command line sets, in one line, so that a table can compare it.
std::string summary(const RondaOptions& o) {
    // Past the mode and frame size, a field is printed when it is set, so a setting the line did
    // not ask for appears as extra text and fails the comparison. The order is that of these
    // statements, not of the command line: a tap given before a screenshot still comes out after
    // it.
    std::ostringstream out;
    out << (o.headless ? "headless " : "window ") << o.frameSize.width << "x" << o.frameSize.height;
    if (!o.dataDir.empty()) out << " data=" << o.dataDir;
    if (!o.language.empty()) out << " lang=" << o.language;
    if (!o.packageDir.empty()) out << " package=" << o.packageDir;
    if (!o.configFile.empty()) out << " config=" << o.configFile;
    // Printed independently of the file name, so "--config c.json --config none" gives config=none
    // alone only if the later none also empties configFile.
    if (o.noConfig) out << " config=none";
    for (const auto& s : o.screenshots) out << " shot=" << s.path << "@" << s.at;
    for (const auto& d : o.treeDumps) out << " tree=" << d.path << "@" << d.at;
    // The plus sign is fixed text, so an offset of -12 reads "clock+-12h".
    if (o.clockOffsetHours != 0) out << " clock+" << o.clockOffsetHours << "h";
    for (const auto& t : o.taps) out << " tap=" << t.point.x << "," << t.point.y << "@" << t.at;
    if (o.exitAfter) out << " exit=" << *o.exitAfter;
    if (!o.renderer.empty()) out << " renderer=" << o.renderer;
    if (o.showVersion) out << " version";
    if (o.showHelp) out << " help";
    if (!o.online.empty()) out << " online=" << o.online;
    if (!o.play.empty()) out << " play=" << o.play;
    if (o.autoplay) out << " autoplay";
    if (!o.resultFile.empty()) out << " result=" << o.resultFile;
    if (o.speed != 1) out << " speed=" << o.speed;
    // Tested for presence, not value, as exitAfter is: a seed of 0 would still be printed.
    if (o.seed) out << " seed=" << *o.seed;
    return out.str();
}

TEST(RondaCommandLine, GoodCommandLines) {
    struct Case {
        std::string line;
        std::string expected;
    };
    // An --at gives its time to the capture named just before it, so a.png gets 1.5 and b.png gets
    // 4. A repeated option takes its last value, as --renderer shows. A capture at 6 with
    // --exit-after 6 is accepted, so the two times may be equal. The size separator may be a
    // capital X.
    const Case cases[] = {
        {"", "window 960x640"},
        {"--size 1024x768 --lang fr", "window 1024x768 lang=fr"},
        {"--headless --exit-after 3", "headless 960x640 exit=3"},
        {"--headless --size 480X320 --screenshot a.png --at 1.5 --screenshot b.png --at 4",
         "headless 480x320 shot=a.png@1.5 shot=b.png@4"},
        {"--data-dir /tmp/d --package /p --config c.json", "window 960x640 data=/tmp/d package=/p config=c.json"},
        {"--config c.json --config none", "window 960x640 config=none"},
        {"--tap 440,300@5 --screenshot s.png --at 6 --exit-after 6", "window 960x640 shot=s.png@6 tap=440,300@5 exit=6"},
        {"--lang ar_MA.UTF-8", "window 960x640 lang=ar_MA.UTF-8"},
        {"--headless --dump-tree t.txt --at 2", "headless 960x640 tree=t.txt@2"},
        {"--screenshot a.png --at 1 --dump-tree t.txt --at 1 --screenshot b.png --at 3",
         "window 960x640 shot=a.png@1 shot=b.png@3 tree=t.txt@1"},
        {"--clock-offset 24.5", "window 960x640 clock+24.5h"},
        {"--clock-offset -12", "window 960x640 clock+-12h"},
        {"--renderer software --renderer accelerated", "window 960x640 renderer=accelerated"},
        {"--version", "window 960x640 version"},
        {"--headless --help", "headless 960x640 help"},
        {"--online listen:4000 --play online", "window 960x640 online=listen:4000 play=online"},
        {"--online listen:0.0.0.0:4000", "window 960x640 online=listen:0.0.0.0:4000"},
        {"--online server:play.example:7000", "window 960x640 online=server:play.example:7000"},
        {"--online server:[::1]:7000", "window 960x640 online=server:[::1]:7000"},
        {"--headless --exit-after 60 --online connect:localhost:4000 --autoplay --speed 20 --seed 7 --result-file r.json",
         "headless 960x640 exit=60 online=connect:localhost:4000 autoplay result=r.json speed=20 seed=7"},
        {"--play cpu3", "window 960x640 play=cpu3"},
    };
    for (const Case& c : cases) {
        const RondaCommandLine parsed = parseRondaCommandLine(words(c.line));
        // Has to stop the test on failure, since the next line dereferences the options.
        ASSERT_TRUE(parsed.options) << c.line << ": " << parsed.error;
        EXPECT_EQ(summary(*parsed.options), c.expected) << c.line;
    }
}

TEST(RondaCommandLine, BadCommandLinesSayWhy) {
    struct Case {
        std::string line;
        std::string reason;  // a part of the message
    };
    // The rows cover missing values, malformed ones, numbers out of range and options that do not
    // fit together. In "--screenshot a.png --screenshot b.png --at 1" the time goes to b.png, so
    // a.png is the one reported. A capture at 5 with an exit at 2 is refused because the program
    // would have ended first.
    const Case cases[] = {
        {"--fullscreen", "unknown argument \"--fullscreen\""},
        {"play", "unknown argument \"play\""},
        {"--size", "--size needs a value"},
        {"--size 960", "WIDTHxHEIGHT"},
        {"--size 0x640", "WIDTHxHEIGHT"},
        {"--size 960x640x2", "WIDTHxHEIGHT"},
        {"--size 99999x640", "WIDTHxHEIGHT"},
        {"--lang french", "language code"},
        {"--lang 1", "language code"},
        {"--at 2", "--at comes after a --screenshot"},
        {"--screenshot a.png", "--screenshot a.png has no --at"},
        {"--screenshot a.png --screenshot b.png --at 1", "--screenshot a.png has no --at"},
        {"--dump-tree t.txt", "--dump-tree t.txt has no --at"},
        {"--dump-tree t.txt --screenshot a.png --at 1", "--dump-tree t.txt has no --at"},
        {"--dump-tree t.txt --at 9 --exit-after 2", "comes after --exit-after"},
        {"--clock-offset", "--clock-offset needs a value"},
        {"--clock-offset tomorrow", "--clock-offset takes hours"},
        {"--clock-offset 1e9", "--clock-offset takes hours"},
        {"--screenshot a.png --at -1", "--at takes seconds"},
        {"--screenshot a.png --at soon", "--at takes seconds"},
        {"--screenshot a.png --at nan", "--at takes seconds"},
        {"--exit-after 1e9", "--exit-after takes seconds"},
        {"--screenshot a.png --at 5 --exit-after 2", "comes after --exit-after"},
        {"--tap 10,20", "X,Y@SECONDS"},
        {"--tap 10@2,20", "X,Y@SECONDS"},
        {"--headless", "--headless needs"},
        {"--config", "--config needs a value"},
        {"--online", "--online needs a value"},
        {"--online 4000", "--online takes listen:PORT"},
        {"--online connect:4000", "--online takes listen:PORT"},
        {"--online connect:host:0", "--online takes listen:PORT"},
        {"--online listen:70000", "--online takes listen:PORT"},
        {"--online listen:", "--online takes listen:PORT"},
        {"--online server:7000", "or server:HOST:PORT"},
        {"--online server:host:99999", "or server:HOST:PORT"},
        {"--play chess", "--play takes one of online, cpu2, cpu3, cpu4"},
        {"--speed 0", "--speed takes a factor"},
        {"--speed fast", "--speed takes a factor"},
        {"--seed -1", "--seed takes a whole number"},
        {"--result-file", "--result-file needs a value"},
        {"--renderer opengl", "--renderer takes software or accelerated, not \"opengl\""},
        {"--renderer", "--renderer needs a value"},
    };
    for (const Case& c : cases) {
        const RondaCommandLine parsed = parseRondaCommandLine(words(c.line));
        EXPECT_FALSE(parsed.options) << c.line;
        // Searches for a part of the message, so its wording can change around the tabled words
        // without breaking the case.
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << c.line << ": " << parsed.error;
    }
}

}  // namespace

TEST(RondaOnlineChoice, TheFlagThenTheEnvironmentThenTheDocument) {
    const sdk::ConfigValues none;
    const sdk::ConfigValues document{{"DESKTOP_ONLINE_SERVER", "lan.box:7000"}};
    // A key that is present but empty must count as not set: no server and no warning.
    const sdk::ConfigValues emptyInDocument{{"DESKTOP_ONLINE_SERVER", ""}};
    const sdk::ConfigValues badInDocument{{"DESKTOP_ONLINE_SERVER", "lan.box"}};
    struct Case {
        std::string flag;
        // A null pointer stands for an unset variable, and "" for one that is set but empty; both
        // fall through to the document.
        const char* environment;
        const sdk::ConfigValues* document;
        std::string online;
        std::string warning;  // a part of it; empty: none
    };
    const Case cases[] = {
        {"", nullptr, &none, "", ""},
        {"", nullptr, &emptyInDocument, "", ""},
        {"", "", &none, "", ""},
        {"", nullptr, &document, "server:lan.box:7000", ""},
        {"", "127.0.0.1:7100", &document, "server:127.0.0.1:7100", ""},
        {"connect:peer:4000", "127.0.0.1:7100", &document, "connect:peer:4000", ""},
        {"server:other:7200", "127.0.0.1:7100", &document, "server:other:7200", ""},
        {"", "server:127.0.0.1:7100", &document, "server:lan.box:7000", "RONDA_ONLINE_SERVER is \"server:127.0.0.1:7100\""},
        {"", "nowhere", &badInDocument, "", "DESKTOP_ONLINE_SERVER is \"lan.box\""},
    };
    for (const Case& c : cases) {
        // The unset case needs its own text, because appending a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(c.flag + " | " + (c.environment ? c.environment : "(unset)"));
        const RondaOnlineChoice choice = chooseOnline(c.flag, c.environment, *c.document);
        EXPECT_EQ(choice.online, c.online);
        // An expected silence is compared exactly, since searching for an empty string would
        // succeed in any warning.
        if (c.warning.empty()) EXPECT_EQ(choice.warning, "");
        else EXPECT_NE(choice.warning.find(c.warning), std::string::npos) << choice.warning;
    }
}
