#!/usr/bin/env bash
# The man pages as the build makes them: no warning from mandoc's lint nor from groff at
# 80 columns, every command of `ozmira help` described once under COMMANDS, and every
# environment variable of the README's table (and every OZMIRA_ name the tools and the
# library read) under ENVIRONMENT.
# usage: man_pages_test.sh BUILD-DIR SOURCE-DIR
set -euo pipefail
build=$1 source=$2
fail() {
  echo "man pages test: $*" >&2
  exit 1
}

for page in ozmira ozmira-driver; do
  file=$build/man/$page.1
  [[ -f $file ]] || fail "no $file"
  lint=$(mandoc -Tlint -W warning "$file" 2>&1) || fail "mandoc fails on $page.1: $lint"
  [[ -z $lint ]] || fail "mandoc warns on $page.1: $lint"
  groff=$(groff -ww -z -man -rLL=80n -Tutf8 "$file" 2>&1)
  [[ -z $groff ]] || fail "groff warns on $page.1: $groff"
done

# The tags of the .TP paragraphs of one section, their first word in plain text.
tags() {
  awk -v section="$2" '
    /^\.SH / { inside = ($0 == ".SH " section); next }
    inside && tag { line = $0; gsub(/\\f[BIRP]/, "", line); sub(/^\.[A-Z]+ /, "", line)
                    split(line, word, " "); print word[1]; tag = 0; next }
    inside && /^\.TP/ { tag = 1 }
  ' "$1"
}

commands=$("$build/tools/cli/ozmira" help | awk '/^  [a-z]/ {print $1}' | sort)
described=$(tags "$build/man/ozmira.1" COMMANDS | sort)
[[ $described == "$commands" ]] ||
  fail "COMMANDS of ozmira.1 differ from ozmira help: $(diff <(echo "$commands") <(echo "$described") | grep '^[<>]' | tr '\n' ' ')"

readme=$(awk '/^## Environment/ {inside = 1; next} /^## / {inside = 0}
  inside && /^\| `/ {split($0, cell, "`"); print cell[2]}' "$source/README.md" | sort -u)
[[ -n $readme ]] || fail "the README has no table of environment variables"
# The names the tools and the library read; the driver's own handshake between the two
# halves of a Windows --background is no user's setting.
read_names=$(grep -rhoE '"OZMIRA_[A-Z_]+"' "$source"/{include,shared,device,calibration,platform,tools} |
  tr -d '"' | grep -vx OZMIRA_DRIVER_READY_EVENT | sort -u)
missing=$(comm -23 <(echo "$read_names") <(echo "$readme"))
[[ -z $missing ]] || fail "read but not in the README's table: $missing"
environment=$(tags "$build/man/ozmira.1" ENVIRONMENT | sort -u)
missing=$(comm -23 <(echo "$readme") <(echo "$environment"))
[[ -z $missing ]] || fail "ENVIRONMENT of ozmira.1 lacks $missing"
for name in OZMIRA_NAMESPACE DISPLAY; do
  tags "$build/man/ozmira-driver.1" ENVIRONMENT | grep -x "$name" >/dev/null ||
    fail "ENVIRONMENT of ozmira-driver.1 lacks $name"
done
echo "man pages test: both pages lint clean; every command and variable described"
