#!/usr/bin/env python3
"""Connections no browser makes, for the server's benchmarks, to 127.0.0.1 only, bounded in time:
  idle URL --count N --addresses A --seconds S
      holds N connections open that send nothing, from A addresses of the loopback in turn
      (127.0.1.1 on), opening again any the server closes (a connect not done in 3 s is given up
      and made again); prints each second how many are open.
  headers URL --connections N --bytes B --seconds S --pid PID
      N connections each send one request head of B/N bytes of header lines (each under 8 KiB),
      then read the answer; the server's memory (VmRSS of PID) is sampled every 100 ms."""
import argparse
import select
import selectors
import socket
import threading
import time
import urllib.parse

parser = argparse.ArgumentParser()
parser.add_argument("what", choices=["idle", "headers"])
parser.add_argument("url")
parser.add_argument("--count", type=int, default=10000)
parser.add_argument("--addresses", type=int, default=100)
parser.add_argument("--connections", type=int, default=4)
parser.add_argument("--bytes", type=float, default=1e9)
parser.add_argument("--seconds", type=float, default=20)
parser.add_argument("--pid", type=int)
args = parser.parse_args()
assert 1 <= args.addresses <= 254, "the addresses are 127.0.1.1 to 127.0.1.254"
address = urllib.parse.urlparse(args.url)
assert address.hostname == "127.0.0.1", "these runs go to this machine only"
peer = (address.hostname, address.port)
end = time.monotonic() + args.seconds


def idle():
    chooser = selectors.DefaultSelector()
    connecting = {}  # socket: when its connect began
    held = set()
    closed = given_up = most = 0
    next_report = time.monotonic() + 1
    started = time.monotonic()
    opened = 0
    while time.monotonic() < end:
        for _ in range(min(args.count - len(connecting) - len(held), 1000)):
            s = socket.socket()
            s.bind((f"127.0.1.{1 + opened % args.addresses}", 0))
            opened += 1
            s.setblocking(False)
            s.connect_ex(peer)
            chooser.register(s, selectors.EVENT_WRITE)
            connecting[s] = time.monotonic()
        for key, _ in chooser.select(timeout=0.1):
            s = key.fileobj
            if s in connecting:
                del connecting[s]
                if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
                    held.add(s)
                    chooser.modify(s, selectors.EVENT_READ)
                    continue
                given_up += 1
            else:
                try:
                    if s.recv(4096):
                        continue  # an answer (a timeout's, say): the close follows
                except OSError:
                    pass
                held.discard(s)
                closed += 1
            chooser.unregister(s)
            s.close()
        now = time.monotonic()
        for s in [s for s, began in connecting.items() if now - began > 3]:
            del connecting[s]
            chooser.unregister(s)
            s.close()
            given_up += 1
        most = max(most, len(held))
        if now >= next_report:
            print(f"  {now - started:4.0f} s: {len(held)} open, {len(connecting)} connecting, "
                  f"{closed} closed by the server and {given_up} refused or given up so far", flush=True)
            next_report += 1
    print(f"idle connections: at most {most} open at once, {len(held)} at the end; "
          f"{closed} closed by the server, {given_up} refused or given up")


def resident_kib():
    for line in open(f"/proc/{args.pid}/status"):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def headers():
    line = b"X-Padding: " + b"a" * 8000 + b"\r\n"
    chunk = line * 128  # about 1 MB
    each = int(args.bytes) // args.connections
    outcomes = [None] * args.connections

    def send(index):
        sent = 0
        try:
            s = socket.create_connection(peer, timeout=5)
            s.sendall(b"GET /api/today HTTP/1.1\r\nHost: 127.0.0.1\r\n")
            while sent < each and time.monotonic() < end:
                s.sendall(chunk)
                sent += len(chunk)
                if select.select([s], [], [], 0)[0]:
                    break  # an answer before the head's end: the server has refused it
            if sent >= each:
                s.sendall(b"\r\n")
            s.settimeout(10)
            answer = s.recv(200).split(b"\r\n")[0].decode(errors="replace")
            outcomes[index] = f"{sent / 1e6:.0f} MB sent, answer: {answer or 'none, closed'}"
        except OSError as failure:
            outcomes[index] = f"{sent / 1e6:.0f} MB sent, then {type(failure).__name__}"

    idle_kib = resident_kib()
    most = [idle_kib]
    done = threading.Event()

    def sample():
        while not done.is_set():
            most[0] = max(most[0], resident_kib())
            time.sleep(0.1)

    sampler = threading.Thread(target=sample)
    sampler.start()
    started = time.monotonic()
    senders = [threading.Thread(target=send, args=(i,)) for i in range(args.connections)]
    for t in senders:
        t.start()
    for t in senders:
        t.join()
    took = time.monotonic() - started
    time.sleep(1)
    done.set()
    sampler.join()
    after = resident_kib()
    for i, outcome in enumerate(outcomes):
        print(f"  connection {i + 1}: {outcome}")
    print(f"header lines: {args.connections} connections in {took:.1f} s; server memory (VmRSS) idle {idle_kib / 1024:.1f} MiB, "
          f"most {most[0] / 1024:.1f} MiB ({(most[0] - idle_kib) / 1024:.1f} above idle), "
          f"1 s after {after / 1024:.1f} MiB ({(after - idle_kib) / 1024:.1f} above idle)")


idle() if args.what == "idle" else headers()
