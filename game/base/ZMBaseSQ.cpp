/*
 * Brings the writable "Resources" directory into line with the package at launch. The first
 * getInstance() runs initInstance(), where isUpgradable() decides between a full copy and a repair
 * of the files that differ. The set name in ZMShared selects both the catalogue and the marker's
 * directory, so it has to be settled before that first call.
 */
#include "base/ZMBaseSQ.h"

#include "base/ZMBaseCatalogues.h"
#include "base/ZMJNIHelper.h"
#include "base/ZMShared.h"
#include "engine/file_utils.h"
#include "engine/log.h"
#include "engine/user_default.h"
#include "host/preparation_lock.h"

#include <chrono>
#include <fstream>
#include <utility>
#include <vector>

namespace {

// A 1 x 1 white RGB PNG.
constexpr const char* kMarkerBase64 =
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4//8/AAX+Av4N70a4AAAAAElFTkSuQmCC";

const std::string& resourceSet() { return ZMShared::getInstance()->resourceSet; }

std::string resourcesDirectory() { return engine::FileUtils::getInstance()->getWritablePath() + "Resources"; }

// The catalogues of the current set with their categories, the resolution one first.
std::vector<std::pair<const std::map<std::string, std::string>*, const char*>> catalogues() {
    // Any name but "res480" and "res1024" selects the 2048 catalogue. clearResolutionCatalogue()
    // has to branch the same way, or it would empty a different map.
    const std::map<std::string, std::string>* resolution = nullptr;
    if (resourceSet() == "res480") resolution = &ZMBaseRes480::getInstance()->getResMap();
    else if (resourceSet() == "res1024") resolution = &ZMBaseRes1024::getInstance()->getResMap();
    else resolution = &ZMBaseRes2048::getInstance()->getResMap();
    // The pointers stay valid after the return because the catalogues live until the process ends.
    return {{resolution, "resolution"},
            {&ZMBaseResSnds::getInstance()->getResMap(), "snd"},
            {&ZMBaseResFont::getInstance()->getResMap(), "font"},
            {&ZMBaseResMsc::getInstance()->getResMap(), "msc"},
            {&ZMBaseResCmn::getInstance()->getResMap(), "cmn"}};
}

// The resolution catalogue is emptied after a full copy, as nothing reads it again.
void clearResolutionCatalogue() {
    if (resourceSet() == "res480") ZMBaseRes480::getInstance()->clearResMap();
    else if (resourceSet() == "res1024") ZMBaseRes1024::getInstance()->clearResMap();
    else ZMBaseRes2048::getInstance()->clearResMap();
}

}  // namespace

ZMBaseSQ* ZMBaseSQ::getInstance() {
    // The preparation runs inside this static's initialiser, so nothing it calls may call
    // getInstance() again.
    static ZMBaseSQ* const instance = [] {
        auto* created = new ZMBaseSQ();  // lives until the process ends
        created->initInstance();
        return created;
    }();
    dataSynched = true;
    return instance;
}

std::string ZMBaseSQ::markerPath() { return resourcesDirectory() + "/" + resourceSet() + "/" + MARKER_FILE; }

// Asking changes the answer: with 10 stored, the first call stores 11 and returns true, while a
// second finds 11 and goes by the marker alone.
bool ZMBaseSQ::isUpgradable() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    if (store->getIntegerForKey(RESOURCE_VERSION_KEY, 0) == RESOURCE_VERSION) return !std::ifstream(markerPath()).is_open();
    store->setIntegerForKey(RESOURCE_VERSION_KEY, RESOURCE_VERSION);
    return true;
}

bool ZMBaseSQ::saveFiles(const std::map<std::string, std::string>& catalogue, const std::string& category,
                         bool onlyChanged) {
    bool allCopied = true;
    for (const auto& [path, key] : catalogue) {
        if (onlyChanged && ZMJNIHelper::copyMatchesPackage(path, key, resourceSet(), category)) continue;
        if (onlyChanged) engine::log::warn("first-run copy: {} differs from the package; copying it again", path);
        // The copy stands left of &&, so one failure does not stop the remaining files from being
        // copied.
        allCopied = ZMJNIHelper::saveToFile(path, key, resourceSet(), category) && allCopied;
    }
    return allCopied;
}

void ZMBaseSQ::initInstance() {
    // Taken before isUpgradable(), so the decision follows any wait for another launch, and held
    // until this method returns.
    const host::PreparationLock lock;
    if (!isUpgradable()) {
        // The result is dropped: a launch that finds the version and marker in place compares the
        // files again anyway.
        for (const auto& [catalogue, category] : catalogues()) saveFiles(*catalogue, category, true);
        return;
    }
    const auto started = std::chrono::steady_clock::now();

    // The marker lies inside this directory, so the removal has to precede the copy, and the
    // marker's write has to follow it.
    ZMJNIHelper::removeDirectory(resourcesDirectory(), false);
    bool allCopied = true;
    for (const auto& [catalogue, category] : catalogues()) allCopied = saveFiles(*catalogue, category) && allCopied;
    clearResolutionCatalogue();
    // Without the marker the next launch copies again, so a file lost now is not lost for good.
    if (!allCopied) {
        engine::log::error("first-run preparation of {}: some files were not copied; trying again at the next launch",
                           resourceSet());
        return;
    }
    ZMJNIHelper::saveToFileBsq(MARKER_FILE, kMarkerBase64, resourceSet(), "resolution");

    const auto took = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
    engine::log::info("first-run preparation of {} done in {:.0f} ms", resourceSet(), took.count());
}
