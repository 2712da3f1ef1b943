// The wheel's prize table, and the prizes the asset generator painted on the wheel picture.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/ZMSpinWheelPrizes.h"

TEST(SpinWheelPrizes, SegmentsPayTheirTable) {
    const int expected[16] = {50, 200, 100, 300, 50, 400, 100, 500,
                              50, 1000, 100, 350, 50, 450, 100, 150};
    for (int k = 0; k < 16; ++k) EXPECT_EQ(spinPrizeForSegment(k), expected[k]) << k;
    // One past the last segment gives 50, the same prize as segment 0.
    EXPECT_EQ(spinPrizeForSegment(16), 50);
}

TEST(SpinWheelPrizes, AllEightyDrawsGiveTheKnownOdds) {
    // u in 0..15 and v in 0..4: a = u + 1, turns = v + 3, segment = turns * a mod 16.
    std::map<int, int> times;
    for (int u = 0; u < 16; ++u)
        for (int v = 0; v < 5; ++v) ++times[spinPrizeForSegment(((v + 3) * (u + 1)) % 16)];
    // Segments 0, 4, 8 and 12 pay 50. Turns of 3, 5 and 7 each reach them for 4 values of a, turns
    // of 4 for all 16 and turns of 6 for 8, so 12 + 16 + 8 = 36.
    EXPECT_EQ(times[50], 36);
    EXPECT_EQ(times[100], 20);
    // These prizes sit on the odd segments, which only odd turns can reach: once each for 3, 5 and
    // 7.
    for (int prize : {150, 200, 300, 350, 400, 450, 500, 1000}) EXPECT_EQ(times[prize], 3) << prize;
}

TEST(SpinWheelPrizes, WheelPictureShowsTheGamesTable) {
    std::ifstream in(std::filesystem::path(RONDA_BINARY_DIR) / "assets" / "wheel.json");
    std::ostringstream text;
    text << in.rdbuf();
    rapidjson::Document doc;
    doc.Parse(text.str().c_str());
    ASSERT_FALSE(doc.HasParseError()) << "build the ronda_assets target first";
    const auto& segments = doc["segments"];
    // The sizes must agree before the loop indexes the array.
    ASSERT_EQ(segments.Size(), static_cast<unsigned>(SPIN_SEGMENT_COUNT));
    for (int k = 0; k < SPIN_SEGMENT_COUNT; ++k)
        EXPECT_EQ(segments[k].GetInt(), spinPrizeForSegment(k)) << k;
}
