#pragma once
// The playthrough: a text log of a match, one line per event, in a stable form so that two
// runs of the same seeds can be compared line by line (golden files, the match simulator).
// The table writes a line for each event of its match; nothing unless an observer is
// installed, so the log costs nothing in normal play.
//
// A card is written as its code followed by the first letter of its suit sheet ("5o" is the
// 5 of "oros1", "12e" the 12 of "espadas1"). Lines, by event:
//   opening dealer=1 table=3:5o 6:12e 7:1b 9:4c
//   deal stock=36 first=0
//   hand seat=0 cards=5o 7c 5b ronda=5
//   turn seat=1
//   timeout seat=0 count=0
//   play seat=0 card=5o slot=3 capture        (or "lay" when the card captures nothing)
//   follow seat=0 card=5o slot=3->5 takes=6b
//   badge seat=0 card=5o slot=5
//   window open holder=1 seat=2 rank=5 answers=0
//   window close expired                       (or "answered", or "skipped" when nobody can answer)
//   award seat=0 points=4 reason=chain
//   missa seat=0
//   sweep seat=1 cards=3
//   result key=slYouWin scores=21 19
// Main thread only.

#include <string>
#include <string_view>

class ZMCardBean;

class ZMPlaythrough {
public:
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void onPlaythroughLine(std::string_view line) = 0;
    };

    // Collects the lines in memory, each ended by a newline.
    class Recorder : public Observer {
    public:
        void onPlaythroughLine(std::string_view line) override;
        const std::string& text() const { return text_; }
        void clear() { text_.clear(); }

    private:
        std::string text_;
    };

    // The observer is not owned; null switches the log off.
    static void install(Observer* observer);
    static bool isActive();

    // The card in the log's notation: "5o", "12e"; "-" for none.
    static std::string cardText(const ZMCardBean* card);

    // A line already in the log's form.
    static void line(std::string_view text);
};
