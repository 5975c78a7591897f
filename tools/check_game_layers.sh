#!/usr/bin/env bash
# Fails when an include runs against the order of the game's layers.
#
# The layers, lowest first: data, world, display, event, core. Code in
# game/<layer>/ includes headers of its own layer and of the layers before
# it, never of a layer after it (a lower layer that must reach a higher one
# declares a small interface that the higher one fills). Of the engine the
# game includes only engine/core/api.h. Of the platform it includes only the
# stand-ins of the operating-system functions the game itself calls (listed
# in game_platform below). Neither engine/ nor platform/ includes anything
# of the game.
set -euo pipefail
root=${1:-.}
cd "$root"

layers=(data world display event core)
# The platform headers the game may include, each for functions the game
# itself calls.
game_platform=(
  platform/files/files.h         # files and folders: Game.ini, text files, fonts, the game folder
  platform/hooks.h               # message boxes and the process's end
  platform/kernel/kernel.h       # clocks, local time, Sleep
  platform/files/shell_path.h    # PathIsDirectoryA: the scenario folders
  platform/sjis.h                # Shift-JIS character classes and conversion
  platform/fonts/gdi_font.h      # AddFontResourceA and RemoveFontResourceA for the game's fonts
  platform/display/gdi_blit.h    # GetDeviceCaps: the desktop's colour depth at start
  platform/kernel/system_info.h  # GetVersionExA: the system family the font sizes depend on
  platform/window/window.h       # GetSystemMetrics: the screen size the window key scales to
  platform/seam.h                # the replaceable tables of functions: upward links and test seams
  platform/sound/midi_player.h   # the outside MIDI player's entry points: the game loads the player itself
  platform/net/wininet.h         # the internet calls of the game's downloads
)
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
    platform/*)
      if [[ ! " ${game_platform[*]} " =~ " $target " ]]; then
        failures+=("$file:$line: includes $target: the game includes only these platform headers: ${game_platform[*]}")
      fi ;;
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
