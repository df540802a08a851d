# The project's Debian packages, in one place, and the step that installs
# whichever of them are missing. Sourced by tools/run.sh, tools/test.sh and .ci/run.

# To build and run the program. libxkbcommon-dev: Qt's CMake files look for
# it on every configure and say "Could NOT find XKB" without it; qt6-wayland:
# the program runs natively on a Wayland desktop; qt6-translations-l10n: Qt's
# own texts (context menus, message box buttons) in Russian; qt6-l10n-tools:
# lrelease, which compiles the program's Russian translation.
BUILD_PACKAGES=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev libeigen3-dev fonts-dejavu-core fonts-liberation2 qt6-wayland qt6-translations-l10n qt6-l10n-tools)
# To build and run the tests (Xvfb gives the window tests a real X server,
# openbox a window manager on it, weston a Wayland compositor; xprop from
# x11-utils reads what the window manager says; xdotool clicks a title bar
# and ImageMagick photographs the screen to find the window on it).
TEST_PACKAGES=(googletest libgtest-dev xvfb openbox weston x11-utils python3 xdotool imagemagick)
# The screen reader walk of the window (ctest -L a11y): Orca speaking into
# speech-dispatcher on a private D-Bus session, keys sent by xdotool, and the
# Russian locale for the walk in Russian.
A11Y_PACKAGES=(orca speech-dispatcher python3-speechd python3-pyatspi at-spi2-core dbus xdotool locales)
# Benchmarks (tools/bench.sh): Google Benchmark, Boost.Math's polynomial to
# compare with, and Xvfb for the window's figures.
BENCH_PACKAGES=(libbenchmark-dev libboost-dev xvfb)
# Fuzzing (tools/fuzz.sh): clang with libFuzzer and the sanitizers' run-time,
# Debian's default version of each.
FUZZ_PACKAGES=(clang libclang-rt-dev)
# Formatting (.ci/run checks it).
FORMAT_PACKAGES=(clang-format)
# The Debian package and its checks (tools/package.sh, tools/check-package.sh):
# dpkg-shlibdeps (dpkg-dev) and file find the shared libraries it depends on.
PACKAGE_PACKAGES=(dpkg-dev file)
PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils appstream)
# Looking at the window (tools/screenshot.sh): Xvfb, xdotool to see the window
# mapped, ImageMagick, python3 to read the form's geometry, and the GTK platform theme for a dark desktop theme.
SCREENSHOT_PACKAGES=(xvfb xdotool imagemagick python3 qt6-gtk-platformtheme)
# To run the README's test command in a fresh Debian root (tools/fresh-root.sh).
FRESH_ROOT_PACKAGES=(debootstrap git)

# install_missing PACKAGE...: apt-get installs those not yet installed,
# through sudo when not root; does nothing when all are there. A fresh Debian
# installed with a root password has no sudo: then it stops and says so.
install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages: ${missing[*]}" >&2
      echo "There is no sudo: run this as root (su -), or install sudo first." >&2
      return 1
    fi
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# ensure_locale NAME: generates the locale NAME (e.g. ru_RU.UTF-8) unless it
# is there.
ensure_locale() {
  local name=$1 sudo=()
  locale -a 2>/dev/null | grep -qix "$(echo "$name" | sed 's/UTF-8/utf8/I')" && return 0
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" sed -i "s/^# *\($name .*\)/\1/" /etc/locale.gen
  "${sudo[@]}" locale-gen
}

# Number of parallel build jobs.
build_jobs() { nproc 2>/dev/null || echo 2; }

# configure_and_build DIR [CMAKE_ARGUMENT...] [-- TARGET...]: configures the
# build folder DIR (warnings are errors under CI) and builds TARGETs, or all.
configure_and_build() {
  local dir=$1 arguments=() targets=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do arguments+=("$1"); shift; done
  [ $# -gt 0 ] && { shift; targets=("$@"); }
  [ "${CI:-}" = true ] && arguments+=(-DPOLYGCD_WERROR=ON)
  cmake -S . -B "$dir" "${arguments[@]}" >/dev/null
  cmake --build "$dir" -j "$(build_jobs)" ${targets[@]:+--target "${targets[@]}"}
}

# sanitizer_options: the run-time settings of the sanitizer build (build-asan):
# every report fails, leaks too, except those that tools/lsan.supp lays at the
# door of system libraries.
sanitizer_options() {
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
  export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
}
