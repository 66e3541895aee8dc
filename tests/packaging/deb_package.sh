#!/usr/bin/env bash
# Builds the Debian package of this build and checks it as a user's machine would take it:
#   deb_package.sh <cpack> <CPackConfig.cmake> <version> <source folder>
set -euo pipefail
cpack=$1 config=$2 version=$3 source=$4
for tool in dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$cpack" --config "$config" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    echo "FAIL: cpack"
    exit 1
}
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
[ ${#debs[@]} -eq 1 ] || { echo "FAIL: expected one package, found ${#debs[@]}"; exit 1; }
deb=${debs[0]}
echo "package: $(basename "$deb")"

# --- Contents --------------------------------------------------------------------------
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"
expected=(
    /usr/bin/romhold
    /usr/bin/romhold-cli
    /usr/share/applications/example.kestrin_romhold.romhold.desktop
    /usr/share/metainfo/example.kestrin_romhold.romhold.metainfo.xml
    /usr/share/icons/hicolor/scalable/apps/romhold.svg
    /usr/share/man/man1/romhold.1.gz
    /usr/share/man/man1/romhold-cli.1.gz
    /usr/share/doc/kestrin-romhold/copyright
    /usr/share/doc/kestrin-romhold/changelog.gz
    /usr/share/romhold/translations/romhold_jpn.qm
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("/usr/share/icons/hicolor/${size}x${size}/apps/romhold.png")
done
for file in "${expected[@]}"; do
    grep -qx "$file" "$work/files" || fail "the package has no $file"
done
# Only the programs a user runs: no test, benchmark, emulator or library.
if grep -E '^/usr/(bin|lib)/.*(test|bench|reader-sim|demo|\.a$|\.so)' "$work/files"; then
    fail "the package holds build or test files"
fi

# --- Control fields --------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kestrin-romhold ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
echo "Depends: $depends"
mapfile -t needed < <(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/ //g' | grep -v '^$')
for package in libc6 libstdc++6 libqt5core5a libqt5gui5 libqt5widgets5 zlib1g; do
    printf '%s\n' "${needed[@]}" | grep -qxF "$package" || fail "Depends lacks $package"
done
# Build tools, development packages and what only the tests use are not needed to run.
for package in "${needed[@]}"; do
    if grep -Eqx -- '.*-dev|.*-dev-tools|build-essential|cmake|ccache|pkg-config|clang.*|g\+\+.*|gcc(-[0-9]+)?|cpp|qttools5.*|fuse3|xvfb|xauth|wine.*|.*mingw.*|lintian' <<<"$package"; then
        fail "Depends names a build or test tool: $package"
    fi
done

# --- Files as installed ----------------------------------------------------------------
dpkg-deb -x "$deb" "$work/root"
desktop=$work/root/usr/share/applications/example.kestrin_romhold.romhold.desktop
grep -qx 'Categories=Utility;' "$desktop" || fail "the desktop entry is not in Utility"
grep -qx 'Name=Kestrin Romhold' "$desktop" || fail "the desktop entry has no name"
grep -q '^Comment=.' "$desktop" || fail "the desktop entry has no comment"
grep -qx 'Exec=romhold' "$desktop" || fail "the desktop entry does not start romhold"
grep -qx 'Icon=romhold' "$desktop" || fail "the desktop entry does not name the icon romhold"
grep -q '^Name\[ja\]=.' "$desktop" || fail "the desktop entry has no Japanese name"
grep -q '^Comment\[ja\]=.' "$desktop" || fail "the desktop entry has no Japanese comment"
# The icon is the program's own drawing, not a console's picture.
cmp -s "$work/root/usr/share/icons/hicolor/scalable/apps/romhold.svg" "$source/images/romhold.svg" ||
    fail "the scalable icon is not images/romhold.svg"
for size in 16 22 24 32 48 64 128 256; do
    cmp -s "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/romhold.png" "$source/images/icon/romhold-$size.png" ||
        fail "the ${size}x${size} icon is not the one rendered from images/romhold.svg"
done
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi
metainfo=$work/root/usr/share/metainfo/example.kestrin_romhold.romhold.metainfo.xml
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo does not name version $version"
# Software centres show the window from the screenshot's address, where the project's site
# publishes docs/screenshots/ of the source.
shot=$(sed -n 's|.*<image[^>]*>\(.*\)</image>.*|\1|p' "$metainfo" | head -n1)
[ -n "$shot" ] || fail "the metainfo has no screenshot"
grep -q '<screenshot type="default">' "$metainfo" || fail "the metainfo has no default screenshot"
[ -f "$source/docs/screenshots/$(basename "$shot")" ] || fail "the screenshot $(basename "$shot") is not in docs/screenshots"
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$work/root/usr/share/metainfo/example.kestrin_romhold.romhold.metainfo.xml" ||
        fail "appstreamcli validate"
fi
if command -v file >/dev/null; then
    for size in 16 48 256; do
        file "$work/root/usr/share/icons/hicolor/${size}x${size}/apps/romhold.png" | grep -q "$size x $size" ||
            fail "the ${size}x${size} icon is not ${size} x ${size}"
    done
fi
zcat "$work/root/usr/share/man/man1/romhold-cli.1.gz" | grep -q "Kestrin Romhold $version" ||
    fail "the manual page does not name version $version"
if command -v groff >/dev/null; then
    warnings=$(zcat "$work/root/usr/share/man/man1/romhold-cli.1.gz" | groff -man -Tutf8 -ww -z 2>&1 || true)
    [ -z "$warnings" ] || fail "the manual page has errors: $warnings"
fi
if out=$("$work/root/usr/bin/romhold-cli" --version 2>&1); then
    grep -q "$version" <<<"$out" || fail "romhold-cli --version says: $out"
fi

# --- lintian ---------------------------------------------------------------------------
if command -v lintian >/dev/null; then
    if ! lintian --fail-on error --tag-display-limit 0 "$deb"; then
        fail "lintian reports errors"
    fi
else
    echo "note: lintian is missing; the package was not checked with it"
fi

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "the package is sound"
