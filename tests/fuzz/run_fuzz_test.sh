#!/usr/bin/env bash
# One short, repeatable run of a fuzz target, as a test:
#   run_fuzz_test.sh FUZZER SEED_CORPUS RUNS
# New inputs go to a scratch folder, never into the seed corpus; a fixed random seed makes the
# run the same each time.
set -euo pipefail
fuzzer=$1 seeds=$2 runs=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -runs="$runs" -seed=1 -timeout=30 -rss_limit_mb=2048 \
  -artifact_prefix="$scratch/" "$scratch" "$seeds"
