#!/bin/sh
# The check that the tests leave the caller's home as it was.
#   home_check.sh list FILE      writes the paths within three levels of HOME to FILE
#   home_check.sh compare FILE   fails, naming them, when paths appeared in HOME since
# The caches of other programs (".cache") are left out.
set -eu
listing() {
  (cd "$HOME" && find . -maxdepth 3 -path ./.cache -prune -o -print) | LC_ALL=C sort
}
case "${1:-}" in
  list) listing >"$2" ;;
  compare)
    appeared=$(listing | LC_ALL=C comm -13 "$2" -)
    if [ -n "$appeared" ]; then
      echo "the tests wrote into the caller's home $HOME:" >&2
      echo "$appeared" >&2
      exit 1
    fi
    echo "nothing appeared in $HOME"
    ;;
  *) echo "usage: home_check.sh list|compare FILE" >&2; exit 2 ;;
esac
