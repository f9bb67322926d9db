#!/bin/sh
# Writes the symbol map of the engine library: one line per code symbol,
# in address order, in the form the engine's map reader takes:
#
#   " 0001:AAAAAAAA       <name> AAAAAAAA f   <object>"
#
# the name being the symbol's linker name and AAAAAAAA its offset into the
# library; the object is "<area>:<object file>" of the area archive that
# defines the symbol, else the library's file name.
#
# SymbolMap.sh <nm> <KavemCore.so> <map> <archive>...
set -e
if [ $# -lt 3 ]; then
    echo "SymbolMap.sh: usage: SymbolMap.sh <nm> <library> <map> <archive>..." >&2
    exit 2
fi
nm=$1 library=$2 out=$3
shift 3
listing=$(mktemp)
trap 'rm -f "$listing" "$out.tmp" "$out.tmp.syms"' EXIT

# The object file of each code symbol of the archives, each archive's block
# headed by "@area <area>"; -l gives the source line of each symbol, for the
# members that a unity build made of several sources.
for archive in "$@"; do
    [ -f "$archive" ] || continue
    area=${archive##*/}
    area=${area%%.*}
    area=${area#lib}
    if block=$("$nm" -l --defined-only "$archive" 2>/dev/null); then
        printf '@area %s\n%s\n' "$area" "$block" >> "$listing"
    fi
done

if ! "$nm" --defined-only --numeric-sort "$library" > "$out.tmp.syms"; then
    echo "SymbolMap.sh: $nm failed on $library" >&2
    exit 1
fi

awk -v library_name="${library##*/}" '
    FNR == NR {
        if ($0 ~ /^@area /) { area = substr($0, 7); member = ""; next }
        if ($0 ~ /\.o:$/) { member = substr($0, 1, length($0) - 1); next }
        if ($0 !~ /^[0-9a-fA-F]+ [TtWw] [^\t]/) next
        rest = substr($0, index($0, " ") + 3)
        name = rest; location = ""
        tab = index(rest, "\t")
        if (tab) {
            name = substr(rest, 1, tab - 1)
            location = substr(rest, tab + 1)
            if (match(location, /:[0-9]+$/)) location = substr(location, 1, RSTART - 1)
            else next
        }
        if (name in object) next
        obj = member
        # A unity batch'"'"'s symbol is named by the object its own source
        # makes alone ("<source>.o"); one of a header keeps the batch.
        if (member ~ /^unity_[0-9]+_(cxx|c)\.(cxx|c)\.o$/ && location ~ /\.(cpp|cc|cxx|c)$/) {
            n = split(location, parts, "/")
            obj = parts[n] ".o"
        }
        object[name] = area ":" obj
        next
    }
    /^[0-9a-fA-F]+ [TtWw] / {
        address = substr($0, 1, index($0, " ") - 1)
        name = substr($0, length(address) + 4)
        # Offsets of a library beyond 32 bits have no place in the map.
        if (length(address) > 8 && substr(address, 1, 8) == "00000000") address = substr(address, 9)
        if (length(address) > 8) next
        address = toupper(address)
        printf " 0001:%s       %s %s f   %s\n", address, name, address, ((name in object) ? object[name] : library_name)
    }
' "$listing" "$out.tmp.syms" > "$out.tmp"
mv "$out.tmp" "$out"
