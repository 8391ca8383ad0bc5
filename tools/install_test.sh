#!/usr/bin/env bash
# Installs a build into a scratch prefix and starts the installed game headless from another
# folder, as a player's menu entry would: no --asset-dir, the assets found from the program's
# own location. Checks the installed tree, the menu screenshot, the log and the log file.
#   tools/install_test.sh BUILD_DIR ["Face;Face" the configure could not fetch]
set -euo pipefail
build=$(cd "$1" && pwd)
missing_faces=${2:-}

scratch=$(mktemp -d)
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }
# cmake --install rewrites the build's install_manifest.txt: the list of a real install is kept.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && cp -p "$manifest" "$scratch/manifest.kept"
restore() {
  if [ -e "$scratch/manifest.kept" ]; then cp -p "$scratch/manifest.kept" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$scratch"
}
trap restore EXIT

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" || {
  cat "$scratch/install.log" >&2
  fail "cmake --install failed"
}

# The installed tree.
[ -x "$prefix/bin/riftsquad" ] || fail "no bin/riftsquad"
share=$prefix/share/riftsquad
for f in assets/fonts/DejaVuSans.ttf assets/fonts/dejavu/DejaVuSans.ttf assets/fonts/symbola/Symbola.ttf \
         assets/fonts/dejavu/LICENSE assets/fonts/LICENSE_DejaVu assets/fonts/symbola/LICENSE \
         assets/themes/cinzel_header.json; do
  [ -s "$share/$f" ] || fail "no $f in share/riftsquad"
done
for face in cinzel cormorant; do
  if [ -d "$build/assets/fonts/$face" ]; then
    [ -s "$share/assets/fonts/$face/LICENSE_FONT" ] || fail "$face is installed without its licence"
    grep -q "SIL Open Font License" "$share/assets/fonts/$face/LICENSE_FONT" || fail "$face licence is not the OFL"
  fi
done
[ ! -e "$share/assets/.generated" ] || fail "the build's stamp file was installed"
[ -s "$prefix/share/doc/riftsquad/LICENSE" ] || fail "no project licence"
desktop=$prefix/share/applications/riftsquad.desktop
[ -s "$desktop" ] || fail "no .desktop file"
grep -qx "Exec=riftsquad" "$desktop" && grep -qx "Icon=riftsquad" "$desktop" || fail "the menu entry does not start riftsquad with its icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refused the menu entry"
fi
for size in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/riftsquad.png
  [ -s "$icon" ] || fail "no ${size}x${size} icon"
  # The PNG header holds the width and height, big-endian, at bytes 16..23.
  dims=$(od --endian=big -An -tu4 -j16 -N8 "$icon" | xargs)
  [ "$dims" = "$size $size" ] || fail "the ${size}x${size} icon is sized '$dims'"
done

# The installed game, started from an unrelated folder.
elsewhere=$scratch/elsewhere
user=$scratch/user
mkdir -p "$elsewhere"
cd "$elsewhere"
set +e
"$prefix/bin/riftsquad" --headless --fixed-fps=60 --quit-after=1.5 --screenshot-after=1 \
  --screenshot=menu.png --user-dir="$user" >"$scratch/out.log" 2>"$scratch/err.log"
code=$?
set -e
cat "$scratch/out.log" "$scratch/err.log" >"$scratch/console.log"
[ "$code" -eq 0 ] || { cat "$scratch/console.log" >&2; fail "the installed game exited with $code"; }
[ "$(head -c 8 menu.png | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "menu.png is not a PNG"
[ "$(stat -c %s menu.png)" -gt 10000 ] || fail "menu.png is nearly empty"

# No missing file: the only warnings allowed are the one line per face that was not fetched.
allowed='^$'
if [ -n "$missing_faces" ]; then
  allowed="^WARNING: Font: cannot load 'assets/fonts/($(echo "$missing_faces" | tr 'A-Z;' 'a-z|'))/"
fi
if grep -E '^(WARNING|ERROR):' "$scratch/err.log" | grep -Ev "$allowed"; then
  fail "the installed game warned (above)"
fi

# The first line names the user folder; the log file there holds the same lines.
[ "$(head -n 1 "$scratch/out.log")" = "[Main] saves and settings in $user" ] || {
  head -n 3 "$scratch/out.log" >&2
  fail "the first line does not name the user folder"
}
log=$user/riftsquad.log
[ -s "$log" ] || fail "no riftsquad.log in the user folder"
diff <(sort "$log") <(sort "$scratch/console.log") >&2 || fail "riftsquad.log differs from the console"

# The installed game is the built one: the same scenes, the same menu picture.
diff <("$prefix/bin/riftsquad" --list-scenes) <("$build/riftsquad" --list-scenes) >&2 ||
  fail "the installed game lists other scenes than the built one"
"$build/riftsquad" --headless --fixed-fps=60 --quit-after=1.5 --screenshot-after=1 \
  --screenshot=built.png --user-dir="$scratch/user_built" >/dev/null 2>&1 || fail "the built game failed"
cmp -s menu.png built.png || fail "the installed game's menu differs from the built game's"
echo "installed game: assets found from $prefix/bin, menu shot written, no missing-file warning"
