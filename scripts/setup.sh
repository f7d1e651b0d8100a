#!/usr/bin/env bash
# Installs every Debian package the build, the app and the tests need.
# Idempotent: apt-get update and install run only when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache mold pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev
  qt6-qpa-plugins libqt6network6 libqt6svg6 qt6-multimedia-dev
  libsqlite3-dev sqlite3
  libopencv-dev opencv-data
  libmupdf-dev libmujs-dev libjbig2dec0-dev libopenjp2-7-dev libjpeg-dev
  libfreetype-dev libharfbuzz-dev libgumbo-dev zlib1g-dev mupdf-tools
  libtomlplusplus-dev nlohmann-json3-dev libsodium-dev libcpp-httplib-dev libssl-dev
  xvfb xauth xdotool imagemagick curl jq libxcb1-dev fonts-inter fonts-jetbrains-mono fonts-noto-color-emoji
  libbenchmark-dev libgtest-dev
  clang libclang-rt-14-dev clang-format dpkg-dev appstream
  mingw-w64 wine wine64
  chromium chromium-driver
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "[setup] installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "[setup] all packages present"
fi
