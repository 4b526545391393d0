#!/usr/bin/env bash
# Builds the web version into build-web/game/site/, a static site ready to upload.
#
# Everything comes from Debian: the emscripten compiler, and SDL2, SDL2_image,
# SDL2_ttf (with freetype) and SDL2_mixer built for WebAssembly from Debian's
# source packages into build-web/prefix/. Each library is built once; a later
# run only rebuilds the game. PIZZA_JOBS=N sets the number of build jobs.
#
# SDL_image reads PNG through its built-in stb reader and writes it through
# miniz, and freetype is built without zlib, so neither zlib nor libpng is
# needed on the web.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
jobs=${PIZZA_JOBS:-$(nproc)}
prefix=$out/prefix
src=$out/src

sudo_cmd=""
[ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
export DEBIAN_FRONTEND=noninteractive

need=()
for p in emscripten dpkg-dev patch cmake nlohmann-json3-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q "${need[@]}"
fi

# Debian's emscripten ships its system libraries ready in a cache of its own:
# a cache elsewhere would have to be built, which it cannot do here.
unset EM_CACHE
# Its JavaScript optimiser needs Debian's acorn (node-acorn), which a Node.js
# from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --------------------------------------------------------------- the libraries
libs=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer)

fetch_sources() {
  mkdir -p "$src"
  local missing=()
  for p in "${libs[@]}"; do
    ls -d "$src/$p"-[0-9]*/ >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  # Source lines beside apt's binary ones, when there are none yet.
  if ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
    local list=/etc/apt/sources.list.d/debian.sources
    if [ -f "$list" ]; then
      sed 's/^Types: deb$/Types: deb-src/' "$list" | $sudo_cmd tee /etc/apt/sources.list.d/pizza-counter-src.sources >/dev/null
    elif [ -f /etc/apt/sources.list ]; then
      grep '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
        $sudo_cmd tee /etc/apt/sources.list.d/pizza-counter-src.list >/dev/null
    fi
    $sudo_cmd apt-get update -q
  fi
  (cd "$src" && for p in "${missing[@]}"; do apt-get source -q "$p"; done)
}

srcdir() { ls -d "$src/$1"-[0-9]*/ | head -1; }

# build NAME CMAKE-ARGS...: configures and installs one library into the prefix.
# The project's patches for it (tools/web-patches/NAME/*.patch) are applied to a
# copy of its source; the library is built again when they change.
build() {
  local name=$1
  shift
  local patches=("$root"/tools/web-patches/"$name"/*.patch) marker=$prefix/.built-$name
  [ -e "${patches[0]}" ] || patches=()
  [ ${#patches[@]} -gt 0 ] && marker=$marker-$(cat "${patches[@]}" | sha256sum | cut -c1-12)
  [ -f "$marker" ] && return
  echo "building $name for the web"
  local b=$out/lib-build/$name s
  s=$(srcdir "$name")
  rm -rf "$b" "$b-src"
  mkdir -p "$out/lib-build"
  if [ ${#patches[@]} -gt 0 ]; then
    cp -r "$s" "$b-src"
    s=$b-src
    for p in "${patches[@]}"; do patch -s -p1 -d "$s" <"$p" || { echo "$p does not apply to $name"; exit 1; }; done
  fi
  emcmake cmake -S "$s" -B "$b" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$b.log" 2>&1 ||
    { tail -30 "$b.log"; exit 1; }
  emmake cmake --build "$b" -j "$jobs" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  cmake --install "$b" >>"$b.log" 2>&1 || { tail -30 "$b.log"; exit 1; }
  rm -f "$prefix/.built-$name" "$prefix/.built-$name"-????????????
  touch "$marker"
}

fetch_sources
mkdir -p "$prefix"
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_GIF=OFF \
  -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_AVIF=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF
# nlohmann-json is headers only: the Debian package's, beside the libraries.
[ -d "$prefix/include/nlohmann" ] || cp -r /usr/include/nlohmann "$prefix/include/"

# --------------------------------------------------------------- the game
if [ "${1:-}" != --libs-only ]; then
  emcmake cmake -S "$root" -B "$out/game" -DCMAKE_BUILD_TYPE=Release -DPIZZA_TESTS=OFF -DPIZZA_BENCH=OFF \
    -DPIZZA_WEB_PREFIX="$prefix" >/dev/null
  emmake cmake --build "$out/game" -j "$jobs"
  echo "web version built: $out/game/site/"
fi
