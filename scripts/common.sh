# Shared set-up for scripts/run.sh, scripts/test.sh and bench/run.sh.
# Source it; it defines functions and VELMORA_ROOT, and changes nothing else.

VELMORA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian packages needed to build, run and test Velmora.
VELMORA_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config qt6-base-dev
  libgtest-dev libgmock-dev libedit-dev xvfb xauth desktop-file-utils dpkg-dev file)

velmora_say() { printf '%s\n' "velmora: $*" >&2; }

velmora_jobs() { nproc 2>/dev/null || echo 2; }

# velmora_need_packages PKG...: make sure the Debian packages are installed.
# Asks dpkg first, so a machine that has them all never touches the network.
# As root the missing ones are installed with apt-get; otherwise the exact
# command is printed and the function fails.
velmora_need_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    velmora_say "not a Debian system (no dpkg-query): assuming these are installed: $*"
    return 0
  fi
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null 2>&1; then
    velmora_say "installing missing packages: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}" || {
      velmora_say "apt-get could not install: ${missing[*]}"
      return 1
    }
    return 0
  fi
  velmora_say "missing packages: ${missing[*]}"
  velmora_say "install them with:"
  printf '    sudo apt-get install -y %s\n' "${missing[*]}" >&2
  return 1
}

# velmora_build DIR [CMAKE_ARGS...]: configure DIR with Ninja (re-running the
# configure step is cheap and picks up new options) and build everything.
velmora_build() {
  local dir="$1"; shift
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    velmora_say "$dir was configured with another generator; remove it first: rm -rf $dir"
    return 1
  fi
  cmake -S "$VELMORA_ROOT" -B "$dir" -G Ninja "$@" || {
    velmora_say "the configure step failed for $dir"
    return 1
  }
  cmake --build "$dir" -j "$(velmora_jobs)" || {
    velmora_say "the build failed in $dir"
    return 1
  }
}
