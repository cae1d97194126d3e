#!/usr/bin/env bash
# Installs the Debian packages that a command needs, when they are missing.
# Safe to run again: it does nothing when all are present.
#
#   scripts/deps.sh play    building and playing the game (compiler, CMake,
#                           SDL2 and the libraries of the content build)
#   scripts/deps.sh [test]  also everything the tests, benchmarks and
#                           fuzzers use (the default), the checkers of the
#                           installed files and what cpack -G DEB needs, and
#                           FFmpeg's libraries for rectool video (optional
#                           when building)
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev
  libfreetype-dev fontconfig fonts-dejavu-core fonts-dejavu-extra libcairo2-dev libimagequant-dev
  libpng-dev nlohmann-json3-dev
)
test_packages=(
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  imagemagick xvfb xauth xdotool faketime
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev ffmpeg
  clang clang-format libclang-rt-14-dev valgrind time
  g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user qemu-user-static
  desktop-file-utils appstream mandoc man-db dpkg-dev file
)

case "${1:-test}" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/deps.sh [play|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
