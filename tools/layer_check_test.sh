#!/usr/bin/env bash
# The layer check on real compiles of a scratch tree: an upward include fails however it is
# written (plain, relative, angle brackets, through a header of the source's own layer), and a
# downward one passes.
#   layer_check_test.sh CXX
set -uo pipefail
cxx="$1"
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/engine" "$tmp/src/combat" "$tmp/src/ui/style" "$tmp/src/app" "$tmp/src/devsupport" "$tmp/src/devscenes"
echo 'inline int engine_probe() { return 1; }' >"$tmp/src/engine/probe.h"
echo 'inline int ui_probe() { return 2; }' >"$tmp/src/ui/style/probe.h"
echo '#include "ui/style/probe.h"' >"$tmp/src/combat/relay.h"

fails=0
compile() {  # expect(pass|fail) name include-line
  local expect="$1" name="$2" line="$3"
  printf '%s\nint %s() { return 0; }\n' "$line" "$name" >"$tmp/src/combat/$name.cpp"
  "$here/layer_checked_compile.sh" "$tmp/src" "$cxx" -I"$tmp/src" -MD -MT "$name.o" \
    -MF "$tmp/$name.d" -o "$tmp/$name.o" -c "$tmp/src/combat/$name.cpp" 2>"$tmp/$name.err"
  local rc=$?
  if { [ "$expect" = pass ] && [ $rc -ne 0 ]; } || { [ "$expect" = fail ] && [ $rc -eq 0 ]; }; then
    echo "FAIL: $name ($line) should $expect; rc=$rc"; cat "$tmp/$name.err"; fails=1
  elif [ "$expect" = fail ]; then
    grep -q "upward include: src/combat/$name.cpp (layer combat) includes src/ui/style/probe.h" \
      "$tmp/$name.err" || { echo "FAIL: $name: no clear message"; cat "$tmp/$name.err"; fails=1; }
    [ ! -e "$tmp/$name.o" ] || { echo "FAIL: $name left its object"; fails=1; }
  fi
}
compile pass down '#include "engine/probe.h"'
compile fail plain '#include "ui/style/probe.h"'
compile fail relative '#include "../ui/style/probe.h"'
compile fail angle '#include <ui/style/probe.h>'
compile fail relayed '#include "combat/relay.h"'

# The developer support stands above the whole game: the main scene may not reach it, the
# developer scenes may.
echo 'inline int devsupport_probe() { return 3; }' >"$tmp/src/devsupport/probe.h"
dev_compile() {  # expect(pass|fail) layer
  local expect="$1" layer="$2"
  printf '#include "devsupport/probe.h"\nint %s_dev() { return 0; }\n' "$layer" >"$tmp/src/$layer/dev.cpp"
  "$here/layer_checked_compile.sh" "$tmp/src" "$cxx" -I"$tmp/src" -MD -MT "$layer-dev.o" \
    -MF "$tmp/$layer-dev.d" -o "$tmp/$layer-dev.o" -c "$tmp/src/$layer/dev.cpp" 2>"$tmp/$layer-dev.err"
  local rc=$?
  if { [ "$expect" = pass ] && [ $rc -ne 0 ]; } || { [ "$expect" = fail ] && [ $rc -eq 0 ]; }; then
    echo "FAIL: src/$layer including the developer support should $expect; rc=$rc"; cat "$tmp/$layer-dev.err"; fails=1
  elif [ "$expect" = fail ]; then
    grep -q "upward include: src/$layer/dev.cpp (layer $layer) includes src/devsupport/probe.h" \
      "$tmp/$layer-dev.err" || { echo "FAIL: $layer: no clear message"; cat "$tmp/$layer-dev.err"; fails=1; }
  fi
}
dev_compile fail app
dev_compile pass devscenes
[ $fails -eq 0 ] && echo "the layer check refuses every upward include and passes a downward one"
exit $fails
