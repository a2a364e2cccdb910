#!/bin/sh
# The editor's check as the game runs it (kProofSlice boards a frame) on the
# board of every level, on the desktop build and in the browser's engine
# (the model built by Emscripten as the web build is, -Oz with LTO and
# emmalloc, run in Node.js): per level and overall, the slowest slice, the
# whole check and the peak memory. Prints both with the commit and writes
# the summary into bench/README.md between its "proof figures" marks.
#   bench/proof-bench.sh [BUILD_DIR]   (default build/default)
set -eu
cd "$(dirname "$0")/.."
build="${1:-build/default}"
cmake --build "$build" --target zv_proof_bench >/dev/null
out="$build/proof-wasm"
mkdir -p "$out"
# Debian's Emscripten finds its JS parser (acorn) through NODE_PATH.
NODE_PATH=/usr/share/nodejs em++ -std=c++20 -Oz -flto -I. -include backends/web/charconv_compat.h -DZV_ASSET_DIR='"assets"' \
  bench/proof_bench.cpp model/proof.cpp model/solver.cpp model/packed.cpp model/board.cpp \
  model/level_file.cpp model/level_name.cpp \
  -sMALLOC=emmalloc -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 \
  -o "$out/proof_bench.js"
native=$(mktemp) browser=$(mktemp)
trap 'rm -f "$native" "$browser"' EXIT
"$build/bench/zv_proof_bench" assets/levels >"$native"
node "$out/proof_bench.js" assets/levels >"$browser"
commit=$(git rev-parse --short HEAD)
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')
echo "desktop build:"; cat "$native"
echo "browser engine (Node.js $(node --version)):"; cat "$browser"
echo "commit $commit; $cpu"

# The summary row of one run: slices, slowest, 99 %, whole, memory.
row() {
  sed -n 's/^slices of \([0-9]*\) boards: \([0-9]*\), the slowest \([0-9.]*\) ms, 99 % within \([0-9.]*\) ms; all 45 checks \([0-9.]*\) s; peak memory \([0-9]*\) MB$/| \1 | \2 | \3 ms | \4 ms | \5 s | \6 MB |/p' "$2" |
    sed "s/^/| $1 /"
}
level44() { awk -F'|' '$2 ~ /^ 44 $/ { gsub(/ /, "", $5); gsub(/ /, "", $7); print $5 " frames, " $7 " ms" }' "$1"; }
table=$(mktemp)
{
  echo "| Where | Boards a frame | Slices | Slowest slice | 99 % of slices within | All 45 checks | Peak memory |"
  echo "|---|---:|---:|---:|---:|---:|---:|"
  row "desktop build (g++ -O2)" "$native"
  row "browser engine (Emscripten -Oz, Node.js $(node --version))" "$browser"
  echo
  echo "Level 44, the longest check: $(level44 "$native") on the desktop, $(level44 "$browser") in the browser's engine."
  echo "Commit $commit; $cpu; other work on the machine beside it."
} >"$table"
awk -v table="$table" '
  /^<!-- proof figures -->$/ { print; while ((getline line < table) > 0) print line; skip = 1; next }
  /^<!-- end of proof figures -->$/ { skip = 0 }
  !skip { print }
' bench/README.md >bench/README.md.new && mv bench/README.md.new bench/README.md
rm -f "$table"
