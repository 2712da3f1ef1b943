#pragma once
// The first-run preparation: the host copies every asset of the catalogues out of the package
// into the writable "Resources" directory, which the search paths point to. It runs on the
// first launch and after each resource upgrade; later launches check the stored resource
// version and one marker file and skip the work.
//
// Synchronous, on the main thread: each host call has written its file when it returns.

#include <map>
#include <string>

class ZMBaseSQ {
public:
    // The version of the copied resources; any other stored "resver" starts the copy over.
    static constexpr int RESOURCE_VERSION = 11;
    static constexpr const char* RESOURCE_VERSION_KEY = "resver";
    // Written last, into the resource-set directory: its presence marks a finished copy.
    static constexpr const char* MARKER_FILE = "dot.png";

    // Set once the preparation has run (whatever its outcome).
    static inline bool dataSynched = false;

    // The first call runs the preparation; every call sets dataSynched.
    static ZMBaseSQ* getInstance();

    // True when the copy is needed: the stored version is not the current one (it is then
    // stored), or the marker of the current resource set cannot be opened.
    static bool isUpgradable();

    // The preparation, when isUpgradable(): remove "Resources", copy the resolution catalogue
    // of the current set and then the sounds, fonts, music and common images, and write the
    // marker only when every file was copied and read back. Otherwise, the copies whose size
    // or bytes no longer match the package (a cut or damaged file) are copied again. Another
    // launch preparing the same data directory is waited for.
    void initInstance();

    // Asks the host to copy each asset of the catalogue, in path order; true when all were
    // copied. With `onlyChanged`, only the assets whose copy no longer matches the package.
    static bool saveFiles(const std::map<std::string, std::string>& catalogue, const std::string& category,
                          bool onlyChanged = false);

    // The writable directory + "Resources" + "/" + set + "/dot.png".
    static std::string markerPath();

private:
    ZMBaseSQ() = default;
};
