#!/usr/bin/env bash
# Builds the package, prepares its drive A: in build/drive (program,
# data, work and text directories, OLV.DEV with the sample data set
# current, the sample data set), and starts the top menu there in this
# terminal.  Run again, it keeps the OLV.DEV and the data sets that are
# already there; only the programs and OLV.ERM are brought up to date.
set -euo pipefail
cd "$(dirname "$0")"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
drive="$PWD/build/drive"
mkdir -p "$drive"
./build/tools/olv_prepare "$drive" "$PWD/build/sample"
# The program directory of OLV.DEV is A:\OLV; the programs may already be
# running from there, so each is replaced, not written over.
for f in build/bin/* build/OLV.ERM; do
  cp -f "$f" "$drive/OLV/.$(basename "$f").new"
  mv -f "$drive/OLV/.$(basename "$f").new" "$drive/OLV/$(basename "$f")"
done
cd "$drive"
unset OLV_MACHINE
exec ./OLV/olv "$@"
