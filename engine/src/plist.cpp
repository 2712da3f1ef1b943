/*
 * Turns property-list XML into a tree of PlistValue and reads numbers, flags and dictionary
 * entries back out of it. parsePlist checks the root, then readValue and readDict call each other
 * down the elements. One bad element makes the whole parse return nothing, so a caller gets a
 * complete tree or none.
 */
#include "engine/plist.h"

#include "engine/log.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstring>

namespace engine {
namespace {

// Nesting deeper than this is refused rather than followed down the stack.
constexpr int kMaxDepth = 64;

std::optional<PlistValue> readValue(const tinyxml2::XMLElement& element, int depth);

// Expects key and value elements in strict alternation; a key with no value after it, or another
// element in a key's place, fails the whole dictionary.
std::optional<PlistValue> readDict(const tinyxml2::XMLElement& element, int depth) {
    PlistDict dict;
    for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (std::strcmp(child->Name(), "key") != 0) return std::nullopt;
        const char* key = child->GetText();
        const auto* valueElement = child->NextSiblingElement();
        if (!valueElement) return std::nullopt;
        auto value = readValue(*valueElement, depth + 1);
        if (!value) return std::nullopt;
        // A repeated key keeps its last value, and an empty key element is stored under the empty
        // string.
        dict.insert_or_assign(key ? key : "", std::move(*value));
        // Steps onto the value, so that the loop's own advance lands on the next key.
        child = valueElement;
    }
    return PlistValue(std::move(dict));
}

std::optional<PlistValue> readValue(const tinyxml2::XMLElement& element, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    const std::string_view name = element.Name();
    const char* text = element.GetText();
    if (name == "dict") return readDict(element, depth);
    if (name == "array") {
        PlistArray array;
        for (const auto* child = element.FirstChildElement(); child; child = child->NextSiblingElement()) {
            auto value = readValue(*child, depth + 1);
            if (!value) return std::nullopt;
            array.push_back(std::move(*value));
        }
        return PlistValue(std::move(array));
    }
    // Data and dates are kept as their raw text, undecoded.
    if (name == "string" || name == "data" || name == "date") return PlistValue(std::string(text ? text : ""));
    if (name == "integer" || name == "real") {
        double number = 0;
        if (!text || element.QueryDoubleText(&number) != tinyxml2::XML_SUCCESS) return std::nullopt;
        // Integers are held as double too, so those beyond 2^53 may be rounded.
        return PlistValue(number);
    }
    if (name == "true") return PlistValue(true);
    if (name == "false") return PlistValue(false);
    return std::nullopt;
}

}  // namespace

std::optional<double> PlistValue::asNumber() const {
    if (const double* number = std::get_if<double>(&value_)) return *number;
    if (const std::string* text = asString()) {
        double number = 0;
        const char* end = text->data() + text->size();
        auto [ptr, error] = std::from_chars(text->data(), end, number);
        // The whole string has to be a number: "12" gives 12, "12px" gives nothing.
        if (error == std::errc() && ptr == end) return number;
    }
    return std::nullopt;
}

bool PlistValue::asBool(bool fallback) const {
    if (const bool* flag = std::get_if<bool>(&value_)) return *flag;
    if (const double* number = std::get_if<double>(&value_)) return *number != 0;
    // The match is exact, so "yes" or "2" gives false, not the fallback.
    if (const std::string* text = asString()) return *text == "true" || *text == "YES" || *text == "1";
    return fallback;
}

// Null means either that this value is no dictionary or that the key is missing. The pointer leads
// into the dictionary's own storage.
const PlistValue* PlistValue::find(std::string_view key) const {
    const PlistDict* dict = asDict();
    if (!dict) return nullptr;
    auto found = dict->find(key);
    return found == dict->end() ? nullptr : &found->second;
}

std::optional<PlistValue> parsePlist(std::string_view xml) {
    tinyxml2::XMLDocument document;
    if (document.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log::warn("plist is not well-formed XML: {}", document.ErrorStr());
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // Elements after the first one inside the root are ignored.
    if (!root || std::strcmp(root->Name(), "plist") != 0 || !root->FirstChildElement()) return std::nullopt;
    return readValue(*root->FirstChildElement(), 0);
}

}  // namespace engine
