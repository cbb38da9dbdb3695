#!/usr/bin/env python3
"""The engine as OpenBench's client builds and checks it, from a source archive of HEAD.

The client unpacks the commit's archive (no .git), runs `make -j EXE=<name> [EVALFILE=<net>]`
at its root, expects the binary at ./<name>, runs `./<name> bench` in as many copies at once as
the worker has threads, reads the nodes and nps from the output with the two patterns below
(copied from its Client/bench.py), requires every copy to agree and to equal the commit's
bench; data generation runs `./<name> "genfens N seed S book None" "quit"`.

Here: one build folder for every make (only the network changes between them), two copies of
the bench at once, its count against the signature file, the built-in network through EVALFILE
giving the same count and a changed network another, and genfens twice alike.

Usage: openbench_contract.py SOURCE WORK SIGNATURE_FILE JOBS
Exit 77 (skipped) when SOURCE is not a git checkout.
"""
import os
import re
import shutil
import subprocess
import sys

# OpenBench's Client/bench.py, as it reads a bench's output.
NPS_PATTERN = r'(\d+\s+nps)|(nps\s+\d+)|(nodes second\s+\d+)'
BENCH_PATTERN = r'(\d+\s+nodes)|(nodes\s+\d+)|(nodes searched\s+\d+)'
MAX_BENCH_TIME_SECONDS = 60


def parse_stream_output(stream):
    """OpenBench's parse_stream_output: the last line with each pattern, read backwards."""
    nps = bench = None
    for line in stream.decode('utf-8').strip().split('\n')[::-1]:
        line = re.sub(r'[^a-zA-Z0-9 ]+', ' ', line)
        re_nps = re.search(NPS_PATTERN, line, re.IGNORECASE)
        re_bench = re.search(BENCH_PATTERN, line, re.IGNORECASE)
        if re_nps:
            nps = nps if nps else re_nps.group()
        if re_bench:
            bench = bench if bench else re_bench.group()
    nps = int(re.search(r'\d+', nps).group()) if nps else None
    bench = int(re.search(r'\d+', bench).group()) if bench else None
    return bench, nps


def fail(message):
    print('FAIL: ' + message)
    sys.exit(1)


def make(src, jobs, exe, evalfile=None):
    command = ['make', '-j%d' % jobs, 'EXE=%s' % exe]
    if evalfile:
        command.append('EVALFILE=%s' % evalfile)
    run = subprocess.run(command, cwd=src, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if run.returncode:
        fail('%s exited %d:\n%s' % (' '.join(command), run.returncode, run.stdout.decode(errors='replace')[-4000:]))
    if not os.access(os.path.join(src, exe), os.X_OK):
        fail('%s left no binary ./%s' % (' '.join(command), exe))


def benches(folder, exe, copies):
    """The (nodes, nps) of `copies` benches started at once, as the client starts them."""
    processes = [subprocess.Popen(['./' + exe, 'bench'], cwd=folder, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT) for _ in range(copies)]
    results = []
    for p in processes:
        try:
            out, _ = p.communicate(timeout=MAX_BENCH_TIME_SECONDS)
        except subprocess.TimeoutExpired:
            p.kill()
            fail('a bench of ./%s ran past %d s' % (exe, MAX_BENCH_TIME_SECONDS))
        last = out.decode(errors='replace').strip().split('\n')[-1]
        if not re.fullmatch(r'\d+ nodes \d+ nps', last):
            fail('the bench of ./%s ends with %r, not "N nodes M nps"' % (exe, last))
        results.append(parse_stream_output(out))
    return results


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    source, work, signature_file, jobs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    if subprocess.run(['git', '-C', source, 'rev-parse', 'HEAD'], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode:
        print('%s is not a git checkout: nothing to archive' % source)
        return 77
    shutil.rmtree(work, ignore_errors=True)
    src = os.path.join(work, 'src')
    os.makedirs(src)
    archive = subprocess.run('git -C "%s" archive HEAD | tar -x -C "%s"' % (source, src), shell=True)
    if archive.returncode or os.path.exists(os.path.join(src, '.git')):
        fail('git archive HEAD did not unpack as a bare source tree')
    with open(signature_file) as f:
        signature = int(f.read().split()[0])

    make(src, jobs, 'kh-test')
    # The client moves the binary out of the build: it must carry everything it needs.
    alone = os.path.join(work, 'alone')
    os.makedirs(alone)
    shutil.move(os.path.join(src, 'kh-test'), os.path.join(alone, 'kh-test'))
    results = benches(alone, 'kh-test', 2)
    print('./kh-test bench, two copies at once: %s' % results)
    for nodes, nps in results:
        if nodes is None or nps is None:
            fail('OpenBench reads no bench from ./kh-test bench: %s' % results)
    if results[0][0] != results[1][0]:
        fail('the two copies disagree: %s' % results)
    if results[0][0] != signature:
        fail('the bench is %d, the signature file says %d' % (results[0][0], signature))

    genfens = []
    for _ in range(2):
        out = subprocess.run(['./kh-test', 'genfens 8 seed 31 book None ', 'quit'], cwd=alone,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60).stdout.decode()
        genfens.append([l for l in out.split('\n') if l.startswith('info string genfens ')])
    print('genfens 8 seed 31 book None: %d lines, the same twice: %s' % (len(genfens[0]), genfens[0] == genfens[1]))
    if len(genfens[0]) != 8 or genfens[0] != genfens[1] or len(set(genfens[0])) != 8:
        fail('genfens gave %s then %s' % (genfens[0], genfens[1]))

    built_in = os.path.join(src, 'data', 'network', 'strong.nnue')
    make(src, jobs, 'kh-test-same', built_in)
    same = benches(src, 'kh-test-same', 1)[0][0]
    print('EVALFILE=%s: bench %s' % (built_in, same))
    if same != signature:
        fail('EVALFILE=<the built-in network> gives %s, not %d' % (same, signature))

    # Another network: the built-in one with a block of its weights changed, in the same format.
    with open(built_in, 'rb') as f:
        network = bytearray(f.read())
    middle = len(network) // 2
    for i in range(middle - 2048, middle + 2048):
        network[i] ^= 0x55
    other = os.path.join(work, 'other.nnue')
    with open(other, 'wb') as f:
        f.write(network)
    make(src, jobs, 'kh-test-other', other)
    changed = benches(src, 'kh-test-other', 1)[0][0]
    print('EVALFILE=%s: bench %s' % (other, changed))
    if changed is None or changed == signature:
        fail('another network gives the bench %s, the built-in one %d' % (changed, signature))
    shutil.rmtree(work, ignore_errors=True)
    print('OpenBench contract kept')
    return 0


if __name__ == '__main__':
    sys.exit(main())
