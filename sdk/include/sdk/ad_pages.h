#pragma once
// The ads service's pages as the engine draws them: a layer over the running scene that takes
// every touch while it shows, with the page's image, title and text, a close button, and on a
// rewarded page the countdown. Tests and tools find the parts by these tags.

namespace sdk::ads {

// The page, a child of the running scene.
inline constexpr int kAdPageTag = 7700;
inline constexpr int kAdPageZ = 100000;
// Its close button and, on a rewarded page, the countdown label.
inline constexpr int kAdCloseTag = 7701;
inline constexpr int kAdCountdownTag = 7702;

}  // namespace sdk::ads
