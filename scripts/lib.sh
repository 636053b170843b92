# SPDX-License-Identifier: MIT
# Shared by the scripts: the Debian packages the build needs, installed when missing.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# JOBS=N limits the build on a shared machine.
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
# The scripts run Debian's own programs, not ones a user's setup puts ahead of them on PATH
# (a fresh machine has only Debian's).
export PATH="/usr/sbin:/usr/bin:/sbin:/bin:$PATH"

# Everything a fresh Debian 12 machine needs to build, test and demo; scripts/check-packages
# proves that every file the build uses comes from these (or what they depend on).
PACKAGES=(
  build-essential cmake ninja-build g++ pkgconf
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools libqt6opengl6-dev
  libplist-dev libexpat1-dev libssl-dev libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils fonts-dejavu-core imagemagick qt6-translations-l10n
  python3
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi python3-xlib xdotool
  git clang-format clang-tidy
  librsvg2-bin debhelper dpkg-dev lintian desktop-file-utils appstream
)

# The programs (names looked up on PATH, or absolute paths of any file) that the scripts and
# tests run outside the build's own commands. scripts/check-packages makes sure each one comes
# from a package that PACKAGES installs: add a program here when a script or test starts to
# use it, and its package to PACKAGES.
MULTIARCH="$(gcc -print-multiarch 2> /dev/null || echo x86_64-linux-gnu)"
USED_PROGRAMS=(
  cmake ctest ninja sh python3 make
  git clang-format clang-tidy run-clang-tidy
  rsvg-convert dpkg-buildpackage dpkg-deb dh lintian desktop-file-validate appstreamcli
  xvfb-run Xvfb xauth xwininfo import identify
  "/usr/lib/$MULTIARCH/qt6/plugins/platforms/libqxcb.so"
  "/usr/lib/$MULTIARCH/qt6/plugins/platforms/libqoffscreen.so"
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/qt6/translations/qtbase_de.qm
  dbus-daemon dbus-send xdotool
  /usr/libexec/at-spi-bus-launcher /usr/libexec/at-spi2-registryd
  /usr/lib/python3/dist-packages/pyatspi/__init__.py /usr/lib/python3/dist-packages/Xlib/__init__.py
)

apt_get() {
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  # Other builds on the machine may hold dpkg's lock: wait for it rather than fail.
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=300 "$@"
}

install_packages() {
  local missing=()
  for package in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  apt_get update
  apt_get install -y --no-install-recommends "${missing[@]}"
}

# configure BUILD_DIR [cmake options...]
configure() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
}

# build BUILD_DIR
build() {
  cmake --build "$1" -j "$JOBS"
}

# check_packages BUILD_DIR: fails when the build uses a file from a package not on PACKAGES.
check_packages() {
  "$ROOT/scripts/check-packages" "$1"
}

# configure_and_build BUILD_DIR [cmake options...]: the package check runs between the two, so
# a missing package is named before the build fails over it.
configure_and_build() {
  configure "$@"
  check_packages "$1"
  build "$1"
}
