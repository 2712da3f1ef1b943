// The preference store file as the game reads it at start.
#include "engine/user_default.h"

#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const auto dir = fuzz::scratchDirectory() / "store";
    std::filesystem::remove_all(dir);
    fuzz::writeFile(dir / engine::UserDefault::kFileName, fuzz::asText(data, size));
    store->setDirectory(dir.string());
    store->getStringForKey("oncoins");
    store->getIntegerForKey("resver");
    store->getBoolForKey("sound");
    return 0;
}
