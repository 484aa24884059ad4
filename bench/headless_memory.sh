#!/bin/sh
# Peak memory of headless play over time: the bot plays a new game for 15 minutes, 1 hour and 4
# hours of simulated time (each run from the start), and each run's peak resident set is printed.
# Flat figures mean nothing grows with play. Usage: bench/headless_memory.sh [path/to/meadow]
set -eu
meadow=${1:-build/release/meadow}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
echo "meadow: peak resident memory of headless autoplay (MB)"
for seconds in 900 3600 14400; do
    rm -rf "$dir/data"
    start=$(date +%s)
    /usr/bin/time -f "%M" -o "$dir/rss" "$meadow" --headless --autoplay --no-telemetry --seconds "$seconds" \
        --data-dir "$dir/data" >/dev/null 2>&1
    kb=$(tail -n 1 "$dir/rss")
    printf "%6d s of play: peak RSS %6.1f MB (%d s real)\n" "$seconds" "$(awk "BEGIN { print $kb / 1024 }")" \
        "$(( $(date +%s) - start ))"
done
