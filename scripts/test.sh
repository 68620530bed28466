#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through ctest.
#
#   scripts/test.sh              in build/ (RelWithDebInfo)
#   scripts/test.sh --sanitize   the whole suite built with clang under
#                                AddressSanitizer (leaks included) and UBSan, in
#                                build-asan/; the first finding fails its test
#
# QDM_TEST_OPT_FLAGS, when set, replaces the optimisation and debug flags of
# the build (CI uses lighter ones to build faster; the defaults suit
# benchmarks and debugging).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
case "${1:-}" in
  "")
    BUILD=${BUILD_DIR:-build}
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${QDM_TEST_OPT_FLAGS:--O2 -g -DNDEBUG}"
    ;;
  --sanitize)
    BUILD=${BUILD_DIR:-build-asan}
    # Benchmarks are no tests: left out to save build time.
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_CXX_COMPILER=clang++ -DQDM_SANITIZE=ON -DQDM_BUILD_BENCH=OFF \
          "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=${QDM_TEST_OPT_FLAGS:--O2 -g -DNDEBUG}"
    # UBSan is built not to recover (QDM_SANITIZE); the options keep full
    # reports and hold for anything the tests start (qdm-sim, qdm-cli).
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize]" >&2
    exit 2
    ;;
esac
cmake --build "$BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD" --output-on-failure -j2
