#include "base/ZMRandom.h"

#include "engine/c_random.h"

#include <chrono>
#include <random>

namespace ZMRandom {
namespace {

Clock& clockSource() {
    static Clock clock;
    return clock;
}

DeviceSeed& deviceSource() {
    static DeviceSeed source;
    return source;
}

}  // namespace

int cRand() { return engine::CRandom::process().next(); }

void seedCRand(unsigned seed) { engine::CRandom::process().seed(seed); }

void seedCRandFromClock() { seedCRand(clockSeed()); }

void setClock(Clock clock) { clockSource() = std::move(clock); }

std::uint32_t clockSeed() {
    const Clock& clock = clockSource();
    const std::int64_t count = clock ? clock() : std::chrono::system_clock::now().time_since_epoch().count();
    const std::uint32_t seed = static_cast<std::uint32_t>(count) % ronda::rules::MinStd::kModulus;
    return seed == 0 ? 1 : seed;
}

void setDeviceSeed(DeviceSeed source) { deviceSource() = std::move(source); }

std::uint32_t deviceSeed() {
    if (const DeviceSeed& source = deviceSource()) return source();
    std::random_device device("/dev/urandom");
    return device();
}

int musicTrackDraw() {
    std::mt19937 twister(deviceSeed());
    return std::uniform_int_distribution<int>(1, 10)(twister);
}

}  // namespace ZMRandom
