#!/usr/bin/env bash
# HAProxy (Debian's) in front of several gribouk-servers on one PostgreSQL, all on free ports of
# 127.0.0.1, in a folder of its own:
#   tools/balancer.sh start DIR [--servers N] [--database ADDRESS] [--program PATH]
#                               [--cpus "CPUS CPUS..."] [--balancer-cpus CPUS] [-- SERVER OPTION...]
#   tools/balancer.sh stop DIR
# start makes DIR anew and starts N servers (2 unless given; build/server/server/gribouk-server
# unless --program names another), each with --forwarded-for and the SERVER OPTIONs, then HAProxy
# before them, balancing request by request, adding its X-Forwarded-For line and checking each
# server's GET /api/health every second (a server whose database does not answer gets no
# request while another's does). Without --database, a PostgreSQL cluster of its own runs in DIR/postgres
# (tools/postgres-cluster.sh), removed with the rest; an address given is read with PGPASSFILE or
# PGPASSWORD, as the servers read it. --cpus pins the servers in turn to these sets of cores
# (taskset), --balancer-cpus HAProxy. DIR/address holds the balancer's address, DIR/servers each
# server's, one a line; the logs are DIR/*.log. stop ends what start started.
set -u
here=$(cd "$(dirname "$0")" && pwd)
command=${1:-}
dir=${2:-}
[ -n "$command" ] && [ -n "$dir" ] || { sed -n '2,15p' "$0" >&2; exit 2; }
shift 2

stop() {
  [ -f "$dir/pids" ] && while read -r pid; do kill "$pid" 2>/dev/null; done <"$dir/pids"
  if [ -f "$dir/pids" ]; then
    for _ in $(seq 50); do
      alive=0
      while read -r pid; do kill -0 "$pid" 2>/dev/null && alive=1; done <"$dir/pids"
      [ $alive -eq 0 ] && break
      sleep 0.1
    done
    while read -r pid; do kill -9 "$pid" 2>/dev/null; done <"$dir/pids"
    rm -f "$dir/pids"
  fi
  [ -d "$dir/postgres" ] && bash "$here/postgres-cluster.sh" remove "$dir/postgres"
  return 0
}

case "$command" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "balancer: start or stop" >&2; exit 2 ;;
esac

servers=2
database=
program=$here/../build/server/server/gribouk-server
cpus=()
balancer_cpus=
while [ $# -gt 0 ]; do
  case "$1" in
    --servers) servers=$2; shift 2 ;;
    --database) database=$2; shift 2 ;;
    --program) program=$2; shift 2 ;;
    --cpus) read -ra cpus <<<"$2"; shift 2 ;;
    --balancer-cpus) balancer_cpus=$2; shift 2 ;;
    --) shift; break ;;
    *) echo "balancer: unknown option $1" >&2; exit 2 ;;
  esac
done
command -v haproxy >/dev/null || { echo "balancer: no haproxy (apt-get install haproxy)" >&2; exit 1; }
[ -x "$program" ] || { echo "balancer: no server at $program" >&2; exit 1; }

stop
rm -rf "$dir"
mkdir -p "$dir"
: >"$dir/pids"
trap '[ $? -eq 0 ] || stop' EXIT
if [ -z "$database" ]; then
  bash "$here/postgres-cluster.sh" start "$dir/postgres" >/dev/null || exit 1
  export PGPASSFILE=$dir/postgres/pgpass
  database=$(cat "$dir/postgres/address")
fi

# Runs a command in the background, pinned to the cores given (if any), its output in a log.
launch() {
  local cores=$1 log=$2
  shift 2
  if [ -n "$cores" ]; then
    taskset -c "$cores" "$@" </dev/null >"$log" 2>&1 &
  else
    "$@" </dev/null >"$log" 2>&1 &
  fi
  echo $! >>"$dir/pids"
}

: >"$dir/servers"
for i in $(seq "$servers"); do
  cores=
  [ ${#cpus[@]} -gt 0 ] && cores=${cpus[$(( (i - 1) % ${#cpus[@]} ))]}
  launch "$cores" "$dir/server-$i.log" "$program" --database "$database" --port 0 --forwarded-for "$@"
  url=
  for _ in $(seq 100); do
    url=$(sed -nE 's|^gribouk-server: listening on (http://[^ ]*).*|\1|p' "$dir/server-$i.log")
    [ -n "$url" ] && break
    sleep 0.1
  done
  [ -n "$url" ] || { cat "$dir/server-$i.log" >&2; echo "balancer: server $i did not start" >&2; exit 1; }
  echo "$url" >>"$dir/servers"
done

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
{
  cat <<EOF
global
  maxconn 8000

defaults
  mode http
  option forwardfor
  option redispatch
  retries 2
  timeout connect 1s
  timeout http-request 5s
  timeout client 10s
  timeout server 10s

frontend gribouk
  bind 127.0.0.1:$port
  default_backend servers

backend servers
  balance roundrobin
  option httpchk GET /api/health
  # The servers share one database: when it stops answering, every check fails at once. The
  # same servers unchecked, as backups, then still answer what needs no database (the day's
  # deals, the site, a table in the cache) and their own 503 with Retry-After for the rest.
  option allbackups
EOF
  i=0
  while read -r url; do
    i=$((i + 1))
    address=${url#http://}
    echo "  server s$i ${address%/} check inter 1s"
    echo "  server s$i-unchecked ${address%/} backup"
  done <"$dir/servers"
} >"$dir/haproxy.cfg"
launch "$balancer_cpus" "$dir/haproxy.log" haproxy -db -f "$dir/haproxy.cfg"
balancer=$!

address=http://127.0.0.1:$port/
for _ in $(seq 100); do
  curl -sf -o /dev/null "${address}api/today" && break
  kill -0 $balancer 2>/dev/null || break
  sleep 0.1
done
curl -sf -o /dev/null "${address}api/today" || { cat "$dir/haproxy.log" >&2; echo "balancer: HAProxy does not answer" >&2; exit 1; }
echo "$address" >"$dir/address"
echo "HAProxy on $address before $servers servers, in $dir"
