#!/usr/bin/python3
"""How busy each thread of a recorded process was, slice by slice.

Reads a `perf record -F RATE` file (bench/service_load.sh records them with PERF=DIR) and
prints, for every slice of --slice milliseconds, the share of that slice each thread spent
on a CPU: samples in the slice / (RATE * slice). A thread near 100 % in every slice of the
burst is the one that sets the pace; one far below it is waiting for something else.

    bench/service_load/perf_slices.py FILE.data [--rate 2000] [--slice 50]
"""
import argparse
import collections
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('data')
    parser.add_argument('--rate', type=int, default=2000, help='the sampling rate it was recorded at')
    parser.add_argument('--slice', type=int, default=50, help='milliseconds')
    options = parser.parse_args()

    script = subprocess.run(['perf', 'script', '-i', options.data, '-F', 'tid,time'],
                            capture_output=True, text=True, check=True).stdout
    counts = collections.Counter()
    threads = collections.Counter()
    start = None
    for line in script.splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        tid, at = parts[0], float(parts[1].rstrip(':'))
        start = at if start is None else start
        counts[(int((at - start) * 1000 // options.slice), tid)] += 1
        threads[tid] += 1
    if not threads:
        print('no samples')
        return 1
    order = [tid for tid, _ in threads.most_common()]
    full = options.rate * options.slice / 1000
    print('ms     ' + ' '.join('%8s' % tid for tid in order))
    for index in range(max(i for i, _ in counts) + 1):
        print('%-6d ' % (index * options.slice) +
              ' '.join('%7.0f%%' % (100 * counts[(index, tid)] / full) for tid in order))
    return 0


if __name__ == '__main__':
    sys.exit(main())
