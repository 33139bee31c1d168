#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# The list lives here and only here.
set -euo pipefail

PACKAGES=(
  build-essential
  cmake
  ninja-build
  pkg-config
  clang
  clang-format
  libclang-rt-dev
  googletest
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  libsdl2-dev
  libavformat-dev
  libavcodec-dev
  libswscale-dev
  libavutil-dev
  xvfb
  libsodium-dev
  libenet-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

install_missing() {
  echo "setup: installing ${missing[*]}"
  "$@" env DEBIAN_FRONTEND=noninteractive apt-get update
  "$@" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
if [ "$(id -u)" -eq 0 ]; then
  install_missing
elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  # sudo without a password, or with one typed at this terminal.
  install_missing sudo
else
  echo "setup: these Debian packages are missing: ${missing[*]}" >&2
  echo "setup: install them as root with this command, then run this again:" >&2
  echo "  su -c 'apt-get update && apt-get install -y --no-install-recommends ${missing[*]}'" >&2
  exit 1
fi
