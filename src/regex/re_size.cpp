// re_size.cpp: the cost of compiling a pattern, worked out from its text.
//
// The C library's compiler copies the operand of an interval or of `+` once
// per repetition, and keeps for every node the set of nodes it reaches
// without reading a byte. A run of items that may match nothing (x{1,30000},
// a*a*a*..., a long alternation) makes those sets grow with the square of
// the run: a pattern of a few bytes can take gigabytes. The estimate follows
// the pattern's structure with five figures per subexpression and never
// expands it, so it takes time linear in the text.
#include <algorithm>
#include <cmath>
#include <regex.h>
#include <vector>

#include "regex/re.h"
#include "regex/re_size.h"
#include "values/mathlib.h"

double regex_cost_limit = 512.0 * 1024 * 1024;

namespace {

// Figures of one subexpression: its nodes, the nodes reached on entering
// it and the nodes of it that reach its end without reading a byte, the
// sizes of all its reach sets, and whether it may match nothing.
//
// Loops that go round without reading a byte (a star over something that
// may match nothing) make the compiler work its reach sets out again and
// again. Their number costs time as the sets do; and each loop works over
// its operand's sets once for every node it enters the operand by, three
// times as long for every level of nesting that may match nothing inside
// it (a?????, (a|)*). The compiler keeps no reach set it worked out while
// such a loop was open, so the nodes that reach a loop without reading work
// theirs out once for every one of them before: that costs the cube of how
// many they are (x?x?x?...(a|)*).
struct cost {
	double nodes = 0, entry = 0, exits = 0, sets = 0;
	bool nullable = true;
	double loops = 0;   // loops that read nothing
	double depth = 0;   // levels of nesting that may match nothing
	double loop_work = 0;
	bool loop_at_entry = false;   // entering reaches such a loop without reading
	double upstream_work = 0;     // the cubes
	double ways = 1;              // paths through that read nothing; 0 when not nullable
	double ways_work = 0;         // those paths, followed up to such a loop
};

// The nodes of p that reach its end, working their sets out again for a
// loop that q's entry reaches.
double upstream(const cost &p, const cost &q)
{
	return q.loop_at_entry ? p.exits * p.exits * (p.exits + q.entry) : 0;
}

const cost nothing;

// A node that reads a byte reaches only itself; an anchor reads nothing,
// so what follows it is in its reach.
cost atom(bool anchor)
{
	cost c;
	c.nodes = c.entry = c.sets = 1;
	c.exits = anchor ? 1 : 0;
	c.nullable = anchor;
	c.ways = anchor ? 1 : 0;
	return c;
}

cost concat(const cost &p, const cost &q)
{
	cost c;
	c.nodes = p.nodes + q.nodes;
	c.entry = p.entry + (p.nullable ? q.entry : 0);
	c.exits = q.exits + (q.nullable ? p.exits : 0);
	c.sets = p.sets + q.sets + p.exits * q.entry;
	c.nullable = p.nullable && q.nullable;
	c.loops = p.loops + q.loops;
	c.depth = c.nullable ? std::max(p.depth, q.depth) : 0;
	c.loop_work = p.loop_work + q.loop_work;
	c.loop_at_entry = p.loop_at_entry || (p.nullable && q.loop_at_entry);
	c.upstream_work = p.upstream_work + q.upstream_work + upstream(p, q);
	// kept 0 apart, or a count past a double times 0 would be no number
	c.ways = c.nullable ? p.ways * q.ways : 0;
	c.ways_work = p.ways_work + q.ways_work + (p.nullable && q.loop_at_entry ? p.ways : 0);
	return c;
}

// One more node that reads nothing and leads into both.
cost alternate(const cost &p, const cost &q)
{
	cost c;
	c.nullable = p.nullable || q.nullable;
	c.nodes = p.nodes + q.nodes + 1;
	c.entry = p.entry + q.entry + 1;
	c.exits = p.exits + q.exits + (c.nullable ? 1 : 0);
	c.sets = p.sets + q.sets + c.entry;
	c.loops = p.loops + q.loops;
	c.depth = c.nullable ? 1 + std::max(p.nullable ? p.depth : 0, q.nullable ? q.depth : 0) : 0;
	c.loop_work = p.loop_work + q.loop_work;
	c.loop_at_entry = p.loop_at_entry || q.loop_at_entry;
	c.upstream_work = p.upstream_work + q.upstream_work;
	c.ways = (p.nullable ? p.ways : 0) + (q.nullable ? q.ways : 0);
	c.ways_work = p.ways_work + q.ways_work;
	return c;
}

// The loop node leads into the operand and past it; the operand's ends
// lead back to it.
cost star(const cost &a)
{
	cost c = a;
	c.nodes = a.nodes + 1;
	c.entry = a.entry + 1;
	c.exits = a.exits + 1;
	c.sets = a.sets + (a.exits + 1) * (a.entry + 1);
	c.nullable = true;
	c.ways = 1 + (a.nullable ? a.ways : 0);
	c.depth = (a.nullable ? a.depth : 0) + 1;
	if (a.nullable) {
		c.loops = a.loops + 1;
		c.loop_work = a.loop_work + a.sets * a.entry * libm.pow(3.0, std::min(a.depth, 200.0));
		c.loop_at_entry = true;
		c.upstream_work = a.upstream_work + a.exits * a.exits * (a.exits + a.entry);
	}
	return c;
}

cost optional(const cost &a)
{
	return alternate(a, nothing);
}

// A group opens and closes with nodes that read nothing, and keeps its
// registers and bookkeeping: a few nodes' worth.
cost group(const cost &a)
{
	cost c = a;
	c.nodes = a.nodes + 6;
	c.entry = a.entry + 1 + (a.nullable ? 1 : 0);
	c.exits = a.exits + 1 + (a.nullable ? 1 : 0);
	c.sets = a.sets + c.entry + 1 + a.exits;
	return c;
}

// k copies one after the other.
cost copies(const cost &b, double k)
{
	cost c = b;
	c.nodes = k * b.nodes;
	c.loops = k * b.loops;
	c.loop_work = k * b.loop_work;
	c.upstream_work = k * b.upstream_work;
	c.ways_work = k * b.ways_work;
	if (b.nullable) {
		c.ways = libm.pow(b.ways, k);
		// each copy's loop is reached through the ways of the copies before
		if (b.loop_at_entry)
			c.ways_work += c.ways;
	}
	if (!b.nullable) {
		c.sets = k * b.sets + (k - 1) * b.exits * b.entry;
		c.upstream_work += (k - 1) * upstream(b, b);
	} else {
		c.entry = k * b.entry;
		c.exits = k * b.exits;
		c.sets = k * b.sets + b.exits * b.entry * k * (k - 1) / 2;
		// the copies before each loop reach it: their number grows to k
		if (b.loop_at_entry)
			c.upstream_work += b.exits * b.exits * (b.exits + b.entry) * k * k * k / 3;
	}
	return c;
}

// a{m,n}; n < 0 for no upper bound. The compiler builds the operand of
// a{0} before it drops it; its nodes go to *dropped.
cost interval(const cost &a, double m, double n, double *dropped)
{
	if (n == 0) {
		*dropped += a.nodes;
		return nothing;
	}
	cost r = m > 0 ? copies(a, m) : nothing;
	if (n < 0)
		return m > 0 ? concat(r, star(a)) : star(a);
	if (n > m) {
		r = m > 0 ? concat(r, copies(optional(a), n - m)) : copies(optional(a), n - m);
		// The optional copies nest one inside the other; over an operand
		// that may itself match nothing, every level doubles the ways
		// through, which an anchor before them (or a loop) makes the
		// compiler follow: it grows with the power 3.5 of their number.
		if (a.nullable)
			r.upstream_work += libm.pow(n - m, 3.5) * (a.nodes + 1);
	}
	return r;
}

// One open group: the alternation so far, the concatenation of the branch
// being read, and its last item (which a repetition operator applies to).
struct level {
	cost alt = nothing, cat = nothing, last = nothing;
	bool have_alt = false, have_cat = false, have_last = false;

	void flush_last()
	{
		if (have_last) {
			cat = have_cat ? concat(cat, last) : last;
			have_cat = true;
			have_last = false;
		}
	}
	void add(const cost &c)
	{
		flush_last();
		last = c;
		have_last = true;
	}
	cost branch()
	{
		flush_last();
		return have_cat ? cat : nothing;
	}
	void bar()
	{
		cost b = branch();
		alt = have_alt ? alternate(alt, b) : b;
		have_alt = true;
		cat = nothing;
		have_cat = false;
	}
	cost finish()
	{
		cost b = branch();
		return have_alt ? alternate(alt, b) : b;
	}
};

// The C library's largest repetition count; a larger one it refuses as too big.
const long dup_max = 0x7fff;

// An interval's counts from `p` on ("m}", "m,}", "m,n}", ",n}", with "\}"
// for BK braces); false when it is no valid interval.
bool read_interval(const char *&p, const char *end, bool bk, long *m, long *n)
{
	auto number = [&](long *v) {
		bool any = false;
		*v = 0;
		while (p < end && *p >= '0' && *p <= '9') {
			if (*v <= dup_max)
				*v = *v * 10 + (*p - '0');
			p++;
			any = true;
		}
		return any;
	};
	bool have_m = number(m);
	if (!have_m)
		*m = 0;
	// the C library reads an escaped comma as the comma
	if (p < end && (*p == ',' || (*p == '\\' && p + 1 < end && p[1] == ','))) {
		p += *p == ',' ? 1 : 2;
		if (!number(n))
			*n = -1;
	} else {
		if (!have_m)
			return false;
		*n = *m;
	}
	if (bk) {
		if (p + 1 >= end || p[0] != '\\' || p[1] != '}')
			return false;
		p += 2;
	} else {
		if (p >= end || *p != '}')
			return false;
		p++;
	}
	return *n < 0 || *m <= *n;
}

// Past a bracket expression that starts at `p` (just after the '[').
const char *skip_bracket(const char *p, const char *end, bool escapes)
{
	if (p < end && *p == '^')
		p++;
	if (p < end && *p == ']')
		p++;
	while (p < end && *p != ']') {
		if (*p == '[' && p + 1 < end && (p[1] == ':' || p[1] == '.' || p[1] == '=')) {
			char kind = p[1];
			const char *q = p + 2;
			while (q + 1 < end && !(q[0] == kind && q[1] == ']'))
				q++;
			p = q + 1 < end ? q + 2 : end;
			continue;
		}
		if (*p == '\\' && escapes && p + 1 < end)
			p++;
		p++;
	}
	return p < end ? p + 1 : end;
}

} // namespace

double regex_compile_cost(const char *text, size_t len, unsigned long syntax)
{
	const bool intervals = (syntax & RE_INTERVALS) != 0;
	const bool bk_braces = (syntax & RE_NO_BK_BRACES) == 0;
	const bool bk_parens = (syntax & RE_NO_BK_PARENS) == 0;
	const bool limited = (syntax & RE_LIMITED_OPS) != 0;
	const bool bk_vbar = (syntax & RE_NO_BK_VBAR) == 0;
	const bool bk_plus_qm = (syntax & RE_BK_PLUS_QM) != 0;
	const bool newline_alt = (syntax & RE_NEWLINE_ALT) != 0;
	const bool own_ops = (syntax & RE_NO_ZEP_OPS) == 0;
	const bool list_escapes = (syntax & RE_BACKSLASH_ESCAPE_IN_LISTS) != 0;
	// The C library parses groups recursively; deeper nesting than this
	// would overflow the stack before it found the pattern too big.
	const size_t max_depth = 1000;

	std::vector<level> levels(1);
	double dropped = 0;   // nodes of operands that a{0} built and dropped
	const char *p = text, *end = text + len;
	while (p < end) {
		level &cur = levels.back();
		char c = *p++;
		bool open = false, close = false, bar = false, postfix = false, brace = false, anchor = false;
		if (c == '\\' && p < end) {
			char d = *p++;
			if (bk_parens && d == '(')
				open = true;
			else if (bk_parens && d == ')')
				close = true;
			else if (bk_vbar && !limited && d == '|')
				bar = true;
			else if (intervals && bk_braces && d == '{')
				brace = true;
			else if (bk_plus_qm && !limited && (d == '+' || d == '?'))
				postfix = true, c = d;
			else if (own_ops && (d == 'b' || d == 'B' || d == '<' || d == '>' || d == '`' || d == '\''))
				anchor = true;
		} else if (c == '[') {
			p = skip_bracket(p, end, list_escapes);
		} else if (c == '(' && !bk_parens) {
			open = true;
		} else if (c == ')' && !bk_parens) {
			close = true;
		} else if ((c == '|' && !bk_vbar && !limited) || (c == '\n' && newline_alt)) {
			bar = true;
		} else if (c == '*' || ((c == '+' || c == '?') && !bk_plus_qm && !limited)) {
			postfix = true;
		} else if (c == '{' && intervals && !bk_braces) {
			brace = true;
		} else if (c == '^' || c == '$') {
			anchor = true;
		}

		if (open) {
			cur.flush_last();
			if (levels.size() > max_depth)
				return regex_cost_limit * 2;
			levels.emplace_back();
		} else if (close && levels.size() > 1) {
			cost g = group(levels.back().finish());
			levels.pop_back();
			levels.back().add(g);
		} else if (bar) {
			cur.bar();
		} else if (postfix && cur.have_last) {
			cur.last = c == '*' ? star(cur.last) : c == '+' ? interval(cur.last, 1, -1, &dropped) : optional(cur.last);
		} else if (brace && cur.have_last) {
			long m, n;
			const char *q = p;
			if (read_interval(q, end, bk_braces, &m, &n)) {
				if (m > dup_max || n > dup_max)
					return regex_cost_limit * 2;
				cur.last = interval(cur.last, static_cast<double>(m), static_cast<double>(n), &dropped);
				p = q;
			} else {
				cur.add(atom(false));
			}
		} else {
			cur.add(atom(anchor));
		}
	}
	while (levels.size() > 1) {
		cost g = group(levels.back().finish());
		levels.pop_back();
		levels.back().add(g);
	}
	cost all = levels.back().finish();
	// Measured: about 200 bytes a node, 10 to 15 a member of a reach set;
	// the time that loops take weighs as the bytes whose compiling takes as
	// long. The compiler follows every way to a loop over what may match
	// nothing that reads nothing, a few microseconds each, and the number of
	// ways multiplies along a run of items that may match nothing in two or
	// more ways ((a||){20,}: 2^20 of them, 5 s).
	double c = 200 * (all.nodes + dropped) + 14 * all.sets * (1 + all.loops / 64) + 50 * all.loop_work
		+ all.upstream_work / 4 + 5000 * all.ways_work;
	// past what a double holds, infinity times nothing is no number at all
	return std::isnan(c) ? INFINITY : c;
}
