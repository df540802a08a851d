# The project's Debian packages, in one place, and the step that installs
# whichever of them are missing. Sourced by tools/run.sh, tools/test.sh and .ci/run.

# To build and run the program.
# qt6-wayland: the program runs natively on a Wayland desktop; qt6-translations-l10n:
# Qt's own texts (context menus, message box buttons) in Russian.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core fonts-liberation2 qt6-wayland qt6-translations-l10n)
# To build and run the tests (Xvfb gives the window tests a real X server,
# openbox a window manager on it, weston a Wayland compositor; xprop from
# x11-utils reads what the window manager says).
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth openbox weston x11-utils)
# Benchmarks, fuzzing, sanitizers and formatting checks (CI and development);
# the GTK platform theme for looking at the window in a dark desktop theme.
DEV_PACKAGES=(libbenchmark-dev libboost-dev clang libclang-rt-14-dev clang-format dpkg-dev file imagemagick qt6-gtk-platformtheme)

# install_missing PACKAGE...: apt-get installs those not yet installed,
# through sudo when not root; does nothing when all are there.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Number of parallel build jobs.
build_jobs() { nproc 2>/dev/null || echo 2; }
