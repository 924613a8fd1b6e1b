#!/usr/bin/env bash
# Runs the project's main job on a shipped example.
set -euo pipefail
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)

if [ -x "$build/src/velmira/velmira" ] && [ -x "$build/src/marlcc/marlcc" ]; then
  "$build/src/marlcc/marlcc" "$root/examples/coin.c" -o "$build/coin.gb"
  "$build/src/velmira/velmira" "$build/coin.gb"
else
  echo "The verifier is not built yet; showing the S-expression form of trees instead:"
  "$build/lib/zandric/src/util/zandric-sexpr" < "$root/examples/trees.sexpr"
fi
