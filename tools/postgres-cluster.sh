#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the server's tests and benchmarks, in a folder of its own:
#   tools/postgres-cluster.sh start DIR [SETTING=VALUE...]   makes it (anew) and starts it
#   tools/postgres-cluster.sh stop DIR                        stops it (the folder stays)
#   tools/postgres-cluster.sh restart DIR                     starts a stopped one again
#   tools/postgres-cluster.sh remove DIR                      stops it and deletes its files
#   tools/postgres-cluster.sh pause DIR, resume DIR           SIGSTOP, then SIGCONT, to all its
#                                                             processes: a database that stalls
# It listens on a free port of 127.0.0.1 only. As root it runs as the unprivileged user
# nobody. Its superuser is gribouk, with a random password kept in DIR/pgpass (a PGPASSFILE);
# DIR/address holds the address to give gribouk-server --database.
# The cluster's own files (data, socket, log) live in a fresh folder under the system's
# temporary directory, named in DIR/home: nobody must be able to reach them, and DIR may lie
# in a folder only its owner can enter (a clone in root's home, say).
set -u
command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || { sed -n '2,14p' "$0" >&2; exit 2; }
shift 2
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
[ -x "$bin/pg_ctl" ] || { echo "postgres-cluster: no PostgreSQL under /usr/lib/postgresql" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u nobody -- "$@"; else "$@"; fi
}

home=$(cat "$dir/home" 2>/dev/null)

stop() {
  [ -n "$home" ] && [ -f "$home/data/postmaster.pid" ] || return 0
  as_owner "$bin/pg_ctl" -D "$home/data" -m fast -w -t 20 stop >/dev/null 2>&1 ||
    as_owner "$bin/pg_ctl" -D "$home/data" -m immediate -w stop >/dev/null 2>&1
}

start() {
  [ -n "$home" ] || { echo "postgres-cluster: no cluster in $dir: start it first" >&2; return 1; }
  as_owner "$bin/pg_ctl" -D "$home/data" -l "$home/log" -w -t 30 start >/dev/null
}

remove() {
  stop
  # Only a folder this script made is deleted, whatever DIR/home says.
  case "$home" in */gribouk-postgres.*) rm -rf "$home" ;; esac
  rm -rf "$dir"
}

# The postmaster first, so that it forks no process meanwhile; on resuming, it last.
signal_all() {
  local postmaster
  postmaster=$(head -n1 "$home/data/postmaster.pid" 2>/dev/null) || { echo "postgres-cluster: not running" >&2; return 1; }
  local children
  children=$(pgrep -P "$postmaster" | tr '\n' ' ')
  if [ "$1" = STOP ]; then kill -STOP "$postmaster" $children; else kill -CONT $children "$postmaster"; fi
}

case "$command" in
  pause) signal_all STOP; exit $? ;;
  resume) signal_all CONT; exit $? ;;
  stop) stop; exit $? ;;
  restart) start; exit $? ;;
  remove) remove; exit $? ;;
  start) ;;
  *) echo "postgres-cluster: start, stop, restart, remove, pause or resume" >&2; exit 2 ;;
esac

remove
mkdir -p "$dir" || exit 1
home=$(mktemp -d "${TMPDIR:-/tmp}/gribouk-postgres.XXXXXX") || exit 1
echo "$home" >"$dir/home"
mkdir "$home/data" "$home/socket"
touch "$home/log"
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody "$home"
  if ! runuser -u nobody -- test -w "$home/data"; then
    echo "postgres-cluster: the user nobody cannot reach $home: the temporary directory" \
      "(TMPDIR, else /tmp) must be open to all users, as /tmp is" >&2
    remove
    exit 1
  fi
fi
chmod 700 "$home/data"

password=$(head -c 18 /dev/urandom | base64 | tr '+/' 'xy')
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# initdb reads the password from a file that only its user can read.
passwordFile=$(mktemp)
printf '%s\n' "$password" >"$passwordFile"
[ "$(id -u)" -eq 0 ] && chown nobody "$passwordFile"
as_owner "$bin/initdb" -D "$home/data" -U gribouk --pwfile="$passwordFile" --auth=scram-sha-256 \
  -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
status=$?
rm -f "$passwordFile"
[ $status -eq 0 ] || { cat "$dir/initdb.log" >&2; exit 1; }

{
  echo "listen_addresses = '127.0.0.1'"
  echo "port = $port"
  echo "unix_socket_directories = '$home/socket'"
  echo "max_connections = 300"
  echo "shared_buffers = 256MB"
  for setting in "$@"; do echo "${setting%%=*} = '${setting#*=}'"; done
} >>"$home/data/postgresql.conf"

(umask 077 && printf '127.0.0.1:%s:*:gribouk:%s\n' "$port" "$password" >"$dir/pgpass")
echo "postgresql://gribouk@127.0.0.1:$port/postgres" >"$dir/address"
if ! start; then
  cat "$home/log" >&2
  stop
  exit 1
fi
echo "PostgreSQL on 127.0.0.1:$port, in $home"
