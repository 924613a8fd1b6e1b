#!/usr/bin/env bash
# Runs the project's main job on the shipped examples: each probabilistic
# program of examples/ is compiled into a goto binary with marlcc and, once
# the verifier is built, verified.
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
  if [ -x "$velmira" ]; then
    "$velmira" "$out/$name.gb"
  fi
done

if [ ! -x "$velmira" ]; then
  echo "The verifier is not built yet: the examples were compiled, not verified."
fi
