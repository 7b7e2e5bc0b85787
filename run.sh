#!/usr/bin/env bash
# Builds the package and starts it in this terminal.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
export OLV_DRIVE_P="$PWD/build/tools" OLV_DEMO_DIR=P:
exec ./build/tools/olv_demo "$@"
