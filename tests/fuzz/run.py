#!/usr/bin/env python3
"""Run generated programs against a vorn binary and keep what crashes.

    tests/fuzz/run.py [--vorn build-asan/vorn] [--seeds A:B] [--jobs N] [--out DIR] [--time SECS] [--for SECS]

Each case runs in its own temporary directory with a limit of SECS seconds
of CPU time (5 by default: a case that uses them up hangs), capped output
files, and --sandbox for programs mutated from the case tables. A binary
built without AddressSanitizer also gets a 2 GB address-space limit, so a
huge allocation ends in vorn's own fatal error rather than the kernel's
kill. --for stops starting new cases after that many seconds.
A smoke run: tests/fuzz/run.py --seeds 0:200.
"""
import argparse, os, resource, signal, subprocess, sys, tempfile, time, shutil
from multiprocessing import Pool

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'cases')
OPTS = [[], [], [], [], ['--posix'], ['--traditional'], ['--lint'], ['--re-interval'], ['-v', 'x=1e3'],
        ['--characters-as-bytes'], ['-O'], ['--non-decimal-data'], ['-v', 'a=x'], ['--lint=fatal'], ['-M'],
        ['-o' 'pretty.out'], ['--profile=prof.out'], ['-d' 'dump.out']]
SAN = ('fatal error: internal error', 'AddressSanitizer', 'runtime error:', 'LeakSanitizer', 'UndefinedBehaviorSanitizer', 'Assertion', 'assertion')


def limits(cpu, address_space):
    resource.setrlimit(resource.RLIMIT_FSIZE, (8 << 20, 8 << 20))
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
    secs = max(1, int(cpu + 0.999))
    resource.setrlimit(resource.RLIMIT_CPU, (secs, secs + 1))
    if address_space:
        resource.setrlimit(resource.RLIMIT_AS, (address_space, address_space))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    os.setsid()


def sanitized(vorn):
    with open(vorn, 'rb') as f:
        return b'__asan_init' in f.read()


def run_one(args):
    seed, vorn, tlimit, address_space = args
    prog, in1, in2, mutated = gen.make_case(seed, ROOT)
    r = gen.random.Random(seed ^ 0x5bd1e995)
    opts = list(r.choice(OPTS))
    if mutated and gen.unsafe(prog):
        return None
    if mutated:
        opts.append('--sandbox')
    d = tempfile.mkdtemp(prefix='vfz')
    try:
        with open(os.path.join(d, 'prog.awk'), 'w', encoding='latin-1') as f:
            f.write(prog)
        with open(os.path.join(d, 'in1'), 'wb') as f:
            f.write(in1)
        with open(os.path.join(d, 'in2'), 'wb') as f:
            f.write(in2)
        cmd = [vorn] + opts + ['-f', 'prog.awk', 'in1', '-']
        env = {'PATH': '/usr/bin:/bin', 'LC_ALL': r.choice(['C', 'C', 'C.UTF-8']), 'TZ': 'UTC', 'TMPDIR': d,
               'ASAN_OPTIONS': 'detect_leaks=0:allocator_may_return_null=1:hard_rss_limit_mb=1500:abort_on_error=0',
               'UBSAN_OPTIONS': 'halt_on_error=1:print_stacktrace=1'}
        t0 = time.time()
        with open(os.path.join(d, 'in2'), 'rb') as fin, open(os.path.join(d, '.out'), 'wb') as fout, \
                open(os.path.join(d, '.err'), 'wb') as ferr:
            p = subprocess.Popen(cmd, cwd=d, stdin=fin, stdout=fout, stderr=ferr, env=env,
                                 preexec_fn=lambda: limits(tlimit, address_space))
            # A hang is a case that spent its CPU time (the limit's signal
            # ends it); one that only waits past the wall clock of a busy
            # machine is stopped and let go.
            kind = None
            deadline = time.time() + 10 * tlimit + 10
            while True:
                pid, status, usage = os.wait4(p.pid, os.WNOHANG)
                if pid:
                    break
                if time.time() > deadline:
                    os.killpg(p.pid, signal.SIGKILL)
                    os.wait4(p.pid, 0)
                    return None
                time.sleep(0.01)
            p.returncode = rc = -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)
            if usage.ru_utime + usage.ru_stime >= tlimit or rc in (-signal.SIGXCPU,):
                kind = 'hang'
        try:
            os.killpg(p.pid, signal.SIGKILL)
        except OSError:
            pass
        with open(os.path.join(d, '.err'), 'rb') as f:
            err = f.read(200000).decode('latin-1')
        if kind is None:
            if 'failed to allocate' in err and 'fatal:' in err and 'ERROR: AddressSanitizer' not in err:
                kind = None
            elif 'rss limit exhausted' in err or 'out of memory' in err or 'allocator is out of memory' in err:
                kind = None
            elif any(s in err for s in SAN):
                kind = 'sanitizer'
            elif rc < 0 and rc != -signal.SIGPIPE and rc != -signal.SIGXFSZ:
                kind = 'signal%d' % -rc
            elif rc >= 126 and rc != 128 + signal.SIGPIPE:
                kind = 'status%d' % rc
        if kind is None:
            return None
        return (seed, kind, opts, prog, in1, in2, err[-6000:], rc)
    finally:
        shutil.rmtree(d, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--vorn', default='build-asan/vorn')
    ap.add_argument('--seeds', default='0:200')
    ap.add_argument('--jobs', type=int, default=os.cpu_count())
    ap.add_argument('--out', default=None)
    ap.add_argument('--time', type=float, default=5.0)
    ap.add_argument('--for', dest='duration', type=float, default=None)
    # A mutated program can loop for ever by itself (a `break` turned into
    # `brek`): with this, hangs are listed and kept but do not fail the run.
    ap.add_argument('--hangs-pass', action='store_true')
    a = ap.parse_args()
    lo, hi = (int(x) for x in a.seeds.split(':'))
    vorn = os.path.abspath(a.vorn)
    address_space = 0 if sanitized(vorn) else 2 << 30
    stop = time.time() + a.duration if a.duration else None
    found = 0
    hangs = 0
    ran = 0

    def seeds():
        for s in range(lo, hi):
            if stop and time.time() > stop:
                return
            yield s, vorn, a.time, address_space

    with Pool(a.jobs) as pool:
        for res in pool.imap_unordered(run_one, seeds(), chunksize=4):
            ran += 1
            if not res:
                continue
            seed, kind, opts, prog, in1, in2, err, rc = res
            if kind == 'hang' and a.hangs_pass:
                hangs += 1
            else:
                found += 1
            first = next((l for l in err.splitlines() if any(s in l for s in SAN) or 'SUMMARY' in l), err.splitlines()[-1] if err else '')
            print(f'{kind} seed={seed} opts={" ".join(opts)} :: {first[:200]}', flush=True)
            if a.out:
                cd = os.path.join(a.out, f'{kind}-{seed}')
                os.makedirs(cd, exist_ok=True)
                open(os.path.join(cd, 'prog.awk'), 'w', encoding='latin-1').write(prog)
                open(os.path.join(cd, 'in1'), 'wb').write(in1)
                open(os.path.join(cd, 'in2'), 'wb').write(in2)
                open(os.path.join(cd, 'err'), 'w', encoding='latin-1').write(err)
                open(os.path.join(cd, 'cmd'), 'w').write(' '.join(opts) + '\n')
    print(f'{ran} cases, {found} findings' + (f', {hangs} hangs let pass' if a.hangs_pass else ''), flush=True)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
