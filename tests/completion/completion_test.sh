#!/bin/bash
# The bash completion against the tool of the build: what it offers, and what it must
# not offer (keys that cannot be set, actions once one is given, a key twice in one
# combination). Usage: completion_test.sh BUILD_DIR SOURCE_DIR
set -u
tool=$1/tools/cli/ozmira
completions=$2/tools/completion/ozmira.bash
failed=0
complete_line() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _ozmira; echo "${COMPREPLY[*]}"' _ "$completions" "$@"
}
# expect WHAT OFFERED WORD...: the completion of the words is OFFERED.
expect() {
  local what=$1 wanted=$2 got
  shift 2
  got=$(complete_line "$tool" "$@")
  if [[ $got == "$wanted" ]]; then
    echo "ok   $what"
  else
    echo "FAIL $what: '$*' offers '$got', not '$wanted'"
    failed=1
  fi
}
# The six that the driver owns: the library only saves them.
read_only=" RollCounterMax DistanceCounterMax DistanceThresh PowerThresh CThetaX ReadBufferLengthDelay "
every=$(complete_line "$tool" settings get '')
settable=
for key in $every; do [[ $read_only == *" $key "* ]] || settable+=" $key"; done
[[ $(wc -w <<<"$every") == 23 ]] || { echo "FAIL get offers '$every'"; failed=1; }
expect "set offers only the keys that can be set" "${settable# }" settings set ''
expect "a read-only key is not offered to set" "" settings set CThe
expect "after a key, no action again" "--json --help" settings set D0 ''
expect "after an action's value, no action again" "--help" request channel 3 ''
expect "before an action, the actions" "list" settings li
expect "another key in a combination" "ctrl+alt ctrl+Alt_L ctrl+Alt_R" key ctrl+al
offered=$(complete_line "$tool" key ctrl+)
if [[ " $offered " == *" ctrl+ctrl "* || " $offered " == *" ctrl+Ctrl "* ]]; then
  echo "FAIL key ctrl+ offers ctrl again: $offered"
  failed=1
else
  echo "ok   key ctrl+ offers no ctrl+ctrl"
fi
exit $failed
