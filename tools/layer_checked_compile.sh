#!/usr/bin/env bash
# Compiler launcher: runs the compile it is given, then reads the dependency file the compiler
# wrote (-MF) and fails the compile when a source under src/ pulled in a header of a layer above
# its own, however it was included (relative, angle brackets, through another header).
# Layers, bottom up: engine, data, audio, battle (combat + arena), run, ui, chaos, app, devsupport,
# devscenes. The developer support (test squads, probes, scratch folders, preview helpers, the
# run controller's test seam) stands above the whole game, so no layer of the game can reach it;
# only the developer scenes and the tests use it.
# The asset generator (src/tools) is a build tool on the battle layer that reads the UI palette.
#   layer_checked_compile.sh SRC_ROOT COMMAND...
set -uo pipefail
src_root="$1"
shift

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
  [devsupport]="engine data audio combat arena run ui chaos app devsupport"
  [devscenes]="engine data audio combat arena run ui chaos app devsupport devscenes"
  [tools]="engine data audio combat arena ui tools"
)

"$@"
rc=$?
[ "$rc" -eq 0 ] || exit "$rc"

depfile="" object="" source=""
prev=""
for arg in "$@"; do
  case "$prev" in
    -MF) depfile="$arg" ;;
    -o) object="$arg" ;;
    -c) source="$arg" ;;
  esac
  prev="$arg"
done
[ -n "$depfile" ] && [ -f "$depfile" ] && [ -n "$source" ] || exit 0

src_root="$(realpath -m -- "$src_root")"
source="$(realpath -m -- "$source")"
case "$source" in "$src_root"/*) ;; *) exit 0 ;; esac
rel="${source#"$src_root"/}"
# The program's entry point stands above every layer.
[[ "$rel" == */* ]] || exit 0
layer="${rel%%/*}"
if [ -z "${allowed[$layer]+x}" ]; then
  echo "layer check: $source lies in src/$layer, which is no known layer" >&2
  rm -f -- "$object"
  exit 1
fi

# The dependency file: "object: dep dep \" lines; the first word is the object itself.
mapfile -t deps < <(sed -e 's/\\$//' -e 's/^[^:]*: *//' "$depfile" | tr -s ' \t' '\n\n' | grep -v '^$')
[ "${#deps[@]}" -gt 0 ] || exit 0
bad=0
while IFS= read -r dep; do
  case "$dep" in "$src_root"/*) ;; *) continue ;; esac
  target="${dep#"$src_root"/}"
  target="${target%%/*}"
  if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
    echo "upward include: src/$rel (layer $layer) includes src/${dep#"$src_root"/}" >&2
    bad=1
  fi
done < <(realpath -m -- "${deps[@]}")
if [ "$bad" -ne 0 ]; then
  rm -f -- "$object"
  exit 1
fi
exit 0
