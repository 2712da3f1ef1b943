#pragma once
// The game's trace points. The calls stay in the code where something worth following
// happens, but they print nothing: no behaviour may depend on them. For a debugging session
// setTraceEnabled(true) sends them to the engine's log at debug level.
//
// Never pass a secret (the scrambling marker or key, a stored preference in its stored form).

#include <string>

class ZMLog {
public:
    static void wlog(const std::string& text);
    static void wlog(const std::string& text, double value);
    static void wlog(const std::string& text, long value);
    static void wlog(const std::string& text, float value);
    // An int would be ambiguous between long, float and double.
    static void wlog(const std::string& text, int value);
    static void wlog(const std::string& text, const std::string& value);
    static void wlog(const std::string& text, const std::string& first, const std::string& second);

    static void setTraceEnabled(bool enabled);
    static bool isTraceEnabled();
};
