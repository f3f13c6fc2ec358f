#!/bin/sh
# Runs a test program inside a private D-Bus session whose GNOME keyring is new and unlocked,
# under a throw-away home, so the user's own keyring and settings are never touched.
# Usage: run-in-keyring-session.sh <test program> [arguments...]
set -eu

home=$(mktemp -d "${TMPDIR:-/tmp}/kolvane-keyring.XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM

export HOME="$home"
export XDG_CONFIG_HOME="$home/.config"
export XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# No display: nothing may start a second bus or pop up a prompt.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
# The test refuses to run without this, so it cannot write into a real keyring by mistake.
export KOLVANE_PRIVATE_KEYRING=1

# The keyring's own password only unlocks this throw-away keyring.
dbus-run-session -- sh -c '
  printf %s kolvane-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  exec "$@"' keyring-session "$@"
