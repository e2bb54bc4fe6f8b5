#!/usr/bin/env bash
# Installs, with apt-get, whatever the build and the tests need and the machine lacks:
# install-deps.sh [MORE_PACKAGES...] (the cross test adds its toolchain and libraries).
# Then the npm packages of web/ (web/package-lock.json pins them): the libraries `play --html`
# inlines into its page and the page's browser test, which drives Debian's Chromium.
set -euo pipefail
pkgs=(cmake ninja-build g++ clang clang-format clang-tidy libclang-rt-dev libglm-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev libcurl4-openssl-dev libsleef-dev libsdl2-dev xvfb python3-jsonschema chromium "$@")
# Node and npm from Debian, unless the machine has them already (another build of Node brings its own npm).
command -v node >/dev/null && command -v npm >/dev/null || pkgs+=(nodejs npm)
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

# The page's packages, again only when the lock file changed since they were installed.
web=$(dirname "$0")/../web
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.installed-lock.json"; then
  echo "installing the npm packages of web/"
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.installed-lock.json"
fi
