/*
 * Copies the game's assets into a Resources directory under the writable path, at the first
 * getInstance() of a run and only when isUpgradable() asks for it. The directory is cleared, one
 * resolution catalogue and the four shared ones are written out, and a small marker image goes
 * last. A stored version number and that marker together tell a later launch whether the copy can
 * be skipped.
 */
#include "app/ZMBaseSQ.h"

#include "app/ZMBaseCatalogues.h"
#include "app/ZMJNIHelper.h"
#include "app/ZMShared.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/user_default.h"

#include <chrono>
#include <fstream>

namespace {

// A 1 x 1 white RGB PNG.
constexpr const char* kMarkerBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4//8/AAX+Av4N70a4AAAAAElFTkSuQmCC";

const std::string& resourceSet() { return ZMShared::getInstance()->resourceSet; }

std::string resourcesDirectory() { return engine::FileUtils::getInstance()->getWritablePath() + "Resources"; }

// The resolution catalogue of the set; it is emptied after use, as nothing reads it again.
template <typename Catalogue>
void saveResolutionCatalogue() {
    Catalogue* catalogue = Catalogue::getInstance();
    ZMBaseSQ::saveFiles(catalogue->getResMap(), "resolution");
    catalogue->clearResMap();
}

}  // namespace

ZMBaseSQ* ZMBaseSQ::getInstance() {
    static ZMBaseSQ* const instance = [] {
        auto* created = new ZMBaseSQ();  // lives until the process ends
        created->initInstance();
        return created;
    }();
    // Reached only after the initializer above has returned, so the flag never turns true during a
    // copy.
    dataSynched = true;
    return instance;
}

// The path contains the resource set, so a launch with another set looks for another marker.
std::string ZMBaseSQ::markerPath() { return resourcesDirectory() + "/" + resourceSet() + "/" + MARKER_FILE; }

// Not a pure query: on a version change it stores the new number at once. If the copy is then cut
// short, the next launch finds equal versions but no marker, and copies again.
bool ZMBaseSQ::isUpgradable() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->getIntegerForKey(RESOURCE_VERSION_KEY, 0) == RESOURCE_VERSION) return !std::ifstream(markerPath()).is_open();
    store->setIntegerForKey(RESOURCE_VERSION_KEY, RESOURCE_VERSION);
    return true;
}

void ZMBaseSQ::saveFiles(const std::map<std::string, std::string>& catalogue, const std::string& category) {
    for (const auto& [path, key] : catalogue) ZMJNIHelper::saveToFile(path, key, resourceSet(), category);
}

void ZMBaseSQ::initInstance() {
    if (!isUpgradable()) return;
    const auto started = std::chrono::steady_clock::now();

    ZMJNIHelper::removeDirectory(resourcesDirectory(), false);
    if (resourceSet() == "res480") saveResolutionCatalogue<ZMBaseRes480>();
    else if (resourceSet() == "res1024") saveResolutionCatalogue<ZMBaseRes1024>();
    else saveResolutionCatalogue<ZMBaseRes2048>();
    saveFiles(ZMBaseResSnds::getInstance()->getResMap(), "snd");
    saveFiles(ZMBaseResFont::getInstance()->getResMap(), "font");
    saveFiles(ZMBaseResMsc::getInstance()->getResMap(), "msc");
    saveFiles(ZMBaseResCmn::getInstance()->getResMap(), "cmn");
    // Must stay the last write, since isUpgradable() takes the marker as the sign that the copies
    // above were gone through.
    ZMJNIHelper::saveToFileBsq(MARKER_FILE, kMarkerBase64, resourceSet(), "resolution");

    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    engine::log::info("first-run preparation of {} done in {:.0f} ms", resourceSet(), took.count());
}
