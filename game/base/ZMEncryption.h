#pragma once
// The byte scrambling of stored preferences: every byte is shifted by the low byte of the
// installation's key, modulo 256. Lengths are kept and every byte value survives.

#include <string>
#include <string_view>

class ZMEncryption {
public:
    static std::string encryptString(std::string_view text);
    static std::string decryptString(std::string_view text);
};
