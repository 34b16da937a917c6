#!/usr/bin/env bash
# Spans of 1, 10 and 30 full years (32,767 entries in 40 categories each),
# the commands that read every year of a span beside the floor program's
# nearest equivalent (bench/floor/floor.c): each timed as the median of
# repeated runs (hyperfine, output discarded) and measured in peak resident
# memory (GNU time's %M, the median of three runs), with the memory of each
# span against one year's. Checks that ours and the floor agree on every
# cell of the table by month and on find's count and total.
#
#   bench/span.sh [BUILD_DIR]        (default build-rel)
#
# BUILD_DIR is a Release build with LEDGERWISE_BENCH on (it holds ledgerwise,
# ledgerwise_floor and ledgerwise_gen_years). RUNS (10) changes the work.
# Exit status 1 when a check disagrees.
set -euo pipefail

build=$(cd "${1:-build-rel}" && pwd)
lw=$build/ledgerwise
floor=$build/ledgerwise_floor
gen=$build/ledgerwise_gen_years
runs=${RUNS:-10}
for tool in "$lw" "$floor" "$gen"; do
  [ -x "$tool" ] || { echo "span.sh: $tool is missing (configure with -DLEDGERWISE_BENCH=ON)" >&2; exit 2; }
done
for tool in hyperfine jq /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "span.sh: $tool is missing" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ledgerwise-span-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0

"$lw" demo "$work/demo" >/dev/null
for span in 1 10 30; do
  mkdir "$work/y$span"
  "$gen" "$work/y$span" $((2027 - span)) 2026
  cp "$work/demo/PERSONAL.DAT" "$work/y$span/"
  printf 'AA 100\nAB 2000\nAC 50.25\n' >"$work/y$span/budget.txt"
done
files() { ls "$work/y$1"/*BKL.DAT | tr '\n' ' '; }

median_ms() {
  hyperfine -N --warmup 1 --runs "$runs" --output null --export-json "$work/h.json" "$1" >/dev/null 2>"$work/h.err" ||
    { cat "$work/h.err" >&2; echo "failed"; return; }
  jq -r '.results[0].median * 1000 | . * 10 | round / 10' "$work/h.json"
}

peak_mib() {
  local i
  for i in 1 2 3; do
    # shellcheck disable=SC2086  # the command is words, as hyperfine -N splits them
    /usr/bin/time -f %M -o "$work/rss" $1 >/dev/null 2>&1 || true
    tail -n 1 "$work/rss"
  done | sort -n | sed -n 2p | awk '{ printf "%.1f", $1 / 1024 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0 && a + 0 == a) printf "%.2fx", a / b; else printf "-" }'; }

rows=()
declare -A one_year_mib
# row WORK SPAN OURS FLOOR
row() {
  local work_name=$1 span=$2 ours=$3 floor_command=$4 ours_ms ours_mib floor_ms floor_mib
  echo "measuring: $work_name, $span year(s)" >&2
  ours_ms=$(median_ms "$ours")
  ours_mib=$(peak_mib "$ours")
  floor_ms=$(median_ms "$floor_command")
  floor_mib=$(peak_mib "$floor_command")
  [ "$span" != 1 ] || one_year_mib[$work_name]=$ours_mib
  rows+=("$work_name|$span|$ours_ms|$ours_mib|$floor_ms|$floor_mib|$(ratio "$ours_ms" "$floor_ms")|$(ratio "$ours_mib" "${one_year_mib[$work_name]}")")
}

for span in 1 10 30; do
  from=$((2027 - span))-01
  row "report --by month" $span "$lw --dir $work/y$span report --by month --from $from --to 2026-12" \
    "$floor --by-month $(files $span)"
done
for span in 1 10 30; do
  from=$((2027 - span))-01
  row "report --by week" $span "$lw --dir $work/y$span report --by week --from $from --to 2026-12" \
    "$floor --by-month $(files $span)"
done
for span in 1 10 30; do
  row "find --all-years" $span "$lw --dir $work/y$span find --all-years 7774" "$floor --find 7774 $(files $span)"
done
for span in 1 30; do
  # The budget is of one year: the thirty years beside it are never read.
  row "budget" $span "$lw --dir $work/y$span budget --year 2026" "$floor $work/y$span/2026BKL.DAT"
done

check() {
  if cmp -s "$work/ours" "$work/floor"; then
    echo "agree: $1"
  else
    echo "DISAGREE: $1"
    diff "$work/ours" "$work/floor" | head -n 5
    failed=1
  fi
}
for span in 1 30; do
  "$lw" --dir "$work/y$span" report --by month --from $((2027 - span))-01 --to 2026-12 --format csv |
    tr -d '\r' | cut -d, -f1,3- >"$work/ours"
  # shellcheck disable=SC2046
  "$floor" --by-month $(files $span) >"$work/floor"
  check "report --by month over $span year(s), every cell"
done
"$lw" --dir "$work/y30" find --all-years 7774 | tail -n 1 | tr -d '$,' >"$work/ours"
# shellcheck disable=SC2046
"$floor" --find 7774 $(files 30) | tail -n 1 | tr -d ',' | awk '{ $NF = substr($NF, 1, length($NF) - 2); print }' >"$work/floor"
check "find over 30 years, count and total"

echo
printf '%s\n' "work|years|ours ms|ours MiB|floor ms|floor MiB|time vs floor|memory vs 1 year" "${rows[@]}" |
  column -t -s '|'
exit $failed
