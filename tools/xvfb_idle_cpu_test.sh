#!/usr/bin/env bash
# The main menu in a real X window (a virtual X server), left alone: once it has settled, the
# game should sleep between frames that show nothing new, so its CPU time over 10 s stays far
# below one core. A check that idling works, not a timing test: the bound is generous.
#   xvfb_idle_cpu_test.sh <riftsquad binary> <user folder>
# Exits 77 (skipped) when xvfb-run is missing or the X server cannot start here.
set -uo pipefail
bin="$1"
user_dir="$2"
SKIP=77
SECONDS_MEASURED=10
LIMIT_PERCENT=30

command -v xvfb-run >/dev/null 2>&1 || { echo "SKIP: xvfb-run is not installed"; exit $SKIP; }
rm -rf "$user_dir"
mkdir -p "$user_dir"

inner="$(mktemp)"
trap 'rm -f "$inner"' EXIT
cat >"$inner" <<'INNER'
bin="$1"; user_dir="$2"; secs="$3"
SDL_AUDIODRIVER=dummy "$bin" --user-dir="$user_dir" >"$user_dir/game.log" 2>&1 &
pid=$!
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat" 2>/dev/null; }
sleep 4  # start-up and the menu's entrance
t0="$(ticks)"
sleep "$secs"
t1="$(ticks)"
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$t0" ] && [ -n "$t1" ] || { echo "NOGAME"; tail -n 20 "$user_dir/game.log"; exit 0; }
echo "TICKS $((t1 - t0))"
INNER

out="$(xvfb-run -a -s "-screen 0 1600x900x24 -nolisten tcp" bash "$inner" "$bin" "$user_dir" "$SECONDS_MEASURED" 2>&1)"
status=$?
if [ $status -ne 0 ] && ! grep -q '^TICKS\|^NOGAME' <<<"$out"; then
  echo "SKIP: the X server could not start here:"
  echo "$out"
  exit $SKIP
fi
if grep -q '^NOGAME' <<<"$out"; then
  echo "FAIL: the game did not keep running under the X server"
  echo "$out"
  exit 1
fi
ticks="$(awk '/^TICKS/ { print $2 }' <<<"$out")"
hz="$(getconf CLK_TCK)"
percent="$(awk -v t="$ticks" -v hz="$hz" -v s="$SECONDS_MEASURED" 'BEGIN { printf "%.1f", 100 * t / hz / s }')"
echo "idle menu: ${percent}% of one core over ${SECONDS_MEASURED} s"
awk -v p="$percent" -v l="$LIMIT_PERCENT" 'BEGIN { exit !(p < l) }' ||
  { echo "FAIL: the idle menu keeps ${percent}% of a core busy (limit ${LIMIT_PERCENT}%)"; exit 1; }
echo "PASS"
