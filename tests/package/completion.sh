#!/usr/bin/env bash
# The bash completion of tarvelo-cli: commands, each command's options, folders and files for the options that take
# them, and the service names as the program itself lists them.
#   completion.sh COMPLETION-FILE TARVELO-CLI
set -euo pipefail
completion=$1
cli=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TARVELO_DIR=$scratch/datos # `services --all` runs with a data folder of its own
export PATH="$(dirname "$cli"):$PATH"
failures=0

# shellcheck source=/dev/null
source "$completion"
complete -p tarvelo-cli | grep -q -- '-F _tarvelo_cli' || { echo "tarvelo-cli has no completion"; exit 1; }

# expect "WANTED" WORD...: completing the last WORD offers exactly WANTED (sorted, one blank between).
expect() {
    local wanted=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _tarvelo_cli || true
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' ')
    if [ "$got" != "$wanted" ]; then
        echo "FAIL: ${*@Q}"
        echo "  wanted: $wanted"
        echo "  got:    $got"
        failures=$((failures + 1))
    fi
}

expect "--dir --help --version accounts contacts groups log passwords points send services update" tarvelo-cli ""
expect "send services" tarvelo-cli --dir /tmp s
expect "--dir" tarvelo-cli --d
expect "--all" tarvelo-cli services --a
expect "--beta --check --download" tarvelo-cli update --
expect "--export --import" tarvelo-cli contacts --
expect "--delete --set" tarvelo-cli groups --
# A group's name and its members are free text; after them the options come back.
expect "" tarvelo-cli groups --set A
expect "--delete --set" tarvelo-cli groups --set Amigos 612345678 --
expect "--account --service --user" tarvelo-cli accounts --
expect "--to-file --to-keyring" tarvelo-cli passwords --to
expect "--schedule --sender --service" tarvelo-cli --dir /tmp send --message "hola --s" --s
expect "--account --service --timeout" tarvelo-cli points --
expect "" tarvelo-cli send --to 6
expect "1 10" tarvelo-cli send --account 1

# Service names come from the program being completed; a name with a blank comes escaped.
mapfile -t names < <("$cli" services --all | cut -f1)
[ "${#names[@]}" -ge 10 ] || { echo "FAIL: tarvelo-cli services --all listed ${#names[@]} services"; exit 1; }
all=$(for n in "${names[@]}"; do printf '%q\n' "$n"; done | LC_ALL=C sort | paste -sd' ')
expect "$all" tarvelo-cli send --service ""
expect "$all" "$cli" points --service ""
expect "MGM Marbella" tarvelo-cli --dir /tmp send --service M
expect 'Correo\ Orange' tarvelo-cli send --service 'Correo\ O'
expect 'Correo\ Orange' tarvelo-cli send --service '"Corr'
expect "SMS.ac SMSya" tarvelo-cli send --to 612345678 --service SMS
expect "" tarvelo-cli send --service Inexistente

# Group names come from `groups` of the data folder; a name with a blank comes escaped.
"$cli" groups --set Amigos 612345678 >/dev/null
"$cli" groups --set "Mis compis" 622222222 >/dev/null
expect 'Amigos Mis\ compis' tarvelo-cli send --group ""
expect 'Mis\ compis' tarvelo-cli send --group Mi

# Folders for --dir, files for the file options.
mkdir -p "$scratch/sub1" "$scratch/sub2"
touch "$scratch/subfichero.csv"
expect "$scratch/sub1 $scratch/sub2" tarvelo-cli --dir "$scratch/su"
expect "$scratch/sub1 $scratch/sub2 $scratch/subfichero.csv" tarvelo-cli contacts --import "$scratch/su"
# send --to-file names a file; passwords --to-file takes nothing.
expect "$scratch/sub1 $scratch/sub2 $scratch/subfichero.csv" tarvelo-cli send --to-file "$scratch/su"
expect "" tarvelo-cli passwords --to-file "$scratch/su"
expect "--account --group --message --schedule --sender --service --timeout --to --to-file --yes" tarvelo-cli send --to 6 --group G --

[ "$failures" -eq 0 ] || { echo "$failures completion(s) wrong"; exit 1; }
echo "completion: all cases right"
