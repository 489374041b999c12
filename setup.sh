#!/usr/bin/env bash
# Installs what is missing, builds, then starts Mailsift in the current
# directory ("run") or runs every test ("test").
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${MAILSIFT_BUILD:-$here/build}

packages=(g++ cmake make pkg-config libncurses-dev libsqlite3-dev libarchive-dev
          libvterm-dev libgtest-dev sqlite3 zip unzip python3 clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${MAILSIFT_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"

case "${1:-run}" in
  run) exec "$build/bin/mailsift" ;;
  test) cd "$build" && exec ctest --output-on-failure -j"$(nproc)" ;;
  *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
