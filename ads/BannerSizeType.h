#pragma once

namespace tr {

/// How DisplaySquareGoogleBannerSelfPos chooses its banner size.
enum class BannerSizeType : int {
    /// A banner of the reserved rectangle's own size.
    DynamicFillAvailableSpace = 0,
    /// The first that fits of 300 × 250, 320 × 100 and 320 × 50 dp; dynamic when none does.
    LargestStandardBannerWhichFits = 1,
    ForceMEDIUM_RECTANGLE = 2,  ///< 300 × 250 dp
    ForceLARGE_BANNER = 3,      ///< 320 × 100 dp
    ForceBANNER = 4,            ///< 320 × 50 dp
    ForceFULL_BANNER = 5,       ///< 468 × 60 dp
    ForceLEADERBOARD = 6,       ///< 728 × 90 dp
};

}  // namespace tr
