#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs them bounded
# on their seed corpora (tests/fuzz/corpus/<target>/).
#
#   run_fuzz.sh build BUILD_DIR                  compiles the library and every target
#   run_fuzz.sh run BUILD_DIR TARGET [SECONDS]   runs one target (default 20 s, or
#                                                $LEDGERWISE_FUZZ_SECONDS when set)
#   run_fuzz.sh all BUILD_DIR [SECONDS]          builds, then runs every target
#
# The compiler is $LEDGERWISE_FUZZ_CXX (default clang++). New inputs the
# fuzzer finds go to BUILD_DIR/corpus/<target>, crashes to
# BUILD_DIR/artifacts/<target>/; the seed corpus is only read.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
cxx=${LEDGERWISE_FUZZ_CXX:-clang++}

usage() { sed -n '2,12p' "$0" >&2; exit 2; }

targets() {
  for f in "$here"/fuzz_*.cpp; do
    local name=${f##*/}
    echo "${name%.cpp}"
  done
}

build() {
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  # Every library module but the program entry, the terminal backend and the
  # command line (no target reaches it, and its parser's header is half the
  # compile time of the library).
  local sources
  sources=$(cd "$source_dir" && find src -name '*.cpp' ! -name main.cpp ! -name 'console_ncurses*' \
              ! -path 'src/cli/*' | sort)
  # The version header, as CMake's configure_file makes it from the project
  # version.
  local version
  version=$(sed -n 's/^project(ledgerwise VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
  mkdir -p "$dir/generated"
  sed "s/@PROJECT_VERSION@/$version/" "$source_dir/cmake/ledgerwise_version.h.in" \
    > "$dir/generated/ledgerwise_version.h.new"
  cmp -s "$dir/generated/ledgerwise_version.h.new" "$dir/generated/ledgerwise_version.h" ||
    mv "$dir/generated/ledgerwise_version.h.new" "$dir/generated/ledgerwise_version.h"
  rm -f "$dir/generated/ledgerwise_version.h.new"
  local flags="-std=c++20 -g -O1 -fno-omit-frame-pointer -Wall -Wextra \
-fsanitize=address,undefined -fno-sanitize-recover=all \
-I$source_dir/src -I$source_dir/tests -I$dir/generated $(pkg-config --cflags libofx libxml-2.0)"
  # The statement libraries are loaded at run time, as the program loads
  # them: only their headers here.
  local libs="-lzstd -ldl"
  {
    echo "CXX := $cxx"
    echo "FLAGS := $flags"
    echo "LIB_OBJECTS :="
    for s in $sources tests/fuzz/support.cpp; do
      local o="obj/${s%.cpp}.o"
      echo "LIB_OBJECTS += $o"
      echo "$o: $source_dir/$s"
      printf '\t@mkdir -p $(dir $@)\n\t$(CXX) $(FLAGS) -fsanitize=fuzzer-no-link -MMD -MP -c $< -o $@\n'
    done
    echo "lib.a: \$(LIB_OBJECTS)"
    printf '\trm -f $@ && ar rcs $@ $^\n'
    local bins=""
    for t in $(targets); do
      bins="$bins bin/$t"
      echo "bin/$t: $here/$t.cpp lib.a"
      printf '\t@mkdir -p bin obj/targets\n'
      printf '\t$(CXX) $(FLAGS) -fsanitize=fuzzer -MMD -MP -MF obj/targets/%s.d $< lib.a %s -o $@\n' "$t" "$libs"
    done
    echo "all:$bins"
    echo ".DEFAULT_GOAL := all"
    echo "-include \$(LIB_OBJECTS:.o=.d) obj/targets/*.d"
  } > "$dir/Makefile"
  make -C "$dir" -s -j"$(nproc)"
}

run() {
  local dir=$1 target=$2 seconds=${LEDGERWISE_FUZZ_SECONDS:-${3:-20}}
  dir=$(cd "$dir" && pwd)
  local bin="$dir/bin/$target"
  [ -x "$bin" ] || { echo "$bin is not built; run: $0 build $dir" >&2; exit 1; }
  local seeds="$here/corpus/$target" work="$dir/corpus/$target" artifacts="$dir/artifacts/$target"
  mkdir -p "$work" "$artifacts"
  local max_len=4096
  case $target in
    fuzz_entry_file) max_len=$((58 * 120)) ;;   # a few pages of entries
    fuzz_category_file) max_len=$((18 * 80)) ;; # several pages of the picker
    fuzz_macro_file) max_len=2048 ;;            # every entry rewrites the year file
    fuzz_settings_file) max_len=1024 ;;         # the record and keys after it
  esac
  # A memory file system when there is one: the targets write many small
  # files. The directory of this run goes, with whatever a crash left, at the end.
  local tmp=${TMPDIR:-/tmp}
  [ -d /dev/shm ] && [ -w /dev/shm ] && tmp=/dev/shm
  scratch=$(mktemp -d "$tmp/ledgerwise-fuzz.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
  local status=0
  # No printer is ever reached, whatever a target does.
  TMPDIR=$scratch LEDGERWISE_LPT1=/dev/null LEDGERWISE_LPT2=/dev/null LEDGERWISE_LPT3=/dev/null \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1" \
  UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1" \
    "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds" > "$dir/$target.log" 2>&1 ||
    status=$?
  rm -rf "$scratch"
  grep -E '^(INFO: seed corpus|Done [0-9]+ runs|stat::number_of_executed_units|stat::new_units_added)' \
    "$dir/$target.log" || true
  if [ "$status" -ne 0 ]; then
    echo "$target: the fuzzer found a problem (status $status); see $dir/$target.log and $artifacts" >&2
    tail -n 40 "$dir/$target.log" >&2
    exit 1
  fi
  echo "$target: no finding in $seconds s"
}

[ $# -ge 2 ] || usage
case $1 in
  build) build "$2" ;;
  run) [ $# -ge 3 ] || usage; run "$2" "$3" "${4:-}" ;;
  all)
    build "$2"
    for t in $(targets); do run "$2" "$t" "${3:-}"; done
    ;;
  *) usage ;;
esac
