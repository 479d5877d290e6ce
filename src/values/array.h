// array.h: the array layer: the registry of storage kinds, the empty kind
// "null", the kind-independent operations (subscripts, names, delete, copy)
// and sorted traversal with asort and asorti.
#ifndef VORN_VALUES_ARRAY_H
#define VORN_VALUES_ARRAY_H

#include "awk.h"

// ---------------------------------------------------------------- kinds

extern const array_funcs_t null_array_func;
extern const array_funcs_t str_array_func;
extern const array_funcs_t env_array_func;
extern const array_funcs_t int_array_func;
extern const array_funcs_t cint_array_func;

// Registers str (the default), then int and cint unless -M; reads the
// kinds' tuning variables. Called once before the name tables are made.
void register_array_types();

// The lookup slot of "null": picks the storage kind on the first insertion.
NODE **null_lookup(NODE *symbol, NODE *subs);

// A fresh empty untyped array (no name, no parent).
NODE *new_array_node();
// Resets a node to an empty untyped array; vname and parent stay.
void null_array(NODE *symbol);
// Clears newsymb and fills it with deep copies of symbol's elements.
NODE *assoc_copy(NODE *symbol, NODE *newsymb);

// Printable array names for messages; each returns a buffer that the next
// call of the same function reuses.
const char *make_aname(const NODE *symbol);
const char *array_vname(const NODE *symbol);

// Turns an untyped variable into an array; resolves parameters and array
// references. With canfatal a scalar is a fatal error, else it is returned.
NODE *force_to_array(NODE *symbol, bool canfatal);

// Assign hook of SUBSEP: keeps its text cached for concat_exp.
void set_SUBSEP();
// Pops nargs values and joins them (with SUBSEP when do_subsep).
NODE *concat_exp(int nargs, bool do_subsep);

// The delete statement: nsubs subscripts are on the interpreter stack.
void do_delete(NODE *symbol, int nsubs);
// for (k in a) delete a[k]: k gets the first index, then a is cleared.
void do_delete_loop(NODE *symbol, NODE **lhs);
// Repairs frame parameters that refer to an array about to be freed.
void adjust_fcall_stack(NODE *symbol, int nsubs);

// ---------------------------------------------------------------- traversal

enum sort_context { SORT_FOR_IN = 1, SORT_ASORT = 2, SORT_ASORTI = 3 };

// The elements of an array in the order sort_str names ("@unsorted", one
// of the ten "@ind_..."/"@val_..." orders, or a user function's name).
// SORT_FOR_IN gives indices only; the other contexts give (index, value)
// pairs. Indices carry one reference each (the caller's), values none.
// Answers null for an empty array; the list is freed with free().
// count, when given, receives the number of elements listed (a user
// comparison function may change the array while it sorts).
NODE **assoc_list(NODE *symbol, const char *sort_str, sort_context sort_ctxt, size_t *count = nullptr);

// An array a for-in or a sort still walks: pinned, a subarray deleted
// meanwhile is only cleared (its node goes at the last unpin), and the str
// buckets it loses wait until then (retire_bucket answers whether it took
// one), so a walk over buckets never meets a freed one.
void pin_array(NODE *symbol);
void unpin_array(NODE *symbol);
bool retire_bucket(NODE *symbol, BUCKET *b);

// The built-ins asort and asorti.
NODE *do_asort(int nargs);
NODE *do_asorti(int nargs);

// Byte comparison used by every string order; honours IGNORECASE.
int cmp_string_bytes(const char *s1, size_t l1, const char *s2, size_t l2);

// ---------------------------------------------------------------- str kind

// Gives ENVIRON the env kind (store, remove and clear also change the
// process environment), except in POSIX mode.
void use_env_array_func(NODE *symbol);

// The string hashes: chain index in 0..hsize-1, the full code through
// code when given. str_hash_func is the one in use (AWK_HASH=qmx picks
// alt_str_hash).
// The buckets of a str (or env) array in the order str_list lists them,
// for a for-in that makes each index only when it gets there; the list is
// freed with free(). str_bucket_index makes the index node str_list would
// give (a new reference); free_str_buckets frees a retired chain.
BUCKET **str_bucket_list(NODE *symbol, size_t *count);
NODE *str_bucket_index(const BUCKET *b);
void free_str_buckets(BUCKET *chain);

uint32_t str_hash(const char *s, size_t len, uint32_t hsize, uint32_t *code);
uint32_t alt_str_hash(const char *s, size_t len, uint32_t hsize, uint32_t *code);
extern uint32_t (*str_hash_func)(const char *s, size_t len, uint32_t hsize, uint32_t *code);

// ---------------------------------------------------------------- int kind

// Whether subs is an integer subscript for the integer kinds (non-null
// answers yes); may give subs its number with NUMCUR and NUMINT.
NODE **int_can_hold(NODE *symbol, NODE *subs);

// The quick yes of int_can_hold for the usual subscripts: one already
// marked NUMINT, or a plain number (a counter, what length() gives) that is
// integral and in range, which it marks so. False: ask int_can_hold.
inline bool quick_int_subscript(NODE *subs)
{
	if ((subs->flags & NUMINT) != 0)
		return true;
	if ((subs->flags & (NUMCUR | STRCUR | MPFN | MPZN)) != NUMCUR || do_mpfr())
		return false;
	double d = subs->number;
	if (!(d >= -2147483648.0 && d < 2147483648.0) || static_cast<double>(double_to_int32(d)) != d)
		return false;
	subs->flags |= NUMINT;
	return true;
}
uint32_t int_hash(uint32_t k, uint32_t hsize);

// ---------------------------------------------------------------- cint kind

extern int NHAT;
extern long THRESHOLD;

// ---------------------------------------------------------------- wrappers
// The everyday operations, straight through the kind's table.

// The element's value slot, creating the element when absent.
inline NODE **assoc_lookup(NODE *symbol, NODE *subs)
{
	return symbol->kind_table->lookup(symbol, subs);
}

// The element's value, or null when absent; never creates.
inline NODE *in_array(NODE *symbol, NODE *subs)
{
	NODE **lhs = symbol->kind_table->exists(symbol, subs);
	return lhs != nullptr ? *lhs : nullptr;
}

// Removes the element; its value is the caller's to release.
inline bool assoc_remove(NODE *symbol, NODE *subs)
{
	return symbol->kind_table->remove(symbol, subs) != nullptr;
}

// Calls the kind's store operation after an element was assigned.
inline void assoc_store(NODE *symbol, NODE *subs)
{
	if (symbol->kind_table->store != nullptr)
		symbol->kind_table->store(symbol, subs);
}

// Fatal for SYMTAB and FUNCTAB, whose elements are the program's own
// symbols: a program may not empty or refill them.
void refuse_name_table_clear(const NODE *symbol);
extern NODE *FUNCTAB;
extern NODE *SYMTAB;

// Removes every element, releasing values; the array becomes untyped.
inline void assoc_clear(NODE *symbol)
{
	if (symbol == SYMTAB || symbol == FUNCTAB) [[unlikely]]
		refuse_name_table_clear(symbol);
	symbol->kind_table->clear(symbol, nullptr);
}

inline bool assoc_empty(const NODE *symbol) { return symbol->table_size == 0; }
inline size_t assoc_length(const NODE *symbol) { return symbol->table_size; }

// ---------------------------------------------------------------- for the kinds
// Shared by the storage kinds; not for other components.

// Clears a subarray element and frees its name and node (a subarray that a
// running sort comparison still holds is only cleared).
void free_subarray(NODE *sub);
// Drops symbol[sub], whose value is val: a subarray is freed (parameters
// still referring to it become local arrays of their own), a value
// released; an array left empty becomes untyped. The delete statement and
// the extension interface share it.
inline void remove_array_element(NODE *symbol, NODE *sub, NODE *val)
{
	if (val->type == Node_var_array) {
		adjust_fcall_stack(val, 1);
		free_subarray(val);
	} else
		DEREF(val);
	symbol->kind_table->remove(symbol, sub);
	if (symbol->table_size == 0) {
		symbol->xarray = nullptr;
		null_array(symbol);
	}
}
// The copy of an element value for a copied array: a scalar gets a
// reference, a subarray a deep copy whose parent is newsymb.
NODE *copy_element_value(NODE *val, NODE *newsymb);
// An element value as a list wants it (LIST_VALUE_NUM / LIST_VALUE_STR).
NODE *list_element_value(NODE *val, uint32_t assoc_kind);
// An integer index for a list: a string with its number under
// LIST_INDEX_STR, else a number with NUMINT|INTIND.
NODE *make_integer_index(long k, uint32_t assoc_kind);
// The array node takes over its auxiliary array's contents, keeping its
// own name, parent and count.
void become_xarray(NODE *symbol);
// A new auxiliary array for symbol, of the given kind (null: untyped).
NODE *make_xarray(NODE *symbol, const array_funcs_t *kind);
// A copy of the auxiliary array xn for the copied array newsymb.
NODE *copy_xarray(NODE *xn, NODE *newsymb);
// The size list shared by the str and int kinds.
extern const uint32_t hash_table_sizes[21];
// Removes subs from symbol's auxiliary array, dropping that array once
// empty: false when it held no such element.
bool remove_from_xarray(NODE *symbol, NODE *subs);
// Clears and drops symbol's auxiliary array, if any.
void clear_xarray(NODE *symbol);
// The listed size next above oldsize, or 0 at the largest.
size_t next_table_size(size_t oldsize);
// Where a listing of an integer kind stands after its auxiliary part.
struct list_start {
	NODE **list;
	size_t k;         // next free slot
	size_t list_size; // slots wanted in all
	bool done;        // the auxiliary part filled the list
};
// Sizes a listing of symbol for t and fills it with the elements of its
// auxiliary array, if any (then t loses LIST_ASC/LIST_DESC).
list_start list_with_xarray(NODE *symbol, NODE *t, const char *who);

#endif
