#!/bin/sh
# run_fuzz.sh <fuzzer> <work corpus> <seed corpus> <seconds>
# Runs a libFuzzer target for a bounded time; any crash, leak or sanitizer report fails.
set -e
mkdir -p "$2"
cd "$2"
exec "$1" -max_total_time="$4" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
     -artifact_prefix="$2/" "$2" "$3"
