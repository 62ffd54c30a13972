#!/usr/bin/env bash
# Pastes each command-line block of the README and of the tools' manual (docs/tools.md)
# into one shell, as a user does: line after line with no wait added, from a folder of
# its own in a temporary folder that links the build and the tools, on a private X
# display. Every command must exit 0, no line may leave a job behind ('&'), and the
# block's driver must be gone at its end. Each block is pasted $OZMIRA_README_ROUNDS
# times in a row (10 unless told), each time in a fresh folder and namespace; the blocks
# run side by side.
# usage: readme_examples_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1 source=$2
rounds=${OZMIRA_README_ROUNDS:-10}
work=$(mktemp -d)
: >"$work/spaces"
cleanup() {
  # A driver that a failed paste left running goes with the test.
  while IFS= read -r space; do
    OZMIRA_NAMESPACE=$space "$build/tools/driver/ozmira-driver" --stop >/dev/null 2>&1 || true
  done <"$work/spaces"
  rm -rf "$work"
}
trap cleanup EXIT

# The indented blocks that run the build's programs, one file each; the Python ones need
# a virtual environment of their own and are left to the Python tests.
awk -v out="$work/block" '
  /^    / { text = text substr($0, 5) "\n"; next }
  { if (text ~ /^build\/tools\// && text !~ /\.venv/) print text > (out (++n) ".sh"); text = "" }
  END { if (text ~ /^build\/tools\// && text !~ /\.venv/) print text > (out (++n) ".sh") }
' "$source/README.md" "$source/docs/tools.md"

# One paste of a block into one shell, in a namespace of its own.
paste_block() {
  local block=$1 round=$2 line
  local name=${block##*/}
  export OZMIRA_NAMESPACE=ozreadme$$_${name%.sh}_${round}_ OZMIRA_PROFILE_DIR=$work/profile
  echo "$OZMIRA_NAMESPACE" >>"$work/spaces"
  while IFS= read -r line; do
    [[ -z $line ]] && continue
    echo "\$ $line"
    if [[ $line =~ \&[[:space:]]*(#.*)?$ ]]; then
      echo "readme test: '$line' leaves a job behind: not safe to paste" >&2
      return 1
    elif ! eval "$line"; then
      echo "readme test: '$line' failed" >&2
      return 1
    fi
  done <"$block"
  if [[ -e /dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData ]]; then
    echo "readme test: the block's driver still runs at its end" >&2
    return 1
  fi
}

# Every round of one block, in a row, each in a fresh folder (a recording is never
# written over); stops at the first failed paste.
paste_rounds() {
  local block=$1 folder
  for round in $(seq "$rounds"); do
    folder=${block%.sh}_$round
    mkdir "$folder"
    ln -s "$build" "$folder/build"
    ln -s "$source/tools" "$folder/tools"
    (cd "$folder" && paste_block "$block" "$round") >"$block.log" 2>&1 || {
      echo "readme test: ${block##*/}, paste $round of $rounds:" >&2
      cat "$block.log" >&2
      return 1
    }
  done
}

jobs=()
for block in "$work"/block*.sh; do
  paste_rounds "$block" &
  jobs+=($!)
done
status=0
for job in "${jobs[@]}"; do
  wait "$job" || status=1
done
((status == 0)) &&
  echo "readme test: $(ls "$work"/block*.sh | wc -l) blocks pasted $rounds times each, as written"
exit $status
