#!/usr/bin/env bash
# fuzz/run.sh SECONDS: builds the libFuzzer targets with clang in build-fuzz
# and runs each one for SECONDS on a freshly written seed corpus of its own
# (seeds/<target>, or all the seeds for a target without one). Exits
# non-zero when a fuzzer finds a crash; the input is kept in
# build-fuzz/artifacts.
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${MAILSIFT_FUZZ_BUILD:-$here/build-fuzz}

# libFuzzer comes with clang and its sanitizer runtime.
. "$here/tools/installMissing.sh"
installMissing clang libclang-rt-14-dev

cmake -S "$here" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DMAILSIFT_FUZZ=ON -DMAILSIFT_TESTS=OFF -DMAILSIFT_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzzers

# The targets of the sources there now (a stale binary of a removed one is
# not run).
fuzzers=()
for src in "$here"/fuzz/*.cpp; do
  [ -e "$src" ] && fuzzers+=("$build/bin/fuzz/$(basename "$src" .cpp)")
done
if [ ${#fuzzers[@]} -eq 0 ]; then
  echo "no fuzz targets in $here/fuzz"
  exit 0
fi

scratch=$(mktemp -d /tmp/mailsift-fuzz-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
"$build/bin/fuzz_seeds" "$scratch/seeds" "${MAILSIFT_SAMPLES:-$here/../shared/samples/qwk}"
mkdir -p "$build/artifacts"

status=0
for fuzzer in "${fuzzers[@]}"; do
  name=$(basename "$fuzzer")
  mkdir -p "$scratch/$name/corpus" "$scratch/$name/cwd"
  seeds="$scratch/seeds/$name"
  [ -d "$seeds" ] || seeds="$scratch/seeds"
  echo "== $name for ${seconds}s"
  # Run in a directory of its own so that anything the target writes goes away.
  (cd "$scratch/$name/cwd" &&
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
      -max_len=16384 -artifact_prefix="$build/artifacts/$name-" \
      "$scratch/$name/corpus" "$seeds") || status=1
done
exit $status
