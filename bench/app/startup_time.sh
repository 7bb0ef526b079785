#!/usr/bin/env bash
# Start-up time of Tovak, measured from outside: the time from starting the program to its
# main window being mapped, to its data being loaded (the window takes input: the debug
# log, kept with /debug, says "Loading finished"), and the time a second start takes to
# hand over to the first and exit. Runs under its own Xvfb screen with a new data folder.
#
#   bench/app/startup_time.sh [RUNS] [CONTACTS]
#
# RUNS (default 20) starts are timed; CONTACTS (default 0) synthetic contacts are put in the
# log first. Needs the release build (cmake --preset release && cmake --build --preset
# release), xvfb-run and xdotool. No other Tovak may be running for this user.
set -euo pipefail
cd "$(dirname "$0")/../.."
RUNS=${1:-20}
CONTACTS=${2:-0}
BIN=build/release/bin
[ -x "$BIN/tovak" ] && [ -x "$BIN/tovak-cli" ] || { echo "build the release preset first" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 1; }

if [ -z "${STARTUP_TIME_INNER:-}" ]; then
  # -noreset: the X server must not reset between one program's exit and the next start.
  exec env STARTUP_TIME_INNER=1 xvfb-run -a -s "-screen 0 1280x800x24 -noreset" "$0" "$RUNS" "$CONTACTS"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TOVAK_DATA_DIR="$work/data"
visible() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# A data folder past its first start: the settings name the station and the log, so no
# start leads through the welcome window or asks anything. The first timed start seeds
# the rest of the folder like any start does.
mkdir -p "$TOVAK_DATA_DIR/Log"
printf '[MainSetup]\nCall=DL1ABC\nLog=%s\n' "$TOVAK_DATA_DIR/Log/NewLog.tvk" > "$TOVAK_DATA_DIR/tovak.ini"
if [ "$CONTACTS" -gt 0 ]; then
  "$BIN/tovak-cli" log gen "$TOVAK_DATA_DIR/Log/NewLog.tvk" "$CONTACTS" --seed 1 >/dev/null
else
  "$BIN/tovak-cli" log new "$TOVAK_DATA_DIR/Log/NewLog.tvk" >/dev/null
fi

debuglog="$TOVAK_DATA_DIR/DebugLog.log"
loaded() { [ -f "$debuglog" ] && grep -q 'Loading finished' "$debuglog"; }
starts=(); readies=(); seconds=()
for _ in $(seq 1 "$RUNS"); do
  rm -f "$debuglog"
  t0=$(now_ms)
  "$BIN/tovak" /debug >/dev/null 2>&1 & pid=$!
  shown=0
  for _ in $(seq 1 3000); do if visible '^Tovak'; then shown=1; break; fi; sleep 0.01; done
  t1=$(now_ms)
  [ "$shown" = 1 ] || { echo "the main window did not show" >&2; kill -TERM "$pid"; exit 1; }
  starts+=($((t1 - t0)))
  ready=0
  for _ in $(seq 1 3000); do if loaded; then ready=1; break; fi; sleep 0.01; done
  [ "$ready" = 1 ] || { echo "the data did not load" >&2; kill -TERM "$pid"; exit 1; }
  readies+=($(( $(now_ms) - t0 )))
  sleep 0.5
  t2=$(now_ms)
  "$BIN/tovak" >/dev/null 2>&1 || { echo "a second start failed" >&2; kill -TERM "$pid"; exit 1; }
  seconds+=($(( $(now_ms) - t2 )))
  kill -TERM "$pid"; wait "$pid" || true
done

summary() {
  sort -n | awk '{a[NR]=$1} END {printf "min %d ms, median %d ms, max %d ms (%d runs)\n", a[1], a[int((NR+1)/2)], a[NR], NR}'
}
echo "contacts in the log: $CONTACTS"
printf 'start to main window shown: '; printf '%s\n' "${starts[@]}" | summary
printf 'start to data loaded:       '; printf '%s\n' "${readies[@]}" | summary
printf 'second start, handed over:  '; printf '%s\n' "${seconds[@]}" | summary
