#!/usr/bin/env bash
# Installs the Debian packages that building (and, with --test, testing) Notelark needs.
# Uses sudo when not run as root; does nothing when everything is already there.
set -euo pipefail
# qt6-wayland: the program runs natively on Wayland desktops.
# qt6-translations-l10n: Qt's own Chinese texts for its context menus and standard dialogs.
# libicu-dev: the charset detector for text files loaded from other systems.
# libqt6sql6-sqlite: the database of the page history; libdtl-dev: its differences;
# libzstd-dev, libxxhash-dev: the compression and the hash of its texts.
# qt6-l10n-tools: lupdate and lrelease, for the program's own translations.
packages=(qt6-base-dev qt6-wayland libxcb-keysyms1-dev cmake ninja-build pkg-config g++ ccache
          fonts-wqy-microhei qt6-translations-l10n libicu-dev libqt6sql6-sqlite libdtl-dev
          libzstd-dev libxxhash-dev qt6-l10n-tools)
if [ "${1:-}" = "--test" ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev xvfb openbox xdotool trayer
               imagemagick x11-utils xterm clang-14 libclang-rt-14-dev)
    # zstd: the end-to-end tests read the page history's texts as any SQLite client would.
    packages+=(zstd)
    # Wayland tests: a headless compositor, typing and screenshots there, a private session
    # bus with fake desktop services (portal, tray) written in Python.
    packages+=(sway wtype grim jq dbus-daemon libglib2.0-bin python3-dbus python3-gi)
    # The real desktop components those tests also run against: a panel with a tray, a
    # terminal to hold the focus, the desktop portal with its KDE backend and KDE's global
    # shortcut service.
    packages+=(waybar foot xdg-desktop-portal xdg-desktop-portal-kde libkf5globalaccel-bin)
    # The accessibility bus and a client of it, to read the program as a screen reader does.
    packages+=(at-spi2-core python3-pyatspi)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo=sudo
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
