#!/usr/bin/env bash
# Installs what is missing, builds, then starts Mailsift in the current
# directory ("run") or runs every test ("test"). "run" needs only the
# compiler and the program's libraries, and builds the program and its
# decompressor; "test" adds what the tests drive and builds everything.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${MAILSIFT_BUILD:-$here/build}
mode=${1:-run}

packages=(g++ cmake make pkg-config libncurses-dev libsqlite3-dev libarchive-dev libisal-dev libvterm-dev)
case "$mode" in
  run)
    options=(-DMAILSIFT_TESTS=OFF -DMAILSIFT_BENCH=OFF)
    targets=(--target mailsift pkunzip)
    ;;
  test)
    # GoogleTest for the tests; the sqlite3 shell, unzip and
    # python3 are programs they run.
    packages+=(libgtest-dev sqlite3 unzip python3)
    options=(-DMAILSIFT_TESTS=ON)
    targets=()
    ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

. "$here/tools/installMissing.sh"
installMissing "${packages[@]}"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" ${MAILSIFT_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)" ${targets[@]+"${targets[@]}"}

case "$mode" in
  run) exec "$build/bin/mailsift" ;;
  test) cd "$build" && exec ctest --output-on-failure -j"$(nproc)" ;;
esac
