#!/usr/bin/env bash
# Runs a test inside a private D-Bus session with its own GNOME Keyring, unlocked with a known password, under a
# fresh HOME: the test keyring is nobody else's and goes away afterwards. The bus starts no service by itself, so
# nothing but the daemon started here answers for the keyring and no prompter can unlock it.
#   keyringsession.sh [--no-daemon] -- PROGRAM [ARGUMENTS...]
# --no-daemon: the same session without any keyring (no Secret Service on the bus).
# A missing daemon or D-Bus tool is a failure, never a skip.
set -euo pipefail
daemon=1
if [ "${1:-}" = --no-daemon ]; then
  daemon=0
  shift
fi
[ "${1:-}" = -- ] && shift
[ $# -gt 0 ] || { echo "keyringsession.sh: no program to run" >&2; exit 2; }

tools=(dbus-run-session dbus-send secret-tool)
[ $daemon = 1 ] && tools+=(gnome-keyring-daemon)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "keyringsession.sh: $tool is missing (scripts/setup installs it)" >&2; exit 1; }
done

home=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p -m 700 "$home/run" "$home/.local/share" "$home/.config" "$home/.cache"
cat >"$home/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
  XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run"
# The keyring library picks its backend by the desktop; the test's is the Secret Service.
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION KDE_SESSION_VERSION GNOME_DESKTOP_SESSION_ID \
  GNOME_KEYRING_CONTROL DBUS_SESSION_BUS_ADDRESS
export TARVELO_TEST_KEYRING_PASSWORD=tarvelo-llavero-de-prueba
# For tests that start a tool in a session of its own (one without the daemon).
export TARVELO_TEST_BUS_CONFIG="$home/bus.conf"
export TARVELO_TEST_KEYRING_DAEMON=$daemon

# Not exec: the temporary home goes when the session ends.
dbus-run-session --config-file="$home/bus.conf" -- bash -c '
  set -euo pipefail
  if [ "$TARVELO_TEST_KEYRING_DAEMON" = 1 ]; then
    printf %s "$TARVELO_TEST_KEYRING_PASSWORD" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    for _ in $(seq 100); do
      dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets/aliases/default \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null |
        grep -q "boolean false" && break
      sleep 0.1
    done
    dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets/aliases/default \
      org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null |
      grep -q "boolean false" || { echo "keyringsession.sh: the test keyring did not start unlocked" >&2; exit 1; }
  fi
  exec "$@"
' keyringsession "$@"
