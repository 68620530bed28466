// The test program's global allocation functions count every allocation, so
// a test can prove that a piece of code touches no heap.
#pragma once

namespace qdm::test {

long AllocationCount();

}  // namespace qdm::test
