#!/usr/bin/env bash
# Fails when a source file drifts from the tree's format (.clang-format at
# the root); names each file that does and how to mend it. Hand-laid tables
# and the message-text headers are fenced with "clang-format off".
set -euo pipefail
root=${1:-.}
cd "$root"
drifted=$(find app bench engine game platform tests tools -path tools/fuzz/corpus -prune -o \
            \( -name '*.cpp' -o -name '*.h' \) -type f -print0 |
          xargs -0 -n 64 -P "$(nproc)" clang-format --dry-run 2>&1 |
          sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [[ -n "$drifted" ]]; then
  echo "These files drift from the tree's format (.clang-format):"
  echo "$drifted" | sed 's/^/  /'
  echo "Mend them with: clang-format -i FILE..."
  exit 1
fi
