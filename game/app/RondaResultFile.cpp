/*
 * Serialises a match result to a single line of JSON and passes that text to the atomic file
 * writer.
 */
#include "app/RondaResultFile.h"

#include "host/atomic_file.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

std::string rondaResultJson(const RondaMatchResult& result) {
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> json(text);
    json.StartObject();
    json.Key("key");
    // The explicit length keeps the whole key, even with a zero byte inside.
    json.String(result.key.c_str(), static_cast<rapidjson::SizeType>(result.key.size()));
    json.Key("scores");
    json.StartArray();
    // Vector order is seat order; with no seats the array is written empty.
    for (int score : result.scores) json.Int(score);
    json.EndArray();
    json.Key("coins_before");
    json.Int64(result.coinsBefore);
    json.Key("coins_after");
    json.Int64(result.coinsAfter);
    json.EndObject();
    return std::string(text.GetString(), text.GetSize()) + "\n";
}

bool writeRondaResultFile(const std::string& path, const RondaMatchResult& result, std::string& error) {
    return host::writeFileAtomically(path, rondaResultJson(result), error);
}
