#!/bin/sh
# Fails when an engine library calls into an engine area above it.
# Usage: check_area_symbols.sh NM NAME ARCHIVE AREA_ARCHIVE...
# (NAME says which library ARCHIVE is in the messages; the areas above it
# follow, whose own definitions it must not need).
set -eu
nm_tool=$1
name=$2
library=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$nm_tool" -g --format=posix "$library" 2>/dev/null |
    awk 'NF >= 2 && $2 != "U" && $2 != "w" && $2 != "v" { print $1 }' | sort -u > "$work/own"
"$nm_tool" -g --format=posix "$library" 2>/dev/null |
    awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u > "$work/needed"
comm -23 "$work/needed" "$work/own" > "$work/outside"

# Strong definitions only: an inline function or template copy that an
# area above also holds is no call into that area.
for area in "$@"; do
    "$nm_tool" -g --format=posix "$area" 2>/dev/null |
        awk 'NF >= 2 && ($2 == "T" || $2 == "D" || $2 == "B" || $2 == "R") { print $1 }'
done | sort -u > "$work/above"

comm -12 "$work/outside" "$work/above" > "$work/upward"
if [ -s "$work/upward" ]; then
    echo "The $name library needs symbols of the areas above it:"
    c++filt < "$work/upward"
    exit 1
fi
echo "$name library: $(wc -l < "$work/outside") outside symbols, none from the areas above"
