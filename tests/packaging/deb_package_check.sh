#!/bin/sh
# Builds the Debian package of a finished build into a temporary folder and
# checks it from outside: where its files lie (where dpkg's triggers for the
# type, launchers and icons look), its dependencies, the desktop files, the
# type's glob and magic once shared-mime-info has read it, and the
# thumbnailer's command run as a file manager runs it.
# Usage: deb_package_check.sh CPACK CPACK_CONFIG VERSION PROGRAM...
# Exit status 77 means skipped (no dpkg-deb).
set -eu

cpack=$1 config=$2 version=$3
shift 3
if ! command -v dpkg-deb >/dev/null 2>&1; then
    echo "dpkg-deb is not installed: skipped"
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! "$cpack" --config "$config" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
    cat "$tmp/cpack.log"
    echo "FAIL: cpack could not build the package"
    exit 1
fi
deb=$(ls "$tmp"/out/*.deb)
root=$tmp/root
dpkg-deb -x "$deb" "$root"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trevalon ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
case "$(field Maintainer)" in
    *@localhost* | "") fail "Maintainer is '$(field Maintainer)'" ;;
esac
field Recommends | grep -q '\bxdg-utils\b' || fail "Recommends lacks xdg-utils: $(field Recommends)"
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libpng16-16 libtiff6; do
    echo "$depends" | grep -q "\b$library\b" || fail "Depends lacks $library: $depends"
done

# Files: everything below /usr, nothing in /usr/local, and what each part needs.
dpkg-deb -c "$deb" >"$tmp/listing"
if grep -v ' \./usr/' "$tmp/listing" | grep -v ' \./$' | grep -q .; then
    fail "files outside /usr:"
    grep -v ' \./usr/' "$tmp/listing" | grep -v ' \./$'
fi
grep -q ' \./usr/local/' "$tmp/listing" && fail "files in /usr/local"
expect() {
    for path in "$@"; do
        [ -f "$root$path" ] || fail "missing $path"
    done
}
share=/usr/share
for program in "$@"; do
    [ -x "$root/usr/bin/$program" ] || fail "missing /usr/bin/$program"
    expect "$share/man/man1/$program.1.gz"
done
expect "$share/applications/sendix.desktop" "$share/mime/packages/trevalon-tlc.xml" \
    "$share/thumbnailers/trevalon-tlc.thumbnailer" "$share/doc/trevalon/examples/site/Sendix.ini" \
    "$share/doc/trevalon/examples/site/Pens/Default.Pen" "$share/doc/trevalon/examples/site/Settings/DEFAULT.SET"
# What Debian asks of every package: a machine-readable copyright file and
# a changelog whose top entry is this version.
doc=$share/doc/trevalon
expect "$doc/copyright" "$doc/changelog.gz" "$doc/user-guide.md"
head -n 1 "$root$doc/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not machine-readable"
gzip -dc "$root$doc/changelog.gz" | head -n 1 | grep -q "^trevalon ($version) " ||
    fail "the changelog's top entry is not $version"
# The sample site runs the programs where the package puts them, and gives
# each user a temporary folder of their own.
for key in ViewExe=/usr/bin/corvina Raster2Tlc=/usr/bin/raster2tlc ExportExe=/usr/bin/tlc2rast 'TempDir=%TMPDIR'; do
    tr -d '\r' <"$root$doc/examples/site/Sendix.ini" | grep -qx "$key" || fail "the sample Sendix.ini lacks $key"
done
# Built with the hardening flags (HARDENED=1 says the build used them):
# bound at start, fortified calls.
if [ "${HARDENED:-0}" = 1 ]; then
    for program in "$@"; do
        readelf -d "$root/usr/bin/$program" | grep -q 'FLAGS.*BIND_NOW\|BIND_NOW' || fail "$program is not bound at start"
        readelf -r "$root/usr/bin/$program" | grep -q '__[a-z]*_chk' || fail "$program calls no fortified functions"
    done
fi

apps=sendix
case " $* " in *" corvina "*) apps="sendix corvina" ;; esac
for app in $apps; do
    expect "$share/applications/$app.desktop" "$share/icons/hicolor/scalable/apps/$app.svg"
    for size in 16 32 48 64 128 256; do
        expect "$share/icons/hicolor/${size}x$size/apps/$app.png"
    done
done

# The print server as a service: program, page, unit, user, sample, and the
# maintainer scripts that make the user; the unit as systemd reads it.
[ -x "$root/usr/bin/zor-spoold" ] || fail "missing /usr/bin/zor-spoold"
expect "$share/man/man8/zor-spoold.8.gz" /usr/lib/systemd/system/zor-spoold.service \
    /usr/lib/sysusers.d/zor-spoold.conf "$share/doc/trevalon/examples/zor-spoold.conf"
unit=$root/usr/lib/systemd/system/zor-spoold.service
for line in Type=notify User=zor-spoold ProtectSystem=strict ProtectHome=yes PrivateTmp=yes NoNewPrivileges=yes \
    Restart=on-failure 'ExecReload=/bin/kill -HUP $MAINPID'; do
    grep -qxF "$line" "$unit" || fail "zor-spoold.service lacks $line"
done
grep -q '^u zor-spoold ' "$root/usr/lib/sysusers.d/zor-spoold.conf" || fail "no zor-spoold user in sysusers.d"
dpkg-deb -e "$deb" "$tmp/control"
grep -q 'systemd-sysusers zor-spoold.conf' "$tmp/control/postinst" || fail "postinst does not make the user"
if command -v systemd-analyze >/dev/null 2>&1; then
    # Outside the installed system the program and its page are not in place.
    systemd-analyze verify "$unit" 2>&1 | grep -v -e 'zor-spoold is not executable' -e 'man zor-spoold(8)' \
        >"$tmp/verify.log" || true
    [ -s "$tmp/verify.log" ] && { cat "$tmp/verify.log"; fail "systemd-analyze finds faults in zor-spoold.service"; }
fi

# One definition of the TLC type, and the viewer offered for it with several
# files at once: a second type for *.tlc would split the desktop's choice.
types=$(ls "$root$share/mime/packages")
[ "$types" = trevalon-tlc.xml ] || fail "type definitions other than trevalon-tlc.xml: $types"
if [ -f "$root$share/applications/corvina.desktop" ]; then
    # TLC first, then the scans and plots it converts for viewing.
    grep -qx 'MimeType=image/x-trevalon-tlc;image/tiff;image/png;image/x-portable-bitmap;image/x-portable-graymap;image/x-portable-pixmap;application/vnd.hp-hpgl;application/pdf;application/postscript;image/x-eps;' "$root$share/applications/corvina.desktop" ||
        fail "corvina.desktop does not open image/x-trevalon-tlc, scans and plots"
    grep -qx 'Exec=corvina %F' "$root$share/applications/corvina.desktop" ||
        fail "corvina.desktop does not take several files (%F)"
fi

# The desktop files and the type's XML.
if command -v desktop-file-validate >/dev/null 2>&1; then
    for desktop in "$root$share"/applications/*.desktop; do
        desktop-file-validate "$desktop" || fail "$(basename "$desktop") does not validate"
    done
else
    echo "note: desktop-file-validate is not installed (desktop-file-utils); desktop files not validated"
fi
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$root$share/mime/packages/trevalon-tlc.xml" || fail "the type's XML is not well formed"
fi
# What the shared-mime-info trigger makes of it: the glob and the magic.
if command -v update-mime-database >/dev/null 2>&1; then
    cp -R "$root$share/mime" "$tmp/mime"
    update-mime-database "$tmp/mime" 2>"$tmp/mime.log" || { cat "$tmp/mime.log"; fail "update-mime-database failed"; }
    grep -q ':image/x-trevalon-tlc:\*\.tlc' "$tmp/mime/globs2" || fail "no *.tlc glob in globs2"
    grep -aq 'Quantrel Size ' "$tmp/mime/magic" || fail "no magic for the TLC header"
fi

# The packaged programs run, and the thumbnailer's own command line works.
PATH=$root/usr/bin:$PATH
[ "$(tlc --version)" = "tlc $version" ] || fail "tlc --version says '$(tlc --version)'"
printf 'P4\n16 8\n\377\377\200\001\200\001\200\001\200\001\200\001\200\001\377\377' >"$tmp/box.pbm"
tlc encode "$tmp/box.pbm" "$tmp/box.tlc" || fail "the packaged tlc cannot encode"
exec_line=$(sed -n 's/^Exec=//p' "$root$share/thumbnailers/trevalon-tlc.thumbnailer")
# shellcheck disable=SC2086 # the Exec line is split at its blanks, as a file manager does
set -- $(echo "$exec_line" | sed -e "s|%i|$tmp/box.tlc|" -e "s|%o|$tmp/thumb.png|" -e 's|%s|128|')
"$@" || fail "the thumbnailer's command failed: $*"
[ "$(head -c 8 "$tmp/thumb.png" | od -An -c | tr -d ' ')" = '211PNG\r\n032\n' ] || fail "the thumbnail is no PNG"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package $(basename "$deb") checked"
