#!/bin/sh
# The Debian package: made by CPack from the build's install rules, unpacked
# into a scratch root, checked the way a distribution checks a game (its
# files, the desktop entry, the AppStream metainfo, the man page, that its
# Depends name the package of every library the program loads), the way a
# Debian reviewer checks it (lintian --pedantic: no error, no warning; the
# version and its change logs; the system's font; the hardening flags), and
# the installed program started under Xvfb from its new place: it must find
# its assets beside itself and draw the main menu into a screenshot.
# Needs build/default (make test builds it first).
set -eu
cd "$(dirname "$0")/../.."

BUILD=${ZV_BUILD:-build/default}
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "36-package: $BUILD is not configured (build first)" >&2; exit 1; }
for tool in cpack dpkg-deb xvfb-run desktop-file-validate appstreamcli strace lintian readelf; do
  command -v "$tool" >/dev/null || { echo "36-package: $tool is missing (scripts/install-deps)" >&2; exit 1; }
done

tmp=$(mktemp -d /tmp/zv-package-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT INT TERM
failures=0
ok() { echo "ok   - $1"; }
fail() { echo "FAIL - $1"; failures=$((failures + 1)); }

if cpack -G DEB --config "$BUILD/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1; then
  ok "cpack makes the package"
else
  fail "cpack makes the package: $(tail -n 20 "$tmp/cpack.log")"; exit 1
fi
deb=$(ls "$tmp"/out/zorvanta_*.deb)
root=$tmp/root
dpkg-deb -x "$deb" "$root"
# What the top CMakeLists.txt says: the version, its day, the Debian revision, the maintainer, the homepage.
setting() { sed -n "s/^ *$1[ (]*\"\{0,1\}\([^\")]*\).*/\1/p" CMakeLists.txt | head -n 1; }
version=$(sed -n 's/^project(zorvanta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
released=$(setting "set(ZV_RELEASE_DATE")
revision=$(setting "set(ZV_DEBIAN_REVISION")
maintainer="$(setting "set(ZV_MAINTAINER_NAME") <$(setting "set(ZV_MAINTAINER_MAIL")>"
homepage=$(setting "HOMEPAGE_URL")
[ "$(dpkg-deb -f "$deb" Version)" = "$version-$revision" ] && ok "the package is version $version-$revision" ||
  fail "the package's version $(dpkg-deb -f "$deb" Version) is not $version-$revision"
[ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] && [ "$(dpkg-deb -f "$deb" Homepage)" = "$homepage" ] &&
  ok "maintainer $maintainer, homepage $homepage" ||
  fail "maintainer '$(dpkg-deb -f "$deb" Maintainer)', homepage '$(dpkg-deb -f "$deb" Homepage)'"
newest=$(grep -m 1 '^## ' CHANGELOG.md)
[ "$newest" = "## $version — $released" ] && ok "CHANGELOG.md's newest section is $version of $released" ||
  fail "CHANGELOG.md's newest section is '$newest', the package is $version of $released: give the section its version and day (CMakeLists.txt, linux/changelog.Debian)"
debian_top=$(gzip -dc "$root/usr/share/doc/zorvanta/changelog.Debian.gz" 2>/dev/null | head -n 1)
[ "$debian_top" = "zorvanta ($version-$revision) unstable; urgency=medium" ] &&
  gzip -dc "$root/usr/share/doc/zorvanta/changelog.Debian.gz" | grep -m 1 '^ -- ' | grep -qF -- " -- $maintainer  " &&
  ok "changelog.Debian begins with $version-$revision, signed by the maintainer" ||
  fail "changelog.Debian begins with '$debian_top'"

# --- The files a desktop and a distribution look for.
missing=""
for f in usr/games/zorvanta usr/share/zorvanta/sprites.txt usr/share/zorvanta/levels/level45.txt \
  usr/share/applications/org.zorvanta.Zorvanta.desktop \
  usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml usr/share/icons/hicolor/scalable/apps/zorvanta.svg \
  usr/share/man/man6/zorvanta.6.gz usr/share/doc/zorvanta/copyright usr/share/doc/zorvanta/changelog.gz \
  usr/share/doc/zorvanta/changelog.Debian.gz; do
  [ -s "$root/$f" ] || missing="$missing $f"
done
for px in 16 22 24 32 48 64 128 256 512; do
  icon=$root/usr/share/icons/hicolor/${px}x${px}/apps/zorvanta.png
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  [ -s "$icon" ] && [ "$(od -An -tu1 -j16 -N8 "$icon" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')" = "${px}x${px}" ] ||
    missing="$missing ${px}x${px}-icon"
done
[ -z "$missing" ] && ok "program, assets, desktop entry, metainfo, icons, man page and copyright are there" ||
  fail "missing from the package:$missing"

# --- The font is the system's: links into fonts-dejavu-core, which Depends names; no copy.
links=""
for font in assets/fonts/*.ttf; do
  link=$root/usr/share/zorvanta/fonts/$(basename "$font")
  target=$(readlink "$link" || true)
  [ -L "$link" ] && [ "$(realpath -m "$(dirname "$link")/$target")" = "$root/usr/share/fonts/truetype/dejavu/$(basename "$font")" ] &&
    [ -f "/usr/share/fonts/truetype/dejavu/$(basename "$font")" ] || links="$links $(basename "$font")"
done
copies=$(find "$root" -type f \( -name '*.ttf' -o -name 'LICENSE-DejaVu.txt' \) | sed "s|^$root/||")
dpkg-deb -f "$deb" Depends | tr ',' '\n' | grep -qx ' *fonts-dejavu-core' && [ -z "$links" ] && [ -z "$copies" ] &&
  ok "the fonts are links to fonts-dejavu-core's, a dependency" ||
  fail "the fonts: not linked:$links; copies: $copies; Depends: $(dpkg-deb -f "$deb" Depends)"

# --- Debian's hardening flags in the program: PIE, full RELRO with BIND_NOW, stack protector, FORTIFY.
program=$root/usr/games/zorvanta
missing=""
readelf -hW "$program" | grep -q 'Type: *DYN' || missing="$missing PIE"
readelf -lW "$program" | grep -q GNU_RELRO || missing="$missing RELRO"
readelf -dW "$program" | grep -q 'FLAGS.*BIND_NOW\|FLAGS_1.*NOW' || missing="$missing BIND_NOW"
readelf --dyn-syms -W "$program" | grep -q ' __stack_chk_fail' || missing="$missing stack-protector"
readelf --dyn-syms -W "$program" | grep -q ' __[a-z]*_chk' || missing="$missing FORTIFY"
[ -z "$missing" ] && ok "hardened: PIE, full RELRO, BIND_NOW, stack protector, FORTIFY" ||
  fail "the program lacks:$missing"

# --- lintian as Debian's reviewers run it: no error and no warning (what it
# still says at the info and pedantic levels is listed in linux/README.md).
if ! lintian --pedantic --display-info --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1 ||
  grep -q '^[EW]: ' "$tmp/lintian.log"; then
  fail "lintian: $(grep -v 'running with root' "$tmp/lintian.log" | grep -v '^[IP]: ')"
else
  ok "lintian --pedantic: no error, no warning ($(grep -c '^[IP]: ' "$tmp/lintian.log") notes at the info and pedantic levels)"
fi

desktop-file-validate "$root/usr/share/applications/org.zorvanta.Zorvanta.desktop" >"$tmp/desktop.log" 2>&1 &&
  ok "the desktop entry is valid" || fail "the desktop entry: $(cat "$tmp/desktop.log")"
# (--no-net: the homepage and its screenshots are not reached from here.)
appstreamcli validate --pedantic --no-net "$root/usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml" >"$tmp/as.log" 2>&1 &&
  ok "the AppStream metainfo is valid" || fail "the AppStream metainfo: $(cat "$tmp/as.log")"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml" &&
  ok "the metainfo names this release" || fail "the metainfo does not name release $version"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/zorvanta.6.gz" >"$tmp/man.txt" 2>"$tmp/man.log"
[ ! -s "$tmp/man.log" ] && grep -q -- "--assets" "$tmp/man.txt" && grep -q "daily.ini" "$tmp/man.txt" &&
  grep -q "LEADERBOARD" "$tmp/man.txt" && ok "the man page renders without warnings, with the files and the leaderboard" ||
  fail "the man page: $(cat "$tmp/man.log")"
for tag in '<developer_name>' '<url type="homepage">' '<screenshot type="default">' '<control>keyboard</control>' \
  '<control>gamepad</control>'; do
  grep -qF "$tag" "$root/usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml" || fail "the metainfo has no $tag"
done

# --- Depends: the package of every library the installed program loads.
depends=$(dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *\([^ (]*\).*/\1/')
unlisted=""
for lib in $(ldd "$root/usr/games/zorvanta" | awk '/=> \// { print $3 }'); do
  owner=$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null || dpkg -S "$lib" 2>/dev/null || true)
  owner=${owner%%:*}
  case " $(echo $depends) " in
  *" $owner "*) ;;
  *) # Libraries that come with a listed one (SDL's own, curl's TLS, ...) need no line of their own.
    direct=$(objdump -p "$root/usr/games/zorvanta" | awk '/NEEDED/ { print $2 }')
    echo "$direct" | grep -qx "$(basename "$lib")" && unlisted="$unlisted $(basename "$lib")($owner)" ;;
  esac
done
[ -z "$unlisted" ] && ok "Depends names the package of every library the program links" ||
  fail "libraries whose package Depends does not name:$unlisted"

# --- The installed program, from the scratch root, with fonts-dejavu-core as this system has it.
mkdir -p "$root/usr/share/fonts/truetype"
ln -s /usr/share/fonts/truetype/dejavu "$root/usr/share/fonts/truetype/dejavu"
game=$root/usr/games/zorvanta
[ "$("$game" --version)" = "zorvanta $version" ] && ok "zorvanta --version says $version" || fail "zorvanta --version: $("$game" --version)"
"$game" --help | grep -q "Data folder" && "$game" --help | grep -q "transfer_timeout" &&
  ok "zorvanta --help tells the data folder and the leaderboard settings" || fail "zorvanta --help"
printf 'step 80\nstate\n' >"$tmp/menu.txt"
if SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -s "-screen 0 1024x1400x24" \
  strace -f -e trace=openat -o "$tmp/strace.log" \
  "$game" --script "$tmp/menu.txt" --screenshot "80:$tmp/menu.png" >"$tmp/run.out" 2>"$tmp/run.err" &&
  grep -q '"screen":"menu_room"' "$tmp/run.out"; then
  ok "the installed program reaches the main menu under Xvfb"
else
  fail "the installed program reaches the main menu: $(cat "$tmp/run.err")"
fi
grep -q "\"$root/usr/games/../share/zorvanta/sprites.txt\"\|\"$root/usr/share/zorvanta/sprites.txt\"" "$tmp/strace.log" &&
  ! grep -q "\"$(pwd)/assets/" "$tmp/strace.log" &&
  grep -q "\"$root/usr/games/../share/zorvanta/fonts/DejaVuSans-Bold.ttf\"\|\"$root/usr/share/zorvanta/fonts/DejaVuSans-Bold.ttf\"" "$tmp/strace.log" &&
  ok "it loads the assets installed beside it and the system's font, not the source tree's" ||
  fail "the installed program did not load its own assets"
[ "$(head -c 8 "$tmp/menu.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] &&
  [ "$(wc -c <"$tmp/menu.png")" -gt 50000 ] && ok "a screenshot of the main menu ($(wc -c <"$tmp/menu.png") bytes)" ||
  fail "no screenshot of the main menu"

[ "$failures" -eq 0 ]
