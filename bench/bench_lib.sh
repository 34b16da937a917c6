# Shared by the benchmark scripts (sourced, not run): the tool checks, the
# scratch directory, the full years, the measurements and the checks that
# ours and the floor agree. The sourcing script sets `script` (its name, for
# messages) and `build` (the Release build with LEDGERWISE_BENCH on) first.

lw=$build/ledgerwise
floor=$build/ledgerwise_floor
gen=$build/ledgerwise_gen_years
failed=0

# need_tools TOOL...: refuses to go on (exit 2) without the programs of the
# build and the commands that measure.
need_tools() {
  local tool
  for tool in "$lw" "$floor" "$gen"; do
    [ -x "$tool" ] || { echo "$script: $tool is missing (configure with -DLEDGERWISE_BENCH=ON)" >&2; exit 2; }
  done
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$script: $tool is missing (scripts/deps.sh test)" >&2; exit 2; }
  done
}

# make_work NAME: the scratch directory `work`, removed on exit.
make_work() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/ledgerwise-$1-XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# make_years NAME FIRST LAST [COUNT CATEGORIES SEED]: the directory NAME
# under work with generated years FIRST to LAST (full years of 32,767
# entries in 40 categories unless told) and the settings of the demo, which
# is made in work/demo the first time.
make_years() {
  local name=$1
  shift
  [ -d "$work/demo" ] || "$lw" demo "$work/demo" >/dev/null
  mkdir "$work/$name"
  "$gen" "$work/$name" "$@"
  cp "$work/demo/PERSONAL.DAT" "$work/$name/"
}

# make_spans: full years: one (2026), ten (2017-2026) and thirty
# (1997-2026), in y1, y10 and y30 under work.
make_spans() {
  local span
  for span in 1 10 30; do
    make_years "y$span" $((2027 - span)) 2026
  done
}

# files SPAN: the year files of a span, on one line.
files() { ls "$work/y$1"/*BKL.DAT | tr '\n' ' '; }

# median_ms RUNS PREPARE COMMAND: the median time in ms (PREPARE runs before
# each run, untimed; "" for none).
median_ms() {
  local n=$1 prepare=$2 command=$3 options=(-N --runs "$1" --output null --export-json "$work/h.json")
  [ -z "$prepare" ] || options+=(--prepare "bash $prepare")
  # One unmeasured run first (the files in the page cache), but for the
  # long peer runs and where each run starts from prepared files.
  [ -n "$prepare" ] || [ "$n" -lt 5 ] || options+=(--warmup 1)
  hyperfine "${options[@]}" "$command" >/dev/null 2>"$work/h.err" || { cat "$work/h.err" >&2; echo "failed"; return; }
  jq -r '.results[0].median * 1000 | . * 10 | round / 10' "$work/h.json"
}

# median_mib RUN [ARG...]: runs RUN three times, each printing one run's
# peak resident memory in KiB on its last line; the median in MiB.
median_mib() {
  local i
  for i in 1 2 3; do
    "$@"
  done | sort -n | sed -n 2p | awk '{ printf "%.1f", $1 / 1024 }'
}

# peak_kib PREPARE COMMAND: one run's peak resident memory in KiB.
peak_kib() {
  local prepare=$1 command=$2
  [ -z "$prepare" ] || bash "$prepare"
  # shellcheck disable=SC2086  # the command is words, as hyperfine -N splits them
  /usr/bin/time -f %M -o "$work/rss" $command >/dev/null 2>&1 || true
  tail -n 1 "$work/rss"
}

# peak_mib PREPARE COMMAND: the median of three runs' peak resident memory.
peak_mib() { median_mib peak_kib "$1" "$2"; }

# ratio A B [DIGITS]: A / B as "1.5x", or "-" when either is not a figure.
ratio() {
  awk -v a="$1" -v b="$2" -v d="${3:-1}" 'BEGIN { if (b > 0 && a + 0 == a) printf "%." d "fx", a / b; else printf "-" }'
}

# check NAME: compares the files ours and floor under work.
check() {
  if cmp -s "$work/ours" "$work/floor"; then
    echo "agree: $1"
  else
    echo "DISAGREE: $1"
    diff "$work/ours" "$work/floor" | head -n 5
    failed=1
  fi
}

# check_by_month SPAN: every cell of the table by month over a span.
check_by_month() {
  "$lw" --dir "$work/y$1" report --by month --from $((2027 - $1))-01 --to 2026-12 --format csv |
    tr -d '\r' | cut -d, -f1,3- >"$work/ours"
  # shellcheck disable=SC2046  # file names without blanks
  "$floor" --by-month $(files "$1") >"$work/floor"
  check "report --by month over $1 year(s), every cell"
}

# check_find_30: find's count and total over thirty years.
check_find_30() {
  "$lw" --dir "$work/y30" find --all-years 7774 | tail -n 1 | tr -d '$,' >"$work/ours"
  # shellcheck disable=SC2046
  "$floor" --find 7774 $(files 30) | tail -n 1 | tr -d ',' | awk '{ $NF = substr($NF, 1, length($NF) - 2); print }' >"$work/floor"
  check "find over 30 years, count and total"
}
