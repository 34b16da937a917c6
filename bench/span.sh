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
script=span.sh
# shellcheck source=bench/bench_lib.sh
. "$(dirname "$0")/bench_lib.sh"
runs=${RUNS:-10}
need_tools hyperfine jq /usr/bin/time
make_work span

make_spans
for span in 1 10 30; do
  printf 'AA 100\nAB 2000\nAC 50.25\n' >"$work/y$span/budget.txt"
done

rows=()
declare -A one_year_mib
# row WORK SPAN OURS FLOOR
row() {
  local work_name=$1 span=$2 ours=$3 floor_command=$4 ours_ms ours_mib floor_ms floor_mib
  echo "measuring: $work_name, $span year(s)" >&2
  ours_ms=$(median_ms "$runs" "" "$ours")
  ours_mib=$(peak_mib "" "$ours")
  floor_ms=$(median_ms "$runs" "" "$floor_command")
  floor_mib=$(peak_mib "" "$floor_command")
  [ "$span" != 1 ] || one_year_mib[$work_name]=$ours_mib
  rows+=("$work_name|$span|$ours_ms|$ours_mib|$floor_ms|$floor_mib|$(ratio "$ours_ms" "$floor_ms" 2)|$(ratio "$ours_mib" "${one_year_mib[$work_name]}" 2)")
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

for span in 1 30; do
  check_by_month $span
done
check_find_30

echo
printf '%s\n' "work|years|ours ms|ours MiB|floor ms|floor MiB|time vs floor|memory vs 1 year" "${rows[@]}" |
  column -t -s '|'
exit $failed
