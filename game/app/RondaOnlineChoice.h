#pragma once
// Where the game plays online. The --online flag comes first, then the environment variable
// RONDA_ONLINE_SERVER, then the configuration document's "DESKTOP_ONLINE_SERVER", so that a
// packaged game finds its service without flags; empty everywhere: online play is not set up.
// The flag takes listen:PORT, listen:ADDRESS:PORT, connect:HOST:PORT or server:HOST:PORT; the
// variable and the document name a service as HOST:PORT.

#include "sdk/config_value.h"

#include <string>
#include <string_view>

inline constexpr const char* kOnlineServerVariable = "RONDA_ONLINE_SERVER";
inline constexpr const char* kOnlineServerKey = "DESKTOP_ONLINE_SERVER";

// Whether `text` is one of the flag's forms.
bool isOnlineChoice(std::string_view text);

struct RondaOnlineChoice {
    std::string online;   // in the flag's form; empty: not set up
    std::string warning;  // a variable or document value that was not an address and was passed over
};

// `environment` is the variable's value, null when it is not set.
RondaOnlineChoice chooseOnline(std::string_view flag, const char* environment, const sdk::ConfigValues& document);
