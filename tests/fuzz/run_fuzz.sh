#!/usr/bin/env bash
# Builds the fuzz targets with clang under the address and undefined-
# behaviour sanitizers, with table bounds asserted, and runs each for a
# bounded time on a corpus seeded from the whole-run cases and earlier
# findings. Any finding fails.
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build/fuzz
cmake -S "$root" -B "$build" -G "Unix Makefiles" \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
  -DETCROSS_BUILD_TESTS=OFF -DETCROSS_BUILD_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all" \
  "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j2 --target fuzz_reader fuzz_run >/dev/null

for target in fuzz_reader fuzz_run; do
  corpus=$build/corpus/$target
  mkdir -p "$corpus"
  for f in "$root"/tests/end_to_end/*/input.dat; do
    cp "$f" "$corpus/$(basename "$(dirname "$f")").dat"
  done
  cp "$root"/tests/fuzz/regressions/* "$corpus/" 2>/dev/null || true
  # Earlier findings and hostile inputs first, one by one.
  for f in "$root"/tests/fuzz/regressions/*; do
    [ -f "$f" ] || continue
    if ! "$build/tests/fuzz/$target" "$f" >/dev/null 2>&1; then
      echo "regression $f fails in $target"
      "$build/tests/fuzz/$target" "$f"
      exit 1
    fi
  done
  echo "fuzzing $target for ${seconds}s"
  (cd "$build" && "$build/tests/fuzz/$target" "$corpus" \
     -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$build/$target-" 2>&1 | tail -n 12)
done
