#!/usr/bin/env bash
# The server's benchmarks and fault runs on PostgreSQL, all on 127.0.0.1, each bounded in time:
#   1. verified submissions for 60 s, as many as the server takes (wrk, 64 connections);
#   2. submissions for 60 s at a set pace of about 2,000 a second or more (48 connections, each
#      waiting 15 ms before each request);
#   3. reads of the day's table for 60 s at about 20,000 a second (128 connections, 5 ms), while
#      the paced submissions go on;
#   the server's memory sampled each second over the three;
#   4. the server SIGKILLed during submissions and started again: every acknowledged game is in
#      the database, none twice;
#   5. PostgreSQL stopped for 10 s during submissions: 503 meanwhile, never 500, and served again
#      without a restart.
# Prints a report; results go to BENCHMARKS.md by hand. SECONDS_EACH shortens runs 1 to 3.
set -u
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${SECONDS_EACH:-60}
bash tools/install-deps.sh || exit 1
cmake --preset server >/dev/null && cmake --build --preset server >/dev/null || { echo "build failed" >&2; exit 1; }
bin=$root/build/server/server
work=$root/build/bench-server
cluster=$work/postgres
mkdir -p "$work"
: >"$work/server.out"
: >"$work/server.err"
bash tools/postgres-cluster.sh start "$cluster" >/dev/null || exit 1
export PGPASSFILE=$cluster/pgpass
database=$(cat "$cluster/address")
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
url=http://127.0.0.1:$port/
pid=0
sampler=0
cleanup() {
  [ "$sampler" -gt 0 ] && kill "$sampler" 2>/dev/null
  [ "$pid" -gt 0 ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  bash tools/postgres-cluster.sh remove "$cluster"
}
trap cleanup EXIT

# The par's search, which each start would begin, is left out: the runs measure requests alone.
start_server() {
  "$bin/gribouk-server" --database "$database" --port "$port" --threads 192 --db-connections 64 \
    --games-a-minute 100000000 --moves-a-minute 2000000000 --par-seconds 0 >>"$work/server.out" 2>>"$work/server.err" &
  pid=$!
  for _ in $(seq 100); do curl -sf "${url}api/today" >/dev/null 2>&1 && return 0; sleep 0.05; done
  echo "the server did not start" >&2
  exit 1
}
psql_value() { psql -XAtq "$database" -c "$1"; }
# The server's processor time so far, in milliseconds (user and system; 100 ticks a second).
cpu_ms() { awk '{print ($14 + $15) * 10}' "/proc/$pid/stat"; }

echo "Machine: $(nproc) cores, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bin/gribouk-autoplay" --mode 0 --count 1000 --name Bench >"$work/bodies.txt"
"$bin/gribouk-autoplay" --mode 1 --count 1000 --seed 5000 --name Bench >>"$work/bodies.txt"
python3 - "$work/bodies.txt" <<'PY'
import sys, json, base64
counts = [len(base64.b64decode(json.loads(l)["moves"])) for l in open(sys.argv[1])]
print(f"Games sent: {len(counts)} finished games of the day (half each mode), {min(counts)} to {max(counts)} moves, "
      f"{sum(counts) / len(counts):.0f} on average; each request under a new name, so each is replayed and kept")
PY
start_server
: >"$work/memory.txt"
(while kill -0 "$pid" 2>/dev/null; do awk '/VmRSS/ {print $2}' "/proc/$pid/status" >>"$work/memory.txt"; sleep 1; done) &
sampler=$!

echo
echo "== 0. One game of 99,999 moves (about the most a record may hold), replayed and kept, twice =="
python3 - "$work/bodies.txt" "$url" <<'PY'
import base64, json, sys, time, urllib.request
body = json.loads(open(sys.argv[1]).readline())  # a Normal game: an undo gives back its board whole
moves = base64.b64decode(body["moves"])
record = bytes([moves[0], 255]) * ((100000 - len(moves)) // 2) + moves
body.update(moves=base64.b64encode(record).decode(), name="Long")
for attempt in (1, 2):
    start = time.monotonic()
    request = urllib.request.Request(sys.argv[2] + "api/games", json.dumps(body).encode(), {"Content-Type": "application/json"})
    answer = urllib.request.urlopen(request).read().decode()
    print(f"{len(record)} moves: answered in {1000 * (time.monotonic() - start):.0f} ms: {answer}")
PY

echo
echo "== 1. Submissions for $seconds s =="
cpu=$(cpu_ms)
GRIBOUK_BODIES=$work/bodies.txt wrk -t4 -c64 -d"${seconds}s" --latency -s tools/bench-submit.lua "$url" | tee "$work/submit.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
requests=$(awk '/requests in/ {print $1}' "$work/submit.txt")
echo "server processor time: $(( $(cpu_ms) - cpu )) ms for $requests submissions"

echo
echo "== 2. Submissions for $seconds s at about 2,000 a second =="
GRIBOUK_PACE_MS=15 GRIBOUK_BODIES=$work/bodies.txt wrk -t4 -c48 -d"${seconds}s" --latency -s tools/bench-submit.lua "$url" | tee "$work/submit-paced.txt"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "== 3. Reads of the day's table for $seconds s at about 20,000 a second, while paced submissions go on =="
GRIBOUK_PACE_MS=15 GRIBOUK_BODIES=$work/bodies.txt wrk -t4 -c48 -d"${seconds}s" --latency -s tools/bench-submit.lua "$url" >"$work/submit-during-reads.txt" &
submitter=$!
cpu=$(cpu_ms)
GRIBOUK_PACE_MS=5 wrk -t6 -c128 -d"${seconds}s" --latency -s tools/bench-read.lua "$url" | tee "$work/read.txt"
wait "$submitter"
echo "-- the submissions meanwhile:"
cat "$work/submit-during-reads.txt"
echo "server processor time: $(( $(cpu_ms) - cpu )) ms for both"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
kill "$sampler"; sampler=0
echo "Server memory (VmRSS, KiB), sampled each second over runs 1 to 3:"
awk 'NR==1{min=$1;max=$1} {if($1<min)min=$1; if($1>max)max=$1; v[NR]=$1} END {printf "  first %d, after 10 s %d, last %d, least %d, most %d (%d samples)\n", v[1], v[10], v[NR], min, max, NR}' "$work/memory.txt"
echo "Games kept: $(psql_value 'SELECT count(*) FROM games')"

echo
echo "== 4. The server SIGKILLed during submissions and started again =="
before=$(psql_value "SELECT count(*) FROM games")
python3 tools/bench-server-client.py --url "$url" --bodies "$work/bodies.txt" --seconds 12 --threads 16 \
  --out "$work/kill.json" &
client=$!
sleep 4
kill -9 "$pid"; wait "$pid" 2>/dev/null
echo "SIGKILL at 4 s"
sleep 1
start_server
echo "started again at 5 s"
wait "$client"
psql -XAtq "$database" -c "COPY (SELECT name, id FROM games WHERE name LIKE 'F%') TO STDOUT" >"$work/kept.txt"
python3 - "$work/kill.json" "$work/kept.txt" <<'PY'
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
statuses = collections.Counter(status for _, status in run["answers"])
print(f"acknowledged: {len(acked)}; in the database: {len(acked) - len(missing)}; missing: {len(missing)}; "
      f"with another id: {len(wrong)}; kept twice: {len(twice)}")
print(f"answers by status (0: no answer, connection refused or cut): {dict(sorted(statuses.items()))}")
print(f"games kept that no answer acknowledged (committed as the server died, or sent again): {len(ids) - len(set(n for n, _ in acked))}")
PY
echo "half-written games: $(psql_value "SELECT count(*) FROM games WHERE action_count <> length(actions) OR length(fingerprint) <> 32")"

echo
echo "== 5. PostgreSQL stopped for 10 s during submissions =="
python3 tools/bench-server-client.py --url "$url" --bodies "$work/bodies.txt" --seconds 22 --threads 16 \
  --out "$work/outage.json" &
client=$!
sleep 4
t0=$(date +%s.%N)
bash tools/postgres-cluster.sh stop "$cluster"
t1=$(date +%s.%N)
sleep 10
bash tools/postgres-cluster.sh restart "$cluster"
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
before = collections.Counter(s for t, s in answers if t < stop_at)
stopping = collections.Counter(s for t, s in answers if stop_at <= t < stopped_at)
during = collections.Counter(s for t, s in answers if stopped_at <= t < back_at)
after = collections.Counter(s for t, s in answers if t >= back_at)
first_ok = min((t for t, s in answers if t >= back_at and s == 200), default=None)
print(f"PostgreSQL asked to stop at {stop_at:.2f} s, stopped at {stopped_at:.2f} s, up again at {back_at:.2f} s")
print(f"answers before: {dict(before)}; while it stopped: {dict(stopping)}; while stopped: {dict(during)}; "
      f"after: {dict(after)}")
print(f"500 answers: {sum(1 for _, s in answers if s == 500)}; no answer at all: {sum(1 for _, s in answers if s == 0)}")
if first_ok is not None:
    print(f"first 200 after PostgreSQL was back: {1000 * (first_ok - back_at):.0f} ms later, without a restart")
PY
echo "server restarts during run 5: none (pid $pid still running: $(kill -0 "$pid" && echo yes))"
echo "the server's stderr over the runs:"
sort "$work/server.err" | uniq -c | sort -rn | head -n 8
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
