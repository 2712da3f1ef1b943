/*
 * Runs the engine under the caller's control: time passes only by the frame lengths handed to the
 * director's main loop, and input goes straight to its event dispatcher. Construction resets the
 * shared director and points file and user-default storage at a directory of its own; destruction
 * undoes that. In between, callers advance the clock, send touches and keys, and look at the
 * outcome through a text dump or a walk by tags. Because the director is one shared instance, two
 * harnesses alive at once would disturb each other.
 */
#include "engine/harness.h"

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/user_default.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <memory>
#include <typeinfo>

namespace engine {
namespace {

// mkdtemp replaces the X's in the string's own buffer and creates the directory, so pattern holds
// the real path afterwards. An empty result means that it failed.
std::string makeTemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ronda-harness-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

std::string className(const Node& node) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If
    // demangling fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string result = status == 0 && name ? name.get() : typeid(node).name();
    if (result.rfind("engine::", 0) == 0) result.erase(0, 8);
    return result;
}

// Parents come before their children, one line each. The empty string padded to depth * 2 makes
// the indent, so a grandchild of the root starts at column 4.
void dump(const Node& node, int depth, std::string& out) {
    const Vec2 p = node.getPosition();
    const Size s = node.getContentSize();
    out += fmt::format("{:{}}{} tag={} pos=({:g},{:g}) size=({:g},{:g}) visible={} opacity={}", "", depth * 2,
                       className(node), node.getTag(), p.x, p.y, s.width, s.height, node.isVisible() ? 1 : 0,
                       node.getOpacity());
    if (const std::string text = node.describe(); !text.empty()) out += fmt::format(" \"{}\"", text);
    out += '\n';
    for (const Node* child : node.getChildren()) dump(*child, depth + 1, out);
}

Director& director() { return *Director::getInstance(); }

}  // namespace

Harness::Harness() : Harness(Options{}) {}

Harness::Harness(const Options& options) {
    director().reset();
    director().setFrameSize(options.frameSize);
    director().setDesignResolutionSize(480, 320);
    writableDirectory_ = options.writableDirectory;
    if (writableDirectory_.empty()) {
        writableDirectory_ = makeTemporaryDirectory();
        // Only a directory made here is deleted later; one given in the options is left alone.
        ownsDirectory_ = !writableDirectory_.empty();
    }
    if (!writableDirectory_.empty() && writableDirectory_.back() != '/') writableDirectory_ += '/';
    FileUtils::getInstance()->setWritablePath(writableDirectory_);
    UserDefault::getInstance()->setDirectory("");  // reopen from the new writable directory
}

Harness::~Harness() {
    director().reset();
    FileUtils::getInstance()->setWritablePath("");
    UserDefault::getInstance()->setDirectory("");
    // Deleted last, once the storage paths no longer point into it. The error_code overload
    // reports file errors without throwing, which a destructor must not do.
    if (ownsDirectory_) {
        std::error_code ignored;
        std::filesystem::remove_all(writableDirectory_, ignored);
    }
}

void Harness::advance(double duration, double step) {
    // Written so that NaN is caught as well as zero and negatives; one frame of zero length still
    // runs.
    if (!(duration > 0)) {
        director().mainLoop(0);
        return;
    }
    if (!(step > 0)) step = duration;
    // Each frame ends on a grid counted from the start, so that rounding does not add up
    // over many frames and the clock lands exactly on start + duration.
    const double start = now();
    // The small subtraction keeps rounding in the division from adding a frame. A duration of 1
    // with step 0.3 gives 4 frames, ending at 0.3, 0.6, 0.9 and 1.
    const auto frames = static_cast<long>(std::ceil(duration / step - 1e-9));
    for (long i = 1; i <= frames; ++i) {
        const double target = start + (i == frames ? duration : static_cast<double>(i) * step);
        director().mainLoop(target - now());
    }
}

bool Harness::advanceToNextEvent() {
    const double next = director().nextEventIn();
    if (std::isinf(next)) return false;
    director().mainLoop(next);
    return true;
}

// The predicate is tested before each frame and once more after the last, so one that already
// holds runs no frame. With step zero or less, each frame jumps to the next event.
bool Harness::advanceUntil(const std::function<bool()>& predicate, double limit, double step) {
    const double end = now() + limit;
    for (;;) {
        if (predicate()) return true;
        const double left = end - now();
        if (left <= 0 || director().hasEnded() || !director().isAnimating()) return false;
        double dt = step > 0 ? step : director().nextEventIn();
        if (std::isinf(dt)) return false;
        // The last frame is cut to the time left: limit 1 and step 0.4 give frames of 0.4, 0.4 and
        // 0.2.
        director().mainLoop(std::min(dt, left));
    }
}

double Harness::now() const { return director().getScheduler()->getTime(); }

void Harness::touchDown(Vec2 point, int id) { director().getEventDispatcher()->dispatchTouchBegan(id, point); }
void Harness::touchMove(Vec2 point, int id) { director().getEventDispatcher()->dispatchTouchMoved(id, point); }
void Harness::touchUp(Vec2 point, int id) { director().getEventDispatcher()->dispatchTouchEnded(id, point); }
void Harness::touchCancel(Vec2 point, int id) { director().getEventDispatcher()->dispatchTouchCancelled(id, point); }

// Both halves go out with no frame between them, so no scheduled work runs while the finger is
// down.
void Harness::tap(Vec2 point, int id) {
    touchDown(point, id);
    touchUp(point, id);
}

void Harness::releaseBackKey() { director().getEventDispatcher()->dispatchKeyReleased(KeyCode::Back); }

void Harness::scrollWheel(Vec2 point, float notches) {
    director().getEventDispatcher()->dispatchMouseScroll(notches, point);
}

void Harness::runMainThreadQueue() { director().getScheduler()->getMainThreadQueue().runPending(); }

std::string dumpSceneTree(const Node* root) {
    if (!root) root = director().getRunningScene();
    std::string out;
    if (root) dump(*root, 0, out);
    return out;
}

std::string Harness::dumpTree(const Node* root) const { return dumpSceneTree(root); }

// Each tag picks a child of the node found before it. An empty list gives the starting node
// itself, and a tag that is not found gives null.
Node* Harness::findByTagPath(std::initializer_list<int> tags, Node* root) const {
    Node* node = root ? root : director().getRunningScene();
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

}  // namespace engine
