// A locale file, found through the package directory as the game finds it.
#include "base/LanguageManager.h"
#include "engine/file_utils.h"

#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const auto package = fuzz::scratchDirectory() / "package";
    fuzz::writeFile(package / "locales" / "en.json", fuzz::asText(data, size));
    engine::FileUtils::getInstance()->setPackagePath(package.string());
    const LanguageManager texts("en");
    texts.getStringForKey("abandon");
    texts.getStringForKey("");
    return 0;
}
