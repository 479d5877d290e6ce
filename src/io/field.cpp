// field.cpp: the current record $0, its fields split lazily on demand, NF,
// the splitters chosen by FS, FIELDWIDTHS and FPAT, and split/patsplit.
#include <cerrno>
#include <climits>

#include "io/field.h"
#include "io/io.h"
#include "values/vars.h"
#include "values/stack.h"
#include "regex/re.h"
#include "values/array.h"
#include "values/node.h"
#include "bignum/mpfr.h"
#include "values/msg.h"

// The splitters' callback: piece number, text, length, target array.
typedef void (*set_func_t)(long num, char *text, long len, NODE *arr);
typedef long (*splitter_t)(long up_to, char **buf, long len, NODE *fs, compiled_regex *rp,
			   set_func_t set, NODE *arr, NODE *sep_arr, bool in_middle);

// Counting starts from zero only for an unlimited split (split, patsplit).
enum : long { UNLIMITED = 2147483647 };

NODE **fields_arr;
NODE *Null_field;
long NF = -1;
bool record_valid = true;

static long fields_capacity;
long fields_parsed;
long fields_handed_out;
// Slots past fields_parsed up to here may still hold an old record's field:
// a node only the slot holds, with no text of its own. purge_record leaves
// those for the next split to overwrite; whatever exposes a slot past
// fields_parsed clears it first (clear_stale).
static long fields_stale;
static char *split_resume_point;
static NODE *record_FS;
static bool FS_changed;
static char *databuf;
static size_t databuf_size;

static long split_on_blanks(long, char **, long, NODE *, compiled_regex *, set_func_t, NODE *, NODE *, bool);
static long split_on_char(long, char **, long, NODE *, compiled_regex *, set_func_t, NODE *, NODE *, bool);
static long split_into_chars(long, char **, long, NODE *, compiled_regex *, set_func_t, NODE *, NODE *, bool);
static long split_on_regexp(long, char **, long, NODE *, compiled_regex *, set_func_t, NODE *, NODE *, bool);
static long split_by_pattern(long, char **, long, NODE *, compiled_regex *, set_func_t, NODE *, NODE *, bool);
static long split_fixed_widths(long, char **, long, NODE *, compiled_regex *, set_func_t, NODE *, NODE *, bool);

static splitter_t current_splitter = split_on_blanks;
static splitter_t normal_splitter = split_on_blanks;
static bool parser_supplies_fields;
static const field_widths *parser_field_widths;

// FS state: FS_text is the FS value in string form as set_FS last saw it
static NODE *FS_text;
static compiled_regex *FS_re_yes_case, *FS_re_no_case, *FS_pattern;
static bool FS_is_blank;
// FPAT state
static compiled_regex *FPAT_re_yes_case, *FPAT_re_no_case, *FPAT_pattern;
// FIELDWIDTHS table
static field_widths *FIELDWIDTHS_table;

// ---------------------------------------------------------------- field nodes

// The flags a copy of a field node may keep: a -M number stays with the
// node it was made for (its record is that node's alone); the copy makes
// its own from the same text when asked.
static inline uint32_t copied_field_flags(uint32_t flags)
{
	return (flags & (MPFN | MPZN)) != 0 ? flags & ~(MPFN | MPZN | NUMCUR) : flags;
}

// A fresh empty-field node; its text is the shared static "", never freed.
static NODE *new_empty_field()
{
	NODE *n = pop_free_node();
	memcpy(static_cast<void *>(n), Null_field, sizeof(NODE));
	n->valref = 1;
	n->flags = copied_field_flags(n->flags);
	return n;
}

// Gives a node that points into someone else's text its own copy.
static void own_text(NODE *n)
{
	char *p = static_cast<char *>(emalloc(n->stlen + 1, "purge_record", "n->stptr"));
	memcpy(p, n->stptr, n->stlen);
	p[n->stlen] = '\0';
	n->stptr = p;
	n->flags |= MALLOC;
}

// A node the next split can simply overwrite.
static inline bool slot_is_plain(const NODE *n)
{
	return n->valref == 1 && (n->flags & (MALLOC | MPFN | MPZN | WSTRCUR)) == 0;
}

// Puts the empty field back into slot i. The node is reused when only the
// slot holds it, so a new record costs no allocation.
static void reset_slot(long i)
{
	NODE *n = fields_arr[i];
	if (slot_is_plain(n)) {
		n->flags = copied_field_flags(Null_field->flags);
		n->stptr = Null_field->stptr;
		n->stlen = 0;
		n->stfmt = -1;
		n->number = 0;
		return;
	}
	if (n->valref > 1 && (n->flags & MALLOC) == 0 && n->stlen > 0)
		own_text(n);
	DEREF(n);
	fields_arr[i] = new_empty_field();
}

static void grow_fields_arr(long n)
{
	long want = n;
	if (want < fields_capacity * 2)
		want = fields_capacity * 2;
	fields_arr = static_cast<NODE **>(erealloc(fields_arr, (static_cast<size_t>(want) + 1) * sizeof(NODE *),
						   "grow_fields_arr", "fields_arr"));
	for (long t = fields_capacity + 1; t <= want; t++)
		fields_arr[t] = new_empty_field();
	fields_capacity = want;
}

// Empties the slots past fields_parsed up to `upto` that an old record left.
static void clear_stale(long upto)
{
	if (upto > fields_stale)
		upto = fields_stale;
	for (long i = fields_parsed + 1; i <= upto; i++)
		reset_slot(i);
}

static inline void store_field(long num, char *text, long len, NODE *)
{
	if (num > fields_capacity)
		grow_fields_arr(num);
	NODE *n = fields_arr[num];
	free_wstr(n);
	n->stptr = text;
	n->stlen = static_cast<size_t>(len);
	n->flags = STRING | STRCUR | USER_INPUT;
	n->stfmt = -1;
}

// ---------------------------------------------------------------- record

void init_fields()
{
	static char empty_text[1] = "";
	Null_field = pop_free_node();
	memset(static_cast<void *>(Null_field), 0, sizeof(NODE));
	Null_field->type = Node_val;
	Null_field->valref = 1;
	Null_field->flags = STRING | STRCUR | NULL_FIELD;
	Null_field->stptr = empty_text;
	Null_field->stlen = 0;
	Null_field->stfmt = -1;

	fields_arr = static_cast<NODE **>(emalloc(sizeof(NODE *), "init_fields", "fields_arr"));
	NODE *n = r_dupnode(Nnull_string);
	n->flags |= NULL_FIELD;
	fields_arr[0] = n;
	split_resume_point = n->stptr;
	record_FS = dupnode(FS_node->value);
	record_valid = true;
}

void purge_record()
{
	NF = -1;
	// Plain slots stay as they are: the next split overwrites them. Only a
	// slot handed out can have become anything else.
	long upto = fields_handed_out < fields_parsed ? fields_handed_out : fields_parsed;
	for (long i = 1; i <= upto; i++)
		if (!slot_is_plain(fields_arr[i]))
			reset_slot(i);
	fields_handed_out = 0;
	if (fields_parsed > fields_stale)
		fields_stale = fields_parsed;
	fields_parsed = 0;
	if (FS_changed) {
		FS_changed = false;
		unref(record_FS);
		record_FS = dupnode(FS_text != nullptr ? FS_text : FS_node->value);
	}
	record_valid = true;
}

// A reference of our own on a $0 that owns its text: fields point into that
// text, and the interpreter drops its reference to the old $0 before it
// tells us $0 changed, while a field may still be held elsewhere.
static NODE *field0_hold;

static void drop_field0_hold()
{
	NODE *h = field0_hold;
	field0_hold = nullptr;
	if (h != nullptr)
		DEREF(h);
}

// Called as fields start to point into $0's text.
static inline void hold_field0()
{
	NODE *n = fields_arr[0];
	if ((n->flags & MALLOC) != 0 && field0_hold != n) {
		drop_field0_hold();
		n->valref++;
		field0_hold = n;
	}
}

// Releases $0 before a new one is installed. A $0 over the record buffer
// that is still held elsewhere takes its text along.
static void release_field0()
{
	NODE *n = fields_arr[0];
	if ((n->flags & MALLOC) == 0 && n->valref > 1)
		own_text(n);
	DEREF(n);
}

static void parser_mode_off()
{
	if (parser_supplies_fields) {
		parser_supplies_fields = false;
		current_splitter = normal_splitter;
		set_procinfo_string("FS", current_field_split_name());
	}
}

// $0's text while it lies where the reader found it, in the input buffer
// (nullptr: it is in databuf or $0 owns it). record_leaves_input moves it to
// databuf before that buffer changes.
static char *field0_input_text;

// A node for the new $0 after the old record's fields and $0 are let go.
static NODE *next_field0()
{
	// the usual case, a record no field was taken from: nothing to let go
	if (fields_parsed == 0 && !FS_changed) {
		NF = -1;
		record_valid = true;
	} else {
		purge_record();
	}
	if (field0_hold != nullptr)
		drop_field0_hold();
	NODE *n = fields_arr[0];
	bool reuse = (n->flags & (MALLOC | MPFN | MPZN | WSTRCUR)) == 0 && n->valref == 1;
	if (!reuse) {
		release_field0();
		n = pop_free_node();
		memset(static_cast<void *>(n), 0, sizeof(NODE));
		n->type = Node_val;
		n->valref = 1;
		fields_arr[0] = n;
	}
	return n;
}

// Copies len bytes into databuf, which holds $0 when it has no text of its own.
static void copy_to_databuf(const char *buf, size_t len)
{
	if (databuf == nullptr) {
		databuf_size = 512;
		databuf = static_cast<char *>(ezalloc(databuf_size, "set_record", "databuf"));
	}
	if (len >= databuf_size) {
		do {
			if (databuf_size > 2147483647u)
				fatal("input record too large");
			databuf_size *= 2;
		} while (len >= databuf_size);
		databuf = static_cast<char *>(erealloc(databuf, databuf_size, "set_record", "databuf"));
		memset(databuf, 0, databuf_size);
	}
	if (len > 0)
		memcpy(databuf, buf, len);
	databuf[len] = '\0';
}

static inline void set_field0_text(NODE *n, char *text, size_t len)
{
	n->number = 0;
	n->stptr = text;
	n->stlen = len;
	n->stfmt = -1;
	n->round_mode = Nnull_string->round_mode;
	n->flags = STRING | STRCUR | USER_INPUT;
}

static void install_field0(NODE *n, char *text, size_t len, const field_widths *fw)
{
	set_field0_text(n, text, len);
	if (fw != parser_field_widths) {
		parser_field_widths = fw;
		if (fw != nullptr && !parser_supplies_fields) {
			parser_supplies_fields = true;
			current_splitter = split_fixed_widths;
			set_procinfo_string("FS", "API");
		} else if (fw == nullptr) {
			parser_mode_off();
		}
	}
}

void set_record(const char *buf, size_t len, const field_widths *fw)
{
	NODE *n = next_field0();
	field0_input_text = nullptr;
	// the old $0 left databuf above, before databuf is overwritten
	copy_to_databuf(buf, len);
	install_field0(n, databuf, len, fw);
}

static VORN_NOINLINE void set_record_in_place_rest(char *buf, size_t len)
{
	NODE *n = next_field0();
	field0_input_text = buf;
	install_field0(n, buf, len, nullptr);
}

void set_record_in_place(char *buf, size_t len)
{
	buf[len] = '\0';
	NODE *n = fields_arr[0];
	// The usual case, a record read after one no field was taken from and
	// nothing else holds: the node takes the new text and that is all.
	if (fields_parsed == 0 && !FS_changed && field0_hold == nullptr && parser_field_widths == nullptr
	    && n->valref == 1 && (n->flags & (MALLOC | MPFN | MPZN | WSTRCUR)) == 0) {
		NF = -1;
		record_valid = true;
		field0_input_text = buf;
		set_field0_text(n, buf, len);
		return;
	}
	set_record_in_place_rest(buf, len);
}

void record_leaves_input()
{
	char *old = field0_input_text;
	if (old == nullptr)
		return;
	field0_input_text = nullptr;
	NODE *n = fields_arr[0];
	vorn_assert(n->stptr == old && (n->flags & MALLOC) == 0);
	size_t len = n->stlen;
	const char *end = old + len;
	copy_to_databuf(old, len);
	n->stptr = databuf;
	for (long i = 1; i <= fields_parsed; i++) {
		NODE *f = fields_arr[i];
		if ((f->flags & MALLOC) == 0 && f->stptr >= old && f->stptr <= end)
			f->stptr = databuf + (f->stptr - old);
	}
	if (split_resume_point >= old && split_resume_point <= end)
		split_resume_point = databuf + (split_resume_point - old);
}

void fix_field0_text()
{
	record_leaves_input();
	// The fields point into $0's text; a number's text would be redone
	// (and freed) when CONVFMT or OFMT change, so $0 keeps a fixed copy.
	NODE *s = fields_arr[0];
	if (s->stfmt != -1) {
		NODE *c = r_dupnode(s);
		c->stfmt = -1;
		DEREF(s);
		fields_arr[0] = c;
	}
}

void reset_record()
{
	NODE *r = fields_arr[0];
	NODE *s = force_string(r);
	if (s != r) {
		DEREF(r);
		fields_arr[0] = s;
	}
	fix_field0_text();
	purge_record();
	drop_field0_hold();
	parser_mode_off();
}

void invalidate_field0()
{
	record_valid = false;
}

// Continues the lazy split up to field n (SPLIT_ALL: to the end).
static void split_more(long n)
{
	NODE *rec = fields_arr[0];
	char *start = rec->stptr;
	char *end = start + rec->stlen;
	bool in_middle = fields_parsed > 0;
	if (!in_middle) {
		split_resume_point = start;
		hold_field0();
	}
	long len = static_cast<long>(end - split_resume_point);
	fields_parsed = current_splitter(n, &split_resume_point, len, record_FS, nullptr,
					 store_field, nullptr, nullptr, in_middle);
	if (split_resume_point == end) {
		NF = fields_parsed;
	} else if (current_splitter == split_by_pattern) {
		if (split_resume_point > end || (split_resume_point > start && n == SPLIT_ALL))
			NF = fields_parsed;
		else if (split_resume_point == start)
			NF = 0;
	}
}

static NODE **field_slot(long n, var_hook_t *assign);

NODE **field_reference_rest(long n, var_hook_t *assign)
{
	NODE **slot = field_slot(n, assign);
	if (slot != &Null_field && n > fields_handed_out)
		fields_handed_out = n;
	return slot;
}

static NODE **field_slot(long n, var_hook_t *assign)
{
	if (do_lint() && current_rule == RULE_END) {
		static bool warned;
		if (!warned) {
			warned = true;
			lintwarn("accessing fields from an END rule may not be portable");
		}
	}
	if (n == 0) {
		if (!record_valid) {
			if (NF == -1) {
				split_more(SPLIT_ALL);
				NF = fields_parsed;
			}
			rebuild_record();
		}
		if (assign != nullptr) {
			*assign = reset_record;
			// $0 is about to be replaced: one held elsewhere keeps its text,
			// which no later read may overwrite
			record_leaves_input();
			NODE *r = fields_arr[0];
			if (r->valref > 1 && (r->flags & MALLOC) == 0 && r->stlen > 0)
				own_text(r);
		}
		return &fields_arr[0];
	}
	if (assign != nullptr)
		*assign = invalidate_field0;
	if (n <= fields_parsed) {
		// The field is about to be replaced: one still held elsewhere (on
		// the stack, in a variable) must not keep pointing into $0's text,
		// which goes when $0 is rebuilt.
		NODE *f = fields_arr[n];
		if (assign != nullptr && f->valref > 1 && (f->flags & MALLOC) == 0 && f->stlen > 0)
			own_text(f);
		return &fields_arr[n];
	}
	// The internal split-all calls ignore the answer, so SPLIT_ALL stays a
	// real field number too: a record never has that many fields.
	if (NF == -1)
		split_more(n);
	if (n <= fields_parsed)
		return &fields_arr[n];
	if (assign == nullptr)
		return &Null_field;
	if (n > fields_capacity)
		grow_fields_arr(n);
	clear_stale(n);
	NF = n;
	fields_parsed = n;
	return &fields_arr[n];
}

void set_NF()
{
	vorn_assert(NF != -1);
	NODE *v = force_number(NF_node->value);
	long nf = static_cast<long>(value_int64(v, mp_rounding()));
	if (nf < 0)
		fatal("NF set to negative value");
	if (do_lint() && nf < NF) {
		static bool warned;
		if (!warned) {
			warned = true;
			lintwarn("decrementing NF is not portable to many awk versions");
		}
	}
	NF = nf;
	if (NF > fields_capacity)
		grow_fields_arr(NF);
	if (fields_parsed < NF) {
		clear_stale(NF);
		fields_parsed = NF;
	} else if (fields_parsed > 0) {
		for (long i = NF + 1; i <= fields_parsed; i++)
			reset_slot(i);
		fields_parsed = NF;
	}
	record_valid = false;
}

void rebuild_record()
{
	vorn_assert(NF != -1);
	size_t tlen = 0;
	for (long i = 1; i <= NF; i++) {
		NODE *r = fields_arr[i];
		NODE *s = force_string(r);
		if (s != r) {
			DEREF(r);
			fields_arr[i] = s;
		}
		free_wstr(s);
		tlen += s->stlen;
	}
	if (NF > 1)
		tlen += static_cast<size_t>(NF - 1) * OFSlen;

	char *ops = static_cast<char *>(emalloc(tlen + 1, "rebuild_record", "ops"));
	char *cops = ops;
	for (long i = 1; i <= NF; i++) {
		NODE *r = fields_arr[i];
		if (r->stlen > 0) {
			memcpy(cops, r->stptr, r->stlen);
			cops += r->stlen;
		}
		if (i != NF) {
			if (OFSlen == 1) {
				*cops++ = OFS[0];
			} else if (OFSlen > 0) {
				memcpy(cops, OFS, OFSlen);
				cops += OFSlen;
			}
		}
	}
	*cops = '\0';
	NODE *tmp = make_str_node(ops, tlen, TEXT_ADOPTED);

	cops = ops;
	for (long i = 1; i <= NF; i++) {
		NODE *r = fields_arr[i];
		if (r->stlen > 0 && (r->flags & MALLOC) == 0) {
			vorn_assert((r->flags & WSTRCUR) == 0);
			if (r->valref == 1) {
				r->stptr = cops;
			} else {
				NODE *fresh = pop_free_node();
				memcpy(static_cast<void *>(fresh), r, sizeof(NODE));
				fresh->valref = 1;
				fresh->flags = copied_field_flags(fresh->flags);
				fresh->stptr = cops;
				own_text(r);
				DEREF(r);
				fields_arr[i] = fresh;
			}
		}
		cops += fields_arr[i]->stlen + OFSlen;
	}

	release_field0();
	drop_field0_hold();
	fields_arr[0] = tmp;
	field0_input_text = nullptr;
	hold_field0();
	record_valid = true;
}

// ---------------------------------------------------------------- PROCINFO

// Stores value under subs, releasing the old value and subs.
static void store_element(NODE *array, NODE *subs, NODE *value)
{
	NODE **lhs = assoc_lookup(array, subs);
	unref(*lhs);
	*lhs = value;
	assoc_store(array, subs);
	unref(subs);
}

static void set_procinfo_value(const char *key, NODE *value)
{
	store_element(PROCINFO_node, make_string(key, strlen(key)), value);
}

bool procinfo_filled;

void set_procinfo_string(const char *key, const char *value)
{
	if (!procinfo_filled)
		return;
	set_procinfo_value(key, make_string(value, strlen(value)));
}

void set_procinfo_number(const char *key, AWKNUM value)
{
	if (!procinfo_filled)
		return;
	set_procinfo_value(key, number_ops.make_number(value));
}

// ---------------------------------------------------------------- ERRNO

static void set_ERRNO_value(NODE *v)
{
	if (ERRNO_node == nullptr) {
		DEREF(v);
		return;
	}
	unref(ERRNO_node->value);
	ERRNO_node->value = v;
}

void set_ERRNO_from_errno(int code)
{
	set_procinfo_number("errno", code);
	if (code == 0) {
		set_ERRNO_value(make_string("", 0));
	} else {
		const char *text = strerror(code);
		set_ERRNO_value(make_string(text, strlen(text)));
	}
}

void set_ERRNO_text(const char *text)
{
	set_procinfo_number("errno", 0);
	set_ERRNO_value(make_string(text, strlen(text)));
}

void clear_ERRNO()
{
	set_procinfo_number("errno", 0);
	set_ERRNO_value(dupnode(Nnull_string));
}

// ---------------------------------------------------------------- splitter choice

static int field_split_kind(splitter_t s)
{
	if (s == split_fixed_widths)
		return 1;
	if (s == split_by_pattern)
		return 2;
	return 0;
}

int current_field_split_kind()
{
	return parser_supplies_fields ? 3 : field_split_kind(normal_splitter);
}

static const char *field_split_name()
{
	static const char *const names[] = { "FS", "FIELDWIDTHS", "FPAT" };
	return names[field_split_kind(normal_splitter)];
}

const char *current_field_split_name()
{
	return parser_supplies_fields ? "API" : field_split_name();
}

static void select_field_splitter(splitter_t s)
{
	normal_splitter = s;
	if (!parser_supplies_fields && current_splitter != s) {
		current_splitter = s;
		set_procinfo_string("FS", current_field_split_name());
	}
}

// ---------------------------------------------------------------- splitters

// The record's own splits store their fields inline rather than through
// the callback, which split() needs.
static inline void put(set_func_t set, long num, char *text, long len, NODE *arr)
{
	if (set == store_field)
		store_field(num, text, len, arr);
	else
		set(num, text, len, arr);
}

static inline long start_count(long up_to)
{
	return up_to == UNLIMITED ? 0 : fields_parsed;
}

// Space, tab and newline: one table load per byte in the blank splitter.
static const struct blank_table {
	bool is[256];
	constexpr blank_table() : is()
	{
		is[static_cast<unsigned char>(' ')] = true;
		is[static_cast<unsigned char>('\t')] = true;
		is[static_cast<unsigned char>('\n')] = true;
	}
} blanks;

static inline bool is_blank(char c)
{
	return blanks.is[static_cast<unsigned char>(c)];
}

// The first blank at or after p, where *end is a blank. Eight bytes at a
// time while they lie before end: fields are short, and one word test per
// field beats a byte loop whose exit the branch predictor keeps missing.
static inline char *next_blank(char *p, const char *end)
{
	const uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
	while (end - p >= 8) {
		uint64_t w;
		memcpy(&w, p, 8);
		// a zero byte in w ^ c marks a byte equal to c; the lowest mark is exact
		uint64_t sp = w ^ (ones * ' '), tb = w ^ (ones * '\t'), nl = w ^ (ones * '\n');
		uint64_t hit = ((sp - ones) & ~sp) | ((tb - ones) & ~tb) | ((nl - ones) & ~nl);
		hit &= highs;
		if (hit != 0)
			return p + (__builtin_ctzll(hit) >> 3);
		p += 8;
	}
	while (!is_blank(*p))
		p++;
	return p;
}

static long split_on_blanks(long up_to, char **buf, long len, NODE *fs, compiled_regex *,
			    set_func_t set, NODE *n, NODE *sep_arr, bool)
{
	long nf = start_count(up_to);
	if (len == 0)
		return nf;
	char *scan = *buf;
	if (fs->stlen == 0) {
		put(set, ++nf, scan, len, n);
		*buf = scan + len;
		return nf;
	}
	char *end = scan + len;
	char sav = *end;
	*end = ' ';
	char *sep = scan;
	while (nf < up_to) {
		while (scan < end && is_blank(*scan))
			scan++;
		if (sep_arr != nullptr && scan > sep)
			put(set, nf, sep, static_cast<long>(scan - sep), sep_arr);
		if (scan == end)
			break;
		char *field = scan;
		scan = next_blank(scan, end);
		put(set, ++nf, field, static_cast<long>(scan - field), n);
		if (scan == end)
			break;
		sep = scan++;
	}
	*end = sav;
	*buf = scan;
	return nf;
}

static long split_on_char(long up_to, char **buf, long len, NODE *fs, compiled_regex *,
			  set_func_t set, NODE *n, NODE *sep_arr, bool)
{
	long nf = start_count(up_to);
	if (len == 0)
		return nf;
	char fschar = paragraph_mode && fs->stlen == 0 ? '\n' : fs->stptr[0];
	char *scan = *buf;
	char *end = scan + len;
	char sav = *end;
	*end = fschar;
	while (nf < up_to) {
		char *field = scan;
		scan = static_cast<char *>(memchr(scan, fschar, static_cast<size_t>(end - scan) + 1));
		put(set, ++nf, field, static_cast<long>(scan - field), n);
		if (scan == end)
			break;
		if (sep_arr != nullptr)
			put(set, nf, scan, 1, sep_arr);
		scan++;
		if (scan == end) {
			put(set, ++nf, scan, 0, n);
			break;
		}
	}
	*end = sav;
	*buf = scan;
	return nf;
}

static long split_into_chars(long up_to, char **buf, long len, NODE *, compiled_regex *,
			     set_func_t set, NODE *n, NODE *sep_arr, bool)
{
	long nf = start_count(up_to);
	char *scan = *buf;
	char *end = scan + len;
	for (; nf < up_to && scan < end; scan++) {
		set(++nf, scan, 1, n);
		if (sep_arr != nullptr && scan + 1 < end)
			set(nf, scan, 0, sep_arr);
	}
	*buf = scan;
	return nf;
}

static long split_on_regexp(long up_to, char **buf, long len, NODE *, compiled_regex *rp,
			    set_func_t set, NODE *n, NODE *sep_arr, bool in_middle)
{
	long nf = start_count(up_to);
	if (len == 0)
		return nf;
	char *scan = *buf;
	char *end = scan + len;
	if (paragraph_mode && FS_is_blank) {
		char *sep = scan;
		while (scan < end && is_blank(*scan))
			scan++;
		if (sep_arr != nullptr && scan > sep)
			set(nf, sep, static_cast<long>(scan - sep), sep_arr);
	}
	if (rp == nullptr)
		rp = FS_pattern;
	char *field = scan;
	int flags = RE_NEED_START | (in_middle ? RE_NO_BOL : 0);
	while (scan < end && nf < up_to
	       && regex_search(rp, scan, 0, static_cast<size_t>(end - scan), flags) >= 0) {
		flags = RE_NEED_START | RE_NO_BOL;
		long ms = subpat_start(rp, 0);
		long me = subpat_end(rp, 0);
		if (me == ms) {
			scan++;
			if (scan == end) {
				set(++nf, field, static_cast<long>(scan - field), n);
				up_to = nf;
				break;
			}
			continue;
		}
		set(++nf, field, static_cast<long>(scan + ms - field), n);
		if (sep_arr != nullptr)
			set(nf, scan + ms, me - ms, sep_arr);
		scan += me;
		field = scan;
		if (scan == end)
			set(++nf, field, 0, n);
	}
	// the rest from the field start: an empty match may have moved the scan
	if (nf != up_to && field < end) {
		set(++nf, field, static_cast<long>(end - field), n);
		scan = end;
	}
	*buf = scan;
	return nf;
}

static long split_by_pattern(long up_to, char **buf, long len, NODE *, compiled_regex *rp,
			     set_func_t set, NODE *n, NODE *sep_arr, bool)
{
	long nf = start_count(up_to);
	if (len == 0)
		return nf;
	if (rp == nullptr)
		rp = FPAT_pattern;
	char *scan = *buf;
	char *end = scan + len;
	bool matched = false;
	while (scan < end && nf < up_to) {
		char *from = scan;
		int res = regex_search(rp, from, 0, static_cast<size_t>(end - from), RE_NEED_START);
		if (res >= 0 && nf > 0 && subpat_start(rp, 0) == 0 && subpat_end(rp, 0) == 0) {
			from = scan + 1;
			res = regex_search(rp, from, 0, static_cast<size_t>(end - from), RE_NEED_START);
		}
		if (res < 0) {
			matched = false;
			if (sep_arr != nullptr)
				set(nf, scan, static_cast<long>(end - scan), sep_arr);
			scan = end;
			break;
		}
		matched = true;
		char *ms = from + subpat_start(rp, 0);
		char *me = from + subpat_end(rp, 0);
		if (sep_arr != nullptr)
			set(nf, scan, static_cast<long>(ms - scan), sep_arr);
		set(++nf, ms, static_cast<long>(me - ms), n);
		scan = me;
	}
	if (matched && scan == end && sep_arr != nullptr)
		set(nf, scan, 0, sep_arr);
	*buf = scan;
	return nf;
}

static long split_fixed_widths(long up_to, char **buf, long len, NODE *, compiled_regex *,
			       set_func_t set, NODE *n, NODE *, bool)
{
	long nf = start_count(up_to);
	if (len == 0)
		return nf;
	const field_widths *fw = parser_supplies_fields ? parser_field_widths : FIELDWIDTHS_table;
	char *scan = *buf;
	char *end = scan + len;
	size_t i = static_cast<size_t>(nf);
	size_t entries = fw != nullptr ? fw->nf : 0;
	for (; i < entries && nf < up_to && scan < end; i++) {
		size_t left = static_cast<size_t>(end - scan);
		size_t skip = fw->fields[i].skip;
		scan += skip < left ? skip : left;
		left = static_cast<size_t>(end - scan);
		size_t flen = fw->fields[i].len;
		if (flen > left)
			flen = left;
		set(++nf, scan, static_cast<long>(flen), n);
		scan += flen;
	}
	if (i >= entries)
		scan = end;
	*buf = scan;
	return nf;
}

// ---------------------------------------------------------------- FS, FIELDWIDTHS, FPAT

static bool same_bytes(const NODE *a, const NODE *b)
{
	return a->stlen == b->stlen && memcmp(a->stptr, b->stptr, a->stlen) == 0;
}

// The string form of a variable's value; *fresh says the caller owns it.
static NODE *string_value(NODE *var, bool *fresh)
{
	NODE *v = var->value;
	NODE *s = force_string(v);
	*fresh = s != v;
	return s;
}

static void free_pair(compiled_regex **yes, compiled_regex **no, compiled_regex **cur)
{
	regex_free(*yes);
	regex_free(*no);
	*yes = *no = *cur = nullptr;
}

void set_FS()
{
	static NODE *save_rs;
	static bool warned;
	NODE *&save_fs = FS_text;

	if (fields_arr != nullptr)
		(void) field_reference(SPLIT_ALL, nullptr);

	bool fs_fresh, rs_fresh;
	NODE *fs = string_value(FS_node, &fs_fresh);
	NODE *rs = string_value(RS_node, &rs_fresh);
	bool remake = true;
	if (save_fs != nullptr && same_bytes(fs, save_fs) && save_rs != nullptr && same_bytes(rs, save_rs)) {
		if (FS_pattern != nullptr)
			FS_pattern = IGNORECASE ? FS_re_no_case : FS_re_yes_case;
		if (fs_fresh)
			DEREF(fs);
		if (rs_fresh)
			DEREF(rs);
		if (!parser_supplies_fields && field_split_kind(normal_splitter) == 0)
			return;
		remake = false;
		fs = save_fs;
	} else {
		unref(save_fs);
		save_fs = fs_fresh ? fs : dupnode(fs);
		unref(save_rs);
		save_rs = rs_fresh ? rs : dupnode(rs);
		FS_changed = true;
		free_pair(&FS_re_yes_case, &FS_re_no_case, &FS_pattern);
		fs = save_fs;
	}

	FS_is_blank = false;
	char buf[10];
	buf[0] = '\0';
	splitter_t s;
	if (fs->stlen == 0 && !do_traditional()) {
		s = split_into_chars;
		if (do_lint() && !warned) {
			warned = true;
			lintwarn("null string for `FS' is a vorn extension");
		}
	} else if (fs->stlen > 1) {
		if (do_lint_old())
			warning("old awk does not support regexps as value of `FS'");
		s = split_on_regexp;
	} else if (paragraph_mode) {
		s = split_on_char;
		if (fs->stlen == 1) {
			char c = fs->stptr[0];
			if (c == ' ') {
				FS_is_blank = true;
				strcpy(buf, "[ \t\n]+");
			} else if (c == '\\') {
				strcpy(buf, "[\\\\\n]");
			} else if (c == '\0') {
				strcpy(buf, "[\\000\n]");
			} else if (c != '\n') {
				snprintf(buf, sizeof buf, "[%c\n]", c);
			}
		}
	} else {
		s = split_on_blanks;
		if (fs->stlen == 1) {
			if (fs->stptr[0] == ' ')
				FS_is_blank = true;
			else if (fs->stptr[0] == '\\')
				strcpy(buf, "[\\\\]");
			else
				s = split_on_char;
		}
	}

	if (remake) {
		if (buf[0] != '\0') {
			size_t blen = strlen(buf);
			FS_re_yes_case = make_regexp(buf, blen, false, true, true);
			FS_re_no_case = make_regexp(buf, blen, true, true, true);
			FS_pattern = IGNORECASE ? FS_re_no_case : FS_re_yes_case;
			s = split_on_regexp;
		} else if (s == split_on_regexp) {
			FS_re_yes_case = make_regexp(fs->stptr, fs->stlen, false, true, true);
			FS_re_no_case = make_regexp(fs->stptr, fs->stlen, true, true, true);
			FS_pattern = IGNORECASE ? FS_re_no_case : FS_re_yes_case;
		}
	} else if (buf[0] != '\0' && FS_pattern != nullptr) {
		// same FS, back from another kind: the pattern built last time holds
		s = split_on_regexp;
	}
	select_field_splitter(s);
	if (fs->stlen == 1 && s == split_on_regexp)
		FS_pattern = FS_re_yes_case;
}

VORN_NORETURN static void fieldwidths_error(size_t i, const char *rest)
{
	fatal("invalid FIELDWIDTHS value, for field %d, near `%s'", static_cast<int>(i + 1), rest);
}

static inline bool is_fw_blank(char c)
{
	return c == ' ' || c == '\t';
}

// Start of the FIELDWIDTHS and FPAT hooks: the lint once, nothing more in
// traditional mode, else the current record split under the old rules.
static bool extension_hook_start(bool *warned, const char *name)
{
	if (do_lint() && !*warned) {
		*warned = true;
		lintwarn("`%s' is a vorn extension", name);
	}
	if (do_traditional())
		return false;
	if (fields_arr != nullptr)
		(void) field_reference(SPLIT_ALL, nullptr);
	return true;
}

void set_FIELDWIDTHS()
{
	static bool warned;
	static size_t allocated;
	if (!extension_hook_start(&warned, "FIELDWIDTHS"))
		return;
	select_field_splitter(split_fixed_widths);

	bool fresh;
	NODE *tmp = string_value(FIELDWIDTHS_node, &fresh);
	const char *scan = tmp->stptr;

	if (FIELDWIDTHS_table == nullptr) {
		allocated = 4;
		FIELDWIDTHS_table = static_cast<field_widths *>(emalloc(
			sizeof(field_widths) + (allocated - 1) * sizeof(FIELDWIDTHS_table->fields[0]),
			"set_FIELDWIDTHS", "FIELDWIDTHS"));
		FIELDWIDTHS_table->use_chars = 1;
	}
	FIELDWIDTHS_table->nf = 0;
	for (size_t i = 0;; i++) {
		if (i >= allocated) {
			allocated *= 2;
			FIELDWIDTHS_table = static_cast<field_widths *>(erealloc(FIELDWIDTHS_table,
				sizeof(field_widths) + (allocated - 1) * sizeof(FIELDWIDTHS_table->fields[0]),
				"set_FIELDWIDTHS", "FIELDWIDTHS"));
		}
		while (is_fw_blank(*scan))
			scan++;
		if (*scan == '-')
			fieldwidths_error(i, scan);
		if (*scan == '\0')
			break;

		errno = 0;
		char *end;
		unsigned long long tmpnum = strtoull(scan, &end, 10);
		uint32_t skip = 0;
		if (*end == ':' && end > scan && tmpnum >= 1) {
			if (tmpnum > UINT32_MAX)
				fieldwidths_error(i, scan);
			skip = static_cast<uint32_t>(tmpnum);
			scan = end + 1;
			if (*scan == '-' || is_fw_blank(*scan))
				fieldwidths_error(i, scan);
			errno = 0;
			tmpnum = strtoull(scan, &end, 10);
		}
		bool valid = end > scan && errno == 0 && tmpnum >= 1 && tmpnum < UINT32_MAX
			     && (*end == '\0' || is_fw_blank(*end));
		if (!valid) {
			if (*scan == '*') {
				for (scan++; is_fw_blank(*scan); scan++)
					continue;
				if (*scan != '\0')
					fatal("`*' must be the last designator in FIELDWIDTHS");
				FIELDWIDTHS_table->fields[i].skip = skip;
				FIELDWIDTHS_table->fields[i].len = UINT32_MAX;
				FIELDWIDTHS_table->nf = i + 1;
				break;
			}
			fieldwidths_error(i, scan);
		}
		FIELDWIDTHS_table->fields[i].skip = skip;
		FIELDWIDTHS_table->fields[i].len = static_cast<uint32_t>(tmpnum);
		FIELDWIDTHS_table->nf = i + 1;
		scan = end;
		while (is_fw_blank(*scan))
			scan++;
		if (*scan == '\0')
			break;
	}
	if (fresh)
		DEREF(tmp);
}

void set_FPAT()
{
	static bool warned;
	static NODE *save_fpat;
	if (!extension_hook_start(&warned, "FPAT"))
		return;

	bool fresh;
	NODE *fpat = string_value(FPAT_node, &fresh);
	bool remake = true;
	if (save_fpat != nullptr && same_bytes(fpat, save_fpat)) {
		if (FPAT_pattern != nullptr)
			FPAT_pattern = IGNORECASE ? FPAT_re_no_case : FPAT_re_yes_case;
		if (fresh)
			DEREF(fpat);
		if (!parser_supplies_fields && field_split_kind(normal_splitter) == 2)
			return;
		remake = false;
	} else {
		unref(save_fpat);
		save_fpat = fresh ? fpat : dupnode(fpat);
		free_pair(&FPAT_re_yes_case, &FPAT_re_no_case, &FPAT_pattern);
	}
	select_field_splitter(split_by_pattern);
	if (remake) {
		FPAT_re_yes_case = make_regexp(save_fpat->stptr, save_fpat->stlen, false, true, true);
		FPAT_re_no_case = make_regexp(save_fpat->stptr, save_fpat->stlen, true, true, true);
		FPAT_pattern = IGNORECASE ? FPAT_re_no_case : FPAT_re_yes_case;
	}
}

// ---------------------------------------------------------------- split, patsplit

static void store_split_element(long num, char *text, long len, NODE *arr)
{
	NODE *it = make_string(text, static_cast<size_t>(len));
	it->flags |= USER_INPUT;
	store_element(arr, number_ops.make_number(static_cast<AWKNUM>(num)), it);
}

static bool is_ancestor(const NODE *maybe_parent, const NODE *arr)
{
	for (const NODE *p = arr->parent; p != nullptr; p = p->parent)
		if (p == maybe_parent)
			return true;
	return false;
}

// The aliasing checks of split and patsplit, then both arrays cleared.
static void clear_split_arrays(const char *fn, NODE *arr, NODE *sep_arr)
{
	if (sep_arr != nullptr) {
		if (sep_arr == arr)
			fatal("%s: cannot use the same array for second and fourth args", fn);
		if (is_ancestor(arr, sep_arr))
			fatal("%s: cannot use a subarray of second arg for fourth arg", fn);
		if (is_ancestor(sep_arr, arr))
			fatal("%s: cannot use a subarray of fourth arg for second arg", fn);
		assoc_clear(sep_arr);
	}
	assoc_clear(arr);
}

static NODE *pop_target_array(const char *fatal_text)
{
	NODE *a = force_to_array(POP(), false);
	if (a->type != Node_var_array)
		fatal("%s", fatal_text);
	return a;
}

// The regexp node behind a separator operand (a typed regexp gives its own).
static NODE *separator_regex(NODE *sep)
{
	return sep->type == Node_val ? sep->typed_re : sep;
}

static void release_separator(NODE *sep)
{
	if (sep->type == Node_val)
		DEREF(sep);
}

// Pops and releases the source (src, its string form s) and the separator.
static NODE *finish_split(NODE *src, NODE *s, NODE *sep, long count)
{
	if (s != src)
		DEREF(s);
	DEREF(POP());
	release_separator(sep);
	return make_number(static_cast<AWKNUM>(count));
}

NODE *do_split(int nargs)
{
	NODE *sep_arr = nullptr;
	if (nargs == 4) {
		static bool warned;
		if (do_traditional() || do_posix())
			fatal("split: fourth argument is a vorn extension");
		sep_arr = pop_target_array("split: fourth argument is not an array");
		if ((do_lint() || do_lint_old()) && !warned) {
			warned = true;
			lintwarn("split: fourth argument is a vorn extension");
		}
	}
	NODE *sep = POP();
	NODE *arr = pop_target_array("split: second argument is not an array");
	clear_split_arrays("split", arr, sep_arr);

	NODE *src = TOP_SCALAR();
	NODE *s = force_string(src);
	if (s->stlen == 0)
		return finish_split(src, s, sep, 0);

	NODE *re = separator_regex(sep);
	splitter_t parseit;
	compiled_regex *rp = nullptr;
	NODE *fs;
	if ((re->re_flags & FS_SEPARATOR) != 0 && !parser_supplies_fields
	    && field_split_kind(normal_splitter) == 0 && !paragraph_mode) {
		parseit = current_splitter;
		fs = force_string(FS_node->value);
		rp = FS_pattern;
	} else {
		fs = force_string(re->re_exp);
		if (fs->stlen == 0) {
			static bool warned;
			parseit = split_into_chars;
			if (do_lint() && !warned) {
				warned = true;
				lintwarn("split: null string for third arg is a non-standard extension");
			}
		} else if (fs->stlen == 1 && (re->re_flags & CONSTANT) == 0) {
			parseit = fs->stptr[0] == ' ' ? split_on_blanks : split_on_char;
		} else {
			parseit = split_on_regexp;
			rp = re_update(re);
		}
	}

	char *text = s->stptr;
	long count = parseit(UNLIMITED, &text, static_cast<long>(s->stlen), fs, rp,
			     store_split_element, arr, sep_arr, false);
	return finish_split(src, s, sep, count);
}

NODE *do_patsplit(int nargs)
{
	NODE *sep_arr = nullptr;
	if (nargs == 4)
		sep_arr = pop_target_array("patsplit: fourth argument is not an array");
	NODE *sep = POP();
	NODE *arr = pop_target_array("patsplit: second argument is not an array");
	NODE *re = separator_regex(sep);
	NODE *fpat = force_string(re->re_exp);
	if (fpat->stlen == 0)
		fatal("patsplit: third argument must be non-null");
	clear_split_arrays("patsplit", arr, sep_arr);

	NODE *src = TOP_SCALAR();
	NODE *s = force_string(src);
	long count = 0;
	if (s->stlen > 0) {
		char *text = s->stptr;
		count = split_by_pattern(UNLIMITED, &text, static_cast<long>(s->stlen), fpat, re_update(re),
					 store_split_element, arr, sep_arr, false);
	}
	return finish_split(src, s, sep, count);
}
