/*
 * Converts between flat JSON objects and ConfigValues, the maps of typed scalars that remote
 * configuration works with. Reading goes from readConfigValues(), which loads a file up to a size
 * limit, to parseConfigValues(), which accepts or refuses the document as a whole. A refusal
 * returns nothing and puts its reason in `error`. writeConfigValues() goes the other way.
 */
#include "sdk/config_json.h"

#include "engine/json.h"

#include <fmt/format.h>

#include <fstream>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>


namespace sdk {
namespace {

std::optional<ConfigValue> scalarValue(const rapidjson::Value& json) {
    if (json.IsString()) return ConfigValue(std::string(json.GetString(), json.GetStringLength()));
    if (json.IsBool()) return ConfigValue(json.GetBool());
    // Tested before the general number case, which would match integers too: 3 stays an integer,
    // while 3.5 and integers beyond 64 signed bits become doubles.
    if (json.IsInt64()) return ConfigValue(json.GetInt64());
    if (json.IsNumber()) return ConfigValue(json.GetDouble());
    // Null, arrays and objects have no scalar form.
    return std::nullopt;
}

}  // namespace

std::optional<ConfigValues> parseConfigValues(std::string_view json, std::string& error) {
    rapidjson::Document document;
    if (std::string why; !engine::parseJson(json, document, why)) {
        error = fmt::format("not JSON ({})", why);
        return std::nullopt;
    }
    if (!document.IsObject()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    ConfigValues values;
    for (const auto& member : document.GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        std::optional<ConfigValue> value = scalarValue(member.value);
        // One unusable member refuses the whole document, so a caller does not get half of a
        // configuration.
        if (!value) {
            error = fmt::format("\"{}\" is not a string, boolean or number", key);
            return std::nullopt;
        }
        // If a key occurs twice, the later value wins.
        values.insert_or_assign(std::move(key), std::move(*value));
    }
    return values;
}

std::optional<ConfigValues> readConfigValues(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    // The last, shorter read sets the stream's failure state but still delivers bytes, hence the
    // gcount() test: 100000 bytes arrive as 65536 and then 34464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        // Checked before appending, so memory use stays bounded however large the file is. A file
        // of exactly the limit passes.
        if (text.size() + static_cast<std::size_t>(in.gcount()) > kMaxConfigBytes) {
            error = fmt::format("larger than {} bytes", kMaxConfigBytes);
            return std::nullopt;
        }
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // The loop ends alike at the end of the file and on a read error; bad() tells them apart, so a
    // truncated text is not parsed.
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return parseConfigValues(text, error);
}

std::string writeConfigValues(const ConfigValues& values) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : values) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        // Each type goes to its own writer call, so that reading the text back gives a string,
        // boolean or integer as the same type.
        std::visit(
            [&writer](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::string>)
                    writer.String(v.data(), static_cast<rapidjson::SizeType>(v.size()));
                else if constexpr (std::is_same_v<T, bool>) writer.Bool(v);
                else if constexpr (std::is_same_v<T, std::int64_t>) writer.Int64(v);
                else writer.Double(v);
            },
            value.storage());
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace sdk
