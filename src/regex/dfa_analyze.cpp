// dfa_analyze.cpp: position analysis of the DFA matcher: nullable, first
// and last positions and follow sets over the postfix tokens, with context
// constraints for anchors and word edges; the anchors' epsilon closure, the
// merge of equivalent positions and the renumbering that keeps states small.
// Also the unit's allocation wrappers and growth rule.
#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "regex/dfa_internal.h"
#include "values/msg.h"

// ---------------------------------------------------------------- allocation

void xalloc_failed()
{
	fatal("xalloc: malloc failed: %s", strerror(errno));
}

void *xalloc_malloc(size_t n)
{
	// A request for zero bytes is raised to one, since malloc(0) may answer null and that would be
	// taken for a failure.
	void *p = malloc(n == 0 ? 1 : n);
	if (p == nullptr)
		xalloc_failed();
	return p;
}

void *xalloc_calloc(size_t n, size_t size)
{
	if (n == 0 || size == 0)
		n = size = 1;
	void *p = calloc(n, size);
	if (p == nullptr)
		xalloc_failed();
	return p;
}

void *xalloc_realloc(void *p, size_t n)
{
	// realloc to zero bytes may free p and answer null, so the size is kept at one or more.
	void *q = realloc(p, n == 0 ? 1 : n);
	if (q == nullptr)
		xalloc_failed();
	return q;
}

VORN_NORETURN static void too_large()
{
	// No allocation was tried at this point, so errno is set by hand; xalloc_failed prints it and
	// would otherwise report a stale reason.
	errno = ENOMEM;
	xalloc_failed();
}

// Grows the capacity in *count by half, or by min_incr where half is too little. A null p counts
// as empty whatever *count holds, and a negative max means no limit. With elem_size 8, a null
// array gets 64 / 8 = 8 elements and 8 become 12; from 10 with min_incr 20, the 15 are too few, so
// it becomes 30.
void *grow_array(void *p, ptrdiff_t *count, ptrdiff_t min_incr, ptrdiff_t max, ptrdiff_t elem_size)
{
	const ptrdiff_t n = p != nullptr ? *count : 0;
	ptrdiff_t nn;
	if (__builtin_add_overflow(n, n >> 1, &nn))
		nn = PTRDIFF_MAX;
	if (max >= 0 && nn > max)
		nn = max;
	if (nn < 64 / elem_size)
		nn = 64 / elem_size;
	// When max or the small size kept the growth below min_incr, the exact need is tried instead;
	// it is fatal if that overflows or passes max.
	if (nn - n < min_incr && (__builtin_add_overflow(n, min_incr, &nn) || (max >= 0 && nn > max)))
		too_large();
	ptrdiff_t bytes;
	if (__builtin_mul_overflow(nn, elem_size, &bytes))
		too_large();
	p = xalloc_realloc(p, static_cast<size_t>(bytes));
	*count = nn;
	return p;
}

// ---------------------------------------------------------------- position sets

void posset_alloc(posset *s, ptrdiff_t n)
{
	if (n >= (ptrdiff_t(1) << 29))
		too_large();
	s->elems = static_cast<posset_entry *>(xalloc_malloc(static_cast<size_t>(n) * sizeof(posset_entry)));
	s->alloc = n;
	s->count = 0;
}

static void posset_reserve(posset *s, ptrdiff_t n)
{
	if (s->alloc < n)
		s->elems = static_cast<posset_entry *>(
			grow_array(s->elems, &s->alloc, n - s->alloc, -1, sizeof(posset_entry)));
}

// Binary search for the first slot whose index is not below `index`. It answers count when all are
// smaller, so callers must check the bound and then the index before they take it as a hit.
static ptrdiff_t posset_find(const posset *s, int32_t index)
{
	ptrdiff_t lo = 0, hi = s->count;
	while (lo < hi) {
		ptrdiff_t mid = lo + (hi - lo) / 2;
		if (s->elems[mid].index < index)
			lo = mid + 1;
		else
			hi = mid;
	}
	return lo;
}

// Keeps the set sorted with one entry per index, which posset_find and posset_merge rely on. An
// index already present only gains the new constraint bits.
void posset_insert(posset_entry e, posset *s)
{
	// follow sets mostly grow at their end
	if (s->count == 0 || s->elems[s->count - 1].index < e.index) {
		posset_reserve(s, s->count + 1);
		s->elems[s->count++] = e;
		return;
	}
	ptrdiff_t at = posset_find(s, e.index);
	if (at < s->count && s->elems[at].index == e.index) {
		s->elems[at].constraint |= e.constraint;
		return;
	}
	posset_reserve(s, s->count + 1);
	memmove(s->elems + at + 1, s->elems + at, static_cast<size_t>(s->count - at) * sizeof(posset_entry));
	s->elems[at] = e;
	s->count++;
}

// Looks at neither order nor duplicates: the caller must append in rising index order if the set
// is to be searched or merged later.
void posset_append(posset_entry e, posset *s)
{
	posset_reserve(s, s->count + 1);
	s->elems[s->count++] = e;
}

void posset_copy(const posset *from, posset *to)
{
	posset_reserve(to, from->count);
	memcpy(to->elems, from->elems, static_cast<size_t>(from->count) * sizeof(posset_entry));
	to->count = from->count;
}

// Walks two sorted sets in step. `mask` narrows the constraints of s2 only, and an s2 entry left
// without bits adds nothing. {1, 5} and {3, 5} give {1, 3, 5}, where 5 has the bits of both.
// `result` must be neither input, because its buffer is written while they are read.
void posset_merge(const posset *s1, const posset *s2, unsigned mask, posset *result)
{
	posset_reserve(result, s1->count + s2->count);
	ptrdiff_t i = 0, j = 0, n = 0;
	posset_entry *out = result->elems;
	while (i < s1->count || j < s2->count) {
		if (j == s2->count || (i < s1->count && s1->elems[i].index < s2->elems[j].index)) {
			out[n++] = s1->elems[i++];
			continue;
		}
		unsigned c = s2->elems[j].constraint & mask;
		if (i < s1->count && s1->elems[i].index == s2->elems[j].index) {
			out[n] = s1->elems[i++];
			out[n++].constraint |= c;
		} else if (c != 0) {
			out[n++] = { s2->elems[j].index, c };
		}
		j++;
	}
	result->count = n;
}

// Answers the constraint the entry had, or 0 when the index is absent, which replace_position
// takes as nothing to do.
static unsigned posset_remove(int32_t index, posset *s)
{
	ptrdiff_t at = posset_find(s, index);
	if (at == s->count || s->elems[at].index != index)
		return 0;
	unsigned c = s->elems[at].constraint;
	memmove(s->elems + at, s->elems + at + 1, static_cast<size_t>(s->count - at - 1) * sizeof(posset_entry));
	s->count--;
	return c;
}

// to |= from (under mask)
static void merge_into(posset *to, const posset *from, unsigned mask, posset *scratch)
{
	// Short sets are inserted in place. `from` must not be `to` itself, as an insertion may move
	// the array being read.
	if (from->count < 4) {
		for (ptrdiff_t i = 0; i < from->count; i++) {
			unsigned c = from->elems[i].constraint & mask;
			if (c != 0)
				posset_insert({ from->elems[i].index, c }, to);
		}
		return;
	}
	posset_merge(to, from, mask, scratch);
	// Only the buffers trade places: `to` owns the merged one and scratch keeps the old one for
	// the next merge. Pointers into to->elems do not hold across this call.
	std::swap(*to, *scratch);
}

// Position i in `set` gives way to the positions of `with`, under the
// constraint it had there and `constraint`.
static void replace_position(posset *set, int32_t i, const posset *with, unsigned constraint, posset *scratch)
{
	unsigned c = posset_remove(i, set);
	if (c != 0)
		merge_into(set, with, c & constraint, scratch);
}

static void posset_free(posset *s)
{
	free(s->elems);
	*s = posset();
}

// ---------------------------------------------------------------- analysis

namespace {

// An entry of the operand stack in follow_sets. nfirst and nlast say how many entries at the top
// of the shared firsts and lasts arrays belong to it.
struct operand {
	bool nullable;
	ptrdiff_t nfirst, nlast;
};

// marks of the merging step
enum : unsigned char {
	MARK_REPEAT = 1,
	MARK_BACKWARD = 2,
	MARK_JOINED = 4,
	MARK_WALKED = 8,
	MARK_QUEUED = 16,
};

} // namespace

// Zero means that the token is no anchor and stays a position. Tokens that give CONSTRAINT_NONE
// are also taken out by epsilon_closure, but without narrowing what follows them.
static unsigned anchor_constraint(token t)
{
	switch (t) {
	case START: return CONSTRAINT_NONE;
	case LINE_START: return CONSTRAINT_LINE_START;
	case LINE_END: return CONSTRAINT_LINE_END;
	case WORD_START: return CONSTRAINT_WORD_START;
	case WORD_END: return CONSTRAINT_WORD_END;
	case WORD_EDGE: return CONSTRAINT_WORD_EDGE;
	case NOT_WORD_EDGE: return CONSTRAINT_NOT_WORD_EDGE;
	case WIDECHAR: return CONSTRAINT_NONE;
	default: return 0;
	}
}

// Nullable, first, last and follow sets over the postfix list; false when
// the follow sets would pass the size bound.
static bool follow_sets(dfa_matcher *d, posset *scratch)
{
	const ptrdiff_t n = d->token_count;
	// Leaves are pushed by rising token number and removals keep that order, so a slice of firsts
	// is already sorted as posset_merge needs it.
	posset_entry *firsts = static_cast<posset_entry *>(xalloc_calloc(static_cast<size_t>(d->leaf_count), sizeof(posset_entry)));
	posset_entry *lasts = static_cast<posset_entry *>(xalloc_calloc(static_cast<size_t>(d->leaf_count), sizeof(posset_entry)));
	operand *stack = static_cast<operand *>(xalloc_calloc(static_cast<size_t>(d->max_depth), sizeof(operand)));
	ptrdiff_t fsp = 0, lsp = 0, sp = 0;
	ptrdiff_t work = 0;
	bool ok = true;

	for (ptrdiff_t i = 0; i < n && ok; i++) {
		const token t = d->tokens[i];
		switch (t) {
		case EPSILON:
			stack[sp++] = { true, 0, 0 };
			break;
		case OPTIONAL:
			stack[sp - 1].nullable = true;
			break;
		case STAR:
		case PLUS: {
			operand &o = stack[sp - 1];
			// This set only borrows a slice of firsts; it must not be grown or freed.
			posset from = { firsts + fsp - o.nfirst, o.nfirst, o.nfirst };
			// The product is the number of entries about to be merged, so the bound is tested
			// before the work is done. The break leaves just the switch; `ok` then ends the loop
			// and the arrays are still freed.
			work += o.nlast * o.nfirst;
			if (work > DFA_MAX_FOLLOW_WORK) {
				ok = false;
				break;
			}
			for (ptrdiff_t k = lsp - o.nlast; k < lsp; k++)
				merge_into(&d->follows[lasts[k].index], &from, CONSTRAINT_NONE, scratch);
			if (t == STAR)
				o.nullable = true;
			break;
		}
		// The firsts of the right side follow each last of the left. Take a, STAR, b, CONCAT as
		// tokens 0 to 3: STAR puts 0 into the set of 0, and CONCAT adds 2 to it. As a* is
		// nullable, the firsts become {0, 2}; as b is not, the lasts shrink to {2}.
		case CONCAT: {
			operand &l = stack[sp - 2];
			const operand r = stack[sp - 1];
			posset from = { firsts + fsp - r.nfirst, r.nfirst, r.nfirst };
			work += l.nlast * r.nfirst;
			if (work > DFA_MAX_FOLLOW_WORK) {
				ok = false;
				break;
			}
			for (ptrdiff_t k = lsp - r.nlast - l.nlast; k < lsp - r.nlast; k++)
				merge_into(&d->follows[lasts[k].index], &from, CONSTRAINT_NONE, scratch);
			if (l.nullable)
				l.nfirst += r.nfirst;
			else
				fsp -= r.nfirst;
			if (r.nullable) {
				l.nlast += r.nlast;
			} else {
				// The lasts of the left side lie below those of the right, so the right ones slide
				// down over them.
				memmove(lasts + lsp - r.nlast - l.nlast, lasts + lsp - r.nlast,
					static_cast<size_t>(r.nlast) * sizeof(posset_entry));
				lsp -= l.nlast;
				l.nlast = r.nlast;
			}
			l.nullable = l.nullable && r.nullable;
			sp--;
			break;
		}
		// The entries of both sides already lie next to each other, so adding the counts joins
		// them.
		case ALTERNATE: {
			operand &l = stack[sp - 2];
			const operand &r = stack[sp - 1];
			l.nfirst += r.nfirst;
			l.nlast += r.nlast;
			l.nullable = l.nullable || r.nullable;
			sp--;
			break;
		}
		default:
			// A back-reference counts as nullable because the group it repeats may have matched
			// empty text.
			stack[sp++] = { t == BACK_REFERENCE, 1, 1 };
			firsts[fsp++] = { static_cast<int32_t>(i), CONSTRAINT_NONE };
			lasts[lsp++] = { static_cast<int32_t>(i), CONSTRAINT_NONE };
			break;
		}
	}
	free(firsts);
	free(lasts);
	free(stack);
	return ok;
}

// Anchors and word tokens leave the follow sets and put their constraint on
// what came after them.
static void epsilon_closure(dfa_matcher *d, posset *scratch)
{
	const ptrdiff_t n = d->token_count;
	for (ptrdiff_t i = 0; i < n; i++) {
		unsigned c = anchor_constraint(d->tokens[i]);
		if (c == 0 || d->follows[i].count == 0)
			continue;
		// A repeated anchor can follow itself. With that link gone, splicing its set into the
		// others cannot bring it back, so one pass over the tokens is enough.
		posset_remove(static_cast<int32_t>(i), &d->follows[i]);
		// For a, WORD_START, b, the set of a changes from {WORD_START} to {b} under
		// CONSTRAINT_WORD_START. Anchors in a row have their constraints ANDed, and a position
		// left with none of the bits drops out.
		for (ptrdiff_t j = 0; j < n; j++)
			if (j != i && d->follows[j].count > 0)
				replace_position(&d->follows[j], static_cast<int32_t>(i), &d->follows[i], c, scratch);
	}
}

static bool matches_eol(const dfa_matcher *d, token t)
{
	const unsigned eol = d->syntax.eol_byte;
	if (t >= 0 && t < 256)
		return static_cast<unsigned>(t) == eol;
	// Codes from CHARSET upwards index the class table; the remaining ones, negative codes
	// included, never count as the end-of-line byte.
	return t >= CHARSET && set_has(d->classes[t - CHARSET], eol);
}

// Inside a match the C library lets $ hold before a newline that the match
// goes on to take, and ^ after one it took; at the edges of a match only the
// ends of the text count. The automaton gives a newline one context
// everywhere, so a line anchor next to a position that can take one is left
// to the library.
static bool anchor_beside_newline(const dfa_matcher *d)
{
	for (ptrdiff_t q = 0; q < d->token_count; q++) {
		const posset &f = d->follows[q];
		const bool q_takes_eol = q != 0 && matches_eol(d, d->tokens[q]);
		for (ptrdiff_t k = 0; k < f.count; k++) {
			const unsigned c = f.elems[k].constraint;
			// Compares bits 6 to 8 of the constraint with bits 0 to 2: octal 0707 gives 0 and
			// passes, 0700 gives 7. This test looks at a newline taken after the constraint, the
			// next one at a newline taken before it.
			if ((((c >> 6) ^ c) & 7) != 0 && matches_eol(d, d->tokens[f.elems[k].index]))
				return true;
			if (q_takes_eol && depends_on_newline(c))
				return true;
		}
	}
	return false;
}

// Positions that match the same bytes under the same constraint after the
// same position, and that nothing else reaches, become one; the end of the
// pattern becomes each position's end constraint.
static void merge_positions(dfa_matcher *d, posset *scratch)
{
	const ptrdiff_t n = d->token_count;
	unsigned char *marks = static_cast<unsigned char *>(xalloc_calloc(static_cast<size_t>(n), 1));
	// Since i rises, the links into x from lower positions are seen first. The plain assignment
	// for them therefore cannot wipe out MARK_REPEAT or MARK_BACKWARD, which are set later.
	for (ptrdiff_t i = 0; i < n; i++) {
		const posset &f = d->follows[i];
		for (ptrdiff_t k = 0; k < f.count; k++) {
			int32_t x = f.elems[k].index;
			if (x == i)
				marks[x] |= MARK_REPEAT;
			else if (x < i)
				marks[x] |= MARK_BACKWARD;
			else
				marks[x] = (marks[x] & MARK_WALKED) != 0 ? MARK_WALKED | MARK_JOINED : MARK_WALKED;
		}
	}
	marks[0] |= MARK_QUEUED;
	d->position_constraints = static_cast<int *>(xalloc_calloc(static_cast<size_t>(n), sizeof(int)));
	bool *done = static_cast<bool *>(xalloc_calloc(static_cast<size_t>(n), sizeof(bool)));

	// A position queued behind the walk gets another pass.
	for (bool again = true; again;) {
		again = false;
		for (ptrdiff_t i = 0; i < n; i++) {
			if ((marks[i] & MARK_QUEUED) == 0 || done[i])
				continue;
			// Each position is handled once at most, which bounds the outer loop.
			done[i] = true;
			posset *f = &d->follows[i];
			unsigned end_constraint = 0;
			ptrdiff_t kept = 0;
			for (ptrdiff_t k = 0; k < f->count; k++) {
				const posset_entry e = f->elems[k];
				const int32_t s = e.index;
				if (e.constraint == 0)
					continue;
				// A negative token ends the pattern. It leaves the set, and its constraint is
				// collected for position i instead.
				if (d->tokens[s] < 0) {
					end_constraint |= e.constraint;
					continue;
				}
				bool merged = false;
				// Only a position with a single forward link, the one from i, may be folded away;
				// another predecessor would still need it with its own follow set.
				if (s != i && (marks[s] & (MARK_BACKWARD | MARK_JOINED)) == 0) {
					for (ptrdiff_t j = 0; j < kept; j++) {
						const int32_t dst = f->elems[j].index;
						if (dst == i || f->elems[j].constraint != e.constraint
						    || (marks[dst] & (MARK_BACKWARD | MARK_JOINED)) != 0
						    || d->tokens[dst] != d->tokens[s]
						    || ((marks[dst] ^ marks[s]) & MARK_REPEAT) != 0)
							continue;
						// dst has a self link of its own. Left in, the one of s would carry s into
						// the set of dst and keep it alive.
						if ((marks[s] & MARK_REPEAT) != 0)
							posset_remove(s, &d->follows[s]);
						// Take ab|ac with START at 0 and its postfix tokens at 1 to 7: the set of
						// 0 is {1, 4}, both a. Position 4 folds into 1, whose set grows from {2}
						// to {2, 5}, so one position stands for both after an a.
						merge_into(&d->follows[dst], &d->follows[s], CONSTRAINT_NONE, scratch);
						merged = true;
						break;
					}
				}
				if (merged)
					continue;
				// Kept entries are packed to the front; `kept` never passes k, so no unread entry
				// is overwritten.
				f->elems[kept++] = e;
				if ((marks[s] & MARK_QUEUED) == 0) {
					marks[s] |= MARK_QUEUED;
					if (s < i)
						again = true;
				}
			}
			f->count = kept;
			d->position_constraints[i] = static_cast<int>(end_constraint);
		}
	}
	free(done);
	free(marks);
}

// Position 0 keeps its number; the others are numbered as they are first
// reached from it, and what cannot be reached goes.
static void renumber_positions(dfa_matcher *d)
{
	const ptrdiff_t n = d->token_count;
	int32_t *newnum = static_cast<int32_t *>(xalloc_malloc(static_cast<size_t>(n) * sizeof(int32_t)));
	int32_t *order = static_cast<int32_t *>(xalloc_malloc(static_cast<size_t>(n) * sizeof(int32_t)));
	for (ptrdiff_t i = 0; i < n; i++)
		newnum[i] = -1;
	ptrdiff_t kept = 0;
	newnum[0] = 0;
	order[kept++] = 0;
	// `order` is both the result and the queue of a breadth-first walk. In the ab|ac case, 0, 1, 2
	// and 5 become 0 to 3, and the folded 4 is not reached.
	for (ptrdiff_t q = 0; q < kept; q++) {
		const posset &f = d->follows[order[q]];
		for (ptrdiff_t k = 0; k < f.count; k++) {
			int32_t x = f.elems[k].index;
			if (newnum[x] < 0) {
				newnum[x] = static_cast<int32_t>(kept);
				order[kept++] = x;
			}
		}
	}

	token *tokens = static_cast<token *>(xalloc_malloc(static_cast<size_t>(kept) * sizeof(token)));
	posset *follows = static_cast<posset *>(xalloc_calloc(static_cast<size_t>(kept), sizeof(posset)));
	int *constraints = static_cast<int *>(xalloc_calloc(static_cast<size_t>(kept), sizeof(int)));
	for (ptrdiff_t i = 0; i < n; i++) {
		if (newnum[i] < 0) {
			posset_free(&d->follows[i]);
			continue;
		}
		const int32_t to = newnum[i];
		tokens[to] = d->tokens[i];
		constraints[to] = d->position_constraints[i];
		// The set moves with its buffer, so later only the old array of sets is freed, not what
		// they own.
		follows[to] = d->follows[i];
		posset &f = follows[to];
		for (ptrdiff_t k = 0; k < f.count; k++)
			f.elems[k].index = newnum[f.elems[k].index];
		// Numbers given in order of reach can run against the old order, and the sets must be
		// sorted again for searching and merging.
		auto by_index = [](const posset_entry &a, const posset_entry &b) { return a.index < b.index; };
		if (!std::is_sorted(f.elems, f.elems + f.count, by_index))
			std::sort(f.elems, f.elems + f.count, by_index);
	}
	free(d->tokens);
	free(d->follows);
	free(d->position_constraints);
	free(newnum);
	free(order);
	d->tokens = tokens;
	d->token_alloc = kept;
	d->follows = follows;
	d->position_constraints = constraints;
	// Operators were never in a follow set, so they are gone and each token left is a position.
	d->token_count = d->leaf_count = kept;
}

static void drop_follow_sets(dfa_matcher *d, ptrdiff_t n, posset *scratch)
{
	for (ptrdiff_t i = 0; i < n; i++)
		posset_free(&d->follows[i]);
	free(d->follows);
	d->follows = nullptr;
	posset_free(scratch);
}

void compute_follow_sets(dfa_matcher *d, bool searchflag)
{
	// The closing CONCAT goes in before token_count is read, so that follow_sets walks it too.
	addtok(d, CONCAT);
	d->search = searchflag;
	// The early returns set too_big or left_to_library and leave no follow sets, `separates` or
	// initial states behind, so the flags must be looked at before these are used.
	if (d->too_big || d->leaf_count > DFA_MAX_POSITIONS) {
		d->too_big = true;
		return;
	}
	const ptrdiff_t n = d->token_count;
	d->follows = static_cast<posset *>(xalloc_calloc(static_cast<size_t>(n), sizeof(posset)));
	posset scratch = {};

	if (!follow_sets(d, &scratch)) {
		drop_follow_sets(d, n, &scratch);
		d->too_big = true;
		return;
	}
	epsilon_closure(d, &scratch);
	if (anchor_beside_newline(d)) {
		drop_follow_sets(d, n, &scratch);
		d->left_to_library = true;
		return;
	}
	merge_positions(d, &scratch);
	posset_free(&scratch);
	renumber_positions(d);

	// For each position, the kinds of context that its end constraint or its follow constraints
	// can tell apart. This runs after the renumbering, so it is indexed by the new numbers.
	d->separates = static_cast<unsigned char *>(xalloc_calloc(static_cast<size_t>(d->token_count), 1));
	for (ptrdiff_t i = 0; i < d->token_count; i++) {
		unsigned sep = 0;
		auto note = [&sep](unsigned c) {
			if (depends_on_newline(c))
				sep |= CONTEXT_NEWLINE;
			if (depends_on_letter(c))
				sep |= CONTEXT_LETTER;
		};
		note(static_cast<unsigned>(d->position_constraints[i]));
		const posset &f = d->follows[i];
		for (ptrdiff_t k = 0; k < f.count; k++)
			note(f.elems[k].constraint);
		d->separates[i] = static_cast<unsigned char>(sep);
	}

	// the initial states
	posset_entry start = { 0, CONSTRAINT_NONE };
	posset init = { &start, 1, 1 };
	// Contexts that position 0 does not tell apart share one state. If states count from 0 and
	// both newline and letter matter, they are 0 for newline, 1 for the rest and 2 for letter:
	// start_not_bol is 1 and initial_count ends at 3. If neither matters, there is just state 0
	// and the count is 1.
	const unsigned s = d->separates[0];
	if ((s & CONTEXT_NEWLINE) != 0)
		state_lookup_or_add(d, &init, CONTEXT_NEWLINE);
	d->start_not_bol = state_lookup_or_add(d, &init, CONTEXT_ANY ^ s);
	// Until the increment below, initial_count holds the index of the last initial state, so the
	// letter state has to be added last.
	d->initial_count = d->start_not_bol;
	if ((s & CONTEXT_LETTER) != 0)
		d->initial_count = state_lookup_or_add(d, &init, CONTEXT_LETTER);
	d->initial_count++;
	d->table_count = 0;
}
