#!/usr/bin/env bash
# Runs clang-tidy with the committed .clang-tidy over the debug build and fails on any finding.
#
# A whole run takes some 25 minutes of processor time, so by default it checks a part:
# - every source file changed since the merge base with origin/main (or main), uncommitted and
#   untracked files included, and for each changed header one file that includes it;
# - the day's share of the rest: each file falls in one of seven shares by a hash of its path,
#   and the share of the day (UTC) is checked, so a week of runs covers every file.
# Findings in the project's headers come from the files that include them (HeaderFilterRegex).
#
# Usage: scripts/clang-tidy.sh            changed files and the day's share
#        scripts/clang-tidy.sh --all      every file
#        scripts/clang-tidy.sh FILE...    the files given
#        scripts/clang-tidy.sh --list     prints the files a plain run would check, and stops
# TR_TIDY_ALL=1 makes a plain run check every file; TR_TIDY_SHARE=0..6 picks a share other than
# the day's; TR_TIDY_JOBS sets the parallel runs (default: the processors this process may use).
# Needs build/debug (scripts/setup.sh debug).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
build=build/debug
shares=7

tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
[[ -n "$tidy" ]] || { echo "clang-tidy: not installed (Debian package clang-tidy)" >&2; exit 1; }
[[ -f "$build/compile_commands.json" ]] || { echo "clang-tidy: no $build; run scripts/setup.sh debug" >&2; exit 1; }
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

# Every source file the debug build compiles, relative to the project folder.
mapfile -t all < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  sed "s|^$root/||" | sort -u)

in_build() { grep -qxF "$1" < <(printf '%s\n' "${all[@]}"); }

files=()
why=""
list=""
if [[ "${1:-}" == "--list" ]]; then
  list=1
  shift
fi
if [[ "${1:-}" == "--all" || ($# -eq 0 && -n "${TR_TIDY_ALL:-}") ]]; then
  files=("${all[@]}")
  why="every file"
elif (($#)); then
  for f in "$@"; do files+=("$(realpath --relative-to="$root" "$f")"); done
  why="the files given"
else
  share=${TR_TIDY_SHARE:-$(($(date -u +%s) / 86400 % shares))}
  # The day's share: a hash of the path (the same on every machine) picks each file's share.
  mapfile -t files < <(printf '%s\n' "${all[@]}" | awk -v shares="$shares" -v share="$share" '
    BEGIN { for (i = 32; i < 127; ++i) code[sprintf("%c", i)] = i }
    { h = 0; for (i = 1; i <= length($0); ++i) h = (h * 31 + code[substr($0, i, 1)]) % 1000003
      if (h % shares == share) print }')
  inShare=${#files[@]}

  changed=()
  base=""
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    for ref in origin/main main; do
      if git rev-parse -q --verify "$ref^{commit}" >/dev/null; then
        base=$(git merge-base HEAD "$ref" || true)
        [[ -n "$base" ]] && break
      fi
    done
    if [[ -n "$base" ]]; then
      mapfile -t changed < <({
        git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h'
        git ls-files -o --exclude-standard -- '*.cpp' '*.h'
      } | grep -v '^build/' | sort -u)
    fi
  fi

  headers=()
  for f in "${changed[@]}"; do
    if [[ "$f" == *.h ]]; then
      headers+=("$f")
      # note: its own source file, where clang sees every member defined (unused private fields).
      if in_build "${f%.h}.cpp"; then files+=("${f%.h}.cpp"); fi
    elif in_build "$f"; then
      files+=("$f")
    fi
  done
  # A changed header without a source file of its own is checked through the cheapest file that
  # includes it, unless a file already chosen does. The build's dependency records say which
  # files include what.
  if ((${#headers[@]})); then
    printf '%s\n' "${files[@]}" >"$logs/chosen"
    printf '%s\n' "${headers[@]}" >"$logs/wanted"
    mapfile -t extra < <(ninja -C "$build" -t deps | awk -v root="$root/" '
      FILENAME ~ /chosen$/ { isChosen[$0] = 1; next }
      FILENAME ~ /wanted$/ { isWanted[$0] = 1; next }
      /^[^ ]/ { src = ""; match($0, /#deps [0-9]+/); cost = substr($0, RSTART + 6, RLENGTH - 6) + 0; next }
      /^ / { p = $1
             if (index(p, root) != 1) next
             p = substr(p, length(root) + 1)
             sub(/^build\/[^\/]+\/include\/[^\/]+\//, "", p)
             if (src == "") { src = p; next }
             if (!(p in isWanted)) next
             if (src in isChosen) covered[p] = 1
             else if (!(p in best) || cost < bestCost[p]) { best[p] = src; bestCost[p] = cost } }
      END { for (h in isWanted) {
              if (h in covered) continue
              if (h in best) print best[h]; else print "-" h } }' "$logs/chosen" "$logs/wanted" - | sort -u)
    for f in "${extra[@]}"; do
      if [[ "$f" == -* ]]; then
        echo "clang-tidy: no file of the debug build includes ${f#-}; not checked" >&2
      else
        files+=("$f")
      fi
    done
  fi
  mapfile -t files < <(printf '%s\n' "${files[@]}" | sed '/^$/d' | sort -u)
  if [[ -n "$base" ]]; then
    why="${#changed[@]} changed since ${base:0:12}, share $share of $shares: $inShare files"
  else
    why="no main branch to compare with; share $share of $shares: $inShare files"
  fi
fi

if [[ -n "$list" ]]; then
  printf '%s\n' "${files[@]}"
  exit 0
fi
((${#files[@]})) || { echo "clang-tidy: nothing to check"; exit 0; }
jobs=${TR_TIDY_JOBS:-$(nproc)}
echo "clang-tidy: checking ${#files[@]} files ($why) with $jobs parallel runs"

# note: -Wno-error keeps clang's warnings warnings, so .clang-tidy decides which count (they are
# errors when the build was configured with TR_WERROR=ON, and errors are always reported).
# The build's precompiled headers are GCC's; clang reads the headers themselves, so the forced
# include of the precompiled header (and its validity warning) leave the commands it is given.
mkdir -p "$logs/db"
sed -e 's| -Winvalid-pch||g' -e 's| -include [^ ]*/cmake_pch\.hxx||g' \
  "$build/compile_commands.json" >"$logs/db/compile_commands.json"
db="$logs/db"
export tidy db logs
# shellcheck disable=SC2016  # the inner script expands its own variables
printf '%s\n' "${files[@]}" | xargs -d '\n' -P "$jobs" -n 1 bash -c '
  log="$logs/${1//\//__}.log"
  "$tidy" -p "$db" --quiet --extra-arg=-Wno-error --extra-arg=-Wno-unknown-warning-option "$1" \
    >"$log" 2>&1 || echo "$1" >"$log.failed"' _ || true

# A header's finding shows once per file that includes it; headers are named by their source path.
mapfile -t findings < <(cat "$logs"/*.log | grep -E '^[^ ].*:[0-9]+:[0-9]+: (warning|error): ' |
  sed -e "s|^$root/||" -e 's|^build/[^/]*/include/[^/]*/||' -e 's/,-warnings-as-errors\]$/]/' | sort -u)
failed=("$logs"/*.failed)
if ((${#findings[@]})); then
  printf '%s\n' "${findings[@]}"
  echo "clang-tidy: ${#findings[@]} finding(s) in $SECONDS s; details: scripts/clang-tidy.sh FILE" >&2
  exit 1
fi
if [[ -e "${failed[0]}" ]]; then
  for f in "${failed[@]}"; do cat "${f%.failed}"; done
  echo "clang-tidy: ${#failed[@]} files failed without a finding" >&2
  exit 1
fi
echo "clang-tidy: no findings in ${#files[@]} files ($SECONDS s)"
