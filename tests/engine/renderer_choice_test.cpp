/*
 * Checks how an OpenGL renderer name is classed as software or hardware, and which words are
 * accepted as a renderer choice.
 */
#include "engine/renderer_choice.h"

#include <gtest/gtest.h>

namespace {

using engine::RendererChoice;

TEST(RendererChoice, SoftwareRasterisersAreKnownByTheirOpenGlName) {
    struct Case {
        const char* glRenderer;
        bool software;
    };
    // The Radeon name mentions LLVM just as the llvmpipe one does, so that word alone must not
    // mark a software rasteriser.
    for (const Case& c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                          Case{"Software Rasterizer", true}, Case{"Mesa swrast", true},
                          Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                          Case{"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
                          Case{"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false}, Case{"", false}})
        EXPECT_EQ(engine::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererChoice, ParsesTheTwoNamesOnly) {
    EXPECT_EQ(engine::parseRendererChoice("software"), RendererChoice::Software);
    EXPECT_EQ(engine::parseRendererChoice("accelerated"), RendererChoice::Accelerated);
    // Matching is exact: a capital letter is enough for a refusal.
    for (const char* bad : {"", "Software", "opengl", "auto"}) EXPECT_FALSE(engine::parseRendererChoice(bad)) << bad;
}

}  // namespace
