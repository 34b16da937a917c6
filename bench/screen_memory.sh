#!/usr/bin/env bash
# The peak resident memory of the screen program on a full year (32,767
# entries in 40 categories), driven by keys in a detached tmux terminal of
# 80x25 and measured by GNU time's %M: the main list alone (start, the
# reminders cleared, quit), the full report and the summary of all
# categories for months 1 to 12 shown on the screen and paged to their end;
# and, beside them, the one-year summary of the command line (report). The
# median of three runs each, in MiB, as one table.
#
#   bench/screen_memory.sh [BUILD_DIR]        (default build-rel)
#
# BUILD_DIR holds ledgerwise, ledgerwise_floor and ledgerwise_gen_years
# (LEDGERWISE_BENCH on).
set -euo pipefail

build=$(cd "${1:-build-rel}" && pwd)
script=screen_memory.sh
# shellcheck source=bench/bench_lib.sh
. "$(dirname "$0")/bench_lib.sh"
need_tools tmux /usr/bin/time
make_work screen
session=ledgerwise-screen-$$
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
make_years year 2026 2026

# key KEY...: sends keys, then gives the program time to draw.
key() {
  tmux send-keys -t "$session" "$@"
  sleep "${KEY_WAIT:-0.5}"
}

# screen_peak_kib KIND: one run's peak in KiB.
screen_peak_kib() {
  local out=$work/rss
  rm -f "$out"
  tmux new-session -d -s "$session" -x 80 -y 25 "/usr/bin/time -f %M -o $out $lw --dir $work/year; sleep 60"
  sleep 1
  key Enter  # the reminders
  if [ "$1" = full ] || [ "$1" = summary ]; then
    key F4
    key A          # all categories
    key ""         # past the note that all are selected
    key 1 Enter    # from month 1
    key 12 Enter   # through month 12
    if [ "$1" = full ]; then key F; else key S; fi  # the full report or the summary
    key Down Down Down Enter  # on the screen
    key n          # no note
    local waited
    for waited in $(seq 40); do
      tmux capture-pane -t "$session" -p | grep -q "Summary of money" && break
      sleep 0.5
    done
    tmux capture-pane -t "$session" -p | grep -q "Summary of money" ||
      { echo "$script: the report was not shown" >&2; tmux capture-pane -t "$session" -p >&2; exit 1; }
    key End
    sleep 1
    key Escape
    sleep 1.5
  fi
  key Escape
  sleep 1
  key y  # really quit
  local i
  for i in $(seq 20); do
    [ -s "$out" ] && break
    sleep 0.5
  done
  if [ ! -s "$out" ]; then
    echo "$script: the program did not end ($1); its screen:" >&2
    tmux capture-pane -t "$session" -p >&2 || true
    tmux kill-session -t "$session" 2>/dev/null || true
    exit 1
  fi
  tmux kill-session -t "$session" 2>/dev/null || true
  tail -n 1 "$out"
}

printf '%s\n' "screen|peak MiB" "main list, full year|$(median_mib screen_peak_kib main)" \
  "full report on the screen, full year|$(median_mib screen_peak_kib full)" \
  "summary on the screen, full year|$(median_mib screen_peak_kib summary)" \
  "report (summary) command, full year|$(peak_mib "" "$lw --dir $work/year report --year 2026")" |
  column -t -s '|'
