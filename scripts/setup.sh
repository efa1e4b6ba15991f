#!/usr/bin/env bash
# Set-up shared by play.sh and test.sh: makes sure the Debian packages the
# build needs are there. As root it installs what is missing; otherwise it
# names the packages and stops.
set -euo pipefail

VENDARIA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev libfreetype-dev fonts-dejavu-core
  librsvg2-bin espeak-ng sox abcmidi fluidsynth fluid-soundfont-gm python3
  xvfb xdotool imagemagick
  desktop-file-utils appstream
)

vendaria_missing_packages() {
  local pkg
  for pkg in "${VENDARIA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$pkg"
    fi
  done
}

vendaria_setup() {
  local missing
  missing=$(vendaria_missing_packages | tr '\n' ' ')
  if [ -n "${missing// /}" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      echo "Installing: $missing"
      export DEBIAN_FRONTEND=noninteractive
      apt-get update
      # shellcheck disable=SC2086
      apt-get install -y --no-install-recommends $missing
    else
      echo "Missing Debian packages; install them with:" >&2
      echo "  sudo apt-get install $missing" >&2
      exit 1
    fi
  fi
}

# vendaria_configure DIR [cmake args...]
vendaria_configure() {
  local dir=$1
  shift
  cmake -S "$VENDARIA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

VENDARIA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VENDARIA_JOBS=${VENDARIA_JOBS:-$(nproc)}
