#!/usr/bin/env bash
# Builds the Debian package, installs it on this machine with apt-get, starts
# /usr/bin/gravlet on the X server it runs under (xserver-run) and checks that
# the window appears, then removes the package again, also when a step fails.
# It changes the machine, so it runs only when GRAVLET_TEST_DEB=1 (make
# test-package); unasked it reports itself skipped (77). Asked, it fails when
# it cannot run: not root, or a gravlet installed already.
#   deb_test.sh build-folder work-folder
set -euo pipefail
build=$1
work=$2
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
# shellcheck source=build_deb.sh
source "$(dirname "$0")/build_deb.sh"

[[ ${GRAVLET_TEST_DEB:-} == 1 ]] || skip "set GRAVLET_TEST_DEB=1 to install the package here"
(($(id -u) == 0)) || fail "installing a package needs root"
# Never replace or remove a gravlet that somebody installed on purpose.
if dpkg-query -W -f='${Status}' gravlet 2>/dev/null | grep -q 'install ok'; then
  fail "a gravlet package is installed already: remove it first"
fi
[[ ! -e /usr/bin/gravlet ]] || fail "/usr/bin/gravlet exists already: remove it first"
for tool in cpack apt-get xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

build_deb "$build" "$work"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# libwayland-client0: the windows ask the compositor whether it draws title bars.
[[ $depends == *libqt6widgets6* && $depends == *libc6* && $depends == *libwayland-client0* ]] ||
  fail "Depends was not worked out from the libraries: $depends"

apt=(apt-get -y -q --no-install-recommends -o DPkg::Lock::Timeout=120)
game=
cleanup() {
  [[ -z $game ]] || { kill "$game" 2>/dev/null || true; wait "$game" 2>/dev/null || true; }
  if dpkg-query -W -f='${Status}' gravlet 2>/dev/null | grep -q 'install ok'; then
    DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge gravlet >"$work/purge.log" 2>&1 ||
      echo "could not remove the gravlet package: see $work/purge.log" >&2
  fi
}
trap cleanup EXIT
trap "exit 1" INT TERM

DEBIAN_FRONTEND=noninteractive "${apt[@]}" install "$deb" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "apt-get install failed"; }
for file in /usr/bin/gravlet /usr/share/applications/org.example.gravlet.desktop \
            /usr/share/metainfo/org.example.gravlet.metainfo.xml \
            /usr/share/icons/hicolor/256x256/apps/org.example.gravlet.png; do
  dpkg -S "$file" >/dev/null 2>&1 || fail "$file is not in the installed package"
done

QT_QPA_PLATFORM=xcb /usr/bin/gravlet &
game=$!
deadline=$((SECONDS + 20))
wid=
until [[ -n $wid ]]; do
  ((SECONDS < deadline)) || fail "no window titled Gravlet appeared"
  kill -0 "$game" 2>/dev/null || fail "the installed game exited at start-up"
  sleep 0.1
  wid=$(xdotool search --onlyvisible --name '^Gravlet$' 2>/dev/null | head -1 || true)
done
eval "$(xdotool getwindowgeometry --shell "$wid")"
((WIDTH == 619)) || fail "the window is $WIDTH wide"
# Docks tie the window to its menu entry through the window class.
entry=/usr/share/applications/org.example.gravlet.desktop
class=$(sed -n 's/^StartupWMClass=//p' "$entry")
[[ -n $class ]] && xprop -id "$wid" WM_CLASS | grep -q "\"$class\"\$" ||
  fail "the window's class ($(xprop -id "$wid" WM_CLASS)) is not StartupWMClass=$class"
echo "the installed game shows its window, $WIDTH x $HEIGHT"

cleanup
game=
if dpkg-query -W -f='${Status}' gravlet 2>/dev/null | grep -q 'install ok'; then
  fail "the package is still installed after purge"
fi
[[ ! -e /usr/bin/gravlet ]] || fail "/usr/bin/gravlet is left behind"
echo "installed, started and removed cleanly"
