#!/usr/bin/env bash
# Writes the widget gallery's reference screenshots (downscaled to 960 px wide) and their texts
# ("<page>-<scale>.texts.txt") into tests/widgets/reference. Run after a deliberate change of the
# widgets' look, look at every picture, and commit them; every regenerated picture adds to the
# repository's size.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/riftsquad}"
out="$root/tests/widgets/reference"
user="$(mktemp -d)"
trap 'rm -rf "$user"' EXIT
mkdir -p "$out"
pages=$("$bin" --headless --scene=WidgetGallery -- --list-pages | grep -E "^[a-z_]+$")
for scale in 1.0 1.4; do
  for page in $pages; do
    "$bin" --headless --fixed-fps=60 --scene=WidgetGallery "--user-dir=$user" -- \
      "--page=$page" "--ui-scale=$scale" "--shot=$out/$page-$scale.png" "--texts=$out/$page-$scale.texts.txt" | grep -F "[WidgetGallery] shot"
  done
done
