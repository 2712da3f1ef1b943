// Pictures that arrive as Base64 text (profile pictures).
#include "engine/base64.h"
#include "engine/image.h"

#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    if (const auto bytes = engine::base64Decode(fuzz::asText(data, size))) engine::decodeImage(*bytes);
    return 0;
}
