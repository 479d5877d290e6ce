// substitute.cpp: sub, gsub and gensub (one engine), match, index, and the
// stack preparation for indirect calls of these and of split/patsplit.
#include "interp/substitute.h"

#include <strings.h>

#include "interp/builtin.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "values/vars.h"
#include "io/field.h"
#include "regex/re.h"
#include "values/array.h"
#include "values/node.h"
#include "bignum/mpfr.h"
#include "values/msg.h"

// A regexp operand popped from the stack: typed regexp values carry a
// reference of their own, regexp nodes belong to their instruction.
// The top value as a string; the popped value is released when forcing
// made a new one.
static NODE *pop_string()
{
	NODE *v = POP_SCALAR();
	NODE *s = force_string(v);
	if (s != v)
		DEREF(v);
	return s;
}

static void release_regexp_operand(NODE *re)
{
	if (re->type == Node_val)
		DEREF(re);
}

// ---------------------------------------------------------------- replacement

enum repl_mode { REPL_GENSUB, REPL_POSIX, REPL_ZEP };

struct repl_walk {
	const NODE *repl;
	repl_mode mode;
	const char *text;          // the target's text, base of the registers
	const compiled_regex *rp;
};

// The replacement read once per call: literal runs and the places where
// matched text goes in. Each match then only copies the pieces.
struct repl_piece {
	const char *text; // a literal run, or null for an insert
	size_t len;       // the run's length, or the insert's group (0: the match)
};

struct repl_plan {
	enum { MAX_PIECES = 32 };
	repl_piece piece[MAX_PIECES];
	int count = 0;
	bool complete = true; // false: more pieces than fit, walk each time
	size_t literal = 0;   // literal bytes
	size_t inserts = 0;   // places for matched text

	void lit(const char *p, size_t n)
	{
		literal += n;
		add({ p, n });
	}
	void insert(size_t group)
	{
		inserts++;
		add({ nullptr, group });
	}
	void add(repl_piece rp)
	{
		if (count < MAX_PIECES)
			piece[count++] = rp;
		else
			complete = false;
	}
};

// One pass over the replacement. With `out` null it only plans: the
// pieces, the literal bytes and the places for matched text go to *plan.
// Otherwise it writes at `out` and answers the new end.
static char *walk_replacement(const repl_walk &w, char *out, repl_plan *plan)
{
	const char *s = w.repl->stptr;
	const char *e = s + w.repl->stlen;
	const bool build = out != nullptr;

	auto lit = [&](const char *p, size_t n) {
		if (build) {
			memcpy(out, p, n);
			out += n;
		} else {
			plan->lit(p, n);
		}
	};
	// group 0 is the whole match; a gensub group that took no part adds nothing
	auto insert = [&](size_t group) {
		if (!build) {
			plan->insert(group);
			return;
		}
		if (group >= num_subpats(w.rp))
			return;
		long st = subpat_start(w.rp, group), en = subpat_end(w.rp, group);
		if (st >= 0 && en >= st) {
			memcpy(out, w.text + st, en - st);
			out += en - st;
		}
	};

	while (s < e) {
		const char *run = s;
		while (s < e && *s != '&' && *s != '\\')
			s++;
		if (s > run)
			lit(run, s - run);
		if (s == e)
			break;
		if (*s == '&') {
			insert(0);
			s++;
			continue;
		}
		size_t rest = e - s;
		switch (w.mode) {
		case REPL_GENSUB:
			if (rest == 1) {
				// a trailing backslash stands for itself
				lit(s, 1);
				s++;
			} else if (s[1] >= '0' && s[1] <= '9') {
				insert(static_cast<size_t>(s[1] - '0'));
				s += 2;
			} else {
				lit(s + 1, 1);
				s += 2;
			}
			break;
		case REPL_POSIX:
			if (rest >= 2 && (s[1] == '&' || s[1] == '\\')) {
				lit(s + 1, 1);
				s += 2;
			} else {
				lit(s, 1);
				s++;
			}
			break;
		case REPL_ZEP:
			if (rest >= 4 && s[1] == '\\' && s[2] == '\\' && s[3] == '&') {
				lit("\\&", 2);
				s += 4;
			} else if (rest >= 4 && s[1] == '\\' && s[2] == '\\' && s[3] == '\\') {
				lit("\\\\", 2);
				s += 4;
			} else if (rest >= 3 && s[1] == '\\' && s[2] == '&') {
				lit("\\", 1);
				insert(0);
				s += 3;
			} else if (rest >= 2 && s[1] == '&') {
				lit("&", 1);
				s += 2;
			} else {
				lit(s, 1);
				s++;
			}
			break;
		}
	}
	return out;
}

// The replacement for the current match at `out`, from the plan when it
// holds every piece; answers the new end.
static char *put_replacement(const repl_walk &w, const repl_plan &plan, char *out)
{
	if (!plan.complete)
		return walk_replacement(w, out, nullptr);
	for (int i = 0; i < plan.count; i++) {
		const repl_piece &p = plan.piece[i];
		const char *from;
		size_t n;
		if (p.text != nullptr) {
			from = p.text;
			n = p.len;
		} else {
			if (p.len >= num_subpats(w.rp))
				continue;
			long st = subpat_start(w.rp, p.len), en = subpat_end(w.rp, p.len);
			if (st < 0 || en < st)
				continue;
			from = w.text + st;
			n = static_cast<size_t>(en - st);
		}
		// most pieces are a byte or two: no library call for those
		if (n <= 2) {
			if (n > 0)
				out[0] = from[0];
			if (n > 1)
				out[1] = from[1];
			out += n;
		} else {
			memcpy(out, from, n);
			out += n;
		}
	}
	return out;
}

// The result buffer of a substitution; grows by doubling.
struct sub_buffer {
	char *buf;
	size_t cap;
	size_t used;

	void reserve(size_t need)
	{
		if (need <= cap)
			return;
		while (cap < need)
			cap *= 2;
		buf = static_cast<char *>(erealloc(buf, cap, "do_sub", "buf"));
	}
	void append(const char *p, size_t n)
	{
		memcpy(buf + used, p, n);
		used += n;
	}
};

// ---------------------------------------------------------------- do_sub

NODE *do_sub(int nargs)
{
	return do_sub(nargs, 0);
}

NODE *do_sub(int nargs, unsigned int flags)
{
	const bool is_gensub = (flags & GENSUB) != 0;
	const bool global_wanted = (flags & GSUB) != 0;
	const bool literal = (flags & LITERAL) != 0;

	// An error in a dynamic regexp comes before anything else.
	compiled_regex *rp = re_update(PEEK(nargs - 1));

	NODE *target;
	NODE **lhs = nullptr;
	long how_many = 1;
	bool every = global_wanted;

	if (is_gensub) {
		target = pop_string();
		NODE *how = POP_SCALAR();
		fixtype(how);
		if ((how->flags & (STRING | STRCUR)) != 0 && how->stlen > 0
		    && (how->stptr[0] == 'g' || how->stptr[0] == 'G')) {
			every = true;
		} else {
			AWKNUM d = value_double(force_number(how));
			if (d < 1)
				how_many = 1;
			else if (d < 2147483647)
				how_many = double_to_int32(d);
			else
				how_many = 2147483647;
			if (d <= 0) {
				NODE *ht = force_string(how);
				warning("gensub: third argument `%.*s' treated as 1", (int) ht->stlen, ht->stptr);
				if (ht != how)
					DEREF(ht);
			}
		}
		DEREF(how);
	} else if (literal) {
		target = pop_string();
	} else {
		lhs = POP_ADDRESS();
		if ((*lhs)->type == Node_var_array)
			pop_scalar_fatal(*lhs);
		target = force_string(*lhs);
	}

	NODE *repl = pop_string();
	release_regexp_operand(POP());

	char *text = target->stptr;
	const size_t textlen = target->stlen;
	long count = 0;
	char *result = nullptr;
	size_t result_len = 0;

	int m = regex_search(rp, text, 0, textlen, RE_NEED_START);
	if (m >= 0 && static_cast<size_t>(subpat_start(rp, 0)) <= textlen) {
		repl_walk w = { repl, is_gensub ? REPL_GENSUB : do_posix() ? REPL_POSIX : REPL_ZEP, text, rp };
		repl_plan plan;
		walk_replacement(w, nullptr, &plan);
		const size_t repl_literal = plan.literal, inserts = plan.inserts;

		sub_buffer out = { nullptr, textlen + (inserts + 1) * repl_literal + 2, 0 };
		out.buf = static_cast<char *>(emalloc(out.cap, "do_sub", "buf"));

		const char *t = text;               // scan position
		const char *end = text + textlen;
		const char *replaced_end = nullptr; // end of the last replaced non-empty match
		long current = 0;

		for (;;) {
			const char *ms = text + subpat_start(rp, 0);
			const char *me = text + subpat_end(rp, 0);
			size_t mlen = me - ms;
			current++;

			out.reserve(out.used + (ms - t) + repl_literal + inserts * mlen + 1);
			out.append(t, ms - t);
			if (every || current == how_many) {
				if (mlen == 0 && replaced_end != nullptr && ms == replaced_end) {
					// an empty match right after a replaced one is skipped
				} else {
					out.used = put_replacement(w, plan, out.buf + out.used) - out.buf;
					count++;
				}
				replaced_end = mlen > 0 ? me : nullptr;
			} else {
				out.append(ms, mlen);
				replaced_end = nullptr;
			}
			t = me;

			if (!every && current == how_many)
				break;
			if (mlen == 0) {
				if (t >= end)
					break;
				out.reserve(out.used + 2);
				out.append(t, 1);
				t++;
			}
			m = regex_search(rp, text, t - text, end - t, RE_NEED_START);
			if (m < 0)
				break;
		}
		out.reserve(out.used + (end - t) + 1);
		out.append(t, end - t);
		out.buf[out.used] = '\0';
		result = out.buf;
		result_len = out.used;
	}

	DEREF(repl);

	if (is_gensub) {
		if (count > 0) {
			DEREF(target);
			return make_str_node(result, result_len, TEXT_ADOPTED);
		}
		const bool matched = result != nullptr;
		free(result);
		if (matched && (target->flags & STRING) == 0) {
			// It matched, so the answer is a string; a copy keeps the
			// value the caller passed (maybe a variable's) as it was.
			NODE *copy = make_string(target->stptr, target->stlen);
			DEREF(target);
			return copy;
		}
		return target;
	}
	if (literal) {
		DEREF(target);
		free(result);
		return make_number(count);
	}
	if (count > 0) {
		NODE *old = *lhs;
		*lhs = make_str_node(result, result_len, TEXT_ADOPTED);
		if (target != old)
			DEREF(target);
		DEREF(old);
	} else {
		free(result);
		if (target != *lhs)
			DEREF(target);
	}
	return make_number(count);
}

// ---------------------------------------------------------------- match

// Stores value under subscript subs of array a, releasing the old value.
static void store_element(NODE *a, NODE *subs, NODE *value)
{
	NODE **lhs = assoc_lookup(a, subs);
	unref(*lhs);
	*lhs = value;
	assoc_store(a, subs);
	DEREF(subs);
}

static void set_builtin_number(NODE *var, AWKNUM v)
{
	unref(var->value);
	var->value = make_number(v);
}

NODE *do_match(int nargs)
{
	NODE *dest = nullptr;
	if (nargs == 3) {
		dest = force_to_array(POP(), false);
		if (dest->type != Node_var_array)
			fatal("match: third argument is not an array");
		assoc_clear(dest);
	}

	compiled_regex *rp = re_update(TOP());
	release_regexp_operand(POP());
	NODE *target = pop_string();

	long rstart = regex_search(rp, target->stptr, 0, target->stlen, RE_NEED_START);
	long rlength;
	if (rstart >= 0) {
		rstart = subpat_start(rp, 0) + 1;
		rlength = subpat_end(rp, 0) - subpat_start(rp, 0);
		if (dest != nullptr) {
			NODE *sep = force_string(SUBSEP_node->value);
			size_t nsub = num_subpats(rp);
			for (size_t i = 0; i < nsub; i++) {
				long s = subpat_start(rp, i);
				if (s == -1)
					continue;
				long len = subpat_end(rp, i) - s;
				NODE *v = make_string(target->stptr + s, len);
				v->flags |= USER_INPUT;
				store_element(dest, make_number(static_cast<AWKNUM>(i)), v);

				char num[32];
				int nl = snprintf(num, sizeof num, "%d", static_cast<int>(i));
				size_t blen = nl + sep->stlen + 6;
				char *b = static_cast<char *>(emalloc(blen + 1, "do_match", "buf"));
				memcpy(b, num, nl);
				memcpy(b + nl, sep->stptr, sep->stlen);
				memcpy(b + nl + sep->stlen, "start", 6);
				store_element(dest, make_string(b, nl + sep->stlen + 5), make_number(s + 1));
				memcpy(b + nl + sep->stlen, "length", 7);
				store_element(dest, make_string(b, nl + sep->stlen + 6), make_number(len));
				free(b);
			}
			if (sep != SUBSEP_node->value)
				DEREF(sep);
		}
	} else {
		rstart = 0;
		rlength = -1;
	}

	DEREF(target);
	set_builtin_number(RSTART_node, rstart);
	set_builtin_number(RLENGTH_node, rlength);
	return make_number(rstart);
}

// ---------------------------------------------------------------- index

NODE *do_index(int nargs)
{
	(void) nargs;
	NODE *s2 = POP();
	NODE *s1 = POP();
	if (s1->type == Node_var_array) {
		DEREF(s2);
		pop_scalar_fatal(s1);
	}
	if (s2->type == Node_var_array) {
		DEREF(s1);
		pop_scalar_fatal(s2);
	}
	if (do_lint()) {
		if ((fixtype(s1)->flags & STRING) == 0)
			lintwarn("index: received non-string first argument");
		if ((fixtype(s2)->flags & STRING) == 0)
			lintwarn("index: received non-string second argument");
	}
	NODE *t1 = force_string(s1);
	NODE *t2 = force_string(s2);

	long ret = 0;
	size_t l1 = t1->stlen, l2 = t2->stlen;
	if (l2 == 0) {
		ret = 1;
	} else {
		const char *p1 = t1->stptr, *p2 = t2->stptr;
		for (size_t i = 0; l1 - i >= l2 && i < l1; i++) {
			bool hit;
			if (IGNORECASE)
				hit = casetable[(unsigned char) p1[i]] == casetable[(unsigned char) p2[0]]
				      && (l2 == 1 || strncasecmp(p1 + i, p2, l2) == 0);
			else
				hit = p1[i] == p2[0] && (l2 == 1 || memcmp(p1 + i, p2, l2) == 0);
			if (hit) {
				ret = static_cast<long>(i) + 1;
				break;
			}
		}
	}

	if (t1 != s1)
		DEREF(t1);
	if (t2 != s2)
		DEREF(t2);
	DEREF(s1);
	DEREF(s2);
	return make_number(ret);
}

// ---------------------------------------------------------------- indirect calls

// The regexp argument of an indirect call as the regexp node do_sub,
// do_match and the splitters take: a typed regexp gives its own node (the
// value is held in *typed until the call is over), any other value a
// temporary dynamic regexp node, which takes the value's reference.
static NODE *indirect_regexp(NODE *arg, NODE **typed)
{
	if (arg->type == Node_val && (arg->flags & REGEX) != 0) {
		*typed = arg;
		return arg->typed_re;
	}
	*typed = nullptr;
	NODE *re = make_regnode(Node_dynregex, arg);
	re->re_exp = arg;
	return re;
}

static void free_indirect_regexp(NODE *re, NODE *typed)
{
	if (typed != nullptr) {
		DEREF(typed);
		return;
	}
	regex_free(re->re_reg[0]);
	regex_free(re->re_reg[1]);
	unref(re->re_text);
	unref(re->re_exp);
	push_free_node(re);
}

NODE *call_sub_indirect(const char *name, int nargs)
{
	unsigned int flags = 0;
	if (name[0] == 'g')
		flags = name[1] == 'e' ? GENSUB : GSUB;

	if (flags != GENSUB) {
		if (nargs != 2)
			fatal("%s: can be called indirectly only with two arguments", name);
		NODE *repl = pop_string();
		NODE *typed;
		NODE *re = indirect_regexp(pop_string(), &typed);
		PUSH(re);
		PUSH(repl);
		var_hook_t assign = nullptr;
		PUSH_ADDRESS(field_reference(0, &assign));
		NODE *result = do_sub(3, flags);
		if (assign != nullptr)
			assign();
		free_indirect_regexp(re, typed);
		return result;
	}

	if (nargs < 3)
		fatal("indirect call to %s requires at least three arguments", name);
	NODE *target = nargs >= 4 ? POP_SCALAR() : dupnode(*field_reference(0, nullptr));
	NODE *how = POP_SCALAR();
	NODE *repl = pop_string();
	NODE *typed;
	NODE *re = indirect_regexp(pop_string(), &typed);
	PUSH(re);
	PUSH(repl);
	PUSH(how);
	PUSH(target);
	NODE *result = do_sub(4, GENSUB);
	free_indirect_regexp(re, typed);
	return result;
}

NODE *call_match_indirect(int nargs)
{
	if (nargs < 2)
		fatal("indirect call to %s requires at least two arguments", "match");
	NODE *array = nargs >= 3 ? POP() : nullptr;
	NODE *typed;
	NODE *re = indirect_regexp(pop_string(), &typed);
	PUSH(re);
	if (array != nullptr)
		PUSH(array);
	NODE *result = do_match(nargs);
	free_indirect_regexp(re, typed);
	return result;
}

NODE *call_split_indirect(const char *name, int nargs)
{
	if (nargs < 2)
		fatal("indirect call to %s requires at least two arguments", name);
	const bool is_split = name[0] == 's';
	NODE *seps = nargs >= 4 ? POP() : nullptr;
	NODE *re;
	NODE *typed = nullptr;
	if (nargs >= 3) {
		re = indirect_regexp(pop_string(), &typed);
	} else {
		NODE *src = is_split ? FS_node->value : FPAT_node->value;
		re = make_regnode(Node_dynregex, nullptr);
		re->re_exp = dupnode(src);
		if (is_split)
			re->re_flags |= FS_SEPARATOR;
		nargs = 3;
	}
	PUSH(re);
	if (seps != nullptr)
		PUSH(seps);
	NODE *result = is_split ? do_split(nargs) : do_patsplit(nargs);
	free_indirect_regexp(re, typed);
	return result;
}
