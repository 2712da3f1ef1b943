/*
 * Passes each log line to the one installed observer through a file-wide pointer, and drops it
 * when there is none.
 */
#include "table/ZMPlaythrough.h"

#include "base/ZMCardBean.h"

#include <fmt/format.h>

namespace {
ZMPlaythrough::Observer* observer = nullptr;
}  // namespace

void ZMPlaythrough::Recorder::onPlaythroughLine(std::string_view line) {
    text_.append(line);
    text_ += '\n';
}

void ZMPlaythrough::install(Observer* newObserver) { observer = newObserver; }

bool ZMPlaythrough::isActive() { return observer != nullptr; }

std::string ZMPlaythrough::cardText(const ZMCardBean* card) {
    if (card == nullptr) return "-";
    const std::string& sheet = card->getFileName();
    // The empty check guards front(), which is undefined on an empty string: code 7 without a
    // sheet gives "7?".
    return fmt::format("{}{}", card->getCode(), sheet.empty() ? '?' : sheet.front());
}

void ZMPlaythrough::line(std::string_view text) {
    if (observer != nullptr) observer->onPlaythroughLine(text);
}
