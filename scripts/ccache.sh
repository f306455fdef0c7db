# Sourced by the build scripts: compiles through ccache when it is installed. The cache lives outside
# the checkout, and paths are hashed relative to it, so a fresh clone elsewhere reuses earlier builds.
ccache_args=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/brevanto-ccache}"
    export CCACHE_BASEDIR="$PWD"
    export CCACHE_NOHASHDIR=true
    export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
    ccache_args=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
