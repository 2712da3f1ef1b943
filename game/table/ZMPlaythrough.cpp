#include "table/ZMPlaythrough.h"

#include "base/ZMCardBean.h"

#include <fmt/format.h>

namespace {
ZMPlaythrough::Observer* observer = nullptr;

std::string cardList(const std::vector<ZMCardBean*>& cards) {
    std::string text;
    for (const ZMCardBean* card : cards) {
        if (!text.empty()) text += ' ';
        text += ZMPlaythrough::cardText(card);
    }
    return text;
}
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
    return fmt::format("{}{}", card->getCode(), sheet.empty() ? '?' : sheet.front());
}

void ZMPlaythrough::write(const std::string& line) {
    if (observer != nullptr) observer->onPlaythroughLine(line);
}

void ZMPlaythrough::line(std::string_view text) {
    if (observer != nullptr) observer->onPlaythroughLine(text);
}

void ZMPlaythrough::opening(int dealer, const std::vector<TableCard>& table) {
    if (!isActive()) return;
    std::string text;
    for (const TableCard& entry : table) {
        if (!text.empty()) text += ' ';
        text += fmt::format("{}:{}", entry.slot, cardText(entry.card));
    }
    write(fmt::format("opening dealer={} table={}", dealer, text));
}

void ZMPlaythrough::deal(int stockSize, int firstSeat) {
    if (!isActive()) return;
    write(fmt::format("deal stock={} first={}", stockSize, firstSeat));
}

void ZMPlaythrough::hand(int seat, const std::vector<ZMCardBean*>& cards, int ronda, int tringa) {
    if (!isActive()) return;
    std::string line = fmt::format("hand seat={} cards={}", seat, cardList(cards));
    if (tringa != 0) line += fmt::format(" tringa={}", tringa);
    else if (ronda != 0) line += fmt::format(" ronda={}", ronda);
    write(line);
}

void ZMPlaythrough::turn(int seat) {
    if (!isActive()) return;
    write(fmt::format("turn seat={}", seat));
}

void ZMPlaythrough::timeOut(int seat, int count) {
    if (!isActive()) return;
    write(fmt::format("timeout seat={} count={}", seat, count));
}

void ZMPlaythrough::play(int seat, const ZMCardBean* card, int slot, bool captures) {
    if (!isActive()) return;
    write(fmt::format("play seat={} card={} slot={} {}", seat, cardText(card), slot, captures ? "capture" : "lay"));
}

void ZMPlaythrough::follow(int seat, const ZMCardBean* card, int fromSlot, int toSlot, const ZMCardBean* taken) {
    if (!isActive()) return;
    write(fmt::format("follow seat={} card={} slot={}->{} takes={}", seat, cardText(card), fromSlot, toSlot,
                      cardText(taken)));
}

void ZMPlaythrough::badge(int seat, const ZMCardBean* card, int fromSlot) {
    if (!isActive()) return;
    write(fmt::format("badge seat={} card={} slot={}", seat, cardText(card), fromSlot));
}

void ZMPlaythrough::windowOpened(int holder, int answerSeat, int rank, int answers) {
    if (!isActive()) return;
    write(fmt::format("window open holder={} seat={} rank={} answers={}", holder, answerSeat, rank, answers));
}

void ZMPlaythrough::windowClosed(WindowEnd end) {
    if (!isActive()) return;
    const char* how = end == WindowEnd::Answered ? "answered" : end == WindowEnd::Expired ? "expired" : "skipped";
    write(fmt::format("window close {}", how));
}

void ZMPlaythrough::award(int seat, int points, std::string_view reason) {
    if (!isActive()) return;
    write(fmt::format("award seat={} points={} reason={}", seat, points, reason));
}

void ZMPlaythrough::missa(int seat) {
    if (!isActive()) return;
    write(fmt::format("missa seat={}", seat));
}

void ZMPlaythrough::sweep(int seat, int cards) {
    if (!isActive()) return;
    write(fmt::format("sweep seat={} cards={}", seat, cards));
}

void ZMPlaythrough::result(std::string_view key, const std::vector<int>& scores) {
    if (!isActive()) return;
    write(fmt::format("result key={} scores={}", key, fmt::join(scores, " ")));
}
