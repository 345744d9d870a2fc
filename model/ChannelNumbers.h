#pragma once

// Channel numbers on the line and in files: inputs A..D are 0..3, outputs 1..8 follow.
inline constexpr int kFirstOutputChannel = 4;
inline constexpr int kLastChannel = 11;
