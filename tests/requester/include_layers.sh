#!/bin/sh
# The requester's folders include each other only downwards: each folder has
# a floor, and an include may only name a folder on a lower floor (so no
# include runs back up and there is no circle). The floors are the picture
# in docs/requester.md. Includes of the tree's shared libraries outside
# requester/ are not its business. Prints every include that breaks the rule.
set -eu
root=${1:?source folder}/requester
floor() {
    case $1 in
        platform|text) echo 0 ;;
        config|jobfile|penfile|widgets) echo 1 ;;
        schemes|pens|prompts|selection|startup) echo 2 ;;
        jobs|conversion) echo 3 ;;
        app) echo 4 ;;
        *) echo unknown ;;
    esac
}
status=0
for dir in "$root"/*/; do
    folder=$(basename "$dir")
    own=$(floor "$folder")
    if [ "$own" = unknown ]; then
        echo "requester/$folder has no floor in this check"; status=1; continue
    fi
    for used in $(grep -rhoE '^#include "[a-z_]+/' "$dir" | sed -E 's/#include "//; s#/##' | sort -u); do
        [ "$used" = "$folder" ] && continue
        # Libraries outside the requester (the tree's shared ones) are no floor of it.
        [ -d "$root/$used" ] || continue
        other=$(floor "$used")
        if [ "$other" = unknown ] || [ "$other" -ge "$own" ]; then
            echo "requester/$folder (floor $own) includes $used/ (floor $other):"
            grep -rn "^#include \"$used/" "$dir" | sed 's/^/    /'
            status=1
        fi
    done
done
exit $status
