#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or says which are missing. ccache is there so
# that the four trees of a test run, and later clones, reuse what was compiled once.
# FluidSynth and the General MIDI SoundFont render the disc's music in the tools only.
set -euo pipefail
packages=(cmake ninja-build ccache g++ clang libclang-rt-14-dev pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          zlib1g-dev libpng-dev libfluidsynth-dev fluidsynth fluid-soundfont-gm libsdl2-dev libturbojpeg0-dev libglm-dev libosmesa6-dev libfreetype-dev libassimp-dev libbullet-dev
          libode-dev libjemalloc-dev mold libmimalloc-dev espeak-ng libespeak-ng-dev fonts-dejavu-core xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null && exit 0
  echo "The install failed; install them with:"
  echo "  apt-get install ${missing[*]}"
else
  echo "Missing Debian packages; install them with:"
  echo "  sudo apt-get install ${missing[*]}"
fi
exit 1
