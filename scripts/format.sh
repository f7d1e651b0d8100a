#!/usr/bin/env bash
# Formats our C++ sources with Debian's clang-format and the committed .clang-format.
#   scripts/format.sh            formats every file in place
#   scripts/format.sh --check    changes nothing; fails naming each unformatted file
#   scripts/format.sh FILE...    formats only the files given
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
if [ "${1:-}" = "--check" ]; then
  check=true
  shift
fi

if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'tools/*.cpp' 'tools/*.h' \
    'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
fi

if $check; then
  # One clang-format a file, two at a time; each prints its file's name when it differs.
  mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -n 16 -P 2 sh -c \
    'for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh | sort)
  if [ ${#unformatted[@]} -gt 0 ]; then
    printf 'not formatted (run scripts/format.sh): %s\n' "${unformatted[@]}"
    exit 1
  fi
  echo "[format] ${#files[@]} files formatted"
else
  clang-format -i "${files[@]}"
fi
