# bash completion for ozmira and ozmira-driver: commands, their options and actions,
# setting keys and key names.

_ozmira_words() {
  case $1 in
    commands) echo "status monitor events query record info settings request ir image key calibrate help --version --help" ;;
    status | info) echo "--json --help" ;;
    monitor) echo "--once --json --interval --help" ;;
    events) echo "--json --user --seconds --help" ;;
    query) echo "pressed --user --help" ;;
    record) echo "--seconds --help" ;;
    buttons) echo "centre center discard button1 button2 button3 button4 button6 button7 button8 button9 button11 button12" ;;
    settings) echo "list get set --json --help" ;;
    request) echo "stop blast learn motor motor-stop threshold gain exposure channel debug absolute move-at-boundary mouse-click quick-click draw-bitmaps --help" ;;
    ir) echo "learn get send --json --help" ;;
    image) echo "--out --scale --help" ;;
    key) echo "--hold --down --up --list --help" ;;
    calibrate) echo "--json --timeout --help" ;;
    setting-keys) echo "D0 Mx Bx My By Cpixel ActivateCursor XYCounterMax RollCounterMax DistanceCounterMax SubframeInterpolation RotationCompensation Sleepingfactor DistanceThresh StabThresh PowerThresh CThetaX ClickStill ReadBufferLengthDelay Stabilize0 Stabilize1 Stabilize2 Stabilize3" ;;
    driver) echo "--rate --reply-delay --no-replies --hostile-lengths --scenario --follow-mouse --replay --loop --speed --background --stop --version --help" ;;
  esac
}

# COMPREPLY: the words of $2 that start with $1 in any case (the tool takes setting keys
# and key names in any case), each with $3 before it.
_ozmira_any_case() {
  local word
  COMPREPLY=()
  for word in $2; do
    [[ ${word,,} == "${1,,}"* ]] && COMPREPLY+=("$3$word")
  done
}

_ozmira() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local command=${COMP_WORDS[1]}
  COMPREPLY=()
  if ((COMP_CWORD == 1)); then
    mapfile -t COMPREPLY < <(compgen -W "$(_ozmira_words commands)" -- "$cur")
    return
  fi
  case $command:$prev in
    help:*) ((COMP_CWORD == 2)) &&
      mapfile -t COMPREPLY < <(compgen -W "$(_ozmira_words commands)" -- "$cur") ;;
    image:--out | record:record) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    query:pressed) mapfile -t COMPREPLY < <(compgen -W "$(_ozmira_words buttons)" -- "$cur") ;;
    settings:get | settings:set) _ozmira_any_case "$cur" "$(_ozmira_words setting-keys)" ;;
    key:--hold | monitor:--interval | image:--scale | calibrate:--timeout) ;;
    events:--user | events:--seconds | query:--user | record:--seconds) ;;
    key:*)
      if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_ozmira_words key)" -- "$cur")
      else
        # A combination completes its last part: ctrl+sh -> ctrl+shift.
        local head=
        [[ $cur == *+* ]] && head=${cur%+*}+
        _ozmira_any_case "${cur##*+}" "$("${COMP_WORDS[0]}" key --list 2>/dev/null |
          awk '{print $2}')" "$head"
      fi
      ;;
    *) mapfile -t COMPREPLY < <(compgen -W "$(_ozmira_words "$command")" -- "$cur") ;;
  esac
}

_ozmira_driver() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()
  case $prev in
    --scenario | --replay) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    --rate | --reply-delay | --speed) ;;
    *) mapfile -t COMPREPLY < <(compgen -W "$(_ozmira_words driver)" -- "$cur") ;;
  esac
}

complete -F _ozmira ozmira
complete -F _ozmira_driver ozmira-driver
