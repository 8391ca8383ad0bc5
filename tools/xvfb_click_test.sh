#!/usr/bin/env bash
# Starts the game in a real X window (a virtual X server), clicks the gallery's probe button
# with real X pointer events and checks that the game saw the press.
#   xvfb_click_test.sh <riftsquad binary> <throwaway user folder>
# Exits 77 (skipped) only when the X server cannot start here.
set -uo pipefail
bin="$1"
user_dir="$2"
SKIP=77

for tool in Xvfb xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install-deps.sh installs xvfb and xdotool)"
    exit $SKIP
  fi
done

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
# The number is complete once its newline is written.
for _ in $(seq 1 100); do
  [ "$(wc -l <"$work/display")" -ge 1 ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$(wc -l <"$work/display")" -lt 1 ]; then
  echo "SKIP: Xvfb could not start here:"
  cat "$work/xvfb.log"
  exit $SKIP
fi
export DISPLAY=":$(head -n1 "$work/display")"
echo "X server on $DISPLAY"

mkdir -p "$user_dir"
SDL_AUDIODRIVER=dummy "$bin" --scene=UIGallery --user-dir="$user_dir" -- --quit-on-probe \
  >"$work/game.log" 2>&1 &
game_pid=$!

# Wait for the scene to say where its probe button is.
probe=""
for _ in $(seq 1 300); do
  probe="$(grep -m1 '^\[UIGallery\] probe at ' "$work/game.log")"
  [ -n "$probe" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$probe" ]; then
  echo "FAIL: the gallery never reported its probe button"
  cat "$work/game.log"
  exit 1
fi
echo "$probe"
# "[UIGallery] probe at X,Y of W x H"
read -r px py lw lh < <(sed -E 's/.*probe at ([0-9.]+),([0-9.]+) of ([0-9.]+) x ([0-9.]+).*/\1 \2 \3 \4/' <<<"$probe")

wid=""
for _ in $(seq 1 100); do
  wid="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1)"
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  echo "FAIL: no game window appeared"
  cat "$work/game.log"
  exit 1
fi
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT
# The logical canvas is letterboxed into the window: one scale, centred.
read -r wx wy < <(awk -v px="$px" -v py="$py" -v lw="$lw" -v lh="$lh" -v ww="$WIDTH" -v wh="$HEIGHT" 'BEGIN {
  s = ww / lw; if (wh / lh < s) s = wh / lh;
  printf "%d %d\n", (ww - lw * s) / 2 + px * s, (wh - lh * s) / 2 + py * s }')
echo "window $wid is ${WIDTH}x${HEIGHT}; clicking at $wx,$wy"

# Move first so the button sees the pointer enter, then press and release.
xdotool mousemove --window "$wid" "$wx" "$wy"
sleep 0.3
xdotool click --window "$wid" 1

for _ in $(seq 1 200); do
  if grep -q '^\[UIGallery\] probe pressed' "$work/game.log"; then
    grep '^\[UIGallery\]' "$work/game.log"
    echo "PASS: the click reached the button"
    exit 0
  fi
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
echo "FAIL: the click never reached the probe button"
cat "$work/game.log"
exit 1
