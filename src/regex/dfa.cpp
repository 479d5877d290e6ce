// dfa.cpp: the DFA matcher's states, built lazily one transition table at a
// time while texts are searched; the run loop; the superset automaton that
// stands in for patterns the DFA alone cannot decide; and the locale block.
#include "regex/dfa.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "regex/dfa_internal.h"
#include "awk.h"

// Tables are flushed after this many were built, states cut back to the
// initial ones at the start of a run once this many exist.
enum : ptrdiff_t { MAX_TABLES = 1024, MAX_STATES = 1024 };

// ---------------------------------------------------------------- locale

void locale_info_init(localeinfo *info)
{
	info->multibyte = false;
	info->using_utf8 = false;
	for (int i = 0; i < 256; i++) {
		info->sbclens[i] = -1;
		info->sbctowc[i] = -1;
	}
}

// Writes the other-case forms of c to out and answers how many there are; c itself is left out.
// For 'k' the upper form 'K' differs from c and is written, the lower form is c again and is not,
// so the answer is 1.
int case_fold_variants(int c, char16_t *out)
{
	// lower-case letters whose upper-case form has another lower-case one
	static const char16_t lonesome_lower[] = {
		0x00B5, 0x0131, 0x017F, 0x01C5, 0x01C8, 0x01CB, 0x01F2, 0x0345, 0x03C2, 0x03D0,
		0x03D1, 0x03D5, 0x03D6, 0x03F0, 0x03F1, 0x03F2, 0x03F5, 0x1E9B, 0x1FBE,
	};
	// toupper and tolower are defined only for unsigned char values and EOF, so a code point of
	// 256 or more must pass through unchanged.
	auto upper = [](int x) { return x >= 0 && x < 256 ? toupper(x) : x; };
	auto lower = [](int x) { return x >= 0 && x < 256 ? tolower(x) : x; };
	int n = 0;
	const int uc = upper(c);
	const int lc = lower(uc);
	if (uc != c)
		out[n++] = static_cast<char16_t>(uc);
	if (lc != uc && lc != c && upper(lc) == uc)
		out[n++] = static_cast<char16_t>(lc);
	for (char16_t li : lonesome_lower)
		if (li != lc && li != uc && li != c && upper(li) == uc)
			out[n++] = li;
	return n;
}

// ---------------------------------------------------------------- states

static uint32_t posset_hash(const posset *s)
{
	// XOR makes the hash independent of order, though same_positions is not. An empty set hashes
	// to 0.
	uint32_t h = 0;
	for (ptrdiff_t i = 0; i < s->count; i++)
		h ^= static_cast<uint32_t>(s->elems[i].index) + s->elems[i].constraint;
	return h;
}

// Compares pairwise in order, so two equal sets are recognised only when both list their positions
// in the same order.
static bool same_positions(const posset *a, const posset *b)
{
	if (a->count != b->count)
		return false;
	for (ptrdiff_t i = 0; i < a->count; i++)
		if (a->elems[i].index != b->elems[i].index || a->elems[i].constraint != b->elems[i].constraint)
			return false;
	return true;
}

static size_t index_slot(uint32_t hash, unsigned context, ptrdiff_t size)
{
	// The final mask works only when size is a power of two, which index_insert keeps by starting
	// at 64 and doubling. The context is mixed in because the same positions under another context
	// are a different state.
	uint32_t h = (hash ^ context * 0x9e3779b9u) * 0x85ebca6bu;
	return (h ^ (h >> 15)) & static_cast<uint32_t>(size - 1);
}

// The state index is an open hash over the states, kept at most half full.
static void index_insert(dfa_matcher *d, state_num s)
{
	// state_count already includes s here. With 64 slots the 32nd state gives 2 * 33 = 66 and
	// doubles the index to 128. The old slots depend on the old size, so the states below s are
	// inserted afresh; those nested calls find enough room and do not grow again.
	if (2 * (d->state_count + 1) > d->index_size) {
		free(d->state_index);
		d->index_size = d->index_size == 0 ? 64 : 2 * d->index_size;
		d->state_index = static_cast<state_num *>(xalloc_malloc(static_cast<size_t>(d->index_size) * sizeof(state_num)));
		for (ptrdiff_t i = 0; i < d->index_size; i++)
			d->state_index[i] = -1;
		for (state_num t = 0; t < s; t++)
			index_insert(d, t);
	}
	size_t mask = static_cast<size_t>(d->index_size - 1);
	size_t at = index_slot(d->states[s].hash, d->states[s].context, d->index_size);
	while (d->state_index[at] >= 0)
		at = (at + 1) & mask;
	d->state_index[at] = s;
}

// Linear probing has no simple removal: emptying one slot would cut the probe chains that run
// through it. After states are dropped, the whole index is therefore refilled at its present size.
static void index_rebuild(dfa_matcher *d)
{
	for (ptrdiff_t i = 0; i < d->index_size; i++)
		d->state_index[i] = -1;
	for (state_num s = 0; s < d->state_count; s++)
		index_insert(d, s);
}

// Answers the number of the state with these positions and this context, adding it when new.
// Adding may move d->states, so references into that array do not survive a call, and s must not
// point into it.
state_num state_lookup_or_add(dfa_matcher *d, const posset *s, unsigned context)
{
	const uint32_t hash = posset_hash(s);
	if (d->index_size > 0) {
		size_t mask = static_cast<size_t>(d->index_size - 1);
		// The probe ends at the first empty slot, which exists because the index is at most half
		// full.
		for (size_t at = index_slot(hash, context, d->index_size); d->state_index[at] >= 0; at = (at + 1) & mask) {
			const dfa_state &st = d->states[d->state_index[at]];
			if (st.hash == hash && st.context == context && same_positions(&st.elems, s))
				return d->state_index[at];
		}
	}
	if (d->state_count == d->state_alloc)
		d->states = static_cast<dfa_state *>(grow_array(d->states, &d->state_alloc, 1, -1, sizeof(dfa_state)));
	const state_num n = static_cast<state_num>(d->state_count);
	dfa_state &st = d->states[n];
	st = dfa_state();
	st.hash = hash;
	st.context = static_cast<unsigned char>(context);
	st.first_end = 0;
	posset_alloc(&st.elems, s->count);
	posset_copy(s, &st.elems);
	// A nonzero constraint marks the state as accepting. A position contributes only if its
	// constraint can hold after this context with some kind of following byte, and first_end keeps
	// the token of the first that does. A back-reference makes the state accept unconditionally,
	// so that a run stops there.
	unsigned constraint = 0;
	for (ptrdiff_t i = 0; i < s->count; i++) {
		const int32_t p = s->elems[i].index;
		const unsigned c = static_cast<unsigned>(d->position_constraints[p]);
		if (c != 0) {
			if (constraint_succeeds(c, context, CONTEXT_ANY)) {
				constraint |= c;
				if (st.first_end == 0)
					st.first_end = d->tokens[p];
			}
		} else if (d->tokens[p] == BACK_REFERENCE) {
			constraint = CONSTRAINT_NONE;
		}
	}
	st.constraint = static_cast<uint16_t>(constraint);
	// The count goes up before the insertion, because index_insert sizes the index from it.
	d->state_count++;
	index_insert(d, n);
	return n;
}

// ---------------------------------------------------------------- tables

// The per-state arrays follow the state count; both table arrays keep two
// null slots before slot 0, so that the numbers -1 and -2 find no table.
static void grow_tables(dfa_matcher *d)
{
	if (d->state_count <= d->table_alloc && d->transitions != nullptr)
		return;
	// The stored pointers lie two slots past the allocation, so 2 is subtracted before resizing
	// and added again afterwards. grow_array updates slots, and the other three arrays take their
	// size from it.
	ptrdiff_t old = d->table_alloc;
	ptrdiff_t slots = old + 2;
	state_num **base = d->transitions != nullptr ? d->transitions - 2 : nullptr;
	ptrdiff_t want = d->state_count - old;
	base = static_cast<state_num **>(grow_array(base, &slots, want > 0 ? want : 1, -1, sizeof(state_num *)));
	const ptrdiff_t n = slots - 2;
	state_num **abase = d->accept_transitions != nullptr ? d->accept_transitions - 2 : nullptr;
	abase = static_cast<state_num **>(xalloc_realloc(abase, static_cast<size_t>(slots) * sizeof(state_num *)));
	if (d->transitions == nullptr) {
		base[0] = base[1] = nullptr;
		abase[0] = abase[1] = nullptr;
	}
	for (ptrdiff_t i = old; i < n; i++)
		base[i + 2] = abase[i + 2] = nullptr;
	d->transitions = base + 2;
	d->accept_transitions = abase + 2;
	// New entries here and in newline_transitions stay uninitialised; build_state_transitions sets
	// them before the run loop has a reason to read them.
	d->accept_contexts = static_cast<unsigned char *>(xalloc_realloc(d->accept_contexts, static_cast<size_t>(n)));
	d->newline_transitions = static_cast<state_num *>(
		xalloc_realloc(d->newline_transitions, static_cast<size_t>(n) * sizeof(state_num)));
	d->table_alloc = n;
}

static void free_tables_from(dfa_matcher *d, ptrdiff_t first)
{
	for (ptrdiff_t i = first; i < d->table_alloc; i++) {
		free(d->transitions[i]);
		d->transitions[i] = nullptr;
		free(d->accept_transitions[i]);
		d->accept_transitions[i] = nullptr;
	}
}

// The initial state that fits the text after an end-of-line byte, chosen by that byte's own class:
// state 0 follows a newline, the last initial state a letter, start_not_bol anything else.
static state_num eol_restart(const dfa_matcher *d)
{
	switch (d->syntax.byte_context[d->syntax.eol_byte]) {
	case CONTEXT_NEWLINE: return 0;
	case CONTEXT_LETTER: return static_cast<state_num>(d->initial_count - 1);
	default: return d->start_not_bol;
	}
}

static void and_not(byte_set &a, const byte_set &b)
{
	for (int i = 0; i < 8; i++)
		a.w[i] &= ~b.w[i];
}

static bool intersects(const byte_set &a, const byte_set &b)
{
	uint32_t any = 0;
	for (int i = 0; i < 8; i++)
		any |= a.w[i] & b.w[i];
	return any != 0;
}

// Fills the table of state s for every byte that behaves like b, and
// answers the entry for b.
// The union of the follow sets of the positions in `here`, as merging them
// one after the other would make it; a mark per token instead of a merge
// per position, which costs the square of a large state's size.
static void gather_follows(dfa_matcher *d, const posset &here, posset *out)
{
	// One mark per token, allocated on first use. Between calls every mark is zero, which is what
	// tells a position not yet seen from one already in out.
	if (d->follow_marks == nullptr)
		d->follow_marks = static_cast<unsigned *>(xalloc_calloc(static_cast<size_t>(d->token_count), sizeof(unsigned)));
	unsigned *mark = d->follow_marks;
	out->count = 0;
	for (ptrdiff_t i = 0; i < here.count; i++) {
		const posset &f = d->follows[here.elems[i].index];
		for (ptrdiff_t j = 0; j < f.count; j++) {
			// A zero constraint can never be met. Such an entry must be skipped also because its
			// mark would stay zero and the position could be appended twice.
			unsigned c = f.elems[j].constraint & CONSTRAINT_NONE;
			if (c == 0)
				continue;
			int32_t k = f.elems[j].index;
			if (mark[k] == 0)
				posset_append({ k, 0 }, out);
			mark[k] |= c;
		}
	}
	// Sorting by index gives equal unions the same order, which same_positions relies on to find
	// an existing state.
	std::sort(out->elems, out->elems + out->count,
	          [](const posset_entry &a, const posset_entry &b) { return a.index < b.index; });
	// Moves the gathered bits into the entries and clears just the marks that were used. If
	// position 7 came once with bit 1 and once with bit 4, both within CONSTRAINT_NONE, the result
	// has one entry for 7 with constraint 5.
	for (ptrdiff_t i = 0; i < out->count; i++) {
		out->elems[i].constraint = mark[out->elems[i].index];
		mark[out->elems[i].index] = 0;
	}
}

// Works out the follow positions that accept b, and with them the label: the bytes no follow
// position tells apart from b. The whole label is filled in one go. With follow positions 'a' and
// [a-z] and b = 'c', the label shrinks to b..z, so 25 entries are set by one call.
static state_num build_state_transitions(state_num s, dfa_matcher *d, unsigned b)
{
	// An accepting state has its table in accept_transitions only. Its null slot in transitions is
	// what brings the run loop out to the acceptance test.
	const bool accepting = d->states[s].constraint != 0;
	state_num **slot = accepting ? &d->accept_transitions[s] : &d->transitions[s];
	if (*slot == nullptr) {
		// A flush spares the initial states, whose tables the skip loops use. It happens only
		// while the slot of s is empty, so the table being filled is never the one freed. slot
		// points into the pointer array, which stays in place.
		if (d->table_count >= MAX_TABLES) {
			free_tables_from(d, d->initial_count);
			d->table_count = 0;
		}
		d->table_count++;
		*slot = static_cast<state_num *>(xalloc_malloc(256 * sizeof(state_num)));
		// -2 means not worked out yet, -1 means no way on from here, or an end-of-line byte; other
		// values are state numbers.
		for (int i = 0; i < 256; i++)
			(*slot)[i] = -2;
	}

	const syntax_settings &syn = d->syntax;
	const unsigned ctx = d->states[s].context;
	const unsigned constraint = d->states[s].constraint;
	// Records which classes of following byte let s accept, so that the run loop needs a single
	// AND with the class of the next byte.
	unsigned accept = 0;
	if (constraint_succeeds(constraint, ctx, CONTEXT_NEWLINE))
		accept |= CONTEXT_NEWLINE;
	if (constraint_succeeds(constraint, ctx, CONTEXT_LETTER))
		accept |= CONTEXT_LETTER;
	if (constraint_succeeds(constraint, ctx, CONTEXT_OTHER))
		accept |= CONTEXT_OTHER;
	d->accept_contexts[s] = static_cast<unsigned char>(accept);

	// F: where the positions of s may go
	posset follow = {}, scratch = {};
	const posset &here = d->states[s].elems;
	// Up to 16 positions are merged one by one. After each merge the swap leaves the result in
	// follow and the old buffer in scratch for reuse.
	if (here.count <= 16) {
		for (ptrdiff_t i = 0; i < here.count; i++) {
			const posset &f = d->follows[here.elems[i].index];
			posset_merge(&follow, &f, CONSTRAINT_NONE, &scratch);
			std::swap(follow, scratch);
		}
	} else {
		gather_follows(d, here, &follow);
	}

	byte_set label;
	memset(label.w, 0xff, sizeof label.w);
	byte_set others;
	for (int i = 0; i < 8; i++)
		others.w[i] = ~(syn.word_letters.w[i] | syn.newline_bytes.w[i]);
	posset group = {};
	// Tokens that consume no byte are passed over. For the others m is the set of bytes that may
	// be taken at that position.
	for (ptrdiff_t i = 0; i < follow.count; i++) {
		const posset_entry e = follow.elems[i];
		const token t = d->tokens[e.index];
		byte_set m = {};
		if (t >= 0 && t < 256)
			set_add(m, static_cast<unsigned>(t));
		else if (t >= CHARSET)
			m = d->classes[t - CHARSET];
		else if (t == MB_ANYCHAR)
			m = d->classes[d->dot_class];
		else
			continue;
		// The constraint looks at the context before the byte and at the byte's own class. Classes
		// that fail it leave m, and a position with nothing left cannot be taken at all.
		if (e.constraint != CONSTRAINT_NONE) {
			if (!constraint_succeeds(e.constraint, ctx, CONTEXT_NEWLINE))
				and_not(m, syn.newline_bytes);
			if (!constraint_succeeds(e.constraint, ctx, CONTEXT_LETTER))
				and_not(m, syn.word_letters);
			if (!constraint_succeeds(e.constraint, ctx, CONTEXT_OTHER))
				and_not(m, others);
			if (set_empty(m))
				continue;
		}
		// Intersecting with the sets that hold b and subtracting those that do not keeps in the
		// label exactly the bytes that select the same group.
		if (set_has(m, b)) {
			for (int w = 0; w < 8; w++)
				label.w[w] &= m.w[w];
			posset_append(e, &group);
		} else {
			and_not(label, m);
		}
	}

	state_num target_other, target_newline, target_letter;
	if (group.count > 0) {
		if (d->search) {
			// a match may begin at any byte: merge in the positions of state 0
			posset_merge(&group, &d->states[0].elems, CONSTRAINT_NONE, &scratch);
			std::swap(group, scratch);
		}
		// possible holds the classes that occur in the label, separate the classes the group's
		// constraints tell apart. Only classes in both get a state of their own; the rest share
		// target_other. With separate equal to CONTEXT_NEWLINE, newlines go to one state while
		// letters and other bytes share a second. A -1 here belongs to a class with no byte in the
		// label, so it is not written to the table.
		unsigned possible = 0;
		if (intersects(label, syn.newline_bytes))
			possible |= CONTEXT_NEWLINE;
		if (intersects(label, syn.word_letters))
			possible |= CONTEXT_LETTER;
		if (intersects(label, others))
			possible |= CONTEXT_OTHER;
		unsigned separate = 0;
		for (ptrdiff_t i = 0; i < group.count; i++)
			separate |= d->separates[group.elems[i].index];
		target_other = (possible & ~separate) != 0 ? state_lookup_or_add(d, &group, CONTEXT_ANY ^ separate) : -1;
		target_newline = (possible & separate & CONTEXT_NEWLINE) != 0
					 ? state_lookup_or_add(d, &group, CONTEXT_NEWLINE)
					 : target_other;
		target_letter = (possible & separate & CONTEXT_LETTER) != 0 ? state_lookup_or_add(d, &group, CONTEXT_LETTER)
									 : target_other;
		// Up to three states may have been added, and each needs its slot before the run loop
		// looks it up.
		grow_tables(d);
	} else if (d->search) {
		// No position survives the byte, so a search starts over in the initial state that matches
		// the class of the byte just read.
		target_newline = 0;
		target_letter = static_cast<state_num>(d->initial_count - 1);
		target_other = d->start_not_bol;
	} else {
		target_other = target_newline = target_letter = -1;
	}
	free(follow.elems);
	free(scratch.elems);
	free(group.elems);

	// the arrays may have moved
	state_num *table = accepting ? d->accept_transitions[s] : d->transitions[s];
	for (unsigned w = 0; w < 8; w++) {
		// bits &= bits - 1 clears the lowest set bit, so the loop visits only the bytes in the
		// label.
		for (uint32_t bits = label.w[w]; bits != 0; bits &= bits - 1) {
			unsigned byte = w * 32 + static_cast<unsigned>(__builtin_ctz(bits));
			switch (syn.byte_context[byte]) {
			case CONTEXT_NEWLINE: table[byte] = target_newline; break;
			case CONTEXT_LETTER: table[byte] = target_letter; break;
			default: table[byte] = target_other; break;
			}
		}
	}
	// The real target of the end-of-line byte is kept aside and the table says -1. That stops the
	// inner loop at each newline and at the sentinel without a bounds check per byte.
	if (set_has(label, syn.eol_byte)) {
		d->newline_transitions[s] = table[syn.eol_byte];
		table[syn.eol_byte] = -1;
	}
	return table[b];
}

// ---------------------------------------------------------------- running

// Completes the table of initial state s and sees how a run passes over the
// bytes that lead back to it: when few bytes or one range of them leave,
// they are searched for many bytes at a time.
static void plan_skip(dfa_matcher *d, state_num s)
{
	// Each call fills a whole label, so most entries are done by the time the loop reaches them.
	// The calls may move the table arrays, hence t is fetched only afterwards.
	for (unsigned b = 0; b < 256; b++)
		if (d->transitions[s][b] == -2)
			build_state_transitions(s, d, b);
	const state_num *t = d->transitions[s];
	const unsigned eol = d->syntax.eol_byte;
	int leaving = 0;
	unsigned first = 256, last = 0;
	unsigned char bytes[3] = {};
	for (unsigned b = 0; b < 256; b++) {
		// The table holds -1 for the end-of-line byte, so whether it stays is read from
		// newline_transitions.
		bool stays = b == eol ? d->newline_transitions[s] == s : t[b] == s;
		if (!stays) {
			if (leaving < 3)
				bytes[leaving] = static_cast<unsigned char>(b);
			leaving++;
			first = std::min(first, b);
			last = b;
		}
	}
	skip_plan &plan = d->skips[s];
	if (leaving == 0) {
		plan.kind = SKIP_ALL;
	} else if (leaving == 1) {
		plan.kind = SKIP_BYTE;
		plan.bytes[0] = bytes[0];
	} else if (leaving <= 3) {
		// With two leaving bytes the first one fills the third place, so the scan can compare
		// against three without knowing the count.
		plan.kind = SKIP_BYTES;
		for (int i = 0; i < 3; i++)
			plan.bytes[i] = bytes[i < leaving ? i : 0];
	} else if (static_cast<int>(last - first + 1) == leaving) {
		// Every byte between first and last leaves, so the first byte and the span are enough: '0'
		// to '9' are ten leaving bytes, stored as 48 and 9.
		plan.kind = SKIP_RANGE;
		plan.bytes[0] = static_cast<unsigned char>(first);
		plan.bytes[1] = static_cast<unsigned char>(last - first);
	} else {
		plan.kind = SKIP_TABLE;
	}
	for (int i = 0; i < 3; i++)
		memset(plan.wide[i], plan.bytes[i], sizeof plan.wide[i]);
}

#ifdef __SSE2__
// Bit i set when byte i of the 16 at `at` leaves.
template <unsigned char Kind> static inline unsigned skip_hits(const skip_plan &plan, const unsigned char *at)
{
	const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
	const __m128i v0 = _mm_load_si128(reinterpret_cast<const __m128i *>(plan.wide[0]));
	const __m128i v1 = _mm_load_si128(reinterpret_cast<const __m128i *>(plan.wide[1]));
	__m128i m;
	if (Kind == SKIP_RANGE) {
		// SSE2 has no unsigned byte comparison, but min(off, span) == off says off <= span. For
		// '0' to '9', the byte '5' gives 5 and hits, while '/' wraps round to 255 and does not.
		__m128i off = _mm_sub_epi8(x, v0);
		m = _mm_cmpeq_epi8(_mm_min_epu8(off, v1), off);
	} else {
		const __m128i v2 = _mm_load_si128(reinterpret_cast<const __m128i *>(plan.wide[2]));
		m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, v0), _mm_cmpeq_epi8(x, v1)), _mm_cmpeq_epi8(x, v2));
	}
	return static_cast<unsigned>(_mm_movemask_epi8(m));
}
#endif

// The text begins at `lo`: a block may start before p as long as it lies in
// the text.
template <unsigned char Kind>
static inline const unsigned char *skip_scan_as(const skip_plan &plan, const unsigned char *lo, const unsigned char *p,
						const unsigned char *pend)
{
#ifdef __SSE2__
	if (pend - p >= 16) {
		// Stops with 1 to 16 bytes left, which the final block covers.
		for (; pend - p > 16; p += 16)
			if (unsigned m = skip_hits<Kind>(plan, p))
				return p + __builtin_ctz(m);
	}
	if (pend - lo >= 16) {
		// the last block ends at the end, and what lies before p is masked
		const unsigned char *q = pend - 16;
		// With 5 bytes left, q lies 11 before p; the shift drops the 11 bits of bytes already
		// passed and bit 0 stands for p again. When p equals pend the shift is 16 and nothing
		// remains of the mask.
		unsigned m = skip_hits<Kind>(plan, q) >> (p - q);
		return m != 0 ? p + __builtin_ctz(m) : pend;
	}
#else
	(void) lo;
#endif
	// Reached when the text is too short to hold one block. The cast makes bytes below the range
	// wrap to large values, so one comparison checks both ends.
	const unsigned char b0 = plan.bytes[0], b1 = plan.bytes[1], b2 = plan.bytes[2];
	for (; p < pend; p++) {
		const unsigned char c = *p;
		if (Kind == SKIP_RANGE ? static_cast<unsigned char>(c - b0) <= b1 : c == b0 || c == b1 || c == b2)
			return p;
	}
	return pend;
}

// The first byte in [p, pend) that leaves the state the plan belongs to,
// or pend.
VORN_ALWAYS_INLINE static inline const unsigned char *skip_scan(const skip_plan &plan, const unsigned char *lo,
								 const unsigned char *p, const unsigned char *pend)
{
	// Callers check for a kind of at least SKIP_BYTE first, since the default answer, pend, is
	// right only when no byte leaves.
	switch (plan.kind) {
	case SKIP_BYTE: {
		const void *q = memchr(p, plan.bytes[0], static_cast<size_t>(pend - p));
		return q != nullptr ? static_cast<const unsigned char *>(q) : pend;
	}
	case SKIP_BYTES: return skip_scan_as<SKIP_BYTES>(plan, lo, p, pend);
	case SKIP_RANGE: return skip_scan_as<SKIP_RANGE>(plan, lo, p, pend);
	default: return pend;
	}
}

// May run only between runs, as the numbers of dropped states are given out again. The initial
// states lose their tables too, because those entries may name dropped states; the skip plans were
// derived from the tables and go with them.
static void cut_states(dfa_matcher *d)
{
	for (ptrdiff_t i = d->initial_count; i < d->state_count; i++)
		free(d->states[i].elems.elems);
	d->state_count = d->initial_count;
	free_tables_from(d, 0);
	d->table_count = 0;
	for (skip_plan &plan : d->skips)
		plan.kind = SKIP_UNKNOWN;
	index_rebuild(d);
}

// Before a run: too many states go, and the tables follow the states.
VORN_NOINLINE static void prepare_run(dfa_matcher *d)
{
	if (d->state_count >= MAX_STATES)
		cut_states(d);
	grow_tables(d);
}

VORN_NOINLINE static char *run_singlebyte(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count)
{
	// memchr may pass over newlines only when they are not counted. Most
	// texts of a filter hold not even the byte a match must start with, and
	// the run starts where one is.
	const bool fast_skip = allow_nl && count == nullptr;
	const unsigned char *const lo = reinterpret_cast<const unsigned char *>(begin);
	const unsigned char *p = lo;
	unsigned char *const pend = reinterpret_cast<unsigned char *>(end);
	// A plan exists only once an earlier run has made it. The skipped bytes lead back to state 0,
	// so starting later in state 0 gives the same result, and a text without a leaving byte is
	// refused before anything is written.
	if (fast_skip && d->skips[0].kind >= SKIP_BYTE) {
		p = skip_scan(d->skips[0], p, p, pend);
		if (p == pend)
			return nullptr;
	}
	if (__builtin_expect(d->state_count >= MAX_STATES || d->state_count > d->table_alloc, 0))
		prepare_run(d);
	const unsigned char eol = d->syntax.eol_byte;
	const unsigned char *const byte_context = d->syntax.byte_context;
	// The byte at end must be writable: it holds the end-of-line byte as a sentinel during the run
	// and gets its old value back before the return.
	const unsigned char saved = *pend;
	*pend = eol;
	const state_num init = static_cast<state_num>(d->initial_count);
	state_num s = 0, prev = 0;
	ptrdiff_t lines = 0;
	char *result = nullptr;

	for (;;) {
		state_num **trans = d->transitions;
		const state_num *t;
		// A null table ends this loop in four cases: entry not built (-2), no way on or end of
		// line (-1), accepting state, or a state without a table yet. The code below tells them
		// apart.
		while ((t = trans[s]) != nullptr) {
			if (s < init) {
				// When newlines are counted or may not be crossed, the block scans are ruled out,
				// as they could pass a newline unseen. The table loop stops at each one.
				unsigned char kind = fast_skip ? d->skips[s].kind : static_cast<unsigned char>(SKIP_TABLE);
				if (kind == SKIP_UNKNOWN) {
					plan_skip(d, s);
					trans = d->transitions;
					t = trans[s];
					kind = d->skips[s].kind;
				}
				if (kind >= SKIP_BYTE) {
					p = skip_scan(d->skips[s], lo, p, pend);
				} else {
					while (t[*p] == s)
						p++;
				}
			}
			prev = s;
			s = t[*p++];
		}
		if (s == -2) {
			// The byte was already consumed, so the missing entry is built for prev and p[-1], and
			// its answer becomes the current state. The table arrays may have moved; the outer
			// loop fetches them again.
			s = build_state_transitions(prev, d, p[-1]);
			continue;
		}
		if (s == -1) {
			// only a newline inside the text goes on; the sentinel ends the run
			if (p - 1 < pend && p[-1] == eol && d->newline_transitions[prev] >= 0) {
				lines++;
				// Either the match goes on across the newline, or the next line begins afresh in
				// an initial state.
				s = allow_nl ? d->newline_transitions[prev] : eol_restart(d);
				continue;
			}
			break;
		}
		const state_num *at = d->accept_transitions[s];
		if (at != nullptr) {
			// At the end of the text *p is the sentinel, whose class need not be newline, so the
			// end is tested separately as a newline context. The result points just past the bytes
			// consumed so far.
			if ((d->accept_contexts[s] & byte_context[*p]) != 0
			    || (p == pend && (d->accept_contexts[s] & CONTEXT_NEWLINE) != 0)) {
				result = reinterpret_cast<char *>(const_cast<unsigned char *>(p));
				break;
			}
			prev = s;
			s = at[*p++];
			continue;
		}
		// State s has no table yet. This makes one without consuming a byte, and the next turn
		// tries s again.
		build_state_transitions(s, d, *p);
	}
	if (count != nullptr)
		*count += lines;
	*pend = saved;
	return result;
}

char *match_singlebyte(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count, bool *)
{
	return run_singlebyte(d, begin, end, allow_nl, count);
}

char *match_unsupported(dfa_matcher *, const char *begin, char *, bool, ptrdiff_t *, bool *backref)
{
	// Setting *backref tells the caller that the returned begin means undecided, not a match found
	// there.
	if (backref != nullptr)
		*backref = true;
	return const_cast<char *>(begin);
}

char *dfa_run(dfa_matcher *d, const char *begin, char *end, bool allow_nl, ptrdiff_t *count, bool *backref)
{
	// The usual matcher is called directly rather than through the pointer; the others get all
	// arguments unchanged.
	if (d->matcher != match_singlebyte)
		return d->matcher(d, begin, end, allow_nl, count, backref);
	// The first step of most runs, apart from the run itself so that a text
	// without the one byte a match starts with costs little.
	if (allow_nl && count == nullptr && d->skips[0].kind == SKIP_BYTE) {
		const void *q = memchr(begin, d->skips[0].bytes[0], static_cast<size_t>(end - begin));
		if (q == nullptr)
			return nullptr;
		begin = static_cast<const char *>(q);
	}
	return run_singlebyte(d, begin, end, allow_nl, count);
}

// ---------------------------------------------------------------- compiling

static bool undecided_token(token t)
{
	return t == BACK_REFERENCE || t == MB_ANYCHAR || t == MB_SET;
}

// A copy that reads every undecidable piece as any run of bytes: it matches
// whatever the pattern could match, so it can refuse texts before the C
// library is asked.
static void build_superset(dfa_matcher *d)
{
	dfa_matcher *sup = dfa_new();
	sup->syntax = d->syntax;
	sup->locale = d->locale;
	sup->locale.multibyte = false;
	sup->simple_locale = d->simple_locale;
	sup->matcher = match_singlebyte;
	sup->dot_class = d->dot_class;
	sup->char_length = 1;
	sup->fast = true;
	sup->pattern_count = d->pattern_count;
	if (d->class_count > 0) {
		// The classes are copied in order and before the tokens, since a token of CHARSET + i
		// names class i and must mean the same set in the copy.
		sup->classes = static_cast<byte_set *>(xalloc_malloc(static_cast<size_t>(d->class_count) * sizeof(byte_set)));
		memcpy(sup->classes, d->classes, static_cast<size_t>(d->class_count) * sizeof(byte_set));
		sup->class_count = sup->class_alloc = d->class_count;
	}
	bool replaced = false, plain = false;
	for (ptrdiff_t i = 0; i < d->token_count; i++) {
		const token t = d->tokens[i];
		if (undecided_token(t)) {
			byte_set all;
			memset(all.w, 0xff, sizeof all.w);
			// Operators follow their operand in the token list, so an all-bytes class and then
			// STAR reads as any run of bytes, the empty one included. A repetition after the
			// replaced token adds nothing to that and is skipped.
			addtok(sup, static_cast<token>(CHARSET + charclass_index(sup, all)));
			addtok(sup, STAR);
			if (i + 1 < d->token_count
			    && (d->tokens[i + 1] == OPTIONAL || d->tokens[i + 1] == STAR || d->tokens[i + 1] == PLUS))
				i++;
			replaced = true;
		} else if (d->locale.multibyte && t >= WORD_START && t <= NOT_WORD_EDGE) {
			// Dropping a word assertion can only let more texts through, which a superset may do.
			addtok(sup, EPSILON);
		} else {
			addtok(sup, t);
			if ((t >= 0 && t < 256) || t >= CHARSET)
				plain = true;
		}
	}
	// Without a byte or class token from the pattern the copy has nothing specific to look for,
	// and if nothing was replaced in a single-byte locale it would only repeat d.
	if (plain && (replaced || d->locale.multibyte)) {
		d->superset = sup;
	} else {
		dfa_release(sup);
		free(sup);
	}
}

void dfa_compile_pattern(const char *text, size_t length, dfa_matcher *d, bool searchflag)
{
	dfa_parse(text, length, d);
	// The superset is made from the parsed tokens, so a pattern the parser gave up on gets none.
	const bool whole = !d->too_big && !d->left_to_library;
	if (whole)
		build_superset(d);
	// MB_ANYCHAR is not in this test: build_state_transitions can run it as the dot class. In a
	// multibyte locale d itself always gets match_unsupported, and only its superset may run.
	bool undecided = !whole || d->locale.multibyte;
	for (ptrdiff_t i = 0; i < d->token_count && !undecided; i++)
		undecided = d->tokens[i] == BACK_REFERENCE || d->tokens[i] == MB_SET;
	if (undecided) {
		d->matcher = match_unsupported;
	} else {
		compute_follow_sets(d, searchflag);
		// Computing the follow sets may also raise these flags, so they are checked a second time.
		// The superset gets the same check and is dropped on failure, which leaves d usable
		// without it.
		if (d->too_big || d->left_to_library)
			d->matcher = match_unsupported;
	}
	if (d->superset != nullptr) {
		compute_follow_sets(d->superset, searchflag);
		if (d->superset->too_big || d->superset->left_to_library) {
			dfa_release(d->superset);
			free(d->superset);
			d->superset = nullptr;
		}
	}
}

// Answers the one byte that leaves state 0, as 0 to 255; -2 while no run has planned the skip yet,
// so asking again later can help; -1 when there is no single such byte.
int dfa_first_byte(const dfa_matcher *d)
{
	if (d->matcher != match_singlebyte)
		return -1;
	switch (d->skips[0].kind) {
	case SKIP_UNKNOWN: return -2;
	case SKIP_BYTE: return d->skips[0].bytes[0];
	default: return -1;
	}
}

dfa_matcher *dfa_get_superset(const dfa_matcher *d)
{
	return d->superset;
}

bool dfa_is_fast(const dfa_matcher *d)
{
	return d->fast;
}

// Frees what d owns but not d itself, which is why callers holding an allocated matcher call free
// afterwards.
void dfa_release(dfa_matcher *d)
{
	free(d->classes);
	free(d->tokens);
	free(d->position_constraints);
	free(d->separates);
	free(d->follow_marks);
	for (ptrdiff_t i = 0; i < d->state_count; i++)
		free(d->states[i].elems.elems);
	free(d->states);
	free(d->state_index);
	// token_count is the length of follows, so it must still be intact here.
	if (d->follows != nullptr) {
		for (ptrdiff_t i = 0; i < d->token_count; i++)
			free(d->follows[i].elems);
		free(d->follows);
	}
	if (d->transitions != nullptr) {
		free_tables_from(d, 0);
		// The allocations begin two slots before the stored pointers, and free needs the original
		// address.
		free(d->transitions - 2);
		free(d->accept_transitions - 2);
	}
	free(d->accept_contexts);
	free(d->newline_transitions);
	if (d->superset != nullptr) {
		dfa_release(d->superset);
		free(d->superset);
	}
	// Zeroing leaves null pointers and zero counts, so a second release frees nothing twice.
	memset(d, 0, sizeof *d);
}
