// str_array.cpp: the str array kind, a chained hash table keyed by the
// subscript's text, and its "env" variant for ENVIRON.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "values/array.h"
#include "values/node.h"
#include "values/vars.h"
#include "values/msg.h"

static NODE **str_init(NODE *symbol, NODE *subs);
static NODE **str_lookup(NODE *symbol, NODE *subs);
static NODE **str_exists(NODE *symbol, NODE *subs);
static NODE **str_clear(NODE *symbol, NODE *subs);
static NODE **str_remove(NODE *symbol, NODE *subs);
static NODE **str_list(NODE *symbol, NODE *t);
static NODE **str_copy(NODE *symbol, NODE *newsymb);
static NODE **str_dump(NODE *symbol, NODE *subs);
static NODE **env_remove(NODE *symbol, NODE *subs);
static NODE **env_clear(NODE *symbol, NODE *subs);
static NODE **env_store(NODE *symbol, NODE *subs);

const array_funcs_t str_array_func = {
	"str", str_init, nullptr, str_lookup, str_exists, str_clear,
	str_remove, str_list, str_copy, str_dump, nullptr,
};

const array_funcs_t env_array_func = {
	"env", str_init, nullptr, str_lookup, str_exists, env_clear,
	env_remove, str_list, str_copy, str_dump, env_store,
};

const uint32_t hash_table_sizes[21] = {
	13, 127, 1021, 8191, 16381, 32749, 65497, 131101, 262147, 524309,
	1048583, 2097169, 4194319, 8388617, 16777259, 33554467, 67108879,
	134217757, 268435459, 536870923, 1073741827,
};

static size_t STR_CHAIN_MAX = 2;

uint32_t (*str_hash_func)(const char *s, size_t len, uint32_t hsize, uint32_t *code) = str_hash;

// A non-null answer for the slots that report success without a slot.
static NODE *success_marker;
#define SUCCESS (&success_marker)

// A bucket holds its subscript itself rather than an index node: after the
// fixed fields comes the text, or, for a subscript with a current number,
// that number and then the text. str_list rebuilds the node from these.
// The shape word holds the subscript's flags in its low bits and the
// text's length above them. An unusual subscript (a typed regexp, a -M
// number, a text of LONG_TEXT bytes or more) keeps its node whole instead,
// with flags 0 and the length LONG_TEXT at most.
enum : uint32_t {
	FLAG_BITS = 19,
	INDEX_FLAGS = (1u << FLAG_BITS) - 1,
	LONG_TEXT = (1u << (32 - FLAG_BITS)) - 1,
};
static_assert(static_cast<uint32_t>(REGEX) <= INDEX_FLAGS, "str bucket flag bits");
enum : size_t { TEXT_AT = 24, EXTRA_AT = 24, TEXT_AFTER_EXTRA = 32 };
static_assert(offsetof(BUCKET, hs.shape) + sizeof(uint32_t) == TEXT_AT, "str bucket layout");

static inline uint32_t bucket_flags(const BUCKET *b) { return b->ahname_shape & INDEX_FLAGS; }
static inline uint32_t bucket_length(const BUCKET *b) { return b->ahname_shape >> FLAG_BITS; }
static inline bool kept_whole(const BUCKET *b) { return bucket_flags(b) == 0; }

// The length as the bucket stores it; a longer text needs a kept node.
static inline uint32_t short_length(size_t len)
{
	return len < LONG_TEXT ? static_cast<uint32_t>(len) : LONG_TEXT;
}

static inline NODE *kept_node(const BUCKET *b)
{
	NODE *n;
	memcpy(&n, reinterpret_cast<const char *>(b) + EXTRA_AT, sizeof n);
	return n;
}

static inline void keep_node(BUCKET *b, NODE *n)
{
	memcpy(reinterpret_cast<char *>(b) + EXTRA_AT, &n, sizeof n);
}

static inline AWKNUM kept_number(const BUCKET *b)
{
	AWKNUM x;
	memcpy(&x, reinterpret_cast<const char *>(b) + EXTRA_AT, sizeof x);
	return x;
}

static inline size_t text_offset(uint32_t flags)
{
	return (flags & NUMCUR) != 0 ? TEXT_AFTER_EXTRA : TEXT_AT;
}

static inline const char *bucket_text(const BUCKET *b)
{
	return reinterpret_cast<const char *>(b) + text_offset(bucket_flags(b));
}

static inline size_t bucket_size(const BUCKET *b)
{
	return kept_whole(b) ? EXTRA_AT + sizeof(NODE *) : text_offset(bucket_flags(b)) + bucket_length(b);
}

// The subscript as the node str_lookup would have kept, a new reference.
static NODE *index_node(const BUCKET *b)
{
	if (kept_whole(b))
		return dupnode(kept_node(b));
	NODE *r = make_string(bucket_text(b), bucket_length(b));
	r->flags = bucket_flags(b);
	if ((r->flags & NUMCUR) != 0)
		r->number = kept_number(b);
	return r;
}

// h * 65599 + c over the bytes taken as signed values.
uint32_t str_hash(const char *s, size_t len, uint32_t hsize, uint32_t *code)
{
	uint32_t h = 0;
	const signed char *p = reinterpret_cast<const signed char *>(s);
	const signed char *end = p + len;
	while (end - p >= 8) {
		for (int i = 0; i < 8; i++)
			h = (h << 6) + (h << 16) - h + static_cast<uint32_t>(static_cast<int32_t>(p[i]));
		p += 8;
	}
	while (p < end)
		h = (h << 6) + (h << 16) - h + static_cast<uint32_t>(static_cast<int32_t>(*p++));
	if (code != nullptr)
		*code = h;
	if (h >= hsize)
		h %= hsize;
	return h;
}

static inline uint32_t rotl32(uint32_t x, int n)
{
	return (x << n) | (x >> (32 - n));
}

uint32_t alt_str_hash(const char *s, size_t len, uint32_t hsize, uint32_t *code)
{
	uint32_t h = 0x593AE6E1u;
	const signed char *p = reinterpret_cast<const signed char *>(s);
	for (size_t i = 0; i < len; i++) {
		h += static_cast<uint32_t>(static_cast<int32_t>(p[i]));
		h += h << 10;
		h ^= h >> 6;
	}
	uint32_t t = ~h;
	// the right shift copies the sign bit in
	h += (t << 10) | static_cast<uint32_t>(static_cast<int32_t>(t) >> 22);
	h += rotl32(h, 6);
	h -= rotl32(h, 16);
	if (code != nullptr)
		*code = h;
	return h % hsize;
}

static NODE **str_init(NODE *symbol, NODE *)
{
	if (symbol == nullptr) {
		long n = env_integer("STR_CHAIN_MAX");
		if (n > 0)
			STR_CHAIN_MAX = static_cast<size_t>(n);
		const char *h = getenv("AWK_HASH");
		if (h != nullptr && strcmp(h, "qmx") == 0)
			str_hash_func = alt_str_hash;
	} else
		null_array(symbol);
	return SUCCESS;
}

// Grows the chain-head table to the next listed size; at the largest size
// only ARRAYMAXED is set and chains get longer.
static void grow_table(NODE *symbol)
{
	size_t oldsize = symbol->array_size;
	size_t newsize = next_table_size(oldsize);
	if (newsize == 0) {
		symbol->flags |= ARRAYMAXED;
		return;
	}
	BUCKET **nt = static_cast<BUCKET **>(ezalloc(newsize * sizeof(BUCKET *), "grow_table", "new"));
	BUCKET **old = symbol->buckets;
	symbol->buckets = nt;
	symbol->array_size = newsize;
	if (old == nullptr) {
		symbol->table_size = 0;
		return;
	}
	for (size_t i = 0; i < oldsize; i++) {
		BUCKET *next;
		for (BUCKET *b = old[i]; b != nullptr; b = next) {
			next = b->ahnext;
			size_t h = b->ahcode % newsize;
			b->ahnext = nt[h];
			nt[h] = b;
		}
	}
	free(old);
}

// The link that points at the subscript's bucket, or null.
static BUCKET **str_find(NODE *symbol, NODE *s, uint32_t code, uint32_t hash1)
{
	// code and length sit beside the link, so a miss reads no text
	uint32_t len = short_length(s->stlen);
	uint32_t want = len << FLAG_BITS;
	for (BUCKET **lp = &symbol->buckets[hash1]; *lp != nullptr; lp = &(*lp)->ahnext) {
		BUCKET *b = *lp;
		if (b->ahcode != code || (b->ahname_shape & ~INDEX_FLAGS) != want)
			continue;
		// the caller reads the value next: start loading it now
		__builtin_prefetch(b->ahvalue);
		if (!kept_whole(b)) {
			if (memcmp(bucket_text(b), s->stptr, len) == 0)
				return lp;
			continue;
		}
		NODE *n = kept_node(b);
		if (n->stlen == s->stlen && memcmp(n->stptr, s->stptr, s->stlen) == 0)
			return lp;
	}
	return nullptr;
}

// A new bucket for the subscript: what its index node would be, a copy of
// the text when a number format made it or the node is a shared one (the
// copy takes over the number), else the node itself or its private copy.
static BUCKET *new_bucket(NODE *subs)
{
	uint32_t flags;
	bool copied = subs->stfmt != -1 || subs == Nnull_string || (subs->flags & NULL_FIELD) != 0;
	if (copied) {
		flags = MALLOC | STRING | STRCUR;
		if ((subs->flags & (NUMCUR | MPFN | MPZN)) == NUMCUR)
			flags |= NUMCUR;
	} else
		flags = (subs->flags | MALLOC) & ~WSTRCUR;
	if ((flags & (REGEX | MPFN | MPZN)) != 0 || subs->stlen >= LONG_TEXT) {
		NODE *name;
		if (copied) {
			name = make_string(subs->stptr, subs->stlen);
			if ((flags & NUMCUR) != 0) {
				name->number = subs->number;
				name->flags |= NUMCUR;
			}
		} else
			name = dupnode(subs);
		BUCKET *b = static_cast<BUCKET *>(get_sized_block(EXTRA_AT + sizeof(NODE *)));
		keep_node(b, name);
		b->ahname_shape = short_length(subs->stlen) << FLAG_BITS;
		return b;
	}
	size_t at = text_offset(flags);
	BUCKET *b = static_cast<BUCKET *>(get_sized_block(at + subs->stlen));
	if ((flags & NUMCUR) != 0)
		memcpy(reinterpret_cast<char *>(b) + EXTRA_AT, &subs->number, sizeof(AWKNUM));
	memcpy(reinterpret_cast<char *>(b) + at, subs->stptr, subs->stlen);
	b->ahname_shape = flags | static_cast<uint32_t>(subs->stlen) << FLAG_BITS;
	return b;
}

static void free_str_bucket(BUCKET *b)
{
	if (kept_whole(b))
		unref(kept_node(b));
	free_sized_block(b, bucket_size(b));
}

static NODE **str_lookup(NODE *symbol, NODE *subs)
{
	subs = force_string(subs);
	if (symbol->buckets == nullptr)
		grow_table(symbol);

	uint32_t code;
	uint32_t hash1 = str_hash_func(subs->stptr, subs->stlen, static_cast<uint32_t>(symbol->array_size), &code);
	BUCKET **lp = str_find(symbol, subs, code, hash1);
	if (lp != nullptr)
		return &(*lp)->ahvalue;

	symbol->table_size++;
	if ((symbol->flags & ARRAYMAXED) == 0 && symbol->table_size / symbol->array_size > STR_CHAIN_MAX) {
		grow_table(symbol);
		hash1 = static_cast<uint32_t>(code % symbol->array_size);
	}

	BUCKET *b = new_bucket(subs);
	b->ahnext = symbol->buckets[hash1];
	symbol->buckets[hash1] = b;
	b->ahcode = code;
	b->ahvalue = dupnode(Nnull_string);
	return &b->ahvalue;
}

static NODE **str_exists(NODE *symbol, NODE *subs)
{
	if (symbol->table_size == 0)
		return nullptr;
	subs = force_string(subs);
	uint32_t code;
	uint32_t hash1 = str_hash_func(subs->stptr, subs->stlen, static_cast<uint32_t>(symbol->array_size), &code);
	BUCKET **lp = str_find(symbol, subs, code, hash1);
	return lp != nullptr ? &(*lp)->ahvalue : nullptr;
}

static NODE **str_clear(NODE *symbol, NODE *)
{
	for (size_t i = 0; i < symbol->array_size; i++) {
		BUCKET *next;
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = next) {
			next = b->ahnext;
			NODE *r = b->ahvalue;
			if (r->type == Node_var_array)
				free_subarray(r);
			else
				release_value(r);
			if (!retire_bucket(symbol, b))
				free_str_bucket(b);
		}
	}
	free(symbol->buckets);
	symbol->buckets = nullptr;
	str_init(symbol, nullptr);
	return nullptr;
}

static NODE **str_remove(NODE *symbol, NODE *subs)
{
	if (symbol->table_size == 0)
		return nullptr;
	subs = force_string(subs);
	uint32_t code;
	uint32_t hash1 = str_hash_func(subs->stptr, subs->stlen, static_cast<uint32_t>(symbol->array_size), &code);

	BUCKET **lp = str_find(symbol, subs, code, hash1);
	if (lp == nullptr)
		return nullptr;
	BUCKET *b = *lp;
	*lp = b->ahnext;
	if (!retire_bucket(symbol, b))
		free_str_bucket(b);
	if (--symbol->table_size == 0) {
		free(symbol->buckets);
		symbol->buckets = nullptr;
		str_init(symbol, nullptr);
	}
	return SUCCESS;
}

static NODE **str_copy(NODE *symbol, NODE *newsymb)
{
	if (symbol->table_size == 0)
		return nullptr;
	size_t cursize = symbol->array_size;
	BUCKET **nt = static_cast<BUCKET **>(ezalloc(cursize * sizeof(BUCKET *), "str_copy", "new"));
	for (size_t i = 0; i < cursize; i++) {
		BUCKET **tail = &nt[i];
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = b->ahnext) {
			size_t size = bucket_size(b);
			BUCKET *nb = static_cast<BUCKET *>(get_sized_block(size));
			memcpy(static_cast<void *>(nb), b, size);
			if (kept_whole(b))
				keep_node(nb, dupnode(kept_node(b)));
			nb->ahvalue = copy_element_value(b->ahvalue, newsymb);
			nb->ahnext = nullptr;
			*tail = nb;
			tail = &nb->ahnext;
		}
	}
	newsymb->buckets = nt;
	newsymb->table_size = symbol->table_size;
	newsymb->array_size = symbol->array_size;
	newsymb->flags = symbol->flags;
	return nullptr;
}

static NODE **str_list(NODE *symbol, NODE *t)
{
	if (symbol->table_size == 0)
		return nullptr;
	uint32_t assoc_kind = t->flags;
	int elem_size = (assoc_kind & (LIST_INDEX | LIST_VALUE)) == (LIST_INDEX | LIST_VALUE) ? 2 : 1;
	size_t num_elems = symbol->table_size;
	if ((assoc_kind & (LIST_INDEX | LIST_FIRST_ONLY)) == (LIST_INDEX | LIST_FIRST_ONLY))
		num_elems = 1;
	size_t list_size = elem_size * num_elems;
	NODE **list = static_cast<NODE **>(emalloc(list_size * sizeof(NODE *), "str_list", "list"));

	size_t k = 0;
	for (size_t i = 0; i < symbol->array_size; i++) {
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = b->ahnext) {
			NODE *subs = index_node(b);
			if ((assoc_kind & LIST_INDEX_NUM) != 0 && (subs->flags & NUMCUR) == 0)
				force_number(subs);
			list[k++] = subs;
			if ((assoc_kind & LIST_VALUE) != 0)
				list[k++] = list_element_value(b->ahvalue, assoc_kind);
			if (k >= list_size)
				return list;
		}
	}
	return list;
}

BUCKET **str_bucket_list(NODE *symbol, size_t *count)
{
	*count = symbol->table_size;
	if (symbol->table_size == 0)
		return nullptr;
	BUCKET **list = static_cast<BUCKET **>(emalloc(symbol->table_size * sizeof(BUCKET *), "str_list", "list"));
	size_t k = 0;
	for (size_t i = 0; i < symbol->array_size; i++)
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = b->ahnext)
			list[k++] = b;
	return list;
}

NODE *str_bucket_index(const BUCKET *b)
{
	return index_node(b);
}

void free_str_buckets(BUCKET *chain)
{
	BUCKET *next;
	for (BUCKET *b = chain; b != nullptr; b = next) {
		next = b->ahnext;
		free_str_bucket(b);
	}
}

static NODE **str_dump(NODE *, NODE *)
{
	return nullptr;
}

// ---------------------------------------------------------------- ENVIRON

static NODE **env_remove(NODE *symbol, NODE *subs)
{
	NODE **val = str_remove(symbol, subs);
	if (val != nullptr) {
		subs = force_string(subs);
		unsetenv(std::string(subs->stptr, subs->stlen).c_str());
	}
	return val;
}

static NODE **env_clear(NODE *symbol, NODE *subs)
{
	NODE **val = str_clear(symbol, subs);
	clearenv();
	symbol->kind_table = &env_array_func;
	return val;
}

static NODE **env_store(NODE *symbol, NODE *subs)
{
	NODE **val = str_exists(symbol, subs);
	vorn_assert(val != nullptr);
	NODE *v = *val;
	// ENVIRON["X"]["Y"] = 1 stores into the subarray; nothing to export
	if (v->type == Node_var_array)
		return val;
	subs = force_string(subs);
	std::string name(subs->stptr, subs->stlen);
	if ((v->flags & STRCUR) != 0)
		setenv(name.c_str(), std::string(v->stptr, v->stlen).c_str(), 1);
	else
		setenv(name.c_str(), "", 1);
	return val;
}

void use_env_array_func(NODE *symbol)
{
	if (!do_posix())
		symbol->kind_table = &env_array_func;
}
