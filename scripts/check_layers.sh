#!/usr/bin/env bash
# Checks that every #include "..." of a layered folder points down: to a file of its own layer
# or of a layer beneath it, as scripts/layers.txt lays them out. Prints each include that points
# up or sideways (file, line, the include, both layers) and fails when there is one.
#   scripts/check_layers.sh [TREE [TABLE]]   (the tree defaults to this checkout, the table to
#                                             TREE/scripts/layers.txt)
set -euo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
table=${2:-$tree/scripts/layers.txt}
cd "$tree"

declare -A below=()  # layer -> " layer and every layer beneath it "
layers=()
bad_table=0
while IFS= read -r line; do
  line=${line%%#*}
  [[ $line == *:* ]] || continue
  layer=$(echo "${line%%:*}" | xargs)
  reach=" $layer "
  for on in ${line#*:}; do
    if [[ -z ${below[$on]+x} ]]; then
      echo "$table: $layer stands on $on, which is not a layer listed above it" >&2
      bad_table=1
      continue
    fi
    reach+="${below[$on]} "
  done
  below[$layer]=$reach
  layers+=("$layer")
done <"$table"
[[ ${#layers[@]} -gt 0 ]] || { echo "$table: no layers" >&2; exit 1; }
[[ $bad_table -eq 0 ]] || exit 1

# Sets `layer` to the layer of a path: the longest listed folder that holds it, or "" for none.
# Answers are kept by folder (no subshell per include: the check runs over every file).
declare -A folder_layer=()
layer_of() {
  local folder=${1%/*} l
  [[ $1 == */* ]] || folder=.
  if [[ -z ${folder_layer[$folder]+x} ]]; then
    layer=""
    for l in "${layers[@]}"; do
      if [[ $folder/ == "$l"/* && ${#l} -gt ${#layer} ]]; then layer=$l; fi
    done
    folder_layer[$folder]=$layer
  fi
  layer=${folder_layer[$folder]}
}

# Every C++ file of the layered folders, then each of their quoted includes as file:line:name
# (one grep for them all).
files=()
for top in $(printf '%s\n' "${layers[@]}" | cut -d/ -f1 | sort -u); do
  [[ -d $top ]] || continue
  while IFS= read -r file; do files+=("$file"); done < <(
    find "$top" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' -o -name '*.inc' \) | sort)
done
status=0
while IFS=: read -r file number target; do
  layer_of "$file"
  from=$layer
  # A bare name is beside the including file; any other is from the tree's top.
  [[ $target == */* ]] || target=${file%/*}/$target
  layer_of "$target"
  to=$layer
  [[ -n $to ]] || continue  # not one of the program's layers (a system or third-party file)
  if [[ ${below[$from]} != *" $to "* ]]; then
    echo "$file:$number: #include \"$target\" points up: $from does not stand on $to" >&2
    status=1
  fi
done < <(
  [[ ${#files[@]} -eq 0 ]] ||
    grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "${files[@]}" |
    sed -E 's/^([^:]*):([0-9]+):[^"]*"([^"]*)".*/\1:\2:\3/'
)
checked=${#files[@]}

if [[ $status -eq 0 ]]; then
  echo "layers: $checked files, every include points down"
else
  echo "layers: an include points up a layer (scripts/layers.txt lays them out)" >&2
fi
exit $status
