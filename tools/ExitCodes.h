#pragma once

// What dspctl returns.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1; // the processor or a file refused: no answer, read error
inline constexpr int kExitUsage = 2;
inline constexpr int kDiffFound = 1;         // diff: the two files differ, as diff(1) says it
inline constexpr int kExitInterrupted = 130; // Ctrl+C; the port was closed first
