#!/usr/bin/env bash
# Installs every Debian package needed to build, run and test Quillora.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git file
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins qt6-l10n-tools qt6-tools-dev qt6-translations-l10n locales
  libcups2-dev cups-daemon cups-client
  cups cups-filters cups-ipp-utils ghostscript printer-driver-postscript-hp dbus-daemon
  printer-driver-brlaser printer-driver-escpr printer-driver-splix printer-driver-hpcups
  printer-driver-gutenprint printer-driver-foo2zjs openprinting-ppds
  googletest libgtest-dev
  clang libclang-rt-14-dev clang-format
  poppler-utils time
  lintian appstream bash-completion
  libzip-dev libexpat1-dev
  libqt6sql6-sqlite libqt6sql6-psql postgresql unicode-data
  fontconfig libfontconfig-dev fonts-noto-cjk fonts-urw-base35 libfreetype-dev libharfbuzz-dev
  xvfb x11-apps imagemagick xauth xdotool
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The tests of quillora-print's output in a GB18030 locale.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.gb18030$'; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO sed -i 's/^# *zh_CN.GB18030 GB18030/zh_CN.GB18030 GB18030/' /etc/locale.gen
  $SUDO locale-gen
fi
