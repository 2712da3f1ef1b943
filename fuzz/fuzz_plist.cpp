// The sprite-sheet property lists.
#include "engine/plist.h"

#include "fuzz_scratch.h"

// Parses the input straight from memory and ignores the parsed result.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    engine::parsePlist(fuzz::asText(data, size));
    return 0;
}
