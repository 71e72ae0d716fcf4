// What a benchmark may add to the shared main of the benchmarks.
#pragma once

// Run after a full run (not in the smoke run) when set, for figures that are no timings, such as an outside
// yardstick; its result is the program's exit code. A benchmark sets it from a static initialiser.
extern int (*BenchAfterRun)();
