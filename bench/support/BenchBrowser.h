#pragma once

// What the benches of the design view share: a browser that runs headless, and the figures they
// print.

#include <vector>

class QTemporaryDir;

// Sets up the process for a browser bench before the application exists: the program heap,
// the offscreen platform unless one is chosen, the engine's sandbox off for root, the local
// scheme, and the writable data folder in dataDir unless ZANVO_DATA_DIR names one.
void PrepareBrowserBench(const QTemporaryDir &dataDir);

// The value below which the share p (0 to 1) of the values lies; values must not be empty.
double Percentile(std::vector<double> values, double p);
