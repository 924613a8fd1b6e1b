#!/usr/bin/env bash
# Runs the project's main job on the shipped examples: each probabilistic
# program of examples/ is compiled into a goto binary with marlcc and
# verified; the bound and the predicates of each report are shown (cost.c
# with --cost, the expected cost until termination). A run that fails shows its error and
# the demo goes on with the next example.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
marlcc="$build/src/marlcc/marlcc"
velmira="$build/src/velmira/velmira"
out="$build/examples"
mkdir -p "$out"

for source in "$root"/examples/*.c; do
  name=$(basename "$source" .c)
  "$marlcc" "$source" -o "$out/$name.gb"
  echo "marlcc: examples/$name.c -> $out/$name.gb ($(wc -c < "$out/$name.gb") bytes)"
  options=()
  [ "$name" = cost ] && options=(--cost --add-end-states)
  status=0
  "$velmira" -v 4 "${options[@]}" "$out/$name.gb" > "$out/$name.out" 2> "$out/$name.err" \
    < /dev/null || status=$?
  # the report lines, from their "[end] " on
  sed -n 's/^.*\(\[end\] \)/  \1/p' "$out/$name.out"
  if [ "$status" -ne 0 ]; then
    echo "  velmira ended with status $status: $(cat "$out/$name.err")"
  fi
done
