#!/usr/bin/env bash
# Makes the Debian package from a built ./build, installs it on this machine and
# starts the installed program: `kestrova --version`, then an offscreen start with
# an empty home that must still be running, with no start-up error, after 10 s.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"

(cd build && rm -f kestrova_*.deb && cpack -G DEB >/dev/null)
package="$(ls "$PWD"/build/kestrova_*.deb)"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --reinstall "$package" >/dev/null
echo "[package] installed $(basename "$package")"

# The account service beside the program, and metadata software centres accept.
[ -x /usr/lib/kestrova/kestrova_account_service ] || {
  echo "[package] the account service is not installed beside the program"; exit 1; }
appstreamcli validate --no-net /usr/share/metainfo/io.kestrova.Kestrova.metainfo.xml >/dev/null || {
  echo "[package] the AppStream metadata does not validate"
  appstreamcli validate --no-net /usr/share/metainfo/io.kestrova.Kestrova.metainfo.xml; exit 1; }

version="$(kestrova --version)"
[ "$version" = "kestrova 1.0.0-PRO" ] || { echo "[package] unexpected version: $version"; exit 1; }

home="$(mktemp -d)"
log="$home/start.log"
HOME="$home" XDG_DATA_HOME="$home/.local/share" QT_QPA_PLATFORM=offscreen \
  KESTROVA_NO_SIGN_IN_CHECK=1 kestrova >"$log" 2>&1 &
pid=$!
sleep 10
if ! kill -0 "$pid" 2>/dev/null; then
  echo "[package] the installed program ended during start-up:"
  cat "$log"
  exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
if grep -q "Startup Error\|Runtime Error" "$log"; then
  echo "[package] the installed program reported an error:"
  cat "$log"
  exit 1
fi
[ -f "$home/.local/share/Kestrova/kestrova.db" ] || {
  echo "[package] no database was created in the data folder"; cat "$log"; exit 1; }
rm -rf "$home"
echo "[package] $version starts from /usr/bin/kestrova"
