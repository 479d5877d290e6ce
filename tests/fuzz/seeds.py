#!/usr/bin/env python3
"""Seed corpora for the fuzz targets, taken from the case tables.

    tests/fuzz/seeds.py OUTDIR

writes OUTDIR/program, OUTDIR/regexp and OUTDIR/format, one file per seed
in each target's input layout (see the comment at the top of each
tests/fuzz/fuzz_*.cpp): the programs of the cases with their standard input
or first data file, the regexp constants of those programs with a text, and
the formats their printf and sprintf calls use.
"""
import hashlib, os, re, shlex, sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'cases')
OPTION_BITS = {'--posix': 2, '--traditional': 3, '-c': 3, '-P': 2, '--lint': 4, '-L': 4, '--re-interval': 8,
               '-r': 8, '--non-decimal-data': 16, '-n': 16, '-M': 128, '--bignum': 128}


def cases():
    """(commands, stdin bytes, {file: bytes}) for every case of every table."""
    for fn in sorted(os.listdir(ROOT)):
        if not fn.endswith('.t'):
            continue
        with open(os.path.join(ROOT, fn), 'rb') as f:
            lines = f.read().split(b'\n')
        block = None
        for line in lines + [b'']:
            if block is not None:
                if line == b'':
                    yield block
                    block = None
                elif line.startswith(b'$ '):
                    block[0].append(line[2:])
                elif line.startswith(b'file '):
                    cur = line[5:].decode('latin-1')
                    block[2][cur] = b''
                    block[3] = cur
                elif line.startswith(b'|'):
                    block[2][block[3]] += unescape(line[1:])
                elif line.startswith(b'<'):
                    block[1] += unescape(line[1:])
                continue
            if line.startswith(b'=== '):
                block = [[], b'', {}, None]
            elif line and not line.startswith(b'#') and b' => ' in line:
                yield [[line.split(b' => ')[0]], b'', {}, None]


def unescape(rest):
    if rest.startswith(b'\\'):
        return rest[1:].decode('latin-1').encode('latin-1').decode('unicode_escape').encode('latin-1')
    return (rest[1:] if rest.startswith(b' ') else rest) + b'\n'


def programs(command, files):
    """(option byte, program text, the name of its first data file) for each vorn call."""
    try:
        words = shlex.split(command.decode('latin-1'))
    except ValueError:
        return
    for i, w in enumerate(words):
        if w != 'vorn':
            continue
        opts, prog, data, j = 0, None, None, i + 1
        while j < len(words):
            a = words[j]
            if a in OPTION_BITS:
                opts |= OPTION_BITS[a]
            elif a in ('-f', '-e') and j + 1 < len(words):
                j += 1
                prog = files.get(words[j], b'').decode('latin-1') if a == '-f' else words[j]
            elif a in ('-v', '-F') and j + 1 < len(words):
                j += 1
            elif a.startswith('-') and a != '-':
                pass
            elif prog is None:
                prog = a
            else:
                data = a
                break
            j += 1
        if prog:
            yield opts, prog, data


REGEXP = re.compile(r'(?:^|[(,~!&|{;\s])/((?:[^/\\\n]|\\.)+)/')
FORMAT = re.compile(r'\b(?:s?printf)\s*\(?\s*"((?:[^"\\\n]|\\.)*)"')


def save(d, data, seen):
    h = hashlib.sha1(data).hexdigest()
    if h in seen:
        return
    seen.add(h)
    with open(os.path.join(d, h), 'wb') as f:
        f.write(data)


def main():
    out = sys.argv[1]
    dirs = {k: os.path.join(out, k) for k in ('program', 'regexp', 'format')}
    for d in dirs.values():
        os.makedirs(d, exist_ok=True)
    seen = set()
    for commands, stdin, files, _ in cases():
        for command in commands:
            for opts, prog, data in programs(command, files):
                text = stdin or files.get(data, b'')
                p = prog.encode('latin-1', 'replace')
                if b'\0' in p:
                    continue
                save(dirs['program'], bytes([opts]) + p + b'\0' + text[:4000], seen)
                for m in REGEXP.finditer(prog):
                    sample = (text.split(b'\n')[0] if text else b'abc')[:200]
                    save(dirs['regexp'], bytes([opts & 3]) + m.group(1).encode('latin-1') + b'\0' + sample, seen)
                for m in FORMAT.finditer(prog):
                    fmt = m.group(1).encode('latin-1').decode('unicode_escape', 'replace').encode('latin-1', 'replace')
                    save(dirs['format'], fmt + b'\0#3.25\0abc\0#-7\0' + b'12x', seen)
    # and the generator's own lists (tests/fuzz/gen.py)
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import gen
    for i, r in enumerate(gen.REGEXPS):
        for t in (b'abc', b'xaay b\n', b''):
            save(dirs['regexp'], bytes([i % 4 | (i & 0x1c)]) + r.encode('latin-1') + b'\0' + t, seen)
    for f in gen.FMTS:
        save(dirs['format'], f.encode('latin-1') + b'\0#3.25\0abc\0#-7\0' + b'12x\0#1e300', seen)
        save(dirs['format'], f.encode('latin-1') + b'\0Z1267650600228229401496703205376\0F2.5\0Z-0x1f\0F@nan@\0' + b'Z255', seen)
    for seed in range(200):
        r = gen.random.Random(seed)
        prog = gen.Gen(r).program().encode('latin-1', 'replace')
        if b'\0' not in prog:
            save(dirs['program'], bytes([r.randrange(256) & 0x3f]) + prog + b'\0' + gen.rand_input(r)[:2000], seen)
    for k, d in dirs.items():
        print(f'{k}: {len(os.listdir(d))} seeds')


if __name__ == '__main__':
    main()
