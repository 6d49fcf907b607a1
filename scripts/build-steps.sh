# Sourced by scripts/test and scripts/demo: the parallel jobs and the build of one build folder.
# JOBS=N caps the parallel jobs of the build and the tests (default: the number of cores).

dmx_jobs() {
  local n=${JOBS:-$(nproc 2>/dev/null || echo 2)}
  case "$n" in
    ''|*[!0-9]*|0) echo "JOBS must be a number of parallel jobs from 1, not '$n'" >&2; return 2 ;;
  esac
  echo "$n"
}

# dmx_build SOURCE BUILDDIR JOBS [CMAKE OPTION...] [-- TARGET...]
# Configures the folder and builds the targets (all when none), showing the build's progress.
dmx_build() {
  local source=$1 builddir=$2 jobs=$3
  shift 3
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do options+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  for t in "$@"; do targets+=(--target "$t"); done
  if [ ! -f "$builddir/CMakeCache.txt" ]; then
    echo "build: the first build in $builddir takes several minutes (${jobs} parallel jobs; JOBS=N sets the number)"
  fi
  cmake -S "$source" -B "$builddir" "${options[@]}" >/dev/null
  # make's lines ("[ 42%] Building ...") show how far the build is.
  cmake --build "$builddir" -j "$jobs" "${targets[@]}"
}
