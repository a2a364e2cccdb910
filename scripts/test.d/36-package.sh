#!/bin/sh
# The Debian package: made by CPack from the build's install rules, unpacked
# into a scratch root, checked the way a distribution checks a game (its
# files, the desktop entry, the AppStream metainfo, the man page, that its
# Depends name the package of every library the program loads), and the
# installed program started under Xvfb from its new place: it must find its
# assets beside itself and draw the main menu into a screenshot.
# Needs build/default (make test builds it first).
set -eu
cd "$(dirname "$0")/../.."

BUILD=${ZV_BUILD:-build/default}
[ -f "$BUILD/CPackConfig.cmake" ] || { echo "36-package: $BUILD is not configured (build first)" >&2; exit 1; }
for tool in cpack dpkg-deb xvfb-run desktop-file-validate appstreamcli strace; do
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
version=$(sed -n 's/^project(zorvanta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] && ok "the package is version $version" ||
  fail "the package's version $(dpkg-deb -f "$deb" Version) is not $version"

# --- The files a desktop and a distribution look for.
missing=""
for f in usr/games/zorvanta usr/share/zorvanta/sprites.txt usr/share/zorvanta/levels/level45.txt \
  usr/share/zorvanta/fonts/LICENSE-DejaVu.txt usr/share/applications/org.zorvanta.Zorvanta.desktop \
  usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml usr/share/icons/hicolor/scalable/apps/zorvanta.svg \
  usr/share/man/man6/zorvanta.6.gz usr/share/doc/zorvanta/copyright usr/share/doc/zorvanta/changelog.gz; do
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

desktop-file-validate "$root/usr/share/applications/org.zorvanta.Zorvanta.desktop" >"$tmp/desktop.log" 2>&1 &&
  ok "the desktop entry is valid" || fail "the desktop entry: $(cat "$tmp/desktop.log")"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml" >"$tmp/as.log" 2>&1 &&
  ok "the AppStream metainfo is valid" || fail "the AppStream metainfo: $(cat "$tmp/as.log")"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.zorvanta.Zorvanta.metainfo.xml" &&
  ok "the metainfo names this release" || fail "the metainfo does not name release $version"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/man6/zorvanta.6.gz" >"$tmp/man.txt" 2>"$tmp/man.log"
[ ! -s "$tmp/man.log" ] && grep -q -- "--assets" "$tmp/man.txt" && ok "the man page renders without warnings" ||
  fail "the man page: $(cat "$tmp/man.log")"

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

# --- The installed program, from the scratch root.
game=$root/usr/games/zorvanta
[ "$("$game" --version)" = "zorvanta $version" ] && ok "zorvanta --version says $version" || fail "zorvanta --version: $("$game" --version)"
"$game" --help | grep -q "Data folder" && ok "zorvanta --help tells the data folder" || fail "zorvanta --help"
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
  ok "it loads the assets installed beside it, not the source tree's" ||
  fail "the installed program did not load its own assets"
[ "$(head -c 8 "$tmp/menu.png" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] &&
  [ "$(wc -c <"$tmp/menu.png")" -gt 50000 ] && ok "a screenshot of the main menu ($(wc -c <"$tmp/menu.png") bytes)" ||
  fail "no screenshot of the main menu"

[ "$failures" -eq 0 ]
