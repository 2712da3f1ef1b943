// The remote-configuration document.
#include "sdk/config_json.h"

#include "fuzz_scratch.h"

// Parses the input and, only if that gives values, writes them out again without comparing.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    std::string error;
    if (const auto values = sdk::parseConfigValues(fuzz::asText(data, size), error)) sdk::writeConfigValues(*values);
    return 0;
}
