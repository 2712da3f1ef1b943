// The activated remote-configuration values kept in the data directory.
#include "sdk/activated_values_store.h"

#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto dir = fuzz::scratchDirectory() / "activated";
    std::filesystem::remove_all(dir);
    fuzz::writeFile(dir / sdk::ActivatedValuesStore::kFileName, fuzz::asText(data, size));
    sdk::ActivatedValuesStore(dir).load();
    return 0;
}
