#!/usr/bin/env bash
# A clone may sit in a folder only its owner can enter (root's home, any mktemp -d): the test
# cluster must still start from there, though as root it runs as the user nobody.
set -u
cluster_script=$1
private=$(mktemp -d)
trap 'bash "$cluster_script" remove "$private/clone/build/postgres" >/dev/null 2>&1; rm -rf "$private"' EXIT
chmod 700 "$private"
bash "$cluster_script" start "$private/clone/build/postgres" || exit 1
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
PGPASSFILE="$private/clone/build/postgres/pgpass" PGCONNECT_TIMEOUT=10 \
  "$bin/psql" -X -q -t -A -c 'select 1' "$(cat "$private/clone/build/postgres/address")" | grep -qx 1 ||
  { echo "the cluster started but does not answer" >&2; exit 1; }
