#!/usr/bin/env bash
# Side by side on the same generated data: the ledger's commands, the floor
# program's nearest equivalent (bench/floor/floor.c) and the peers that read
# the exported journals (hledger, ledger, bean-query), each timed as the
# median of repeated runs (hyperfine, output discarded) and measured in peak
# resident memory (GNU time's %M, the median of three runs). Prints one table
# and checks that the figures agree: ours against the floor (by-month tables
# cell for cell, summary totals, find, the CSV export, the import) and the
# peers' cash balance against the floor's net.
#
#   bench/compare.sh [BUILD_DIR]        (default build-rel)
#
# BUILD_DIR is a Release build with LEDGERWISE_BENCH on (it holds ledgerwise,
# ledgerwise_floor and ledgerwise_gen_years). RUNS (10), PEER_RUNS (3) and
# PEER_SPANS (the spans in years the peers run on, "1 10"; add 30 for the
# long span, which takes the peers minutes) change the work; PEERS=0 leaves
# the peers out. Exit status 1 when a check disagrees.
set -euo pipefail

build=$(cd "${1:-build-rel}" && pwd)
script=compare.sh
# shellcheck source=bench/bench_lib.sh
. "$(dirname "$0")/bench_lib.sh"
runs=${RUNS:-10}
peer_runs=${PEER_RUNS:-3}
peer_spans=${PEER_SPANS:-"1 10"}
peers=${PEERS:-1}
need_tools hyperfine jq /usr/bin/time
make_work compare

# ---- the data --------------------------------------------------------------
make_spans

# The journals of a span: one export per year, the beancount header (options,
# commodity, accounts) kept only from the first year, since every year has
# the same categories.
for span in $peer_spans; do
  [ "$peers" = 1 ] || break
  for ((year = 2027 - span; year <= 2026; ++year)); do
    "$lw" --dir "$work/y$span" export journal --year $year >>"$work/y$span.journal"
    if [ $year -eq $((2027 - span)) ]; then
      "$lw" --dir "$work/y$span" export beancount --year $year >>"$work/y$span.beancount"
    else
      "$lw" --dir "$work/y$span" export beancount --year $year |
        grep -Ev '^option |^[0-9-]+ (open|commodity) ' >>"$work/y$span.beancount"
    fi
  done
done

# A statement of 30,000 rows, oldest first as banks send them (the CSV
# export of another year 2026 is oldest first), imported into a year that
# has its categories and no entries yet.
make_years source 2026 2026 32767 40 2
mkdir "$work/import0"
"$lw" --dir "$work/source" export csv --year 2026 >"$work/source.csv"
head -n 30001 "$work/source.csv" >"$work/statement.csv"
cp "$work/source/2026CATS.DAT" "$work/demo/PERSONAL.DAT" "$work/import0/"
printf 'skip 1\ndate 1 YYYY-MM-DD\ncode 2\namount 4\nnote 5\n' >"$work/rules.txt"
printf 'rm -rf "%s/import" && cp -a "%s/import0" "%s/import"\n' "$work" "$work" "$work" >"$work/prepare-import.sh"
bash "$work/prepare-import.sh"
"$lw" --dir "$work/import" import csv --rules "$work/rules.txt" "$work/statement.csv" >/dev/null
cp -a "$work/import" "$work/imported"

# History after one and after a hundred one-entry changes of a year that
# is full but for room for those hundred.
one_row() { printf 'date,code,category,amount,note\n2026-06-15,AA,Category AA,-%d.0000,change %d\n' "$1" "$1"; }
make_years history1 2026 2026 32667
cp -a "$work/history1" "$work/history100"
one_row 1 | "$lw" --dir "$work/history1" import csv --rules "$work/rules.txt" - >/dev/null
for ((i = 1; i <= 100; ++i)); do
  one_row $i | "$lw" --dir "$work/history100" import csv --rules "$work/rules.txt" - >/dev/null
done

# ---- measuring -------------------------------------------------------------
rows=()
# row WORK OURS FLOOR [PREPARE] [PEER_LABEL PEER_COMMAND]...
row() {
  local work_name=$1 ours=$2 floor_command=$3 prepare=${4:-}
  shift 4 || shift $#
  local ours_ms ours_mib floor_ms="-" floor_mib="-" peers_text=""
  echo "measuring: $work_name" >&2
  ours_ms=$(median_ms "$runs" "$prepare" "$ours")
  ours_mib=$(peak_mib "$prepare" "$ours")
  if [ -n "$floor_command" ]; then
    floor_ms=$(median_ms "$runs" "" "$floor_command")
    floor_mib=$(peak_mib "" "$floor_command")
  fi
  while [ $# -ge 2 ]; do
    local ms mib
    ms=$(median_ms "$peer_runs" "" "$2")
    mib=$(peak_mib "" "$2")
    peers_text+="$1 $ms ms $mib MiB ($(ratio "$ms" "$ours_ms")); "
    shift 2
  done
  rows+=("$work_name|$ours_ms|$ours_mib|$floor_ms|$floor_mib|$(ratio "$ours_ms" "$floor_ms")|$(ratio "$ours_mib" "$floor_mib")|${peers_text%; }")
}

# peer_args SPAN KIND: the peers' commands for a span, as label command pairs.
peer_args() {
  local span=$1 kind=$2 journal=$work/y$1.journal beancount=$work/y$1.beancount
  [ "$peers" = 1 ] && [ -f "$journal" ] || return 0
  case $kind in
    balance) printf '%s\n' "hledger" "hledger -f $journal balance" "ledger" "ledger -f $journal balance" \
                            "bean-query" "bean-query $beancount balances" "bean-check" "bean-check $beancount" ;;
    monthly) printf '%s\n' "hledger" "hledger -f $journal balance -M" "ledger" "ledger -f $journal -M register" ;;
    register) printf '%s\n' "hledger" "hledger -f $journal register" "ledger" "ledger -f $journal register" ;;
    print) printf '%s\n' "hledger" "hledger -f $journal print" "ledger" "ledger -f $journal print" ;;
  esac
}

peer_list() { mapfile -t peer_words < <(peer_args "$@"); }

y1=$work/y1
year1="$y1/2026BKL.DAT"
peer_list 1 balance
row "report (summary), 1 year" "$lw --dir $y1 report --year 2026" "$floor $year1" "" "${peer_words[@]}"
peer_list 1 register
row "report --full, 1 year" "$lw --dir $y1 report --year 2026 --full" "$floor --list $year1" "" "${peer_words[@]}"
for span in 1 10 30; do
  peer_list $span monthly
  # shellcheck disable=SC2046  # file names without blanks
  row "report --by month, $span year$([ $span = 1 ] || echo s)" \
    "$lw --dir $work/y$span report --by month --from $((2027 - span))-01 --to 2026-12" \
    "$floor --by-month $(files $span)" "" "${peer_words[@]}"
done
row "find, 1 year" "$lw --dir $y1 find --year 2026 7774" "$floor --find 7774 $year1" ""
row "find --all-years, 30 years" "$lw --dir $work/y30 find --all-years 7774" \
  "$floor --find 7774 $(files 30)" ""
peer_list 1 print
row "export journal, 1 year" "$lw --dir $y1 export journal --year 2026" "$floor --list $year1" "" "${peer_words[@]}"
row "export beancount, 1 year" "$lw --dir $y1 export beancount --year 2026" "$floor --list $year1" ""
row "export csv, 1 year" "$lw --dir $y1 export csv --year 2026" "$floor --list $year1" ""
row "import csv, 30,000 rows oldest first" \
  "$lw --dir $work/import import csv --rules $work/rules.txt $work/statement.csv" \
  "$floor --copy $work/copy.DAT $work/imported/2026BKL.DAT" "$work/prepare-import.sh"
row "import csv --dry-run, 30,000 rows" \
  "$lw --dir $work/import import csv --dry-run --rules $work/rules.txt $work/statement.csv" \
  "$floor $work/imported/2026BKL.DAT" "$work/prepare-import.sh"
row "history, after 1 change" "$lw --dir $work/history1 history" "" ""
row "history, after 100 changes" "$lw --dir $work/history100 history" "" ""
row "--version (start-up)" "$lw --version" "$floor --version" ""

# ---- checks ----------------------------------------------------------------
for span in 1 10 30; do
  check_by_month $span
done

# The summary's two totals, in cents.
"$lw" --dir "$y1" report --year 2026 | tr -d '\r,$' |
  awk '/Total Money OUT/ { out = $NF } /Total Money IN/ { inn = $NF } END { print "-" out, inn }' >"$work/ours"
"$floor" "$year1" | awk -F, '$1 == "total" { print substr($2, 1, length($2) - 2), substr($3, 1, length($3) - 2) }' >"$work/floor"
check "report summary, money out and money in"

check_find_30

"$lw" --dir "$y1" export csv --year 2026 | tr -d '\r' | tail -n +2 | cut -d, -f1,2,4 | sort >"$work/ours"
"$floor" --list "$year1" | cut -d, -f1-3 | sort >"$work/floor"
check "export csv, the date, code and amount of every entry"

tail -n +2 "$work/statement.csv" | tr -d '\r' | cut -d, -f1,2,4 | sort >"$work/ours"
"$floor" --list "$work/imported/2026BKL.DAT" | cut -d, -f1-3 | sort >"$work/floor"
check "import csv, every row of the statement in the year file"

# The peers' cash balance against the floor's net (in minus out).
if [ "$peers" = 1 ]; then
  for span in $peer_spans; do
    # shellcheck disable=SC2046
    "$floor" $(files "$span") | awk -F, '$1 == "total" { printf "%.2f\n", $3 + $2 }' >"$work/floor"
    hledger -f "$work/y$span.journal" balance assets:cash -N | tr -d '$,' | awk '{ printf "%.2f\n", $1 }' >"$work/ours"
    check "hledger's cash balance over $span year(s)"
    ledger -f "$work/y$span.journal" balance assets:cash | head -n 1 | tr -d '$,' |
      awk '{ printf "%.2f\n", $1 }' >"$work/ours"
    check "ledger's cash balance over $span year(s)"
    bean-query -q -f csv "$work/y$span.beancount" \
      "SELECT sum(number) AS n WHERE account = 'Assets:Cash'" | tail -n 1 |
      awk '{ printf "%.2f\n", $1 }' >"$work/ours"
    check "bean-query's cash balance over $span year(s)"
  done
fi

# ---- the table -------------------------------------------------------------
echo
printf '%s\n' "work|ours ms|ours MiB|floor ms|floor MiB|time ratio|memory ratio|peers (ms, MiB, x ours)" "${rows[@]}" |
  column -t -s '|'
exit $failed
