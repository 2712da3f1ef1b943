#!/usr/bin/python3
"""Redis's own CPU time per pairing, without the service or any socket but one.

Starts a redis-server on a free loopback port, loads the store's scripts from
server/src/match_store.cpp, opens N sessions, sends N quick-game searches down one pipelined
connection (every second one pairs with the one before) and reads the main thread's CPU time
before and after: the cost on the first shard, which keeps the queue and the sessions. Then
it writes each pair that the searches decided, as the pairing instance does on the pair's
own shard, and times that too. With --one-server the searches write each pair themselves, as
they do when the service is given one Redis. With --queue-only it times only the bare queue
step (pop the oldest waiting token, or queue the caller).

    bench/service_load/pairing_cost.py [--sessions N] [--one-server | --queue-only]
"""
import argparse
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'server', 'src', 'match_store.cpp')
QUEUE_ONLY = """local q = 'ronda:queue'
while true do
  local other = redis.call('LPOP', q)
  if not other then redis.call('RPUSH', q, ARGV[1]) return false end
  if other ~= ARGV[1] then return other end
end"""


def resp(*args):
    out = [b'*%d\r\n' % len(args)]
    for arg in args:
        arg = arg.encode()
        out.append(b'$%d\r\n%s\r\n' % (len(arg), arg))
    return b''.join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--sessions', type=int, default=20000)
    parser.add_argument('--queue-only', action='store_true')
    parser.add_argument('--one-server', action='store_true')
    options = parser.parse_args()

    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        port = probe.getsockname()[1]
    redis = subprocess.Popen(['redis-server', '--port', str(port), '--bind', '127.0.0.1', '--save', '',
                              '--appendonly', 'no', '--loglevel', 'warning'], stdout=subprocess.DEVNULL)
    cli = ['redis-cli', '-p', str(port)]

    def ask(*args):
        return subprocess.run(cli + list(args), capture_output=True, text=True).stdout.strip()

    def pipe(commands):
        with tempfile.TemporaryFile() as batch:
            batch.write(commands)
            batch.seek(0)
            subprocess.run(cli + ['--pipe'], stdin=batch, stdout=subprocess.DEVNULL, check=True)

    def cpu_seconds():
        info = ask('info', 'cpu')
        return sum(float(x) for x in re.findall(r'used_cpu_(?:sys|user)_main_thread:([\d.]+)', info))

    try:
        for _ in range(50):
            if ask('ping') == 'PONG':
                break
            time.sleep(0.1)
        tokens = ['%032x' % (i * 7919 + 12345) for i in range(options.sessions)]
        if options.queue_only:
            quick = ask('script', 'load', QUEUE_ONLY)
            searches = b''.join(resp('EVALSHA', quick, '0', t) for t in tokens)
        else:
            scripts = dict(re.findall(r'constexpr const char\* (k\w+) = R"lua\((.*?)\)lua";', open(SOURCE).read(), re.S))
            prelude = scripts['kPrelude']
            opener = ask('script', 'load', prelude + scripts['kOpen'])
            quick = ask('script', 'load', prelude + (scripts['kPairPrelude'] if options.one_server else '') + scripts['kSearch'])
            pipe(b''.join(resp('EVALSHA', opener, '0', t, 'load-%d' % i, 'load', 'NULL', 'bench', '3600')
                          for i, t in enumerate(tokens)))
            # With one server the search is given the asking player and instance, to write the pair.
            own = lambda i: ['load-%d' % i, 'load', 'NULL', 'bench'] if options.one_server else []
            searches = b''.join(resp('EVALSHA', quick, '1', 'ronda:match:{%016x}' % i, '%016x' % i, t, *own(i), '3600')
                                for i, t in enumerate(tokens))
        pairs = options.sessions // 2
        before = cpu_seconds()
        pipe(searches)
        spent = cpu_seconds() - before
        print('%d pairs: search %.1f ms, %.2f us per pair' % (pairs, spent * 1e3, spent * 1e6 / pairs))
        if not options.queue_only and not options.one_server:
            # Every second search paired with the one before: the odd token waited and deals.
            writer = ask('script', 'load', prelude + scripts['kPairPrelude'] + scripts['kPair'])
            writes = b''.join(resp('EVALSHA', writer, '1', 'ronda:match:{%016x}' % (2 * i + 1), '%016x' % (2 * i + 1),
                                   tokens[2 * i], 'load-%d' % (2 * i), 'load', 'NULL', 'bench',
                                   tokens[2 * i + 1], 'load-%d' % (2 * i + 1), 'load', 'NULL', 'bench', 'bench', '3600')
                              for i in range(pairs))
            before = cpu_seconds()
            pipe(writes)
            written = cpu_seconds() - before
            print('%d pairs: pair step %.1f ms, %.2f us per pair; together %.2f us' %
                  (pairs, written * 1e3, written * 1e6 / pairs, (spent + written) * 1e6 / pairs))
    finally:
        redis.terminate()
        redis.wait()
    return 0


if __name__ == '__main__':
    sys.exit(main())
