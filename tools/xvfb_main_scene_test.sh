#!/usr/bin/env bash
# Plays the start of a new campaign in a real X window (a virtual X server) with real X pointer
# and key events: Escape on a menu page goes back and on the root page does nothing; New
# Campaign, Skip through the story, the set-up's random squad and Start, then checks by the
# game's log and a screenshot of the window that a battle runs with the HUD shown. Then F11 and
# Alt+Enter toggle full screen, and the next start opens the window as it was left.
#   xvfb_main_scene_test.sh <riftsquad binary>
# It plays in a fresh user folder of its own (a new player), removed afterwards.
# The game says where its buttons are ("--log-buttons"); the clicks land there through the
# window's letterboxing. With a window manager (openbox) the window's size on the screen is
# checked too; without one, the game's own report. Exits 77 (skipped) only when the X server
# cannot start here.
set -uo pipefail
bin="$1"
SKIP=77

for tool in Xvfb xdotool import identify; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is not installed (tools/install-deps.sh installs xvfb, xdotool and imagemagick)"
    exit $SKIP
  fi
done

work="$(mktemp -d)"
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "---- game log ----"
  tail -n 60 "$work/game.log"
  exit 1
}

# The server picks a free display number and writes it, with a newline, to fd 3.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do
  grep -q . "$work/display" 2>/dev/null && [ "$(tail -c1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
display_number="$(head -n1 "$work/display" 2>/dev/null)"
if [ -z "$display_number" ]; then
  echo "SKIP: Xvfb could not start here:"
  cat "$work/xvfb.log"
  exit $SKIP
fi
export DISPLAY=":$display_number"
echo "X server on $DISPLAY"

wm_pid=""
if command -v openbox >/dev/null 2>&1; then
  openbox >"$work/wm.log" 2>&1 &
  wm_pid=$!
  sleep 1
else
  echo "note: no window manager (openbox): the window's size on the screen is not checked"
fi

user_dir="$work/user"
mkdir -p "$user_dir"

# In a sanitizer build the window's X, input-method and GL libraries leave memory at exit in
# modules already unloaded, which no suppression can name; the game's own leaks are checked by the
# headless tests, so this window's exit does not count them.
start_game() {
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" SDL_AUDIODRIVER=dummy \
    "$bin" --user-dir="$user_dir" -- --log-buttons >"$work/game.log" 2>&1 &
  game_pid=$!
  wid=""
  for _ in $(seq 1 200); do
    wid="$(xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1)"
    [ -n "$wid" ] && break
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no game window appeared"
}
start_game

# Where a named button is now: the last report of the buttons that can be pressed.
button_at() {
  awk -v name="$1" '
    /^\[Main\] buttons changed/ { found = "" }
    $1 == "[Main]" && $2 == "button" && $3 == name { found = $5 " " $7 " " $9 }
    END { if (found != "") print found }' "$work/game.log" | tr ',' ' '
}

# Waits for the button, then moves to it and clicks with real X events.
click_button() {
  local name="$1" pos=""
  for _ in $(seq 1 300); do
    pos="$(button_at "$name")"
    [ -n "$pos" ] && break
    # A one-time hint over the screen closes on a click anywhere.
    if grep '^\[Main\] buttons changed' "$work/game.log" | tail -n1 | grep -q 'a hint covers'; then
      xdotool mousemove --window "$wid" 40 40
      xdotool click --window "$wid" 1
      sleep 0.5
    fi
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $name"
    sleep 0.1
  done
  [ -n "$pos" ] || fail "the button $name never showed"
  read -r px py lw lh <<<"$pos"
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH, HEIGHT
  read -r wx wy < <(awk -v px="$px" -v py="$py" -v lw="$lw" -v lh="$lh" -v ww="$WIDTH" -v wh="$HEIGHT" 'BEGIN {
    s = ww / lw; if (wh / lh < s) s = wh / lh;
    printf "%d %d\n", (ww - lw * s) / 2 + px * s, (wh - lh * s) / 2 + py * s }')
  echo "click $name at canvas $px,$py -> window $wx,$wy"
  xdotool mousemove --window "$wid" "$wx" "$wy"
  sleep 0.3
  xdotool click --window "$wid" 1
  sleep 0.5
}

wait_for_log() {
  local pattern="$1" what="$2"
  for _ in $(seq 1 400); do
    grep -Eq "$pattern" "$work/game.log" && return 0
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
    sleep 0.1
  done
  fail "$what never happened"
}

mean_of() { identify -format '%[fx:mean]' "$1" 2>/dev/null; }

# Waits until the last report of the buttons shows (or no longer shows) that button.
wait_for_button() {
  local name="$1" want="$2"
  for _ in $(seq 1 100); do
    if [ "$want" = shown ]; then [ -n "$(button_at "$name")" ] && return 0
    else [ -z "$(button_at "$name")" ] && return 0; fi
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $name to be $want"
    sleep 0.1
  done
  fail "the button $name was never $want"
}

press_key() {
  echo "key $1"
  xdotool key --window "$wid" "$1"
  sleep 0.5
}

# The window's size on the screen, "WIDTHxHEIGHT".
window_size() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  echo "${WIDTH}x${HEIGHT}"
}

# Waits for the n-th report of the window going full screen or windowed, and with a window
# manager for the window's size on the screen.
expect_window() {
  local state="$1" count="$2" size="$3"
  for _ in $(seq 1 50); do
    [ "$(grep -c "^\[Window\] $state\$" "$work/game.log")" -ge "$count" ] && break
    sleep 0.1
  done
  [ "$(grep -c "^\[Window\] $state\$" "$work/game.log")" -ge "$count" ] || fail "the window did not go $state"
  [ -n "$wm_pid" ] || return 0
  for _ in $(seq 1 50); do
    [ "$(window_size)" = "$size" ] && return 0
    sleep 0.1
  done
  fail "the $state window is $(window_size), not $size"
}

# Escape on a menu page does what its Back button does; on the root page it does nothing.
click_button CampaignCard
wait_for_button NewBtn shown
press_key Escape
wait_for_button NewBtn gone
wait_for_button CampaignCard shown
press_key Escape
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "Escape on the root page ended the game"
[ -n "$(button_at CampaignCard)" ] || fail "Escape on the root page left it"

click_button CampaignCard
import -window "$wid" "$work/menu.png" 2>/dev/null || fail "no screenshot of the menu"
click_button NewBtn
# A press on Skip while the page is still being revealed shows it whole; once it is, Skip ends
# the story (the page may have finished by itself before the first press).
click_button Skip
wait_for_log '^\[StoryScreen\] shown: ' "the story page shown whole"
sleep 0.5
[ -n "$(button_at RandomSquadBtn)" ] || click_button Skip
click_button RandomSquadBtn
click_button NextBtn
click_button RandomiseChipsBtn
click_button StartBtn
wait_for_log '^\[Main\] battle: wave -?[0-9]+ begins, HUD shown' "a battle with the HUD"
grep -E '^\[Main\] battle: ' "$work/game.log"

# The first battle shows its one-time zoom hint; a click anywhere closes it, and the battle runs.
for _ in $(seq 1 5); do
  sleep 1
  grep '^\[Main\] buttons changed' "$work/game.log" | tail -n1 | grep -q 'a hint covers' || break
  xdotool mousemove --window "$wid" 40 40
  xdotool click --window "$wid" 1
done
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the game ended during the battle"
import -window "$wid" "$work/battle.png" 2>/dev/null || fail "no screenshot of the battle"
menu_mean="$(mean_of "$work/menu.png")"
battle_mean="$(mean_of "$work/battle.png")"
echo "mean brightness: menu $menu_mean, battle $battle_mean"
# The menu is dark; the battle's sandy arena under the HUD is bright.
awk -v m="$menu_mean" -v b="$battle_mean" 'BEGIN { exit !(m != "" && b != "" && m < 0.2 && b > 0.35) }' ||
  fail "the screenshots do not show a battle after the menu"
echo "a new campaign reached a battle with the HUD through real clicks"

# F11 and Alt+Enter: the whole screen and back; the next start opens the window as it was left.
windowed_size="$(window_size)"
press_key F11
expect_window "full screen" 1 1920x1080
press_key F11
expect_window windowed 1 "$windowed_size"
press_key alt+Return
expect_window "full screen" 2 1920x1080
kill -TERM "$game_pid"
wait "$game_pid" || fail "the game did not end cleanly when asked to close"
game_pid=""
window_prefs="$(awk '/^\[/ { in_window = $0 == "[window]" } in_window && /=/' "$user_dir/preferences.cfg" | tr '\n' ' ')"
echo "kept: $window_prefs"
echo "$window_prefs" | grep -q 'fullscreen=true' || fail "the preferences do not keep the full screen"
start_game
expect_window "full screen" 1 1920x1080
press_key F11
expect_window windowed 1 "$windowed_size"
echo "PASS: Escape, a battle through real clicks, and F11 / Alt+Enter full screen kept across starts"
exit 0
