// The game's command line: the input is split into arguments at each NUL byte.
#include "app/RondaCommandLine.h"

#include "fuzz_scratch.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    std::vector<std::string_view> arguments;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\0', start), text.size());
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    parseRondaCommandLine(arguments);
    return 0;
}
