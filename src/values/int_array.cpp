// int_array.cpp: the int array kind: 32-bit integer subscripts hashed as
// integers, two elements per bucket; other subscripts go to an auxiliary
// str array.
//
// The chains decide the order in which the elements are listed, and
// nothing else; reads must not pay for them. So beside the chains an int
// array keeps its small non-negative keys' values in a plain table indexed
// by the key (their chain pairs hold no value), and it builds the chains
// only when something needs them: until the first listing or removal of
// an integer element it keeps its integer keys in insertion order, from
// which the chains are built exactly as the insertions one by one would
// have built them (a copy takes over that order). Keys the table cannot
// take wait in a short list meanwhile; when it is full, the chains are
// built.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "values/array.h"
#include "values/node.h"
#include "values/vars.h"
#include "values/msg.h"

static NODE **int_init(NODE *symbol, NODE *subs);
static NODE **int_lookup(NODE *symbol, NODE *subs);
static NODE **int_exists(NODE *symbol, NODE *subs);
static NODE **int_clear(NODE *symbol, NODE *subs);
static NODE **int_remove(NODE *symbol, NODE *subs);
static NODE **int_list(NODE *symbol, NODE *t);
static NODE **int_copy(NODE *symbol, NODE *newsymb);
static NODE **int_dump(NODE *symbol, NODE *subs);

const array_funcs_t int_array_func = {
	"int", int_init, int_can_hold, int_lookup, int_exists, int_clear,
	int_remove, int_list, int_copy, int_dump, nullptr,
};

static size_t INT_CHAIN_MAX = 2;

static NODE *success_marker;
#define SUCCESS (&success_marker)

static NODE **int_init(NODE *symbol, NODE *)
{
	if (symbol == nullptr) {
		long n = env_integer("INT_CHAIN_MAX");
		if (n > 0)
			INT_CHAIN_MAX = static_cast<size_t>(n);
	} else
		null_array(symbol);
	return SUCCESS;
}

// "0", or an optional '-', a digit 1-9, then digits.
static bool is_canonical_integer(const char *s, size_t len)
{
	if (len == 0)
		return false;
	if (len == 1 && s[0] == '0')
		return true;
	size_t i = 0;
	if (s[0] == '-')
		i = 1;
	if (i >= len || s[i] < '1' || s[i] > '9')
		return false;
	for (i++; i < len; i++)
		if (s[i] < '0' || s[i] > '9')
			return false;
	return true;
}

NODE **int_can_hold(NODE *, NODE *subs)
{
	if (do_mpfr())
		return nullptr;
	if ((subs->flags & NUMINT) != 0)
		return SUCCESS;
	if (subs == Nnull_string)
		return nullptr;

	if ((subs->flags & NUMCUR) != 0) {
		double d = subs->number;
		if (!(d >= -2147483648.0 && d <= 2147483647.0) || std::floor(d) != d)
			return nullptr;
		if ((subs->flags & STRCUR) != 0 && !is_canonical_integer(subs->stptr, subs->stlen))
			return nullptr;
		subs->flags |= NUMINT;
		return SUCCESS;
	}

	// a text not converted yet: the digits are read here, no more than an
	// int32 can take
	const char *cp = subs->stptr;
	size_t len = subs->stlen;
	if (!is_canonical_integer(cp, len))
		return nullptr;
	bool negative = cp[0] == '-';
	size_t i = negative ? 1 : 0;
	if (len - i > 10)
		return nullptr;
	int64_t v = 0;
	for (; i < len; i++)
		v = v * 10 + (cp[i] - '0');
	if (negative)
		v = -v;
	if (v < INT32_MIN || v > INT32_MAX)
		return nullptr;
	subs->number = static_cast<AWKNUM>(v);
	subs->flags |= NUMCUR | NUMINT;
	if ((subs->flags & USER_INPUT) != 0) {
		subs->flags &= ~STRING;
		subs->flags |= NUMBER;
	}
	return SUCCESS;
}

uint32_t int_hash(uint32_t k, uint32_t hsize)
{
	uint32_t h = k ^ (k << 3);
	h += h >> 5;
	h ^= h << 4;
	h += h >> 17;
	h ^= h << 25;
	h += h >> 6;
	if (h >= hsize)
		h %= hsize;
	return h;
}

static inline int32_t subs_int(const NODE *subs)
{
	return double_to_int32(subs->number);
}

static inline bool int_subscript(NODE *symbol, NODE *subs)
{
	return quick_int_subscript(subs) || int_can_hold(symbol, subs) != nullptr;
}

// ---------------------------------------------------------------- the direct part

// Kept small: a program may hold many small int arrays, and each should
// cost about what its chains would.
enum : int { FEW_KEYS = 8 };
enum : size_t { MIN_DIRECT = 8 };

struct int_direct {
	NODE **slot;        // values of the keys 0..cap-1; null: no such element here
	size_t cap;
	int32_t *order;     // every integer key, in insertion order
	size_t order_len;
	size_t order_cap;
	bool deferred;      // no chains yet: order and the few keys stand for them
	int nfew;           // keys outside the table, with their values
	int32_t few_key[FEW_KEYS];
	NODE *few_val[FEW_KEYS];
};

static int_direct *new_direct()
{
	int_direct *d = static_cast<int_direct *>(ezalloc(sizeof(int_direct), "int_lookup", "direct"));
	d->deferred = true;
	return d;
}

static void free_direct(NODE *symbol)
{
	int_direct *d = symbol->direct;
	if (d == nullptr)
		return;
	free(d->slot);
	free(d->order);
	free(d);
	symbol->direct = nullptr;
}

static inline NODE **direct_slot(const int_direct *d, int32_t k)
{
	uint32_t i = static_cast<uint32_t>(k);   // a negative key is out of range
	if (i < d->cap && d->slot[i] != nullptr)
		return &d->slot[i];
	return nullptr;
}

static NODE **few_slot(int_direct *d, int32_t k)
{
	for (int i = 0; i < d->nfew; i++)
		if (d->few_key[i] == k)
			return &d->few_val[i];
	return nullptr;
}

// Whether a new key k goes to the table: the table may grow to about
// twice the number of integer elements, never more.
static inline bool fits_direct(const int_direct *d, int32_t k, size_t int_size)
{
	size_t i = static_cast<uint32_t>(k);
	if (i < d->cap)
		return true;
	size_t limit = std::max<size_t>(MIN_DIRECT, 2 * int_size);
	return k >= 0 && i < limit && std::bit_ceil(i + 1) <= limit;
}

static NODE **put_direct(int_direct *d, int32_t k)
{
	size_t i = static_cast<size_t>(k);
	if (i >= d->cap) {
		size_t ncap = std::max<size_t>(MIN_DIRECT, std::bit_ceil(i + 1));
		d->slot = static_cast<NODE **>(erealloc(d->slot, ncap * sizeof(NODE *), "int_lookup", "direct"));
		memset(d->slot + d->cap, 0, (ncap - d->cap) * sizeof(NODE *));
		d->cap = ncap;
	}
	d->slot[i] = dupnode(Nnull_string);
	return &d->slot[i];
}

static void note_order(int_direct *d, int32_t k)
{
	if (d->order_len == d->order_cap) {
		d->order_cap = d->order_cap == 0 ? 8 : 2 * d->order_cap;
		d->order = static_cast<int32_t *>(erealloc(d->order, d->order_cap * sizeof(int32_t), "int_lookup", "order"));
	}
	d->order[d->order_len++] = k;
}

// ---------------------------------------------------------------- chains

// The insertion rule: into the head bucket while it has room, else into
// a new head. A key whose value is in the table gets a null value here.
static inline NODE **int_insert(NODE *symbol, int32_t k, uint32_t hash1, NODE *val)
{
	BUCKET *b = symbol->buckets[hash1];
	if (b == nullptr || b->aicount == 2) {
		b = get_bucket();
		b->aicount = 0;
		b->ainext = symbol->buckets[hash1];
		symbol->buckets[hash1] = b;
	}
	int i = static_cast<int>(b->aicount++);
	b->ainum[i] = k;
	b->aivalue[i] = val;
	return &b->aivalue[i];
}

static void grow_int_table(NODE *symbol)
{
	size_t oldsize = symbol->array_size;
	size_t newsize = next_table_size(oldsize);
	if (newsize == 0) {
		symbol->flags |= ARRAYMAXED;
		return;
	}
	BUCKET **old = symbol->buckets;
	symbol->buckets = static_cast<BUCKET **>(ezalloc(newsize * sizeof(BUCKET *), "grow_int_table", "new"));
	symbol->array_size = newsize;
	if (old == nullptr)
		return;
	for (size_t i = 0; i < oldsize; i++) {
		BUCKET *next;
		for (BUCKET *b = old[i]; b != nullptr; b = next) {
			next = b->ainext;
			for (long j = 0; j < b->aicount; j++) {
				int32_t k = static_cast<int32_t>(b->ainum[j]);
				int_insert(symbol, k, int_hash(static_cast<uint32_t>(k), static_cast<uint32_t>(newsize)), b->aivalue[j]);
			}
			free_bucket(b);
		}
	}
	free(old);
}

static inline uint32_t chain_of(const NODE *symbol, int32_t k)
{
	return int_hash(static_cast<uint32_t>(k), static_cast<uint32_t>(symbol->array_size));
}

static NODE **int_find(NODE *symbol, int32_t k, uint32_t hash1)
{
	for (BUCKET *b = symbol->buckets[hash1]; b != nullptr; b = b->ainext) {
		if (b->ainum[0] == k)
			return &b->aivalue[0];
		if (b->aicount == 2 && b->ainum[1] == k)
			return &b->aivalue[1];
	}
	return nullptr;
}

// A new pair in the chains, hash1 being k's chain before any growth; count
// is the number of integer elements with this one.
static inline NODE **chain_place(NODE *symbol, int32_t k, uint32_t hash1, size_t count, NODE *val)
{
	if ((symbol->flags & ARRAYMAXED) == 0 && count / symbol->array_size > INT_CHAIN_MAX) {
		grow_int_table(symbol);
		hash1 = chain_of(symbol, k);
	}
	return int_insert(symbol, k, hash1, val);
}

// A new element k in the chains; a key the table takes keeps its value there.
static inline NODE **chain_add(NODE *symbol, int_direct *d, int32_t k, uint32_t hash1, size_t count)
{
	bool direct = fits_direct(d, k, count);
	NODE **lhs = chain_place(symbol, k, hash1, count, direct ? nullptr : dupnode(Nnull_string));
	return direct ? put_direct(d, k) : lhs;
}

// Builds the chains from the keys in insertion order; the values stay.
static void build_chains(NODE *symbol, int_direct *d)
{
	vorn_assert(d->deferred && symbol->buckets == nullptr);
	grow_int_table(symbol);
	for (size_t i = 0; i < d->order_len; i++) {
		int32_t k = d->order[i];
		NODE *val = nullptr;
		if (direct_slot(d, k) == nullptr) {
			NODE **few = few_slot(d, k);
			vorn_assert(few != nullptr);
			val = *few;
		}
		chain_place(symbol, k, chain_of(symbol, k), i + 1, val);
	}
	free(d->order);
	d->order = nullptr;
	d->order_len = d->order_cap = 0;
	d->nfew = 0;
	d->deferred = false;
}

static inline size_t int_count(const NODE *symbol)
{
	return symbol->table_size - (symbol->xarray != nullptr ? symbol->xarray->table_size : 0);
}

// The slot of the integer key k, or null.
static inline NODE **int_slot(NODE *symbol, int32_t k)
{
	int_direct *d = symbol->direct;
	if (d == nullptr)
		return nullptr;
	if (NODE **lhs = direct_slot(d, k))
		return lhs;
	if (d->deferred)
		return few_slot(d, k);
	// a pair without a value belongs to a key of the table, found above
	return int_find(symbol, k, chain_of(symbol, k));
}

// A new integer element k while the chains wait.
static NODE **deferred_add(NODE *symbol, int32_t k)
{
	int_direct *d = symbol->direct;
	if (d == nullptr)
		d = symbol->direct = new_direct();
	symbol->table_size++;
	size_t count = int_count(symbol);
	bool direct = fits_direct(d, k, count);
	if (direct || d->nfew < FEW_KEYS) {
		note_order(d, k);
		if (direct)
			return put_direct(d, k);
		d->few_key[d->nfew] = k;
		d->few_val[d->nfew] = dupnode(Nnull_string);
		return &d->few_val[d->nfew++];
	}
	build_chains(symbol, d);
	return chain_add(symbol, d, k, chain_of(symbol, k), count);
}

static NODE **int_lookup(NODE *symbol, NODE *subs)
{
	if (!int_subscript(symbol, subs)) {
		NODE *xn = symbol->xarray;
		NODE **lhs;
		if (xn != nullptr && (lhs = xn->kind_table->exists(xn, subs)) != nullptr)
			return lhs;
		if (xn == nullptr)
			xn = make_xarray(symbol, nullptr);
		symbol->table_size++;
		return xn->kind_table->lookup(xn, subs);
	}

	int32_t k = subs_int(subs);
	int_direct *d = symbol->direct;
	if (d != nullptr) {
		if (NODE **lhs = direct_slot(d, k))
			return lhs;
		if (!d->deferred) {
			uint32_t hash1 = chain_of(symbol, k);
			if (NODE **lhs = int_find(symbol, k, hash1))
				return lhs;
			symbol->table_size++;
			return chain_add(symbol, d, k, hash1, int_count(symbol));
		}
		if (NODE **lhs = few_slot(d, k))
			return lhs;
	}
	return deferred_add(symbol, k);
}

static NODE **int_exists(NODE *symbol, NODE *subs)
{
	if (!int_subscript(symbol, subs)) {
		NODE *xn = symbol->xarray;
		return xn != nullptr ? xn->kind_table->exists(xn, subs) : nullptr;
	}
	return int_slot(symbol, subs_int(subs));
}

// Releases a value the array held.
static void drop_value(NODE *r)
{
	if (r->type == Node_var_array)
		free_subarray(r);
	else
		release_value(r);
}

static NODE **int_clear(NODE *symbol, NODE *)
{
	clear_xarray(symbol);
	for (size_t i = 0; i < symbol->array_size; i++) {
		BUCKET *next;
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = next) {
			next = b->ainext;
			for (long j = 0; j < b->aicount; j++)
				if (b->aivalue[j] != nullptr)
					drop_value(b->aivalue[j]);
			free_bucket(b);
		}
	}
	free(symbol->buckets);
	symbol->buckets = nullptr;
	if (int_direct *d = symbol->direct) {
		for (size_t i = 0; i < d->cap; i++)
			if (d->slot[i] != nullptr)
				drop_value(d->slot[i]);
		if (d->deferred)
			for (int i = 0; i < d->nfew; i++)
				drop_value(d->few_val[i]);
		free_direct(symbol);
	}
	int_init(symbol, nullptr);
	return nullptr;
}

static NODE **int_remove(NODE *symbol, NODE *subs)
{
	if (symbol->table_size == 0 || symbol->direct == nullptr)
		return nullptr;

	if (!int_subscript(symbol, subs))
		return remove_from_xarray(symbol, subs) ? SUCCESS : nullptr;

	int32_t k = subs_int(subs);
	int_direct *d = symbol->direct;
	if (int_slot(symbol, k) == nullptr)
		return nullptr;
	if (d->deferred)
		build_chains(symbol, d);
	if (NODE **lhs = direct_slot(d, k))
		*lhs = nullptr;

	uint32_t hash1 = chain_of(symbol, k);
	BUCKET *b, *prev = nullptr;
	for (b = symbol->buckets[hash1]; b != nullptr; prev = b, b = b->ainext) {
		if (b->ainum[0] == k) {
			if (b->aicount == 2) {
				b->ainum[0] = b->ainum[1];
				b->aivalue[0] = b->aivalue[1];
			}
			break;
		}
		if (b->aicount == 2 && b->ainum[1] == k)
			break;
	}
	vorn_assert(b != nullptr);
	b->aivalue[b->aicount - 1] = nullptr;
	b->aicount--;

	if (b->aicount == 0) {
		if (prev != nullptr)
			prev->ainext = b->ainext;
		else
			symbol->buckets[hash1] = b->ainext;
		free_bucket(b);
	} else if (b != symbol->buckets[hash1]) {
		// keep every bucket but the head full
		BUCKET *head = symbol->buckets[hash1];
		vorn_assert(b->aicount == 1);
		long i = --head->aicount;
		b->ainum[1] = head->ainum[i];
		b->aivalue[1] = head->aivalue[i];
		b->aicount++;
		if (i == 0) {
			symbol->buckets[hash1] = head->ainext;
			free_bucket(head);
		}
	}

	symbol->table_size--;
	NODE *xn = symbol->xarray;
	if (xn != nullptr) {
		if (symbol->table_size == xn->table_size) {
			free(symbol->buckets);
			symbol->buckets = nullptr;
			free_direct(symbol);
			become_xarray(symbol);
		}
	} else if (symbol->table_size == 0) {
		free(symbol->buckets);
		symbol->buckets = nullptr;
		free_direct(symbol);
		int_init(symbol, nullptr);
	}
	return SUCCESS;
}

static NODE **int_copy(NODE *symbol, NODE *newsymb)
{
	int_direct *d = symbol->direct;
	vorn_assert(d != nullptr && (d->deferred || symbol->buckets != nullptr));
	int_direct *nd = new_direct();
	nd->deferred = d->deferred;
	if (d->cap > 0) {
		nd->slot = static_cast<NODE **>(ezalloc(d->cap * sizeof(NODE *), "int_copy", "direct"));
		nd->cap = d->cap;
		for (size_t i = 0; i < d->cap; i++)
			if (d->slot[i] != nullptr)
				nd->slot[i] = copy_element_value(d->slot[i], newsymb);
	}
	if (d->deferred) {
		if (d->order_len > 0) {
			nd->order = static_cast<int32_t *>(emalloc(d->order_len * sizeof(int32_t), "int_copy", "order"));
			memcpy(nd->order, d->order, d->order_len * sizeof(int32_t));
			nd->order_len = nd->order_cap = d->order_len;
		}
		nd->nfew = d->nfew;
		for (int i = 0; i < d->nfew; i++) {
			nd->few_key[i] = d->few_key[i];
			nd->few_val[i] = copy_element_value(d->few_val[i], newsymb);
		}
	}

	BUCKET **nt = nullptr;
	size_t cursize = symbol->array_size;
	if (symbol->buckets != nullptr) {
		nt = static_cast<BUCKET **>(ezalloc(cursize * sizeof(BUCKET *), "int_copy", "new"));
		for (size_t i = 0; i < cursize; i++) {
			BUCKET **tail = &nt[i];
			for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = b->ainext) {
				BUCKET *nb = get_bucket();
				nb->aicount = b->aicount;
				for (long j = 0; j < b->aicount; j++) {
					nb->ainum[j] = b->ainum[j];
					nb->aivalue[j] = b->aivalue[j] != nullptr ? copy_element_value(b->aivalue[j], newsymb) : nullptr;
				}
				nb->ainext = nullptr;
				*tail = nb;
				tail = &nb->ainext;
			}
		}
	}

	newsymb->xarray = symbol->xarray != nullptr ? copy_xarray(symbol->xarray, newsymb) : nullptr;

	newsymb->buckets = nt;
	newsymb->direct = nd;
	newsymb->table_size = symbol->table_size;
	newsymb->array_size = symbol->array_size;
	newsymb->flags = symbol->flags;
	return nullptr;
}

static NODE **int_list(NODE *symbol, NODE *t)
{
	if (symbol->table_size == 0)
		return nullptr;
	int_direct *d = symbol->direct;
	if (d->deferred)
		build_chains(symbol, d);
	list_start ls = list_with_xarray(symbol, t, "int_list");
	NODE **list = ls.list;
	if (ls.done)
		return list;
	uint32_t assoc_kind = t->flags;
	size_t k = ls.k;
	size_t list_size = ls.list_size;

	for (size_t i = 0; i < symbol->array_size; i++) {
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = b->ainext) {
			for (long j = 0; j < b->aicount; j++) {
				list[k++] = make_integer_index(b->ainum[j], assoc_kind);
				if ((assoc_kind & LIST_VALUE) != 0) {
					NODE *v = b->aivalue[j];
					if (v == nullptr)
						v = d->slot[b->ainum[j]];
					list[k++] = list_element_value(v, assoc_kind);
				}
				if (k >= list_size)
					return list;
			}
		}
	}
	return list;
}

static NODE **int_dump(NODE *, NODE *)
{
	return nullptr;
}
