#!/bin/sh
# Times the basic statistics (okihon) and the correlation (osoukan) programs
# on the largest data set they take: 32000 samples of 300 variables, a
# setting of 40 variables.  Each run goes through both passes to the result
# screen and ends there with F10 F1.  Beside them, the time of one plain
# read of NAME.DT1, the floor of any pass over the file.
#
#   bench/run_analyses.sh [BUILD_DIR]
#
# BUILD_DIR (default build) must hold bin/okihon, bin/osoukan,
# bench/olv_bench_data and OLV.ERM.  The runs are timed with the command in
# OLV_BENCH_TIMER when it is set (a harness that repeats a command given
# after "--" and prints its figures), else with the shell's time.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
build=$(cd "$build" && pwd)
for f in bin/okihon bin/osoukan bench/olv_bench_data OLV.ERM; do
  if [ ! -e "$build/$f" ]; then
    echo "run_analyses.sh: $build/$f is missing (build the project first)" >&2
    exit 2
  fi
done

work=$(mktemp -d /tmp/olv-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT INT TERM

echo "data set: 32000 samples x 300 variables, 40 chosen"
(cd "$work" && OLV_DRIVE_A="$work" "$build/bench/olv_bench_data")
cp "$build/OLV.ERM" "$work/OLV.ERM"
ls -l "$work/BENCH.DT1" | awk '{ print "NAME.DT1: " $5 " bytes" }'
printf 'F10 F1' > "$work/keys.txt"

# One headless run of a program with a setting number, in the data folder.
for prog in okihon:2 osoukan:1; do
  name=${prog%:*}
  setting=${prog#*:}
  cat > "$work/run_$name.sh" <<RUN
#!/bin/sh
cd "$work" || exit 1
exec env OLV_CONSOLE=headless OLV_KEYS="$work/keys.txt" OLV_SCREEN="$work/screen.txt" \
  OLV_DRIVE_A="$work" TMPDIR="$work" "$build/bin/$name" $setting \
  >/dev/null 2>"$work/stderr.txt"
RUN
  chmod +x "$work/run_$name.sh"
done
cat > "$work/read_dt1.sh" <<RUN
#!/bin/sh
exec cat "$work/BENCH.DT1" >/dev/null
RUN
chmod +x "$work/read_dt1.sh"

timer=${OLV_BENCH_TIMER:-}
measure() {
  if [ -n "$timer" ]; then $timer -- "$1"; else time "$1"; fi
}

for name in okihon osoukan; do
  # A first run checks that the program reaches its result screen.
  if ! "$work/run_$name.sh"; then
    echo "run_analyses.sh: $name did not end normally" >&2
    cat "$work/stderr.txt" >&2
    exit 1
  fi
  echo
  echo "== $name (both passes, result screen, F10 F1) =="
  measure "$work/run_$name.sh"
done
echo
echo "== one plain read of NAME.DT1 =="
measure "$work/read_dt1.sh"
