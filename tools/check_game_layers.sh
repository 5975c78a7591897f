#!/usr/bin/env bash
# Fails when an include runs against the order of the game's layers.
#
# The layers, lowest first: data, world, display, event, core. Code in
# game/<layer>/ includes headers of its own layer and of the layers before
# it, never of a layer after it (a lower layer that must reach a higher one
# declares a small interface that the higher one fills). Of the engine the
# game includes only engine/core/api.h, and neither engine/ nor platform/
# includes anything of the game.
set -euo pipefail
root=${1:-.}
cd "$root"

layers=(data world display event core)
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
failures=()

# The position of each layer in the order.
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

for folder in game/*/; do
  folder=${folder%/}
  layer=${folder#game/}
  if [ -z "${rank[$layer]:-}" ]; then
    failures+=("$folder: not a layer of the game (${layers[*]})")
  fi
done

# Every include line of the game: file:line:text.
pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]*)[">]'
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  [[ $text =~ $pattern ]] || continue
  target=${BASH_REMATCH[1]}
  layer=${file#game/}
  layer=${layer%%/*}
  own=${rank[$layer]:-}
  [ -n "$own" ] || continue
  case "$target" in
    *..*)
      failures+=("$file:$line: includes $target: a relative path hides the layer it reaches") ;;
    game/*)
      other=${target#game/}
      other=${other%%/*}
      at=${rank[$other]:-}
      if [ -z "$at" ] || [ "$at" -gt "$own" ]; then
        failures+=("$file:$line: includes $target: game/$layer may include only ${layers[*]:0:$((own + 1))}")
      fi ;;
    engine/core/api.h) ;;
    engine/*)
      failures+=("$file:$line: includes $target: the game reaches the engine only through engine/core/api.h") ;;
  esac
done < <(grep -rnE "$include" --include='*.cpp' --include='*.h' --include='*.hpp' game || true)

while IFS= read -r hit; do
  failures+=("$hit: the engine and the platform include nothing of the game")
done < <(grep -rnE "${include}game/" --include='*.cpp' --include='*.h' --include='*.hpp' engine platform || true)

if [ ${#failures[@]} -gt 0 ]; then
  echo "Includes against the order of the game's layers (${layers[*]}):" >&2
  printf '  %s\n' "${failures[@]}" >&2
  exit 1
fi
