// The launcher theme's colours, so the pictures sit in the window without clashing.
#pragma once

#include "canvas.h"

namespace am::palette {

inline constexpr Color kBackground{0.047f, 0.063f, 0.043f};
inline constexpr Color kPanel{0.078f, 0.102f, 0.071f};
inline constexpr Color kBorder{0.227f, 0.282f, 0.208f};
inline constexpr Color kAccent{0.361f, 0.776f, 0.294f};
inline constexpr Color kDeepGreen{0.235f, 0.604f, 0.2f};
inline constexpr Color kGold{0.886f, 0.725f, 0.353f};
inline constexpr Color kText{0.941f, 0.929f, 0.886f};
inline constexpr Color kWarn{0.961f, 0.698f, 0.235f};
inline constexpr Color kGood{0.482f, 0.827f, 0.42f};
inline constexpr Color kBad{0.9f, 0.3f, 0.25f};
inline constexpr Color kMuted{0.55f, 0.57f, 0.53f};

}  // namespace am::palette
