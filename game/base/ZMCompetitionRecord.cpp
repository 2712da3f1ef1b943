/*
 * Turns a competition's record into one line of JSON and stores it. The win is worked out from the
 * last match at each call rather than kept, so toJson() cannot disagree with the match list.
 * Writing goes through a partial file that is renamed once complete.
 */
#include "base/ZMCompetitionRecord.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr int kFinalStage = 3;
constexpr const char* kLossKey = "slYouLose";

}  // namespace

// Only the last match counts, and emptiness is tested first because back() needs an element. Any
// key but the loss key wins at stage 3, "slYouDraw" included.
bool ZMCompetitionRecord::won() const {
    return !matches.empty() && matches.back().stage == kFinalStage && matches.back().key != kLossKey;
}

std::string ZMCompetitionRecord::toJson() const {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> json(text);
    json.StartObject();
    json.Key("matches");
    json.StartArray();
    for (const Match& match : matches) {
        json.StartObject();
        json.Key("stage");
        json.Int(match.stage);
        json.Key("opponent");
        // The explicit length spares the writer a search for the terminator and keeps embedded
        // null characters.
        json.String(match.opponent.c_str(), static_cast<rapidjson::SizeType>(match.opponent.size()));
        json.Key("key");
        json.String(match.key.c_str(), static_cast<rapidjson::SizeType>(match.key.size()));
        json.Key("scores");
        json.StartArray();
        for (int score : match.scores) json.Int(score);
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.Key("won");
    json.Bool(won());
    json.Key("coins_before");
    json.Int64(coinsBefore);
    json.Key("coins_after");
    json.Int64(coinsAfter);
    json.EndObject();
    return std::string(text.GetString(), text.GetSize()) + "\n";
}

bool writeCompetitionRecord(const ZMCompetitionRecord& record, const std::string& path, std::string& error) {
    const std::string partial = path + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << record.toJson();
        // Pushes buffered bytes out now, so that a full disk shows in the stream's state before
        // the test below.
        out.flush();
        if (!out) {
            // The message is built before std::remove(), which may change errno.
            error = "cannot write " + partial + ": " + std::strerror(errno);
            std::remove(partial.c_str());
            return false;
        }
    }
    // The stream's scope has ended, so the file is closed by now; lying beside the target, it can
    // be renamed without crossing directories.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
