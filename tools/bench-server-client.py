#!/usr/bin/env python3
"""A bounded client for the server's fault runs: THREADS threads send finished games for SECONDS
seconds to URL (127.0.0.1 only), each game under a name of its own (PREFIX, the thread, a count).
A game whose answer did not come (a refused or broken connection) is sent again, the same game,
until it is answered or the time is up.
A 503 is followed by the same game after RETRY_PAUSE seconds. Writes OUT: every acknowledged game
(name, id) and every answer (time it came, status, seconds it took; status 0: none within TIMEOUT)."""
import argparse
import http.client
import json
import threading
import time
import urllib.parse

parser = argparse.ArgumentParser()
parser.add_argument("--url", required=True)
parser.add_argument("--bodies", required=True)
parser.add_argument("--seconds", type=float, default=20)
parser.add_argument("--threads", type=int, default=16)
parser.add_argument("--prefix", default="F")
parser.add_argument("--timeout", type=float, default=5)
parser.add_argument("--retry-pause", type=float, default=0.01)
parser.add_argument("--out", required=True)
args = parser.parse_args()
address = urllib.parse.urlparse(args.url)
assert address.hostname in ("127.0.0.1", "localhost"), "fault runs go to this machine only"
bodies = [json.loads(line) for line in open(args.bodies)]
started = time.time()
start = time.monotonic()
end = start + args.seconds
lock = threading.Lock()
acknowledged, answers = [], []


def run(thread):
    connection = None
    count = 0
    while time.monotonic() < end:
        body = dict(bodies[(thread * 7919 + count) % len(bodies)])
        body["name"] = f"{args.prefix}{thread}-{count}"
        count += 1
        payload = json.dumps(body)
        while time.monotonic() < end:
            sent = time.monotonic()
            try:
                if connection is None:
                    connection = http.client.HTTPConnection(address.hostname, address.port, timeout=args.timeout)
                connection.request("POST", "/api/games", payload, {"Content-Type": "application/json"})
                response = connection.getresponse()
                answer = response.read()
                with lock:
                    answers.append((time.monotonic() - start, response.status, time.monotonic() - sent))
                    if response.status == 200:
                        acknowledged.append((body["name"], json.loads(answer)["id"]))
                if response.status == 200:
                    break
                time.sleep(args.retry_pause)  # 503: the same game again, soon
            except (OSError, http.client.HTTPException):
                with lock:
                    answers.append((time.monotonic() - start, 0, time.monotonic() - sent))  # no answer
                if connection:
                    connection.close()
                connection = None
                time.sleep(0.01)


threads = [threading.Thread(target=run, args=(i,)) for i in range(args.threads)]
for t in threads:
    t.start()
for t in threads:
    t.join()
json.dump({"started": started, "acknowledged": acknowledged, "answers": answers}, open(args.out, "w"))
print(f"{len(acknowledged)} games acknowledged, {len(answers)} answers or failures in {args.seconds:.0f} s")
