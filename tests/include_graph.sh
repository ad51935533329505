#!/bin/sh
# The include graph of the whole tree, folder by folder: every quoted include
# of a program's or library's source is resolved to the file it names, and
# the folders that include each other must form no circle; neither may the
# headers. Prints each circle found; -v prints the folder graph.
set -eu
top=${1:?source folder}
verbose=${2:-}
cd "$top"
edges=$(mktemp) files=$(mktemp)
trap 'rm -f "$edges" "$files"' EXIT
find common viewer tools requester -name '*.cpp' -o -name '*.h' | sort >"$files"
# Resolve an include: from the tree's top (viewer/..., tools/..., common/...),
# from the requester's top (a requester folder), or beside the includer.
while read -r file; do
    dir=$(dirname "$file")
    grep -oE '^[[:space:]]*#[[:space:]]*include "[^"]+"' "$file" | sed -E 's/.*"(.*)"/\1/' |
    while read -r name; do
        for candidate in "$name" "requester/$name" "$dir/$name"; do
            if [ -f "$candidate" ]; then
                echo "$file $(realpath --relative-to=. "$candidate")"
                break
            fi
        done
    done
done <"$files" >"$edges"
status=0
folder_edges=$(awk '{ a = $1; b = $2; sub(/\/[^\/]*$/, "", a); sub(/\/[^\/]*$/, "", b);
                      if (a != b) print a, b }' "$edges" | sort -u)
[ -n "$verbose" ] && printf '%s\n' "$folder_edges"
if ! printf '%s\n' "$folder_edges" | tsort >/dev/null 2>"$files.loop"; then
    echo "folders that include each other in a circle:"; cat "$files.loop"; status=1
fi
if ! tsort <"$edges" >/dev/null 2>"$files.loop"; then
    echo "headers that include each other in a circle:"; cat "$files.loop"; status=1
fi
rm -f "$files.loop"
exit $status
