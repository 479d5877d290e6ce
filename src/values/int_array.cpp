// int_array.cpp: the int array kind: 32-bit integer subscripts hashed as
// integers, two elements per bucket; other subscripts go to an auxiliary
// str array.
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

// The insertion rule: into the head bucket while it has room, else into
// a new head.
static NODE **int_insert(NODE *symbol, int32_t k, uint32_t hash1, NODE *val)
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

static NODE **int_lookup(NODE *symbol, NODE *subs)
{
	if (int_can_hold(symbol, subs) == nullptr) {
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
	if (symbol->buckets == nullptr)
		grow_int_table(symbol);
	uint32_t hash1 = int_hash(static_cast<uint32_t>(k), static_cast<uint32_t>(symbol->array_size));
	NODE **lhs = int_find(symbol, k, hash1);
	if (lhs != nullptr)
		return lhs;

	symbol->table_size++;
	size_t int_size = symbol->table_size - (symbol->xarray != nullptr ? symbol->xarray->table_size : 0);
	if ((symbol->flags & ARRAYMAXED) == 0 && int_size / symbol->array_size > INT_CHAIN_MAX) {
		grow_int_table(symbol);
		hash1 = int_hash(static_cast<uint32_t>(k), static_cast<uint32_t>(symbol->array_size));
	}
	return int_insert(symbol, k, hash1, dupnode(Nnull_string));
}

static NODE **int_exists(NODE *symbol, NODE *subs)
{
	if (int_can_hold(symbol, subs) == nullptr) {
		NODE *xn = symbol->xarray;
		return xn != nullptr ? xn->kind_table->exists(xn, subs) : nullptr;
	}
	if (symbol->buckets == nullptr)
		return nullptr;
	int32_t k = subs_int(subs);
	return int_find(symbol, k, int_hash(static_cast<uint32_t>(k), static_cast<uint32_t>(symbol->array_size)));
}

static NODE **int_clear(NODE *symbol, NODE *)
{
	clear_xarray(symbol);
	for (size_t i = 0; i < symbol->array_size; i++) {
		BUCKET *next;
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = next) {
			next = b->ainext;
			for (long j = 0; j < b->aicount; j++) {
				NODE *r = b->aivalue[j];
				if (r->type == Node_var_array)
					free_subarray(r);
				else
					release_value(r);
			}
			free_bucket(b);
		}
	}
	free(symbol->buckets);
	symbol->buckets = nullptr;
	int_init(symbol, nullptr);
	return nullptr;
}

static NODE **int_remove(NODE *symbol, NODE *subs)
{
	if (symbol->table_size == 0 || symbol->buckets == nullptr)
		return nullptr;

	if (int_can_hold(symbol, subs) == nullptr)
		return remove_from_xarray(symbol, subs) ? SUCCESS : nullptr;

	int32_t k = subs_int(subs);
	uint32_t hash1 = int_hash(static_cast<uint32_t>(k), static_cast<uint32_t>(symbol->array_size));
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
	if (b == nullptr)
		return nullptr;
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
			become_xarray(symbol);
		}
	} else if (symbol->table_size == 0) {
		free(symbol->buckets);
		symbol->buckets = nullptr;
		int_init(symbol, nullptr);
	}
	return SUCCESS;
}

static NODE **int_copy(NODE *symbol, NODE *newsymb)
{
	vorn_assert(symbol->buckets != nullptr);
	size_t cursize = symbol->array_size;
	BUCKET **nt = static_cast<BUCKET **>(ezalloc(cursize * sizeof(BUCKET *), "int_copy", "new"));
	for (size_t i = 0; i < cursize; i++) {
		BUCKET **tail = &nt[i];
		for (BUCKET *b = symbol->buckets[i]; b != nullptr; b = b->ainext) {
			BUCKET *nb = get_bucket();
			nb->aicount = b->aicount;
			for (long j = 0; j < b->aicount; j++) {
				nb->ainum[j] = b->ainum[j];
				nb->aivalue[j] = copy_element_value(b->aivalue[j], newsymb);
			}
			nb->ainext = nullptr;
			*tail = nb;
			tail = &nb->ainext;
		}
	}

	newsymb->xarray = symbol->xarray != nullptr ? copy_xarray(symbol->xarray, newsymb) : nullptr;

	newsymb->buckets = nt;
	newsymb->table_size = symbol->table_size;
	newsymb->array_size = symbol->array_size;
	newsymb->flags = symbol->flags;
	return nullptr;
}

static NODE **int_list(NODE *symbol, NODE *t)
{
	if (symbol->table_size == 0)
		return nullptr;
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
				if ((assoc_kind & LIST_VALUE) != 0)
					list[k++] = list_element_value(b->aivalue[j], assoc_kind);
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
