#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer and
# UBSan) in build-fuzz/ and runs each for SECONDS, printing libFuzzer's final
# lines per target. Fails when a target crashes, hangs (one input over
# FUZZ_INPUT_TIMEOUT seconds, default 10), leaks or breaks a promise it checks;
# the input that did it is kept in build-fuzz/fuzz-artifacts/.
#
#   scripts/fuzz.sh SECONDS [TARGET...]     e.g. scripts/fuzz.sh 600 calib_file
#
# FUZZ_FLAGS adds libFuzzer options to every run (e.g. FUZZ_FLAGS=-max_len=8192).
# Each target keeps the inputs it found in build-fuzz/fuzz-corpus/<target>/ and
# starts from there, from fuzz/corpus/<target>/ and from the seeds the build
# writes (fuzz_seeds).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
RUN_SECONDS=$1
shift
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(ini_document description expression calib_file protocol_log frame_pty curve_file
                                  statistics_file)

scripts/install-deps.sh
BUILD=${FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DQDM_FUZZ=ON -DQDM_BUILD_GUI=OFF -DQDM_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target fuzz_all
rm -rf "$BUILD/fuzz-seeds"
"$BUILD/bin/fuzz_seeds" "$BUILD/fuzz-seeds"
mkdir -p "$BUILD/fuzz-logs" "$BUILD/fuzz-artifacts"

failed=()
for target in "${TARGETS[@]}"; do
  exe="$BUILD/bin/fuzz_$target"
  [ -x "$exe" ] || { echo "no fuzz target $target" >&2; exit 2; }
  corpus="$BUILD/fuzz-corpus/$target"
  mkdir -p "$corpus"
  seeds=()
  for dir in "fuzz/corpus/$target" "$BUILD/fuzz-seeds/$target"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  log="$BUILD/fuzz-logs/$target.log"
  rc=0
  # shellcheck disable=SC2086 # FUZZ_FLAGS is a list of options
  "$exe" -max_total_time="$RUN_SECONDS" -timeout="${FUZZ_INPUT_TIMEOUT:-10}" -rss_limit_mb=2048 \
         -artifact_prefix="$BUILD/fuzz-artifacts/$target-" ${FUZZ_FLAGS:-} \
         "$corpus" "${seeds[@]}" >"$log" 2>&1 || rc=$?
  stats=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  done_line=$(grep -E '^Done [0-9]+ runs' "$log" | tail -1 || true)
  if [ $rc -eq 0 ] && [ -n "$done_line" ]; then
    echo "fuzz_$target: $done_line | ${stats#*DONE   }"
  else
    echo "fuzz_$target: FAILED (exit $rc), log $log" >&2
    grep -E 'ERROR|SUMMARY|broken promise|Test unit written' "$log" | head -20 >&2 || true
    failed+=("$target")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzzing found faults in: ${failed[*]}" >&2
  exit 1
fi
