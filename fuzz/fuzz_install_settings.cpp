// The installation's "install.cfg".
#include "base/ZMInstallSettings.h"

#include "fuzz_scratch.h"

// Hands the input to the parser straight from memory and ignores the result.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    ZMInstallSettings::parse(fuzz::asText(data, size));
    return 0;
}
