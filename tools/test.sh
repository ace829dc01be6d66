#!/usr/bin/env bash
# Builds everything and runs the whole test suite, then checks what `cmake --install` puts in
# place (tools/check-install.sh). With --sanitize: the suite in a separate tree built with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
dir=build
opts=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  opts=(-DCMAKE_BUILD_TYPE=Debug -DMIRVALT_SANITIZE=ON -DMIRVALT_BUILD_BENCH=OFF)
fi
cmake -S . -B "$dir" -G Ninja "${opts[@]}" >/dev/null
cmake --build "$dir" -j2
ctest --test-dir "$dir" --output-on-failure -j2
if [ "$dir" = build ]; then
  tools/check-install.sh "$dir"
fi
