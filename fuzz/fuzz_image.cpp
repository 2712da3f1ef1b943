// Image files: the header probe and the decoders behind it.
#include "engine/image.h"

#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    int width = 0, height = 0;
    engine::probeImageSize(fuzz::asText(data, size), width, height);
    engine::decodeImage(fuzz::asText(data, size));
    return 0;
}
