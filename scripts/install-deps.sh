#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the machine lacks:
# install-deps.sh [MORE_PACKAGES...] (the cross test adds its toolchain and libraries).
set -euo pipefail
pkgs=(cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-dev libglm-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libcurl4-openssl-dev libsleef-dev libsdl2-dev xvfb python3-jsonschema "$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
