#!/usr/bin/env bash
# The manual page and the bash completion of tarvello-cli name every command and switch that the
# program's usage text names: check_cli_docs.sh TARVELLO_CLI MANPAGE COMPLETION
set -euo pipefail
cli=${1:?} manpage=${2:?} completion=${3:?}
usage=$("$cli" --help)
# Commands are the words after "tarvello-cli" at the start of a usage line; switches are --words and -h.
commands=$(sed -n 's/^ *tarvello-cli \([a-z][a-z]*\).*/\1/p' <<<"$usage" | sort -u)
switches=$(grep -o -- '--[a-z][a-z-]*' <<<"$usage" | sort -u)
[ -n "$commands" ] && [ -n "$switches" ] || { echo "no commands or switches found in --help:"; echo "$usage"; exit 1; }
# The page's COMMANDS and OPTIONS sections, where each entry starts with a tag line such as
# `.BI \-\-fps " TEXT"`; roff writes a minus sign as \- , the page as text has plain hyphens.
tags=$(sed 's/\\-/-/g' "$manpage" | awk '/^\.SH / { on = ($2 == "COMMANDS" || $2 == "OPTIONS") } on && /^\.TP/ { getline; print }')
comp=$(cat "$completion")
missing=0
for c in $commands; do
  grep -Eq "^\.BI? $c( |\$)" <<<"$tags" || { echo "$manpage: command $c is not described"; missing=1; }
  grep -Eq "(^|[ '])$c( |\))" <<<"$comp" || { echo "$completion: command $c is not completed"; missing=1; }
done
for s in $switches -h; do
  grep -Eq -- "^\.B[IR]? (.*[ \"])?$s( |,|\"|\$)" <<<"$tags" || { echo "$manpage: switch $s is not described"; missing=1; }
  grep -Eq -- "(^|[ '\"(|])$s([ '\")|]|\$)" <<<"$comp" || { echo "$completion: switch $s is not completed"; missing=1; }
done
# Every command has its own case in the completion, with exactly the switches its usage lines name.
for c in $commands; do
  expected=$(awk -v c="$c" '$1 == "tarvello-cli" { on = ($2 == c) } on' <<<"$usage" \
             | { grep -o -- '--[a-z][a-z-]*' || true; } | sort -u | tr '\n' ' ')
  actual=$(sed -n "s/^ *$c) switches='\\([^']*\\)'.*/\\1/p" "$completion" | tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ')
  [ "$expected" = "$actual" ] || { echo "$completion: $c completes '$actual', --help names '$expected'"; missing=1; }
done
exit $missing
