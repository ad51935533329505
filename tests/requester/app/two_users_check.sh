#!/bin/sh
# Two users of one installed site at the same time. The build is installed
# under a scratch prefix, the site made from its sample with
# `sendix --make-site`, and two users (uids of their own, one group) each
# view, convert and submit plots at once through the real main window
# (site_user_driver). Then: both users' jobs arrived, each user's recent
# jobs are in a folder of their own that the other cannot read, each user's
# temporary files went to a folder of their own and are gone after the run.
# Runs as root (to be two users); skipped (77) otherwise.
# Usage: two_users_check.sh BUILD_DIR DRIVER
set -u
build=$1
driver=$2
if [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root to run as two users"
    exit 77
fi
command -v setpriv >/dev/null 2>&1 || { echo "skipped: no setpriv"; exit 77; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

cmake --install "$build" --prefix "$tmp/usr" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
site=$tmp/etc/trevalon
mkdir -p "$tmp/etc"
cp -r "$tmp/usr/share/doc/trevalon/examples/site" "$site"
sed -i "s|/srv/trevalon|$tmp/srv/trevalon|g" "$site/Sendix.ini"
chmod -R u=rwX,go=rX "$site"
grep -q "^ViewExe=$tmp/usr/bin/corvina" "$site/Sendix.ini" || fail "the sample does not name the installed viewer"

group=61700
# The users run the driver from the scratch prefix: the build folder may lie
# where they cannot reach (a clone under /root).
cp "$driver" "$tmp/usr/bin/site_user_driver"
chmod 755 "$tmp/usr/bin/site_user_driver"
driver=$tmp/usr/bin/site_user_driver
# A system whose root folder others cannot enter (a chroot made in a folder
# of mode 0700) runs no program as a second user at all.
if ! setpriv --reuid=61701 --regid=$group --clear-groups /bin/true 2>/dev/null; then
    echo "skipped: an unprivileged user cannot run programs here (is / of mode 0700?)"
    exit 77
fi
"$tmp/usr/bin/sendix" --make-site "$site" $group >"$tmp/make-site.log" 2>&1 || { cat "$tmp/make-site.log"; fail "--make-site"; }
request=$tmp/srv/trevalon/Printers/4650/Request
recall=$tmp/srv/trevalon/Recall

# Two users: one with a session's runtime folder, one without (the cache
# folder then). Their homes and the plot they print.
for n in 1 2; do
    uid=6170$n
    mkdir -p "$tmp/home/u$n" "$tmp/run/u$n"
    cp "$tmp/usr/share/trevalon/drawings/floor_plan.plt" "$tmp/home/u$n/plan$n.plt"
    chown -R $uid:$group "$tmp/home/u$n" "$tmp/run/u$n"
    chmod 700 "$tmp/home/u$n" "$tmp/run/u$n"
done
run_user() {
    n=$1
    shift
    env -i PATH=/usr/bin:/bin HOME="$tmp/home/u$n" USER="user$n" SENDIX_SITE="$site" QT_QPA_PLATFORM=offscreen "$@" \
        setpriv --reuid=6170$n --regid=$group --clear-groups "$driver" "$tmp/home/u$n/plan$n.plt" 3 \
        >"$tmp/u$n.log" 2>&1
}
run_user 1 XDG_RUNTIME_DIR="$tmp/run/u1" &
first=$!
run_user 2 &
second=$!
wait $first || fail "user 1: $(cat "$tmp/u1.log")"
wait $second || fail "user 2: $(cat "$tmp/u2.log")"

# Both users' jobs, three each, in the shared request folder, of the group.
for n in 1 2; do
    jobs=$(find "$request" -mindepth 1 -maxdepth 1 -type d -uid 6170$n | wc -l)
    [ "$jobs" -eq 3 ] || fail "user $n has $jobs job folders, not 3"
done
[ -z "$(find "$request" -mindepth 1 -maxdepth 1 ! -group $group)" ] || fail "a job folder is not of the site's group"
# The print server, a third user of the group (neither owner nor root),
# takes both users' jobs out of the request folder, as the guide sets it up:
# the printers' folders writable by the group.
for printer in "$tmp/srv/trevalon/Printers"/*; do
    chgrp $group "$printer"
    chmod 2770 "$printer"
done
mkdir -p "$tmp/srv/trevalon/Output"
chown 61703:$group "$tmp/srv/trevalon/Output"
env -i PATH="$tmp/usr/bin:/usr/bin:/bin" HOME=/nonexistent \
    setpriv --reuid=61703 --regid=$group --clear-groups "$tmp/usr/bin/zor-spoold" --config "$site/Sendix.ini" \
    --output "$tmp/srv/trevalon/Output" --log "$tmp/srv/trevalon/Output/jobs.log" --once \
    >"$tmp/server.log" 2>&1 || fail "the print server: $(cat "$tmp/server.log")"
left=$(find "$request" -mindepth 1 -maxdepth 1)
[ -z "$left" ] || fail "jobs the print server could not take: $left; $(cat "$tmp/server.log")"
# Each user's history apart: their own folder, theirs alone.
for n in 1 2; do
    own=$recall/6170$n
    [ "$(stat -c '%u %a' "$own" 2>/dev/null)" = "6170$n 700" ] || fail "user $n's recall folder: $(stat -c '%u %a' "$own" 2>&1)"
    [ -f "$own/Recall03.Job" ] || fail "user $n's history lacks its three jobs: $(ls "$own" 2>&1)"
done
[ -z "$(find "$recall" -mindepth 1 -maxdepth 1 -type f)" ] || fail "files in the shared recall folder itself"
# Each user's temporary folder of their own, emptied at the end; none in the site.
for temp in "$tmp/run/u1/sendix" "$tmp/home/u2/.cache/sendix"; do
    [ "$(stat -c %a "$temp" 2>/dev/null)" = 700 ] || fail "$temp: $(stat -c %a "$temp" 2>&1)"
    left=$(find "$temp" -mindepth 1 ! -name .sendix-run.lock)
    [ -z "$left" ] || fail "left in $temp: $left"
done
[ ! -e "$tmp/srv/trevalon/Temp" ] || fail "a shared Temp folder was made"

[ $status -eq 0 ] && echo "two users on one installed site passed"
exit $status
