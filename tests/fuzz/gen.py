#!/usr/bin/env python3
"""Random AWK program and input generator for crash hunting.

Programs only ever write to relative files in the working directory, run
no commands except `cat`, `echo`, `sort` and `true`, and get no options
that read outside files.
"""
import random, os, sys, re

SAFE_CMDS = ['"cat"', '"echo hi"', '"sort"', '"true"', '"printf \'a\\nb\'"']
OUTFILES = ['"o1"', '"o2"', '"o1"']
SCALARS = ['x', 'y', 'z', 's', 'n', 'i', 'j', 'k']
ARRAYS = ['a', 'b', 'c']
FUNCS = ['f', 'g', 'h', 'cmp']
REGEXPS = ['a', '.', '^', '$', 'x*', '(a|b)+', '[[:alpha:]]+', '[^a-z]', '\\.', 'a{2,3}', '()', '(|a)',
           '[]a]', '[a-]', '\\y', '\\<', '\\>', '\\B', '\\`', "\\'", '.*', 'b*$', '^a*', '[[:space:]]*',
           'x|', '(a*)*', '(a*)+b', '[\\200-\\377]', '[[:punct:]]', 'a?b?c?', '((a)|b)*c',
           '\\w+', '\\W', '\\s', '\\S', '[[=a=]]', '[[.a.]]', 'a{0}', 'a{,2}', '{', 'a{1', '+', '*a',
           '\\', '[', '(', ')', 'a**', 'ab|cd|', '^$', '^*', '$^', '\\n', '\\t', '\\\\', 'é', '\\0']
STRS = ['""', '"a"', '"abc"', '"a b c"', '"10"', '"0x1A"', '"1e3"', '" 12 "', '"-0"', '"+inf"', '"nan"',
        '"\\n"', '"\\t"', '"a\\tb"', '"\\\\"', '"%"', '"%d"', '"\\377\\001"', '"aaa bbb"', '"3.0"',
        '".5"', '"1e400"', '"-nan"', '"\\""', '"x:y:z"', '"é"', '"\\0"', '"a\\0b"']
NUMS = ['0', '1', '2', '-1', '3', '10', '0.5', '1e10', '1e300', '-1e300', '2147483648', '9007199254740993',
        '1e400', '0x10', '017', '-0', '255', '1e-320', '4294967296', '100']
FMTS = ['%d', '%i', '%5.2f', '%s', '%c', '%x', '%X', '%o', '%e', '%E', '%g', '%G', '%u', '%%', '%-10s',
        '%*d', '%.*f', '%1$s', '%2$d', '%0*.*d', '%+ #0x', '%.0e', '%a', '%A', '%q', '%', '%5', '%.d',
        '%\'d', '%hhd', '%ld', '%lld', '%.500f', '%500d', '%.30g', '%c%c', '%s %s %s', '%3$s', '%0$s',
        '%-*s', '%#o', '%#x', '%.3s', '%99999999999d', '%.99999999999f', '%*.*s', '%1$*2$d', '%F']
SPECIAL = ['NF', 'NR', 'FNR', 'FS', 'OFS', 'ORS', 'RS', 'SUBSEP', 'CONVFMT', 'OFMT', 'RSTART', 'RLENGTH',
           'FIELDWIDTHS', 'FPAT', 'IGNORECASE', 'RT', 'FILENAME', 'BINMODE', 'TEXTDOMAIN', 'LINT', 'ERRNO']
SPECIAL_VALS = {
    'FS': ['" "', '","', '"\\t"', '""', '"a"', '"[ab]"', '"\\\\"', '"|"', '"."', '"^"', '"(" ', '"x*"', '"[[:space:]]+"', '"\\n"'],
    'RS': ['""', '"\\n"', '"a"', '"[ab]+"', '"x*"', '"^"', '"$"', '"\\n\\n+"', '"."', '"(a|)"', '"\\0"', '"()"'],
    'FPAT': ['"[^,]+"', '"([^,]*)|(\\"[^\\"]+\\")"', '""', '"x*"', '"."', '"^"', '"$"', '"a|"'],
    'FIELDWIDTHS': ['"1 2 3"', '"2:3 *"', '"0"', '"a"', '"-1"', '"1 *"', '""', '"99999999999"', '"1:1:1"', '"*"', '" 3  4 "'],
    'CONVFMT': ['"%.2g"', '"%d"', '"%s"', '"%.30f"', '"%c"', '"%x"', '"%"', '""', '"%.6g"', '"%*d"', '"%5$d"'],
    'OFMT': ['"%.2g"', '"%d"', '"%s"', '"%.30f"', '"%c"', '"%"', '""', '"%.6g"'],
    'SUBSEP': ['""', '":"', '"\\034"', '"ab"'],
    'NF': ['0', '1', '3', '-1', '100', '1e6', '"x"', '2.5', '10000'],
}

L0 = ["\"\\\\1\"", "\"\\\\0-\\\\2\"", "\"&&\"", "\"x\""]
L1 = ["\"g\"", "1", "2", "0", "-1", "\"G\"", "3"]
L2 = ["\"@ind_str_desc\"", "\"@val_num_asc\"", "\"cmp\"", "\"nosuch\"", "\"@unsorted\""]
L3 = ["\"2020 1 1 0 0 0\"", "\"x\"", "\"99999999999 1 1 1 1 1\"", "\"1970 1 1 0 0 0 -1\""]
L4 = ["\"%Y\"", "\"%c%%%Q\"", "\"\"", "\"%\"", "\"%Ez\""]
L5 = ["\"%Y\"", "\"%H\""]
L6 = ["\"to\"", "\"from\"", "\"x\""]
L7 = ["\"true\"", "\"\"", "\"echo sys\""]
L8 = ["\"%c\"", "\"%d\"", "\"%.3s\""]
L9 = ["=", "+=", "-=", "*=", "/=", "%=", "^="]
L12 = ["", " < \"in1\"", " < \"nosuch\"", " < \"o1\""]
L13 = ["\"@ind_str_asc\"", "\"@val_type_desc\"", "\"@ind_num_desc\"", "\"cmp\"", "\"nosuch\"", "\"\"", "\"@unsorted\"", "\"@val_str_asc\""]
L14 = ["NF", "NF+2", "0", "1", "3"]
L15 = ["\"f\"", "\"g\"", "\"h\"", "\"length\"", "\"substr\"", "\"sprintf\"", "\"nosuch\"", "\"split\"", "\"sub\"", "\"gsub\"", "\"toupper\"", "\"isarray\"", "\"typeof\""]
L16 = ["", " x"]
L17 = ["", "p", "1"]
L18 = ["(i1 < i2) ? -1 : (i1 > i2)", "v1 - v2", "\"x\"", "length(i1) - length(i2)", "-1", "0", "i2"]
L19 = STRS+["\"&\"", "\"\\\\&\"", "\"\\\\\\\\&\""]
CLOSE_NAMES = SAFE_CMDS + OUTFILES + ['"nosuch"']
FLUSH_NAMES = OUTFILES + ['""', '"nosuch"']


class Gen:
    def __init__(self, rng):
        self.r = rng
        self.depth = 0
        self.infunc = None
        self.inloop = 0
        self.funcs = {}

    def opt_lv(self):
        return self.ch(['', ' ' + self.lvalue()])

    def ch(self, seq):
        return self.r.choice(seq)

    def regex(self):
        rs = [self.ch(REGEXPS) for _ in range(self.r.randint(1, 3))]
        return ''.join(rs)

    def regex_lit(self):
        rx = self.regex()
        if rx.count('(') != rx.count(')') and self.r.random() < 0.9:
            rx = rx.replace('(', 'q').replace(')', 'Q')
        while rx.endswith('\\') and not rx.endswith('\\\\'):
            rx = rx[:-1]
        return '/' + rx.replace('/', '\\/') + '/'

    def str_re(self):
        return '"' + self.regex().replace('\\', '\\\\').replace('"', '\\"') + '"'

    def lvalue(self):
        c = self.r.random()
        if c < 0.45:
            return self.ch(SCALARS)
        if c < 0.7:
            return self.ch(['a', 'b']) + '[' + self.subs() + ']'
        if c < 0.78:
            return 'c[' + self.subs() + '][' + self.subs() + ']'
        if c < 0.9:
            return '$' + self.atom()
        return self.ch(['NF', 'NR', 'FNR', '$0', 'RSTART', 'RLENGTH', 'SUBSEP', 'CONVFMT', 'OFMT', 'FS', 'OFS'])

    def subs(self):
        n = 1 if self.r.random() < 0.8 else self.r.randint(2, 3)
        return ', '.join(self.expr() for _ in range(n))

    def atom(self):
        c = self.r.random()
        if c < 0.25:
            return self.ch(NUMS)
        if c < 0.45:
            return self.ch(STRS)
        if c < 0.65:
            return self.ch(SCALARS)
        if c < 0.75:
            return '(' + self.expr() + ')'
        if c < 0.85:
            return '$' + self.ch(['0', '1', '2', 'NF', '(NF>1?NF-1:0)', '(i%5)', '100'])
        return self.ch(['a', 'b']) + '[' + self.subs() + ']'

    def call(self):
        e = self.expr
        A = lambda: self.ch(ARRAYS)
        opts = [
            lambda: f'length({e()})', lambda: f'length({A()})', lambda: 'length()', lambda: 'length',
            lambda: f'substr({e()}, {e()})', lambda: f'substr({e()}, {e()}, {e()})',
            lambda: f'index({e()}, {e()})', lambda: f'split({e()}, {A()})',
            lambda: f'split({e()}, {A()}, {self.str_re()})', lambda: f'split({e()}, {A()}, {self.regex_lit()}, {A()})',
            lambda: f'patsplit({e()}, {A()}, {self.regex_lit()})', lambda: f'patsplit({e()}, {A()}, {self.str_re()}, {A()})',
            lambda: f'sub({self.regex_lit()}, {e()})', lambda: f'sub({self.regex_lit()}, {e()}, {self.lvalue()})',
            lambda: f'gsub({self.regex_lit()}, {e()}, {self.lvalue()})', lambda: f'gsub({self.str_re()}, {self.ch(L19)})',
            lambda: f'gensub({self.regex_lit()}, {self.ch(L0)}, {self.ch(L1)}, {e()})',
            lambda: f'gensub({self.regex_lit()}, {e()}, {e()})',
            lambda: f'match({e()}, {self.regex_lit()})', lambda: f'match({e()}, {self.regex_lit()}, {A()})',
            lambda: f'sprintf({self.fmt()})', lambda: f'toupper({e()})', lambda: f'tolower({e()})',
            lambda: f'int({e()})', lambda: f'sqrt({e()})', lambda: f'exp({e()})', lambda: f'log({e()})',
            lambda: f'sin({e()})', lambda: f'cos({e()})', lambda: f'atan2({e()}, {e()})', lambda: 'rand()',
            lambda: f'srand({e()})', lambda: 'srand()',
            lambda: f'and({e()}, {e()})', lambda: f'or({e()}, {e()}, {e()})', lambda: f'xor({e()}, {e()})',
            lambda: f'lshift({e()}, {e()})', lambda: f'rshift({e()}, {e()})', lambda: f'compl({e()})',
            lambda: f'strtonum({e()})', lambda: f'asort({A()})', lambda: f'asort({A()}, {A()})',
            lambda: f'asorti({A()}, {A()}, {self.ch(L2)})',
            lambda: f'isarray({A()})', lambda: f'isarray({e()})', lambda: f'typeof({e()})', lambda: f'typeof({A()})',
            lambda: f'mktime({self.ch(L3)})',
            lambda: f'strftime({self.ch(L4)}, {e()})',
            lambda: f'strftime({self.ch(L5)}, {e()}, {e()})', lambda: 'systime()',
            lambda: f'close({self.ch(CLOSE_NAMES)})',
            lambda: f'close({self.ch(SAFE_CMDS)}, {self.ch(L6)})',
            lambda: f'fflush({self.ch(FLUSH_NAMES)})', lambda: 'fflush()',
            lambda: f'system({self.ch(L7)})',
            lambda: f'substr({e()}, {self.ch(NUMS)}, {self.ch(NUMS)})',
            lambda: f'sprintf({self.ch(L8)}, {e()})',
            lambda: f'dcgettext({e()})', lambda: f'dcngettext({e()}, {e()}, {e()})', lambda: f'bindtextdomain({e()})',
            lambda: f'{self.fn()}({self.args()})',
            lambda: f'@fv({self.args()})',
        ]
        return self.ch(opts)()

    def fmt(self):
        f = ''.join(self.ch(FMTS + ['x', ' ', '\\n']) for _ in range(self.r.randint(1, 3)))
        n = self.r.randint(0, 4)
        return '"' + f + '"' + ''.join(', ' + self.expr() for _ in range(n))

    def fn(self):
        return self.ch(list(self.funcs) or ['f'])

    def args(self):
        n = self.r.randint(0, 3)
        return ', '.join(self.ch([self.expr(), self.ch(ARRAYS)]) for _ in range(n))

    def expr(self):
        self.depth += 1
        try:
            if self.depth > 4:
                return self.atom()
            c = self.r.random()
            if c < 0.3:
                return self.atom()
            if c < 0.5:
                op = self.ch(['+', '-', '*', '+', '-', '^', '**', ' ', '<', '<=', '==', '!=', '>=', '&&', '||', '~', '!~', ' in '])
                if op == ' in ':
                    return f'(({self.subs()}) in {self.ch(ARRAYS)})'
                if op in ('~', '!~') and self.r.random() < 0.6:
                    return f'({self.expr()} {op} {self.regex_lit()})'
                return f'({self.expr()} {op} {self.expr()})'
            if c < 0.6:
                k = self.r.random()
                if k < 0.4:
                    return '(' + self.ch(['-', '!', '+']) + self.atom() + ')'
                if k < 0.7:
                    return '(' + self.ch(['++', '--']) + self.lvalue() + ')'
                return '(' + self.lvalue() + self.ch(['++', '--']) + ')'
            if c < 0.72:
                return f'({self.lvalue()} {self.ch(L9)} {self.expr()})'
            if c < 0.77:
                return f'({self.expr()} ? {self.expr()} : {self.expr()})'
            if c < 0.8:
                return self.regex_lit()
            if c < 0.84:
                return f'({self.ch(SAFE_CMDS)} | getline{self.opt_lv()})'
            if c < 0.86:
                return f'(getline{self.opt_lv()}{self.ch(L12)})'
            return self.call()
        finally:
            self.depth -= 1

    def block(self, n=None):
        n = self.r.randint(1, 4) if n is None else n
        return '{ ' + ' '.join(self.stmt() for _ in range(n)) + ' }'

    def stmt(self):
        self.depth += 1
        try:
            c = self.r.random()
            if self.depth > 3 or c < 0.3:
                return self.simple() + ';'
            A = self.ch(ARRAYS)
            v = self.ch(SCALARS)
            self.nloop = getattr(self, 'nloop', 0) + 1
            lc = f'_l{self.nloop}'
            opts = [
                lambda: f'if ({self.expr()}) {self.block()} else {self.block()}',
                lambda: f'if ({self.expr()}) {self.stmt()}',
                lambda: f'while ({lc}++ < {self.r.randint(0, 20)}) {self.block()}',
                lambda: f'do {self.block()} while ({lc}++ < {self.r.randint(0, 10)})',
                lambda: f'for ({lc} = 0; {lc} < {self.r.randint(0, 12)}; {lc}++) {self.block()}',
                lambda: f'for ({v} in {A}) {self.block()}',
                lambda: f'for ({v} in {A}) {{ delete {A}[{v}]; {self.simple()}; }}',
                lambda: f'for ({v} in {A}) {{ delete {A}; {self.stmt()} }}',
                lambda: f'for ({v} in {A}) {{ {A}[{v} "x"] = 1; if (++nn > 50) break }}',
                lambda: f'for ({v} in c) for (w in c[{v}]) {{ delete c[{v}][w]; {self.simple()}; }}',
                lambda: f'switch ({self.expr()}) {{ case {self.ch(NUMS)}: {self.stmt()} break; case {self.ch(STRS)}: {self.stmt()} case {self.regex_lit()}: {self.stmt()} default: {self.stmt()} }}',
                lambda: f'PROCINFO["sorted_in"] = {self.ch(L13)}; for ({v} in {A}) {self.block()}',
                lambda: f'c[{self.expr()}][{self.expr()}] = {self.expr()};',
                lambda: f'c[{self.expr()}][1] = {self.expr()}; c[{self.expr()}][1][2] = 2;',
                lambda: f'split({self.expr()}, c[{self.expr()}]);',
                lambda: f'{self.block()}',
            ]
            return self.ch(opts)()
        finally:
            self.depth -= 1

    def simple(self):
        c = self.r.random()
        A = self.ch(ARRAYS)
        if c < 0.3:
            return self.expr()
        if c < 0.42:
            red = self.ch(['', '', '', ' > ' + self.ch(OUTFILES), ' >> ' + self.ch(OUTFILES), ' | "cat"', ' | "sort"',
                           ' > "/dev/stderr"', ' > "/dev/stdout"',])
            if self.r.random() < 0.5:
                return 'print' + self.ch(['', ' ' + self.expr(), ' ' + self.expr() + ', ' + self.expr(), ' (' + self.expr() + ', ' + self.expr() + ')']) + red
            return 'printf ' + self.fmt() + red
        if c < 0.52:
            sp = self.ch(list(SPECIAL_VALS))
            return f'{sp} = {self.ch(SPECIAL_VALS[sp])}'
        if c < 0.58:
            return self.ch([f'delete {A}', f'delete {A}[{self.subs()}]', f'delete c[{self.expr()}][{self.expr()}]'])
        if c < 0.63:
            return f'$0 = {self.expr()}'
        if c < 0.68:
            return f'$({self.ch(L14)}) = {self.expr()}'
        if c < 0.7 and self.infunc:
            return 'return ' + self.ch(['', self.expr()])
        if c < 0.72 and self.inloop:
            return self.ch(['break', 'continue'])
        if c < 0.74:
            return self.ch(['exit ' + self.ch(['', '0', '1', '3']), 'getline', 'getline x'])
        if c < 0.77:
            return f'fv = {self.ch(L15)}'
        if c < 0.8:
            return f'{self.ch(SAFE_CMDS)} | getline{self.ch(L16)}'
        return f'{self.lvalue()} = {self.expr()}'

    def function(self, name):
        params = self.ch([[], ['p'], ['p', 'q'], ['p', 'q', 'r'], ['p', 'q', 'l1', 'l2']])
        self.funcs[name] = params
        self.infunc = name
        body = []
        if params:
            body.append(f'if (++depth_{name} > {self.r.randint(1, 30)}) return {self.ch(L17)};')
        for _ in range(self.r.randint(1, 4)):
            body.append(self.stmt())
        if params and self.r.random() < 0.6:
            body.append(f'{name}({", ".join(self.ch(["p", "q", self.expr(), self.ch(ARRAYS)]) for _ in params)});')
        if self.r.random() < 0.3 and len(params) >= 2:
            body.append('p[1] = q; delete p; split("a b", q);')
        body.append('return ' + self.ch(['', self.expr(), 'p', params[0] if params else '1']) + ';')
        self.infunc = None
        return f'function {name}({", ".join(params)}) {{ {" ".join(body)} }}'

    def cmpfunc(self):
        # a user comparison that may modify the array being traversed
        mods = self.ch(['', 'delete a[i1];', 'a[i1 "z"] = v1;', 'delete a;', 'split("x y", a);', 'delete b; b[v1];', 'c[i2] = 1;'])
        return (f'function cmp(i1, v1, i2, v2) {{ {mods} if (++cmpn > 200) return 0; '
                f'return {self.ch(L18)} }}')

    def program(self):
        parts = []
        ns = self.r.random() < 0.1
        if ns:
            parts.append('@namespace "' + self.ch(['foo', 'awk', 'bar']) + '"')
        self.funcs = {'cmp': 4}
        names = ['f', 'g', 'h'][:self.r.randint(0, 3)]
        for n in names:
            self.funcs[n] = []
        fdefs = [self.function(n) for n in names]
        parts.extend(fdefs)
        parts.append(self.cmpfunc())
        if ns and self.r.random() < 0.5:
            parts.append('@namespace "awk"')
        rules = []
        if self.r.random() < 0.8:
            rules.append('BEGIN ' + self.block(self.r.randint(1, 6)))
        for _ in range(self.r.randint(0, 4)):
            pat = self.ch(['', self.expr(), self.regex_lit(), f'{self.regex_lit()}, {self.regex_lit()}', 'NR==1', 'NR==1, NR==3',
                           'BEGINFILE', 'ENDFILE', 'END', 'NF', '$1 ~ ' + self.regex_lit()])
            rules.append(pat + ' ' + self.ch([self.block(), self.block(), '']) if pat else self.block())
        if not rules:
            rules.append(self.block())
        parts.extend(rules)
        sep = self.ch([' ', '\n', ';\n'])
        prog = ''
        for p in parts:
            prog += p + ('\n' if p.startswith('@') or p.startswith('function') else sep if p.endswith('}') else '\n')
        return prog


def rand_input(r):
    c = r.random()
    if c < 0.1:
        return b''
    if c < 0.2:
        return bytes(r.randrange(256) for _ in range(r.randint(1, 400)))
    if c < 0.25:
        return (b'x' * r.randint(1000, 8000)) + b'\n' + b'a b c' * 50
    words = [b'a', b'b', b'abc', b'10', b'-3', b'1e5', b'x,y', b'"q,r"', b'', b'  ', b'\t', b'0x11', b'nan', b'\xff\xfe', b'\x00', b'a:b', b'aaa']
    lines = []
    for _ in range(r.randint(1, 30)):
        lines.append(r.choice([b' ', b',', b'\t', b'', b'  ']).join(r.choice(words) for _ in range(r.randint(0, 8))))
    data = r.choice([b'\n', b'\n\n', b'\r\n']).join(lines)
    if r.random() < 0.6:
        data += b'\n'
    return data


# --- mutation of the case tables' programs ---
_case_progs = None


def case_programs(root):
    global _case_progs
    if _case_progs is None:
        _case_progs = []
        for fn in sorted(os.listdir(root)):
            if not fn.endswith('.t'):
                continue
            with open(os.path.join(root, fn), encoding='latin-1') as f:
                for line in f:
                    line = line.rstrip('\n')
                    if line.startswith('$ '):
                        line = line[2:]
                    m = re.search(r"\bvorn (?:-[a-zA-Z] ?\S* )*'((?:[^']|'\\'')*)'", line)
                    if m:
                        _case_progs.append(m.group(1).replace("'\\''", "'"))
    return _case_progs


def unsafe(prog):
    p = prog.replace('||', '')
    if 'system' in p or '@load' in p or '@include' in p or 'ENVIRON' in p:
        return True
    # pipes to commands: only the known harmless ones
    for m in re.finditer(r'\|&?\s*("?)([^"]*)', p):
        pass
    if '|' in p:
        for m in re.finditer(r'"([^"]*)"\s*\|&?\s*getline|\|&?\s*"([^"]*)"', p):
            cmd = m.group(1) or m.group(2) or ''
            if cmd.split(' ')[0] not in ('cat', 'sort', 'echo', 'true', 'printf', ''):
                return True
        if re.search(r'\|&?\s*[^"\s]', p.replace('|&', '|')) and re.search(r'\|\s*[a-zA-Z_(]', p):
            return True
    # absolute paths other than /dev/
    if re.search(r'"/(?!dev/(stdout|stderr|null|fd/[0-2]\b))', p):
        return True
    if re.search(r'>\s*[a-zA-Z_(]', p) and ('print' in p):
        # redirection to a computed name: keep it only when nothing looks like a path
        if '/' in p:
            return True
    return False


def mutate(r, prog):
    b = bytearray(prog.encode('latin-1', 'replace'))
    for _ in range(r.randint(1, 4)):
        k = r.random()
        if not b:
            b += b'x'
        pos = r.randrange(len(b))
        if k < 0.3:
            b[pos] = r.choice(b'(){}[]$;,"/\\^*+?|!~<>=0129aAxz \n\t%@#&-.' + bytes([r.randrange(256)]))
        elif k < 0.55:
            del b[pos:pos + r.randint(1, 5)]
        elif k < 0.8:
            a = r.randrange(len(b)); e = min(len(b), a + r.randint(1, 20))
            b[pos:pos] = b[a:e]
        else:
            b[pos:pos] = r.choice([b'$(-1)', b'NF=', b'[1]', b'(', b')', b'{', b'}', b'delete ', b'getline ', b'@', b'func ',
                                   b'\\', b'"', b'/', b'for(k in a)', b'a[1][2]', b'SUBSEP', b'99999999999', b'-', b'%*.*d'])
    return b.decode('latin-1')


def make_case(seed, root):
    r = random.Random(seed)
    if r.random() < 0.35:
        progs = case_programs(root)
        for _ in range(20):
            prog = mutate(r, r.choice(progs))
            if not unsafe(prog):
                break
        else:
            prog = 'BEGIN { print 1 }'
        mutated = True
    else:
        prog = Gen(r).program()
        mutated = False
    return prog, rand_input(r), rand_input(r), mutated


if __name__ == '__main__':
    seed = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'cases')
    prog, inp, _, _ = make_case(seed, root)
    sys.stdout.write(prog)
