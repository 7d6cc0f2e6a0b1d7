#!/usr/bin/env bash
# Cross-builds both programs and every test program that runs on Windows for 64-bit Windows
# with MinGW-w64 into build-windows/, lays out the Windows program folder build-windows/program/
# (as `cmake --install` does) and packs its contents into build-windows/app.zip: the archive a
# user unpacks to install, and the one the update server serves as /apps/exam/app.zip.
#
# The libraries come from Debian's own source packages (apt-get source: Debian's patches and
# security fixes included), built static with cmake/mingw-w64-x86_64.cmake into a cache outside
# the clone, one folder per set of package versions and options:
#   ${VELMO_DEPS_CACHE:-${XDG_CACHE_HOME:-~/.cache}/velmo/mingw-deps}/<key>
# A later run with the same versions and options reuses it.
#
#   scripts/build-windows.sh [extra cmake options for the project...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-windows"
jobs=$(nproc)
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
triplet=x86_64-w64-mingw32

"$root/scripts/install-deps.sh" --windows

sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)

# --- Debian's source packages ---------------------------------------------------------------

source_packages=(wxwidgets3.2 curl libzip)

# apt-get source needs deb-src entries. When there are none, the Debian archives that the
# machine installs from are added as sources for the same suites, in a file of their own.
ensure_deb_src() {
  apt-cache showsrc "${source_packages[0]}" 2>/dev/null | grep -q '^Package:' && return 0
  local list=/etc/apt/sources.list.d/velmo-deb-src codename stanzas lines f
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
  # deb822 stanzas ("Types: deb") of this release's suites (bookworm, bookworm-updates,
  # bookworm-security), as deb-src.
  stanzas=$(
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ -f $f ]] || continue
      awk -v RS= -v cn="$codename" '
        /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
          n = split($0, lines, "\n"); ours = 0
          for (i = 1; i <= n; i++)
            if (lines[i] ~ /^Suites:/) {
              m = split(substr(lines[i], 8), s, /[ \t]+/)
              for (j = 1; j <= m; j++) if (s[j] == cn || index(s[j], cn "-") == 1) ours = 1
            }
          if (!ours) next
          for (i = 1; i <= n; i++)
            if (lines[i] !~ /^#/) print (lines[i] ~ /^Types:/ ? "Types: deb-src" : lines[i])
          print ""
        }' "$f"
    done
  )
  # One-line entries ("deb [options] URI SUITE COMPONENT...") of the same suites.
  lines=$(
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [[ -f $f ]] || continue
      sed -nE 's/^deb[[:space:]]+((\[[^]]*\][[:space:]]+)?)([^[:space:]]+[[:space:]]+([^[:space:]]+).*)$/\4 deb-src \1\3/p' "$f" |
        awk -v cn="$codename" '$1 == cn || index($1, cn "-") == 1 { $1 = ""; sub(/^ /, ""); print }'
    done
  )
  [[ -n $stanzas || -n $lines ]] ||
    { echo "No $codename suite found in the APT sources: cannot add deb-src entries" >&2; exit 1; }
  local header='# Source packages of the suites installed from, for apt-get source (scripts/build-windows.sh).'
  if [[ -n $stanzas ]]; then
    echo "Adding source entries for the $codename suites: $list.sources"
    printf '%s\n%s\n' "$header" "$stanzas" | "${sudo[@]}" tee "$list.sources" >/dev/null
  fi
  if [[ -n $lines ]]; then
    echo "Adding source entries for the $codename suites: $list.list"
    printf '%s\n%s\n' "$header" "$lines" | "${sudo[@]}" tee "$list.list" >/dev/null
  fi
  "${sudo[@]}" apt-get update -qq
}

# The version that apt-get source fetches: from the name of its .dsc.
source_version() {
  apt-get source --print-uris -qq "$1" | awk -v p="$1" '$2 ~ "^" p "_.*\\.dsc$" {
    v = $2; sub("^" p "_", "", v); sub(/\.dsc$/, "", v); print v; exit }'
}

# --- Build options (part of the cache key) --------------------------------------------------

common_options=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
  -DZLIB_USE_STATIC_LIBS=ON)
wx_options=(-DwxBUILD_SHARED=OFF -DwxBUILD_SAMPLES=OFF -DwxBUILD_TESTS=OFF -DwxBUILD_DEMOS=OFF
  -DwxUSE_LIBPNG=OFF -DwxUSE_LIBJPEG=OFF -DwxUSE_LIBTIFF=OFF -DwxUSE_EXPAT=OFF -DwxUSE_XML=OFF
  -DwxUSE_XRC=OFF -DwxUSE_ZLIB=sys -DwxUSE_REGEX=builtin -DwxUSE_STC=OFF -DwxUSE_WEBVIEW=OFF
  -DwxUSE_MEDIACTRL=OFF -DwxUSE_AUI=OFF -DwxUSE_HTML=OFF -DwxUSE_PROPGRID=OFF -DwxUSE_RIBBON=OFF
  -DwxUSE_RICHTEXT=OFF -DwxUSE_OPENGL=OFF -DwxUSE_LIBLZMA=OFF -DwxUSE_NANOSVG=OFF
  -DwxUSE_ARTPROVIDER_TANGO=OFF -DwxUSE_SVG=OFF -DwxUSE_WXHTML_HELP=OFF)
curl_options=(-DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_USE_SCHANNEL=ON
  -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_USE_LIBPSL=OFF
  -DCURL_ZLIB=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF)
libzip_options=(-DBUILD_SHARED_LIBS=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF
  -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF)

ensure_deb_src
declare -A version
for p in "${source_packages[@]}"; do
  version[$p]=$(source_version "$p")
  [[ -n ${version[$p]} ]] || { echo "apt-get source knows no package $p" >&2; exit 1; }
done

# The key names the source versions and hashes everything else that shapes the libraries:
# the options, the toolchain file, the cross compiler and the MinGW zlib.
package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo none; }
recipe=$(
  printf '%s\n' "${common_options[@]/#-DCMAKE_TOOLCHAIN_FILE=*/}" "${wx_options[@]}" "${curl_options[@]}" "${libzip_options[@]}"
  cat "$toolchain"
  for p in g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev libz-mingw-w64-dev cmake; do
    echo "$p $(package_version "$p")"
  done
)
hash=$(printf '%s' "$recipe" | sha256sum | cut -c1-12)
key="wx${version[wxwidgets3.2]}-curl${version[curl]}-libzip${version[libzip]}-$hash"
cache_root=${VELMO_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/velmo/mingw-deps}
deps="$cache_root/$key"
mkdir -p "$cache_root"

build_dependencies() {
  local work="$deps.work" log="$deps.log" started=$SECONDS
  echo "Building the Windows libraries from Debian's sources into $deps (logged to $log)"
  rm -rf "$deps" "$work"
  mkdir -p "$work"
  : >"$log"
  # Builds one source package: build_one PACKAGE OPTION...
  build_one() {
    local package=$1 dir
    shift
    dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    echo "  $package ${version[$package]}"
    cmake -S "$dir" -B "$work/build-$package" "${common_options[@]}" -DCMAKE_INSTALL_PREFIX="$deps" \
      "$@" >>"$log" 2>&1 &&
      cmake --build "$work/build-$package" -j "$jobs" >>"$log" 2>&1 &&
      cmake --install "$work/build-$package" >>"$log" 2>&1
  }
  # As root, apt would fall back to an unsandboxed download with a warning; say so up front.
  local apt_as=()
  [[ $(id -u) -eq 0 ]] && apt_as=(-o APT::Sandbox::User=root)
  local wanted=() p
  for p in "${source_packages[@]}"; do wanted+=("$p=${version[$p]}"); done
  if ! (cd "$work" && apt-get source -qq "${apt_as[@]}" "${wanted[@]}" >>"$log" 2>&1) ||
     ! build_one libzip "${libzip_options[@]}" ||
     ! build_one curl "${curl_options[@]}" ||
     ! build_one wxwidgets3.2 "${wx_options[@]}"; then
    tail -n 40 "$log" >&2
    echo "Building the Windows libraries failed; the whole log is $log" >&2
    exit 1
  fi
  rm -rf "$work"
  printf '%s\n' "$recipe" >"$deps/recipe.txt"
  touch "$deps/.complete"
  echo "Windows libraries built in $((SECONDS - started)) s"
}

# One build at a time per key, also when two clones build at once.
exec 9>"$deps.lock"
flock 9
if [[ -f "$deps/.complete" ]]; then
  echo "Windows libraries: $deps (cached)"
else
  build_dependencies
fi
flock -u 9

# --- The project ----------------------------------------------------------------------------

wine=/usr/lib/wine/wine64
[[ -x $wine ]] || wine=$(command -v wine64)

# A build folder of another source tree (earlier, the tests alone were a project of their own
# there) cannot be configured again: start afresh.
if [[ -f "$build/CMakeCache.txt" ]] &&
   ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$root" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
# -O2 as in the native build: g++ 12 at -O3 reports false -Wrestrict errors in std::string.
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DwxWidgets_DIR="$deps/lib/cmake/wxWidgets" -DCURL_DIR="$deps/lib/cmake/CURL" \
  -Dlibzip_DIR="$deps/lib/cmake/libzip" -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" "$@" >/dev/null
cmake --build "$build" -j "$jobs"

# The program folder must be what an installation holds, nothing more and nothing less.
installed=$(mktemp -d)
trap 'rm -rf "$installed"' EXIT
cmake --install "$build" --prefix "$installed" >/dev/null
if ! diff -r "$installed" "$build/program" >&2; then
  echo "build-windows/program differs from what cmake --install lays out (above)" >&2
  exit 1
fi

# Both programs carry everything but Windows' own libraries (updater.exe must load nothing
# from the folder it overwrites), and both are windowed programs without a console.
windows_dlls='^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|shlwapi|ole32|oleaut32|oleacc|advapi32|uxtheme|ws2_32|crypt32|secur32|bcrypt|msvcrt|winmm|version|rpcrt4|imm32|wininet|winhttp|iphlpapi|normaliz|dwmapi|usp10|msimg32|setupapi)\.dll$|^winspool\.drv$'
for exe in app.exe updater.exe; do
  headers=$("$triplet-objdump" -p "$build/program/$exe")
  foreign=$(awk '/DLL Name:/ { print $3 }' <<<"$headers" | tr 'A-Z' 'a-z' | grep -Ev "$windows_dlls" || true)
  if [[ -n $foreign ]]; then
    echo "$exe loads libraries that are not part of Windows: $foreign" >&2
    exit 1
  fi
  if ! grep -Eq '^Subsystem[[:space:]]+0+2[[:space:]]' <<<"$headers"; then
    echo "$exe is not a windowed (GUI subsystem) program" >&2
    exit 1
  fi
done
# The toolkit's manifest: common controls 6 and DPI awareness.
for needle in 'name="Microsoft.Windows.Common-Controls"' 'version="6.0.0.0"' '<dpiAware'; do
  if ! grep -aqF "$needle" "$build/program/app.exe"; then
    echo "app.exe carries no application manifest with $needle" >&2
    exit 1
  fi
done

# The archive holds the folder's contents at its root.
rm -f "$build/app.zip"
(cd "$build/program" && zip -q -X -r "$build/app.zip" .)
echo "Windows program folder: $build/program; archive: $build/app.zip"
