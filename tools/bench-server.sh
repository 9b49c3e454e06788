#!/usr/bin/env bash
# The server's benchmarks and fault runs on PostgreSQL, all on 127.0.0.1, each bounded in count
# and time, with the server, the database and the load each pinned to cores of their own:
#   tools/bench-server.sh [RUN...]      (every run, in this order, unless given)
#   long      one game of 99,999 moves, replayed and kept, twice
#   submit    verified submissions, each a new game, as many as the server takes (64 connections)
#   paced     submissions at a set pace of about 2,000 a second (48 connections, 15 ms apart)
#   reads     the day's table at about 20,000 reads a second while paced submissions go on
#   nginx     cached table reads beside nginx serving the same JSON as a file, on the same cores
#   uncached  table reads with no cache, each one a PostgreSQL query
#   idle      10,000 idle connections held open while the table is read
#   headers   4 connections sending 1 GB of header lines in all: the server's memory
#   kill      the server SIGKILLed during submissions and started again: no acknowledged game lost
#   outage    PostgreSQL stopped 10 s during submissions: 503 meanwhile, never 500
#   stall     PostgreSQL SIGSTOPped 40 s under 80 submitting clients: every answer's time
#   scale     submissions through HAProxy before 1, 2 and 4 servers on the one database
# SECONDS_EACH (20) is the length of each load; the cores are DATABASE_CPUS (0-3), SERVER_CPUS
# (4-7, nginx's too), LOAD_CPUS (8-11) and, for scale, SCALE_CPUS (a pair of cores a server:
# "4-5 6-7 8-9 10-11"), BALANCER_CPUS (12) and SCALE_LOAD_CPUS (13-14). Prints a report; the
# figures go to BENCHMARKS.md by hand. nginx, needed by this script alone, is installed if missing.
# SERVER_BIN, a folder holding another build's gribouk-server and gribouk-autoplay, runs that build
# instead of this tree's, so that two builds can be measured in turn.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${SECONDS_EACH:-20}
database_cpus=${DATABASE_CPUS:-0-3}
server_cpus=${SERVER_CPUS:-4-7}
load_cpus=${LOAD_CPUS:-8-11}
scale_cpus=${SCALE_CPUS:-4-5 6-7 8-9 10-11}
balancer_cpus=${BALANCER_CPUS:-12}
scale_load_cpus=${SCALE_LOAD_CPUS:-13-14}
runs=("$@")
[ ${#runs[@]} -gt 0 ] || runs=(long submit paced reads nginx uncached idle headers kill outage stall scale)
bash tools/install-deps.sh || exit 1
if [[ " ${runs[*]} " == *" nginx "* ]] && ! command -v nginx >/dev/null && [ -x /usr/sbin/nginx ]; then
  PATH=$PATH:/usr/sbin
fi
if [[ " ${runs[*]} " == *" nginx "* ]] && ! command -v nginx >/dev/null; then
  [ "$(id -u)" -eq 0 ] || { echo "the nginx run needs nginx: apt-get install -y nginx-light" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends nginx-light </dev/null >/dev/null || exit 1
  PATH=$PATH:/usr/sbin
fi
cmake --preset server >/dev/null && cmake --build --preset server >/dev/null || { echo "build failed" >&2; exit 1; }
bin=${SERVER_BIN:-$root/build/server/server}
work=$root/build/bench-server
cluster=$work/postgres
mkdir -p "$work"
: >"$work/server.out"
: >"$work/server.err"
: >"$work/access.log"
# The idle run holds 10,000 connections: the client and the server each need a descriptor a piece.
ulimit -n "$(ulimit -Hn)"
taskset -c "$database_cpus" bash tools/postgres-cluster.sh start "$cluster" >/dev/null || exit 1
export PGPASSFILE=$cluster/pgpass
database=$(cat "$cluster/address")
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
port=$(free_port)
url=http://127.0.0.1:$port/
pid=0
nginx_pid=0
cleanup() {
  [ "$pid" -gt 0 ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  [ "$nginx_pid" -gt 0 ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  bash tools/balancer.sh stop "$work/balancer"
  # A run cut short may leave PostgreSQL stopped by a signal: it is let go on, then removed.
  bash tools/postgres-cluster.sh resume "$cluster" 2>/dev/null
  bash tools/postgres-cluster.sh remove "$cluster"
}
trap cleanup EXIT

# The options of every server of the runs: the rate limits raised, and the par's search, which
# each start would begin, left out: the runs measure requests alone.
server_options=(--threads 192 --db-connections 64 --games-a-minute 100000000 --moves-a-minute 2000000000
  --par-seconds 0)
# Starts the server (again) with these options added, pinned to its cores, a connections' thread
# a core, its access log in a file.
start_server() {
  stop_server
  taskset -c "$server_cpus" "$bin/gribouk-server" --database "$database" --port "$port" "${server_options[@]}" \
    --io-threads "$(taskset -c "$server_cpus" nproc)" --log "$work/access.log" "$@" >>"$work/server.out" 2>>"$work/server.err" &
  pid=$!
  for _ in $(seq 100); do curl -sf "${url}api/today" >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "the server did not start" >&2
  exit 1
}
stop_server() {
  [ "$pid" -gt 0 ] || return 0
  kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  pid=0
}
psql_value() { psql -XAtq "$database" -c "$1"; }
# The server's processor time so far, in milliseconds (user and system; 100 ticks a second).
cpu_ms() { awk '{print ($14 + $15) * 10}' "/proc/$pid/stat"; }
memory_kib() { awk "/^$1:/ {print \$2}" "/proc/$pid/status"; }
load() { echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"; }
# The load, pinned to its cores: wrk, or another client.
loaded() { taskset -c "$load_cpus" "$@"; }
submit() { GRIBOUK_BODIES=$work/bodies.txt loaded wrk --latency -s tools/bench-submit.lua "$@"; }
read_table() { loaded wrk --latency -s tools/bench-read.lua "$@"; }
# One line of a wrk report: rate, p50, p99, errors.
summary() {
  awk '/Requests\/sec/ {rate=$2} /^ +50%/ {p50=$2} /^ +99%/ {p99=$2} /Non-2xx/ {bad=$NF}
    /Socket errors/ {errors=$0; sub(/^ *Socket errors: */, "", errors)}
    END {printf "%s /s, p50 %s, p99 %s", rate, p50, p99; if (bad) printf ", %s not 2xx", bad; if (errors) printf "; socket errors: %s", errors; print ""}' "$1"
}
# PostgreSQL's processes: the postmaster and its children.
postgres_pids() {
  local postmaster
  postmaster=$(head -n1 "$(cat "$cluster/home" 2>/dev/null)/data/postmaster.pid" 2>/dev/null) || return 0
  [ -n "$postmaster" ] && echo "$postmaster" $(ps -o pid= --ppid "$postmaster")
}
# Each process's processor time so far, in ticks (user and system; 100 a second): "PID TICKS" lines.
ticks() { for p in "$@"; do [ -r "/proc/$p/stat" ] && awk -v p="$p" '{print p, $14 + $15}' "/proc/$p/stat"; done; }
# The processor seconds these processes took since the ticks in FILE (a process new since, all of its own).
ticks_since() {
  local file=$1
  shift
  ticks "$@" | awk 'NR == FNR {t[$1] = $2; next} {s += $2 - t[$1]} END {printf "%.1f", s / 100}' "$file" -
}

echo "Machine: $(nproc) cores; database on cores $database_cpus, server $server_cpus, load $load_cpus; $(load)"
echo "Commit: $(git rev-parse --short HEAD)$(git diff --quiet HEAD -- server rules storage || echo ' (with changes)')"
[ -z "${SERVER_BIN:-}" ] || echo "Server: the build in $bin, not this commit's"
"$bin/gribouk-autoplay" --mode 0 --count 1000 --name Bench >"$work/bodies.txt"
"$bin/gribouk-autoplay" --mode 1 --count 1000 --seed 5000 --name Bench >>"$work/bodies.txt"
python3 - "$work/bodies.txt" <<'PY'
import sys, json, base64
counts = [len(base64.b64decode(json.loads(l)["moves"])) for l in open(sys.argv[1])]
print(f"Games sent: {len(counts)} finished games of the day (half each mode), {min(counts)} to {max(counts)} moves, "
      f"{sum(counts) / len(counts):.0f} on average; each request under a new name, so each is replayed and kept")
PY
start_server
# Each fault run's games have names of their own, beginning with a letter and this.
stamp=$(date +%s)
# The tables the reads read: a few thousand games.
submit -t2 -c16 -d2s "$url" >/dev/null

run_long() {
  echo "== One game of 99,999 moves (about the most a record may hold), replayed and kept, twice =="
  python3 - "$work/bodies.txt" "$url" <<'PY'
import base64, json, sys, time, urllib.request
body = json.loads(open(sys.argv[1]).readline())  # a Normal game: an undo gives back its board whole
moves = base64.b64decode(body["moves"])
record = bytes([moves[0], 255]) * ((100000 - len(moves)) // 2) + moves
body.update(moves=base64.b64encode(record).decode(), name=f"Long {time.time_ns()}")
for attempt in (1, 2):
    start = time.monotonic()
    request = urllib.request.Request(sys.argv[2] + "api/games", json.dumps(body).encode(), {"Content-Type": "application/json"})
    answer = urllib.request.urlopen(request).read().decode()
    print(f"{len(record)} moves: answered in {1000 * (time.monotonic() - start):.0f} ms: {answer}")
PY
}

memory_report() {
  echo "server memory (VmRSS): $(( $(memory_kib VmRSS) / 1024 )) MiB now, $(( $(memory_kib VmHWM) / 1024 )) MiB at most so far"
}

run_submit() {
  echo "== Verified submissions, each a new game, for $seconds s (64 connections) =="
  local before cpu
  before=$(psql_value 'SELECT count(*) FROM games')
  cpu=$(cpu_ms)
  submit -t4 -c64 -d"${seconds}s" "$url" >"$work/submit.txt"
  summary "$work/submit.txt"
  local requests kept
  requests=$(awk '/requests in/ {print $1}' "$work/submit.txt")
  kept=$(( $(psql_value 'SELECT count(*) FROM games') - before ))
  echo "$requests submissions, $kept new games kept; server processor time $(( ($(cpu_ms) - cpu) * 1000 / (requests > 0 ? requests : 1) )) µs a submission"
  memory_report
  load
}

run_paced() {
  echo "== Submissions for $seconds s at about 2,000 a second (48 connections, 15 ms apart) =="
  GRIBOUK_PACE_MS=15 submit -t4 -c48 -d"${seconds}s" "$url" >"$work/submit-paced.txt"
  summary "$work/submit-paced.txt"
  memory_report
  load
}

run_reads() {
  echo "== The day's table for $seconds s at about 20,000 reads a second, while paced submissions go on =="
  GRIBOUK_PACE_MS=15 submit -t2 -c48 -d"${seconds}s" "$url" >"$work/submit-during-reads.txt" &
  local submitter=$! cpu
  cpu=$(cpu_ms)
  GRIBOUK_PACE_MS=5 read_table -t4 -c128 -d"${seconds}s" "$url" >"$work/read.txt"
  wait "$submitter"
  echo "reads: $(summary "$work/read.txt")"
  echo "submissions meanwhile: $(summary "$work/submit-during-reads.txt")"
  echo "server processor time: $(( $(cpu_ms) - cpu )) ms for both"
  memory_report
  load
}

# nginx serves the table's own answer, read from the server just before, at the same path.
start_nginx() {
  local site=$work/nginx
  rm -rf "$site"
  mkdir -p "$site/root/api" "$site/temp"
  curl -sf "${url}api/table?mode=0&limit=20" >"$site/root/api/table"
  chmod -R a+rX "$site"
  nginx_port=$(free_port)
  cat >"$site/nginx.conf" <<EOF
worker_processes $(taskset -c "$server_cpus" nproc);
daemon off;
pid $site/nginx.pid;
error_log $site/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $site/temp;
  proxy_temp_path $site/temp;
  fastcgi_temp_path $site/temp;
  uwsgi_temp_path $site/temp;
  scgi_temp_path $site/temp;
  server {
    listen 127.0.0.1:$nginx_port;
    root $site/root;
    default_type application/json;
  }
}
EOF
  taskset -c "$server_cpus" nginx -c "$site/nginx.conf" </dev/null >/dev/null 2>&1 &
  nginx_pid=$!
  for _ in $(seq 50); do curl -sf -o /dev/null "http://127.0.0.1:$nginx_port/api/table" && return 0; sleep 0.1; done
  echo "nginx did not start" >&2
  exit 1
}

run_nginx() {
  echo "== Cached table reads beside nginx serving the same JSON as a file, both on cores $server_cpus, $seconds s each, twice =="
  start_nginx
  echo "the body: $(wc -c <"$work/nginx/root/api/table") bytes, the same from both: $(curl -s "${url}api/table?mode=0&limit=20" | cmp -s - "$work/nginx/root/api/table" && echo yes || echo no)"
  local path="api/table?mode=0&limit=20"
  for round in 1 2; do
    loaded wrk -t4 -c64 -d"${seconds}s" --latency "$url$path" >"$work/cached-$round.txt"
    loaded wrk -t4 -c64 -d"${seconds}s" --latency "http://127.0.0.1:$nginx_port/$path" >"$work/nginx-$round.txt"
    echo "round $round: server $(summary "$work/cached-$round.txt")"
    echo "round $round: nginx  $(summary "$work/nginx-$round.txt")"
    awk '/Requests\/sec/ {r[FILENAME]=$2} END {for (f in r) if (f ~ /cached/) s=r[f]; else n=r[f]; printf "round %s: server / nginx = %.2f\n", "'"$round"'", s / n}' \
      "$work/cached-$round.txt" "$work/nginx-$round.txt"
  done
  kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null; nginx_pid=0
  load
}

run_uncached() {
  echo "== Table reads with no cache (--table-cache-ms 0), each a PostgreSQL query, $seconds s (64 connections) =="
  start_server --table-cache-ms 0
  read_table -t4 -c64 -d"${seconds}s" "$url" >"$work/uncached.txt"
  summary "$work/uncached.txt"
  start_server
  load
}

run_idle() {
  echo "== 10,000 idle connections (100 addresses, 100 each) held open while the table is read for $seconds s (16 connections) =="
  # Room for the readers beside the idle ones.
  start_server --max-connections 12000
  loaded python3 tools/bench-connections.py idle "$url" --count 10000 --addresses 100 --seconds $(( seconds + 8 )) >"$work/idle.txt" &
  local holder=$!
  sleep 5
  echo "after 5 s: $(tail -n1 "$work/idle.txt")"
  read_table -t2 -c16 -d"${seconds}s" "$url" >"$work/idle-reads.txt"
  echo "reads: $(summary "$work/idle-reads.txt")"
  echo "server: $(ls "/proc/$pid/fd" | wc -l) descriptors open, $(memory_kib VmRSS | awk '{printf "%.0f", $1 / 1024}') MiB"
  wait "$holder"
  tail -n1 "$work/idle.txt"
  start_server
  load
}

run_headers() {
  echo "== 4 connections sending 1 GB of header lines in all (at most 60 s) =="
  start_server
  # Its idle memory is measured once it has answered some reads.
  read_table -t1 -c4 -d1s "$url" >/dev/null
  loaded python3 tools/bench-connections.py headers "$url" --connections 4 --bytes 1e9 --seconds 60 --pid "$pid"
  echo "the server answers afterwards: $(curl -s -m 5 -o /dev/null -w '%{http_code}' "${url}api/today")"
  start_server
  load
}

run_kill() {
  echo "== The server SIGKILLed during submissions and started again =="
  python3 tools/bench-server-client.py --url "$url" --bodies "$work/bodies.txt" --seconds 12 --threads 16 \
    --prefix "K$stamp-" --out "$work/kill.json" &
  local client=$!
  sleep 4
  kill -9 "$pid"; wait "$pid" 2>/dev/null; pid=0
  echo "SIGKILL at 4 s"
  sleep 1
  start_server
  echo "started again at 5 s"
  wait "$client"
  check_acknowledged "$work/kill.json" "K$stamp-"
  echo "half-written games: $(psql_value "SELECT count(*) FROM games WHERE action_count <> length(actions) OR length(fingerprint) <> 32")"
}

# Every game a client run acknowledged (its names begin with the letter given) is in the database
# with the id it was given, and none twice.
check_acknowledged() {
  psql -XAtq "$database" -c "COPY (SELECT name, id FROM games WHERE name LIKE '$2%') TO STDOUT" >"$work/kept.txt"
  python3 - "$1" "$work/kept.txt" <<'PY'
import sys, json, collections
run = json.load(open(sys.argv[1]))
kept = collections.Counter()
ids = {}
for line in open(sys.argv[2]):
    name, id_ = line.rstrip("\n").split("\t")
    kept[name] += 1
    ids[name] = int(id_)
acked = run["acknowledged"]
missing = [name for name, id_ in acked if name not in ids]
wrong = [name for name, id_ in acked if name in ids and ids[name] != id_]
twice = [name for name, n in kept.items() if n > 1]
statuses = collections.Counter(answer[1] for answer in run["answers"])
print(f"acknowledged: {len(acked)}; in the database: {len(acked) - len(missing)}; missing: {len(missing)}; "
      f"with another id: {len(wrong)}; kept twice: {len(twice)}")
print(f"answers by status (0: no answer, connection refused or cut): {dict(sorted(statuses.items()))}")
PY
}

run_outage() {
  echo "== PostgreSQL stopped for 10 s during submissions =="
  python3 tools/bench-server-client.py --url "$url" --bodies "$work/bodies.txt" --seconds 22 --threads 16 \
    --prefix "O$stamp-" --out "$work/outage.json" &
  local client=$! t0 t1 t2
  sleep 4
  t0=$(date +%s.%N)
  bash tools/postgres-cluster.sh stop "$cluster"
  t1=$(date +%s.%N)
  sleep 10
  taskset -c "$database_cpus" bash tools/postgres-cluster.sh restart "$cluster"
  t2=$(date +%s.%N)
  wait "$client"
  python3 - "$work/outage.json" "$t0" "$t1" "$t2" <<'PY'
import sys, json, collections
run = json.load(open(sys.argv[1]))
t0, t1, t2 = (float(x) for x in sys.argv[2:5])
# The client's times count from its start.
started = run["started"]
stop_at, stopped_at, back_at = t0 - started, t1 - started, t2 - started
answers = run["answers"]
def between(a, b):
    return dict(collections.Counter(s for t, s, _ in answers if a <= t < b))
first_ok = min((t for t, s, _ in answers if t >= back_at and s == 200), default=None)
print(f"PostgreSQL asked to stop at {stop_at:.2f} s, stopped at {stopped_at:.2f} s, up again at {back_at:.2f} s")
print(f"answers before: {between(0, stop_at)}; while it stopped: {between(stop_at, stopped_at)}; "
      f"while stopped: {between(stopped_at, back_at)}; after: {between(back_at, 1e9)}")
print(f"500 answers: {sum(1 for _, s, _ in answers if s == 500)}; no answer at all: {sum(1 for _, s, _ in answers if s == 0)}")
if first_ok is not None:
    print(f"first 200 after PostgreSQL was back: {1000 * (first_ok - back_at):.0f} ms later, without a restart")
PY
  check_acknowledged "$work/outage.json" "O$stamp-"
  echo "server restarts during the run: none (pid $pid still running: $(kill -0 "$pid" && echo yes))"
}

run_stall() {
  echo "== PostgreSQL SIGSTOPped for 40 s under 80 submitting clients (each answer awaited 5 s at most) =="
  loaded python3 tools/bench-server-client.py --url "$url" --bodies "$work/bodies.txt" --seconds 52 --threads 80 \
    --retry-pause 0.1 --prefix "S$stamp-" --out "$work/stall.json" &
  local client=$! t0 t1
  sleep 5
  t0=$(date +%s.%N)
  bash tools/postgres-cluster.sh pause "$cluster"
  sleep 40
  bash tools/postgres-cluster.sh resume "$cluster"
  t1=$(date +%s.%N)
  wait "$client"
  python3 - "$work/stall.json" "$t0" "$t1" <<'PY'
import sys, json, collections
run = json.load(open(sys.argv[1]))
stop_at, back_at = (float(x) - run["started"] for x in sys.argv[2:4])
answers = run["answers"]
def describe(a, b):
    part = [(s, took) for t, s, took in answers if a <= t < b]
    statuses = dict(collections.Counter(s for s, _ in part))
    slow = sum(1 for s, took in part if took > 1)
    longest = max((took for _, took in part), default=0)
    return f"{statuses}, {slow} took over 1 s (the longest {longest * 1000:.0f} ms)"
print(f"stopped at {stop_at:.1f} s, let go on at {back_at:.1f} s")
print(f"answers before: {describe(0, stop_at)}")
print(f"answers while stopped: {describe(stop_at, back_at)}")
answered = [t for t, s, _ in answers if stop_at <= t < back_at and s != 0]
if answered:
    print(f"  the last of them came {max(answered) - stop_at:.2f} s after the stop")
print(f"answers after: {describe(back_at, 1e9)}")
first_ok = min((t for t, s, _ in answers if t >= back_at and s == 200), default=None)
print("first game kept after: " + (f"{1000 * (first_ok - back_at):.0f} ms" if first_ok is not None else "none"))
PY
  check_acknowledged "$work/stall.json" "S$stamp-"
  load
}

run_scale() {
  echo "== Submissions through HAProxy (cores $balancer_cpus) before 1, 2 and 4 servers (cores: $scale_cpus), load on $scale_load_cpus, $seconds s each =="
  stop_server
  local servers one=""
  for servers in 1 2 4; do
    bash tools/balancer.sh start "$work/balancer" --servers "$servers" --database "$database" --program "$bin/gribouk-server" \
      --cpus "$scale_cpus" --balancer-cpus "$balancer_cpus" -- "${server_options[@]}" >/dev/null || exit 1
    local server_pids balancer_pid
    server_pids=$(head -n "$servers" "$work/balancer/pids")
    balancer_pid=$(tail -n1 "$work/balancer/pids")
    # shellcheck disable=SC2086
    ticks $server_pids >"$work/ticks-servers"
    ticks "$balancer_pid" >"$work/ticks-balancer"
    ticks $(postgres_pids) >"$work/ticks-postgres"
    GRIBOUK_BODIES=$work/bodies.txt taskset -c "$scale_load_cpus" wrk -t2 -c64 -d"${seconds}s" --latency \
      -s tools/bench-submit.lua "$(cat "$work/balancer/address")" >"$work/scale-$servers.txt"
    # shellcheck disable=SC2086
    local busy="processor seconds: servers $(ticks_since "$work/ticks-servers" $server_pids), HAProxy $(ticks_since \
      "$work/ticks-balancer" "$balancer_pid"), PostgreSQL $(ticks_since "$work/ticks-postgres" $(postgres_pids))"
    bash tools/balancer.sh stop "$work/balancer"
    local rate
    rate=$(awk '/Requests\/sec/ {print $2}' "$work/scale-$servers.txt")
    [ -n "$one" ] || one=$rate
    echo "$servers server(s): $(summary "$work/scale-$servers.txt"); $(awk -v r="$rate" -v o="$one" 'BEGIN {printf "%.2f", r / o}') times one"
    echo "  $busy; $(load)"
  done
  start_server
}

for run in "${runs[@]}"; do
  echo
  case "$run" in
    long | submit | paced | reads | nginx | uncached | idle | headers | kill | outage | stall | scale) "run_$run" ;;
    *) echo "unknown run: $run" >&2; exit 2 ;;
  esac
done
echo
echo "Games kept: $(psql_value 'SELECT count(*) FROM games')"
echo "the server's stderr over the runs:"
sort "$work/server.err" | uniq -c | sort -rn | head -n 8
echo "At the end: $(load)"
