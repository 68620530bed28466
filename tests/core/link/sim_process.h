// The benchmarks (bench/CMakeLists.txt) include this helper from here; it now
// lives with the other shared test helpers in tests/support.
#pragma once

#include "../../support/sim_process.h"
