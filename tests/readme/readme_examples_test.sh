#!/usr/bin/env bash
# Runs the README's command-line examples as a user types them, line by line from the
# build tree, on a private X display, each block in a fresh namespace: every command must
# exit 0. A user gives a driver started with '&' a moment before the next command; so
# does this test, up to five seconds, and it waits for a driver stopped by 'kill %1'.
# usage: readme_examples_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1 source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
ln -s "$source/tools" "$work/tools"

# The indented blocks that run the build's programs, one file each; the Python ones need
# a virtual environment of their own and are left to the Python tests.
awk -v out="$work/block" '
  /^    / { text = text substr($0, 5) "\n"; next }
  { if (text ~ /^build\/tools\// && text !~ /\.venv/) print text > (out (++n) ".sh"); text = "" }
  END { if (text ~ /^build\/tools\// && text !~ /\.venv/) print text > (out (++n) ".sh") }
' "$source/README.md"

run_block() {
  local block=$1 line
  local number=${block##*/block}
  export OZMIRA_NAMESPACE=ozreadme$$_${number%.sh}_ OZMIRA_PROFILE_DIR=$work/profile
  while IFS= read -r line; do
    [[ -z $line ]] && continue
    echo "\$ $line"
    if [[ $line =~ \&[[:space:]]*(#.*)?$ ]]; then
      eval "$line"
      for _ in $(seq 100); do
        [[ -e /dev/shm/${OZMIRA_NAMESPACE}OZ_SharedData ]] && break
        sleep 0.05
      done
    elif [[ $line == "kill %1" ]]; then
      kill %1 && wait
    elif ! eval "$line"; then
      echo "readme test: '$line' failed" >&2
      return 1
    fi
  done <"$block"
}

cd "$work"
status=0
for block in "$work"/block*.sh; do
  (run_block "$block") >"$block.log" 2>&1 || {
    cat "$block.log" >&2
    status=1
  }
done
((status == 0)) && echo "readme test: $(ls "$work"/block*.sh | wc -l) blocks ran as written"
exit $status
