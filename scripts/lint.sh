#!/usr/bin/env bash
# Static checks; exits non-zero on any finding:
#   clang-tidy (the checks in .clang-tidy) over our own C and C++ sources, one file per core,
#   clang-format --dry-run over every tracked source file
#   ShellCheck over every shell script,
#   the layers: each folder of src/ includes only itself and the folders below it,
#   and the texts: no Chinese string literal in src/ outside the text table and a few named files.
# clang-tidy reads the compile commands of a plain build: run scripts/build.sh first.
#
#   bash scripts/lint.sh [BUILD_DIR]     (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
db="$build/compile_commands.json"
if [[ ! -f "$db" ]]; then
  echo "lint: $db is missing: run scripts/build.sh first" >&2
  exit 2
fi
failed=()

echo "== clang-format"
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run -Werror || failed+=(clang-format)

echo "== shellcheck"
scripts=()
while IFS= read -r -d '' f; do
  [[ "$f" == *.sh ]] || head -n1 "$f" | grep -q '^#!.*\bsh\b\|^#!.*bash' && scripts+=("$f")
done < <(git ls-files -z)
shellcheck -x "${scripts[@]}" || failed+=(shellcheck)

echo "== layers"
# Lowest first; a folder may include its own headers and those of any lower rank, never a higher
# or an equal one (audio and visuals know nothing of each other). main.cpp sits above them all.
declare -A rank=([platform]=0 [data]=1 [audio]=2 [visuals]=2 [actors]=3 [play]=4 [checker]=5 [ui]=6 [game]=7 [capture]=8)
layered=true
while IFS= read -r line; do
  file=${line%%:*}
  from=${file#src/}
  from=${from%%/*}
  to=$(sed -n 's/.*#include "\([a-z_]*\)\/.*/\1/p' <<<"$line")
  [[ -n "${rank[$from]:-}" && -n "$to" && "$to" != "$from" ]] || continue
  if [[ -z "${rank[$to]:-}" ]] || ((rank[$to] >= rank[$from])); then
    echo "$line: $from may not include $to" >&2
    layered=false
  fi
done < <(git grep -n '#include "[a-z_]*/' -- 'src/*/*' 'src/*/*/*')
$layered || failed+=(layers)

echo "== texts"
# A player's text lives in src/data/text_table.cpp, in both languages; these files may hold Chinese
# for other reasons.
declare -A untranslated=(
  [src/data/text_table.cpp]="the table itself"
  [src/data/game_config.h]="the program's name, the same in every language"
  [src/data/game_config.cpp]="the font's coverage sample: a font must show Chinese to be taken"
  [src/platform/text/text_layout.cpp]="the punctuation that line breaking knows"
  [src/ui/top_bar.cpp]="still to move: its texts wait in the hud block of the table"
)
texts=true
while IFS= read -r line; do
  [[ -n "${untranslated[${line%%:*}]:-}" ]] && continue
  echo "$line: a Chinese text outside the table" >&2
  texts=false
done < <(LC_ALL=C.UTF-8 git grep -nP '"[^"]*[\x{3000}-\x{303F}\x{3400}-\x{9FFF}\x{FF00}-\x{FFEF}]' -- 'src/*' || true)
$texts || failed+=(texts)

# Each file's report is printed whole once it is done, so parallel runs do not interleave. The
# decoder in src/platform/audio/stb_vorbis_impl.c is third-party code.
echo "== clang-tidy"
root="$PWD"
mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$db" | sort -u |
  grep -E "^$root/(src|tests|bench|tools|fuzz)/" | grep -v '/stb_vorbis_impl\.c$')
# shellcheck disable=SC2016  # the inner shell expands them
printf '%s\0' "${sources[@]}" |
  xargs -0 -P "$(nproc)" -I{} sh -c 'out=$(clang-tidy -p "$1" --quiet "$2" 2>&1) || { printf "%s\n" "$out"; exit 1; }' \
    _ "$build" {} || failed+=(clang-tidy)

if ((${#failed[@]})); then
  echo "lint: findings from ${failed[*]}" >&2
  exit 1
fi
echo "lint: clean"
