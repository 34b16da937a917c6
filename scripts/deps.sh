#!/usr/bin/env bash
# Installs the Debian packages a fresh machine lacks: "deps.sh run" what
# building and running the program needs, "deps.sh test" that and what the
# tests need as well.
set -euo pipefail
what=${1:-run}
run=(g++ cmake make pkg-config libncurses-dev libcli11-dev libzstd-dev libofx-dev libxml2-dev)
# clang: the fuzz runs; clang-tidy: the naming check; dpkg-dev, man-db, lintian: the package test;
# ledger, hledger, beancount: reading the exported journals back; hyperfine:
# the side-by-side timings of bench/compare.sh, with time for their peak
# memory; chromium:
# rendering the HTML reports; bash, zsh: the completions; nlohmann-json3-dev
# and jq: reading the JSON documents back.
test=(libgtest-dev libbenchmark-dev nlohmann-json3-dev jq tmux faketime ledger hledger beancount hyperfine time chromium clang clang-tidy dpkg-dev man-db lintian bash zsh)
case $what in
  run) packages=("${run[@]}") ;;
  test) packages=("${run[@]}" "${test[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
updated=""

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -gt 0 ] || return 0
  echo "installing: ${missing[*]}"
  if [ -z "$updated" ]; then
    $sudo apt-get update -q
    updated=yes
  fi
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
}

install_missing "${packages[@]}"

if [ "$what" = test ]; then
  # The sanitizer and libFuzzer runtime of the installed clang, in a package
  # named for its major version (libclang-rt-14-dev on Debian 12); older
  # releases ship it in libclang-common-NN-dev, which clang already pulls in.
  runtime="libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
  if ! installed "$runtime"; then
    if ! apt-cache show "$runtime" >/dev/null 2>&1 && [ -z "$updated" ]; then
      $sudo apt-get update -q
      updated=yes
    fi
    if apt-cache show "$runtime" >/dev/null 2>&1; then install_missing "$runtime"; fi
  fi
fi
