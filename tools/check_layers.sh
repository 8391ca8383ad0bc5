#!/usr/bin/env bash
# Fails when a source file includes a layer above its own. Layers, bottom up:
# engine, data, audio, battle (combat + arena), run, ui, chaos, app, devscenes.
# The asset generator is a build tool on the battle layer that reads the interface palette.
set -uo pipefail
src="${1:-$(dirname "$0")/../src}"
declare -A allowed=(
  [engine]="engine"
  [data]="engine data"
  [audio]="engine data audio"
  [combat]="engine data audio combat arena"
  [arena]="engine data audio combat arena"
  [run]="engine data audio combat arena run"
  [ui]="engine data audio combat arena run ui"
  [chaos]="engine data audio combat arena run ui chaos"
  [app]="engine data audio combat arena run ui chaos app"
  [devscenes]="engine data audio combat arena run ui chaos app devscenes"
  [tools]="engine data audio combat arena ui tools"
)
bad=0
for layer in "${!allowed[@]}"; do
  [ -d "$src/$layer" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")"
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "upward include: ${file#"$src"/} includes $target/ (layer $layer)"
      bad=1
    fi
  done < <(grep -rHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]+/' "$src/$layer")
done
for layer in "$src"/*/; do
  name="$(basename "$layer")"
  [ -n "${allowed[$name]+x}" ] || { echo "unknown layer folder: src/$name"; bad=1; }
done
[ "$bad" -eq 0 ] && echo "every include points down"
exit "$bad"
