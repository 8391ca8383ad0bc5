#!/usr/bin/env bash
# Kills the game and a simulation at random moments, many times over, in a throwaway user
# folder, and checks after each kill that:
#   - every save file reads back whole, as the file it was before or a complete new one;
#   - no temporary file is left once the game has started again;
#   - a killed simulation leaves the player's meta record as it was before the simulation;
#   - a killed batch over child processes leaves no child running and no jobs folder.
# Usage: tools/kill_test.sh [-n KILLS] [-b BUILD_DIR] [-s SEED] [-m MAX_DELAY_MS]
set -uo pipefail
cd "$(dirname "$0")/.."

kills=200
build=build
seed=$$
max_delay_ms=1500
while getopts "n:b:s:m:" opt; do
  case "$opt" in
    n) kills=$OPTARG ;;
    b) build=$OPTARG ;;
    s) seed=$OPTARG ;;
    m) max_delay_ms=$OPTARG ;;
    *) echo "usage: $0 [-n KILLS] [-b BUILD_DIR] [-s SEED] [-m MAX_DELAY_MS]" >&2; exit 2 ;;
  esac
done
bin=$build/riftsquad
check=$build/tests/riftsquad_save_check
for f in "$bin" "$check"; do
  [ -x "$f" ] || { echo "kill test: $f is missing (build first)" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/riftsquad-kill-XXXXXX")
user=$work/user
before=$work/before
jobs_tmp=$work/tmp
mkdir -p "$user" "$jobs_tmp"
running=""
cleanup() {
  [ -n "$running" ] && kill -KILL "$running" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A record that earns nothing at start, so the game's own start leaves it as it is.
printf '%s' '{"version": 2, "essence": 12, "unlocks": ["medieval_knight"]}' > "$user/meta.json"

RANDOM=$seed
failures=0
changed=0
game_kills=0
sim_kills=0
fail() {
  echo "kill test: kill $1 ($2): $3"
  failures=$((failures + 1))
}

# The game starts (recovering what a killed scene guarded, removing dead writers' temporaries)
# and quits at once.
start_game() {
  "$bin" --headless --fixed-fps=60 --quit-after=0 --user-dir="$user" > /dev/null 2>&1
}

start_game || { echo "kill test: the game does not start" >&2; exit 1; }

for ((i = 1; i <= kills; i++)); do
  rm -rf "$before"
  cp -a "$user" "$before"
  jobs=""
  if ((i % 2)); then
    kind=game
    TMPDIR=$jobs_tmp "$bin" --headless --fixed-fps=60 --user-dir="$user" > /dev/null 2>&1 &
  else
    kind=simulation
    ((i % 4 == 0)) && jobs="--jobs=2"
    TMPDIR=$jobs_tmp "$bin" --headless --fixed-fps=60 --scene=CampaignSimulation \
      --user-dir="$user" -- --runs=40 $jobs > /dev/null 2>&1 &
  fi
  running=$!
  delay_ms=$((RANDOM % (max_delay_ms + 1)))
  sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
  kill -KILL "$running" 2>/dev/null
  wait "$running" 2>/dev/null
  running=""
  [ "$kind" = game ] && game_kills=$((game_kills + 1)) || sim_kills=$((sim_kills + 1))
  what="$kind after ${delay_ms} ms${jobs:+ $jobs}"

  diff -rq "$before" "$user" > /dev/null 2>&1 || changed=$((changed + 1))
  out=$("$check" "$before" "$user") || fail "$i" "$what" "torn save right after the kill: $out"

  # The batch's children end with it, and their folder goes with them.
  for ((w = 0; w < 300; w++)); do
    [ -z "$(ls -A "$jobs_tmp")" ] && break
    sleep 0.1
  done
  [ -z "$(ls -A "$jobs_tmp")" ] || fail "$i" "$what" "jobs folder left: $(ls -A "$jobs_tmp")"

  start_game || fail "$i" "$what" "the game did not start again"
  out=$("$check" "$before" "$user" --no-temps) || fail "$i" "$what" "after the next start: $out"
  if [ "$kind" = simulation ]; then
    cmp -s "$before/meta.json" "$user/meta.json" ||
      fail "$i" "$what" "the player's meta record changed"
    ls "$user" | grep -q backup && fail "$i" "$what" "a backup is left: $(ls "$user" | grep backup)"
  fi
  ((failures > 10)) && break
done

echo "kill test: $((game_kills + sim_kills)) kills ($game_kills game, $sim_kills simulation)," \
  "$changed with the folder changed, $failures failures (seed $seed)"
((failures == 0))
