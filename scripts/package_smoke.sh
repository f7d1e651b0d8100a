#!/usr/bin/env bash
# Makes the Debian package from a built ./build, installs it on this machine and
# checks what it holds, then starts the installed program: `kestrova --version`,
# and a first-time user's sign-up and sign-in (the first-start journey).
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

(cd build && rm -f kestrova_*.deb && cpack -G DEB >/dev/null)
package="$(ls "$PWD"/build/kestrova_*.deb)"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall "$package" >/dev/null
echo "[package] installed $(basename "$package")"

# The account service, the PDF reader and the camera module beside the program, and metadata
# software centres accept.
[ -x /usr/lib/kestrova/kestrova_account_service ] || {
  echo "[package] the account service is not installed beside the program"; exit 1; }
[ -x /usr/lib/kestrova/kestrova_pdf_reader ] || {
  echo "[package] the PDF reader is not installed beside the program"; exit 1; }
# The camera module the program loads on first camera use, with every library it needs.
[ -f /usr/lib/kestrova/kestrova_camera.so ] || {
  echo "[package] the camera module is not installed beside the program"; exit 1; }
if ldd /usr/lib/kestrova/kestrova_camera.so | grep -q "not found"; then
  echo "[package] the camera module's libraries are not all installed"
  ldd /usr/lib/kestrova/kestrova_camera.so | grep "not found"; exit 1
fi
appstreamcli validate --no-net /usr/share/metainfo/io.kestrova.Kestrova.metainfo.xml >/dev/null || {
  echo "[package] the AppStream metadata does not validate"
  appstreamcli validate --no-net /usr/share/metainfo/io.kestrova.Kestrova.metainfo.xml; exit 1; }

version="$(kestrova --version)"
[ "$version" = "kestrova 1.0.0-PRO" ] || { echo "[package] unexpected version: $version"; exit 1; }

# The first-start journey on the installed program: a new home, its own account
# service, a sign-up and a sign-in through headless Chromium, a second start.
XVFB_SCREEN=1280x800x24 KESTROVA_JOURNEY_PROGRAM=/usr/bin/kestrova QT_QPA_PLATFORM=xcb \
  bash scripts/on_xvfb.sh build/bin/tst_journeys FirstStartJourney
echo "[package] $version starts from /usr/bin/kestrova"
