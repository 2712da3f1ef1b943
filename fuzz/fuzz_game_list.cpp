// The game list and the computer names, as texts inside the remote-configuration document.
#include "base/FirebaseHelper.h"
#include "sdk/config_json.h"

#include "fuzz_scratch.h"

// Puts the same input under both ListMenusJson and CPUNamesJson in a written configuration
// document, which a new helper is told to activate at start. Reading each menu entry and the names
// document afterwards exercises what the helper made of the texts.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const std::string text(fuzz::asText(data, size));
    const auto document = fuzz::scratchDirectory() / "remote-config.json";
    fuzz::writeFile(document, sdk::writeConfigValues({{"ListMenusJson", text}, {"CPUNamesJson", text}}));
    sdk::RemoteConfig::Options options;
    options.document = document;
    options.activateDocumentAtStart = true;
    FirebaseHelper helper;
    helper.initializeService(options);
    helper.ZMFBInitRemoteConfig();
    for (const ZMHomeMenu* entry : helper.getListMenus()) entry->getMizCoins();
    helper.getCpuNamesDocument().IsObject();
    return 0;
}
