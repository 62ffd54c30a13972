# bash completion for ozmira and ozmira-driver. Every word comes from the programs
# themselves: commands, options, actions, button names and setting keys from
# --completion-words (out of the tables that also read the options and print the
# help), key names from `ozmira key --list`.

# COMPREPLY: the words of $2 that start with $1 in any case (the tool takes setting keys
# and key names in any case), each with $3 before it.
_ozmira_any_case() {
  local word
  COMPREPLY=()
  for word in $2; do
    [[ ${word,,} == "${1,,}"* ]] && COMPREPLY+=("$3$word")
  done
}

# COMPREPLY for the word $1 after the word $2, from the words $3 a program printed: an
# option that takes a value is printed as --opt=VALUE, and its value is a file name when
# VALUE names a FILE, else nothing is offered for it.
_ozmira_offer() {
  local word names=
  for word in $3; do
    if [[ $word == "$2="* ]]; then
      [[ $word == *FILE* ]] && mapfile -t COMPREPLY < <(compgen -f -- "$1")
      return
    fi
    names+=" ${word%%=*}"
  done
  mapfile -t COMPREPLY < <(compgen -W "$names" -- "$1")
}

_ozmira() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  local tool=${COMP_WORDS[0]} command=${COMP_WORDS[1]} words
  COMPREPLY=()
  if ((COMP_CWORD == 1)) || [[ $command == help ]]; then
    ((COMP_CWORD <= 2)) && _ozmira_offer "$cur" "" "$("$tool" --completion-words 2>/dev/null)"
    return
  fi
  words=$("$tool" --completion-words "$command" 2>/dev/null) || return
  case $command:$prev in
    record:record | dump:dump) mapfile -t COMPREPLY < <(compgen -f -- "$cur") ;;
    query:pressed | settings:get | settings:set)
      _ozmira_any_case "$cur" "$("$tool" --completion-words "$command" "$prev" 2>/dev/null)" ;;
    key:*)
      if [[ $cur == -* || $words == *"$prev="* ]]; then
        _ozmira_offer "$cur" "$prev" "$words"
      else
        # A combination completes its last part: ctrl+sh -> ctrl+shift; a key already in
        # it is not offered again (no ctrl+ctrl).
        local head= names part parts
        [[ $cur == *+* ]] && head=${cur%+*}+
        names=$("$tool" key --list 2>/dev/null | awk '{print $2}')
        IFS=+ read -ra parts <<<"${head%+}"
        for part in "${parts[@]}"; do names=$(grep -vixF -- "$part" <<<"$names"); done
        _ozmira_any_case "${cur##*+}" "$names" "$head"
      fi
      ;;
    *)
      # Once an action is given (settings set D0 ...), only options follow it.
      local given word
      for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
        [[ $word != -* && $'\n'$words$'\n' == *$'\n'$word$'\n'* ]] && given=1
      done
      [[ $given ]] && words=$(grep -- '^-' <<<"$words")
      _ozmira_offer "$cur" "$prev" "$words"
      ;;
  esac
}

_ozmira_driver() {
  COMPREPLY=()
  _ozmira_offer "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" \
    "$("${COMP_WORDS[0]}" --completion-words 2>/dev/null)"
}

complete -F _ozmira ozmira
complete -F _ozmira_driver ozmira-driver
