#pragma once
// Text crosses JNI in the JVM's modified UTF-8: NUL is written as the two bytes C0 80, and a
// character outside the basic plane as its UTF-16 surrogate pair, each half in three bytes.
// The game's texts are standard UTF-8; these two functions convert between the forms.

#include <string>
#include <string_view>

namespace ronda::jni {

// Standard UTF-8 to modified UTF-8. A malformed sequence (a stray continuation byte, a
// truncated or overlong sequence, an encoded surrogate, a value above U+10FFFF) becomes
// U+FFFD, so that the JVM is never handed bytes it would reject.
std::string toModifiedUtf8(std::string_view utf8);

// Modified UTF-8 as the JVM hands it out, back to standard UTF-8: C0 80 becomes NUL, a
// surrogate pair becomes the one four-byte character, and a lone surrogate U+FFFD.
std::string fromModifiedUtf8(std::string_view modified);

}  // namespace ronda::jni
