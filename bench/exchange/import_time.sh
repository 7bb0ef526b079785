#!/usr/bin/env bash
# Whole-process time of `tovak-cli adif import` of a random-date-order ADIF file into a new
# log, as a user runs it: each run starts from a new data folder and a log that does not
# exist yet. The file is written once per size by make_random_adif (seed 1).
#
#   bench/exchange/import_time.sh [RUNS] [CONTACTS...]
#
# RUNS (default 5) imports per size; CONTACTS default 10000 100000. Prints, per size, the
# wall time (min, median, max) and the CPU time (user + system, median) of the runs.
# Needs the release build of tovak-cli and make_random_adif (cmake --preset release, then
# build those targets). TOVAK_CLI overrides the tovak-cli binary (to compare two builds).
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-5}
shift || true
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(10000 100000)
CLI=${TOVAK_CLI:-build/release/bin/tovak-cli}
GEN=build/release/bench/make_random_adif
[ -x "$CLI" ] && [ -x "$GEN" ] || { echo "build tovak-cli and make_random_adif of the release preset first" >&2; exit 1; }

# The program folder of the release build, wherever the binary lies.
export TOVAK_PROGRAM_DIR=${TOVAK_PROGRAM_DIR:-$PWD/build/release/data}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files=${IMPORT_TIME_FILES:-$work}  # a folder keeping the generated files between calls

summary() {
  sort -n | awk '{a[NR]=$1} END {printf "min %.3f s, median %.3f s, max %.3f s", a[1], a[int((NR+1)/2)], a[NR]}'
}
median() { sort -n | awk '{a[NR]=$1} END {printf "%.3f s", a[int((NR+1)/2)]}'; }

for n in "${SIZES[@]}"; do
  file="$files/random$n.adi"
  [ -f "$file" ] || "$GEN" "$file" "$n"
  walls=(); cpus=()
  for _ in $(seq 1 "$RUNS"); do
    rm -rf "$work/data"
    export TOVAK_DATA_DIR="$work/data"
    TIMEFORMAT='%R %U %S'
    t=$( { time "$CLI" adif import "$work/data/Log/import.tvk" "$file" >"$work/out" 2>&1; } 2>&1 ) ||
      { cat "$work/out" >&2; exit 1; }
    read -r real user sys <<<"$t"
    walls+=("$real"); cpus+=("$(awk -v u="$user" -v s="$sys" 'BEGIN {print u + s}')")
  done
  printf '%8d contacts: imported %s; wall %s; CPU median %s (%d runs)\n' "$n" "$(cut -f2 "$work/out")" \
    "$(printf '%s\n' "${walls[@]}" | summary)" "$(printf '%s\n' "${cpus[@]}" | median)" "$RUNS"
done
