// array.cpp: the registry of array kinds, the empty kind "null", subscripts
// joined with SUBSEP, array names for messages, delete, copy, and sorted
// traversal with asort and asorti.
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

#include "values/array.h"
#include "values/node.h"
#include "values/symbol.h"
#include "values/stack.h"
#include "values/vars.h"
#include "values/msg.h"

// ---------------------------------------------------------------- null kind

static NODE **null_array_noop(NODE *, NODE *)
{
	return nullptr;
}

static NODE **null_dump(NODE *symbol, NODE *)
{
	fprintf(stderr, "array `%s' is empty\n", array_vname(symbol));
	return nullptr;
}

// An array of this kind holds no elements. Its lookup entry moves the array to a real kind before
// it creates the element, while the no-op entries answer null.
const array_funcs_t null_array_func = {
	"null", nullptr, nullptr, null_lookup, null_array_noop, null_array_noop,
	null_array_noop, null_array_noop, null_array_noop, null_dump, nullptr,
};

enum { MAX_ATYPE = 10 };
static const array_funcs_t *array_types[MAX_ATYPE];
static int num_array_types = 0;

// The first kind registered is the fallback that null_lookup uses when the others decline. Each
// later one must supply can_hold, because null_lookup calls it on every entry from 1 up without a
// check. A kind beyond MAX_ATYPE is dropped silently.
static void register_array_func(const array_funcs_t *kind)
{
	if (num_array_types >= MAX_ATYPE)
		return;
	if (num_array_types > 0 && kind->can_hold == nullptr)
		return;
	array_types[num_array_types++] = kind;
	if (kind->init != nullptr)
		kind->init(nullptr, nullptr);
}

// The order sets the preference. null_lookup asks from the last entry down, so cint is tried
// before int, and str takes whatever both decline. Under do_mpfr() str is the only kind
// registered.
void register_array_types()
{
	register_array_func(&str_array_func);
	if (!do_mpfr()) {
		register_array_func(&int_array_func);
		register_array_func(&cint_array_func);
	}
}

// The first subscript stored decides the kind. The kind table is switched before the call is
// passed on, so later operations on symbol go straight to the chosen kind.
NODE **null_lookup(NODE *symbol, NODE *subs)
{
	vorn_assert(symbol->table_size == 0);
	const array_funcs_t *kind = array_types[0];
	for (int i = num_array_types - 1; i >= 1; i--) {
		if (array_types[i]->can_hold(symbol, subs) != nullptr) {
			kind = array_types[i];
			break;
		}
	}
	symbol->kind_table = kind;
	return kind->lookup(symbol, subs);
}

// Sets the fields to an empty array but releases nothing: old contents must be gone already, and
// xarray must be null, or the assertion fails. Parent and vname are left as they are.
void null_array(NODE *symbol)
{
	symbol->type = Node_var_array;
	symbol->kind_table = &null_array_func;
	symbol->buckets = nullptr;
	symbol->table_size = 0;
	symbol->array_size = 0;
	symbol->array_capacity = 0;
	symbol->flags = 0;
	vorn_assert(symbol->xarray == nullptr);
}

// The zeroed node meets null_array's demand for a null xarray. Its vname and parent are null until
// the caller sets them, and copy_one_array insists on a vname.
NODE *new_array_node()
{
	NODE *r = get_zeroed_node();
	null_array(r);
	return r;
}

// Subarrays met during a copy are filled after it, one level at a time,
// so a deeply nested array takes no more stack than a flat one.
static std::vector<std::pair<NODE *, NODE *>> arrays_to_copy;
static bool copying_arrays;

// Releases what newsymb held, lets the source's kind copy the elements, and then sets the kind
// table and flags to match the source. It handles one level; subarrays come back through
// copy_element_value.
static void copy_one_array(NODE *symbol, NODE *newsymb)
{
	vorn_assert(newsymb->vname != nullptr);
	assoc_clear(newsymb);
	symbol->kind_table->copy(symbol, newsymb);
	newsymb->kind_table = symbol->kind_table;
	newsymb->flags = symbol->flags;
}

// The outermost call owns the work list; a call made while it runs copies one level and returns.
// For a[1][2][3], copying a queues a[1], copying that queues a[1][2], and the third copy finds
// just a scalar, so the loop ends.
NODE *assoc_copy(NODE *symbol, NODE *newsymb)
{
	if (copying_arrays) {
		copy_one_array(symbol, newsymb);
		return newsymb;
	}
	copying_arrays = true;
	copy_one_array(symbol, newsymb);
	while (!arrays_to_copy.empty()) {
		// The pair is taken by value and popped before the copy, since copy_one_array may append
		// to the vector and move its storage.
		auto [from, to] = arrays_to_copy.back();
		arrays_to_copy.pop_back();
		copy_one_array(from, to);
	}
	copying_arrays = false;
	return newsymb;
}

// ---------------------------------------------------------------- helpers for the kinds

// Arrays a running for-in or user comparison holds. A subarray deleted
// meanwhile is only cleared, and the str buckets a pinned array loses are
// kept aside; both go at the last unpin.
struct pinned_array {
	NODE *node;
	// Number of holders: the same array can be pinned by nested loops or sorts, and the entry goes
	// when this reaches zero.
	int count;
	// Set by free_one_subarray when the array is deleted while pinned; the last unpin then frees
	// the node.
	bool orphan;
	// Chain of removed buckets, linked through ahnext by retire_bucket.
	BUCKET *retired;
};
static std::vector<pinned_array> pinned_arrays;

// There is one entry per array, so a second pin raises the count. Each call needs a matching
// unpin_array.
void pin_array(NODE *symbol)
{
	for (pinned_array &p : pinned_arrays) {
		if (p.node == symbol) {
			p.count++;
			return;
		}
	}
	pinned_arrays.push_back({symbol, 1, false, nullptr});
}

void unpin_array(NODE *symbol)
{
	for (size_t i = 0; i < pinned_arrays.size(); i++) {
		pinned_array &p = pinned_arrays[i];
		if (p.node != symbol)
			continue;
		if (--p.count == 0) {
			// Both fields are read before the erase, which destroys the entry that p refers to.
			// The buckets are freed before the node that owned them.
			bool orphan = p.orphan;
			BUCKET *retired = p.retired;
			pinned_arrays.erase(pinned_arrays.begin() + static_cast<long>(i));
			free_str_buckets(retired);
			if (orphan)
				push_free_node(symbol);
		}
		return;
	}
}

// True means the pin table now owns b and frees it at the last unpin; false leaves b with the
// caller. Since ahnext is overwritten here, a caller walking a chain must read the next link
// first.
bool retire_bucket(NODE *symbol, BUCKET *b)
{
	for (pinned_array &p : pinned_arrays) {
		if (p.node == symbol) {
			b->ahnext = p.retired;
			p.retired = b;
			return true;
		}
	}
	return false;
}

static void free_one_subarray(NODE *sub)
{
	// the kind's own clear: only the program's delete is refused for the name
	// tables, and they are subarrays only of the table that holds them both
	sub->kind_table->clear(sub, nullptr);
	// The name is the subarray's own copy, unlike the shared one of an xarray. It is nulled
	// because a pinned node lives on after this.
	free(sub->vname);
	sub->vname = nullptr;
	for (pinned_array &p : pinned_arrays) {
		if (p.node == sub) {
			// its parent may go before the last unpin: it names nothing now
			p.orphan = true;
			sub->parent = nullptr;
			return;
		}
	}
	push_free_node(sub);
}

// Subarrays met while one is being cleared wait here, so that freeing an
// array nested a hundred thousand deep takes no more stack than one level.
static std::vector<NODE *> subarrays_to_free;
static bool freeing_subarrays;

// Takes over sub. A kind's clear that meets nested subarrays calls back in here, and those calls
// just queue the node; the outermost call then frees the queue one array at a time.
void free_subarray(NODE *sub)
{
	if (freeing_subarrays) {
		subarrays_to_free.push_back(sub);
		return;
	}
	freeing_subarrays = true;
	free_one_subarray(sub);
	while (!subarrays_to_free.empty()) {
		// Taken off the list first, because freeing it may queue its own subarrays.
		NODE *next = subarrays_to_free.back();
		subarrays_to_free.pop_back();
		free_one_subarray(next);
	}
	freeing_subarrays = false;
}

// A scalar is shared through a new reference, while a subarray gets a new node with its own name
// and newsymb as parent. During assoc_copy that node is returned still empty and filled later from
// the queue; otherwise it is filled here.
NODE *copy_element_value(NODE *val, NODE *newsymb)
{
	if (val->type != Node_var_array)
		return dupnode(val);
	NODE *r = new_array_node();
	r->vname = estrdup(val->vname, strlen(val->vname));
	r->parent = newsymb;
	if (copying_arrays)
		arrays_to_copy.emplace_back(val, r);
	else
		assoc_copy(val, r);
	return r;
}

// force_string may answer a different node from the one given, so the result, not the argument, is
// what belongs in the list. Subarrays pass through unconverted.
NODE *list_element_value(NODE *val, uint32_t assoc_kind)
{
	if (val->type == Node_var_array)
		return val;
	if ((assoc_kind & LIST_VALUE_NUM) != 0)
		force_number(val);
	else if ((assoc_kind & LIST_VALUE_STR) != 0)
		val = force_string(val);
	return val;
}

// False means that subs was not in the xarray and the caller still has to look in the array's own
// storage. The table_size of symbol counts the xarray's elements too, so it drops here as well,
// and the assertion requires at least one element to remain.
bool remove_from_xarray(NODE *symbol, NODE *subs)
{
	NODE *xn = symbol->xarray;
	if (xn == nullptr || xn->kind_table->remove(xn, subs) == nullptr)
		return false;
	if (xn->table_size == 0) {
		// An emptied xarray is dropped at once. Just the node goes, because its vname belongs to
		// symbol.
		push_free_node(xn);
		symbol->xarray = nullptr;
	}
	symbol->table_size--;
	vorn_assert(symbol->table_size > 0);
	return true;
}

void clear_xarray(NODE *symbol)
{
	NODE *xn = symbol->xarray;
	if (xn != nullptr) {
		assoc_clear(xn);
		push_free_node(xn);
		symbol->xarray = nullptr;
	}
}

// Gives the first listed size above oldsize, which is the smallest step up as long as
// hash_table_sizes ascends. Zero means there is no larger size, so callers must test for it.
size_t next_table_size(size_t oldsize)
{
	for (uint32_t s : hash_table_sizes)
		if (s > oldsize)
			return s;
	return 0;
}

// Starts a list for a kind that may keep some elements in an xarray. The result gives the list,
// the slots already filled, its full size and whether it is complete. With 5 elements, 2 of them
// in the xarray, and index and value both wanted, the list has 10 slots and the caller continues
// from slot 4.
list_start list_with_xarray(NODE *symbol, NODE *t, const char *who)
{
	uint32_t assoc_kind = t->flags;
	size_t num_elems = symbol->table_size;
	if ((assoc_kind & (LIST_INDEX | LIST_FIRST_ONLY)) == (LIST_INDEX | LIST_FIRST_ONLY))
		num_elems = 1;
	size_t elem_size = (assoc_kind & (LIST_INDEX | LIST_VALUE)) == (LIST_INDEX | LIST_VALUE) ? 2 : 1;
	size_t list_size = elem_size * num_elems;

	NODE *xn = symbol->xarray;
	if (xn == nullptr)
		return {static_cast<NODE **>(emalloc(list_size * sizeof(NODE *), who, "list")), 0, list_size, false};
	NODE **list = xn->kind_table->list(xn, t);
	vorn_assert(list != nullptr);
	// The xarray's part may be ordered, but the list with the other elements added is not.
	// Clearing these bits in the caller's request is how list_elements learns that it must still
	// run qsort.
	t->flags = assoc_kind & ~(LIST_ASC | LIST_DESC);
	// Complete when one element is enough or when the xarray holds them all; otherwise the list is
	// enlarged for the caller's own elements.
	if (num_elems == 1 || num_elems == xn->table_size)
		return {list, 0, list_size, true};
	list = static_cast<NODE **>(erealloc(list, list_size * sizeof(NODE *), who, "list"));
	return {list, elem_size * xn->table_size, list_size, false};
}

// The string form also carries its number and marks it current, so a later numeric comparison need
// not parse the text. The buffer suffices: a 64-bit long takes at most 20 characters and the
// terminator.
NODE *make_integer_index(long k, uint32_t assoc_kind)
{
	NODE *r;
	if ((assoc_kind & LIST_INDEX_STR) != 0) {
		char buf[24];
		int len = snprintf(buf, sizeof buf, "%ld", k);
		r = make_string(buf, static_cast<size_t>(len));
		r->number = static_cast<AWKNUM>(k);
		r->flags |= NUMCUR | NUMINT;
	} else {
		r = number_ops.make_number(static_cast<AWKNUM>(k));
		r->flags |= NUMINT | INTIND;
	}
	return r;
}

// With a null kind the xarray stays of the null kind, and its first lookup picks one. The pointer
// in symbol is overwritten, so an earlier xarray must have been cleared.
NODE *make_xarray(NODE *symbol, const array_funcs_t *kind)
{
	NODE *xn = new_array_node();
	xn->vname = symbol->vname;   // shared, never freed through xn
	xn->flags = XARRAY;
	if (kind != nullptr)
		xn->kind_table = kind;
	symbol->xarray = xn;
	return xn;
}

// The copy borrows the name of newsymb, as make_xarray does, and the caller must attach it to
// newsymb itself.
NODE *copy_xarray(NODE *xn, NODE *newsymb)
{
	NODE *n = new_array_node();
	n->vname = newsymb->vname;
	xn->kind_table->copy(xn, n);
	n->kind_table = xn->kind_table;
	n->flags = xn->flags;
	return n;
}

// Moves the xarray's contents into symbol itself, so pointers to symbol stay good. The storage of
// symbol must already be empty, because the copy overwrites its pointers without freeing them.
void become_xarray(NODE *symbol)
{
	NODE *xn = symbol->xarray;
	xn->flags &= ~XARRAY;
	// Symbol's own parent, reference count and name must survive the copy: the parent travels
	// through xn, the other two are saved and put back.
	xn->parent = symbol->parent;
	int32_t valref = symbol->valref;
	char *vname = symbol->vname;
	memcpy(static_cast<void *>(symbol), xn, sizeof(NODE));
	symbol->valref = valref;
	symbol->vname = vname;
	// The contents now belong to symbol, so just the node is released.
	push_free_node(xn);
}

// ---------------------------------------------------------------- names

// A growing text buffer for the name makers.
struct name_buffer {
	char *buf = nullptr;
	size_t size = 0;
	size_t len = 0;

	// The need excludes the terminator. Sizes start at 64 and double, so a need of 64 bytes, 65
	// with the terminator, gives 128.
	void reserve(size_t need, const char *func, const char *obj)
	{
		if (need + 1 <= size)
			return;
		size_t n = size == 0 ? 64 : size;
		while (n < need + 1)
			n *= 2;
		buf = static_cast<char *>(erealloc(buf, n, func, obj));
		size = n;
	}
	void append(const char *s, size_t l, const char *func, const char *obj)
	{
		reserve(len + l, func, obj);
		memcpy(buf + len, s, l);
		len += l;
		buf[len] = '\0';
	}
};

// Both buffers are kept and reused, so a returned name lasts until the next call that writes the
// same buffer. Copy it if two names are needed together.
static name_buffer aname_buf;
static name_buffer vname_buf;

// Recurses to the outermost array first, so the text reads from the root inward: element y of
// element x of a becomes a["x"]["y"].
static void append_aname(name_buffer &b, const NODE *symbol, const char *func, const char *obj)
{
	if (symbol->parent != nullptr) {
		append_aname(b, symbol->parent, func, obj);
		b.append("[\"", 2, func, obj);
		b.append(symbol->vname, strlen(symbol->vname), func, obj);
		b.append("\"]", 2, func, obj);
	} else if (symbol->vname != nullptr)
		b.append(symbol->vname, strlen(symbol->vname), func, obj);
}

const char *make_aname(const NODE *symbol)
{
	aname_buf.len = 0;
	// Makes sure that the buffer exists before the terminator is written, even on the first call.
	aname_buf.reserve(0, "make_aname", "aname");
	aname_buf.buf[0] = '\0';
	append_aname(aname_buf, symbol, "make_aname", "aname");
	return aname_buf.buf;
}

const char *array_vname(const NODE *symbol)
{
	if (symbol->type == Node_array_ref && symbol->target_array->type == Node_var_array) {
		name_buffer &b = vname_buf;
		b.len = 0;
		b.reserve(0, "array_vname", "message");
		b.buf[0] = '\0';
		b.append(symbol->vname, strlen(symbol->vname), "array_vname", "message");
		b.append(" (", 2, "array_vname", "message");
		// Follows the chain of parameters back to the array itself. If p was passed on from
		// parameter q, which refers to array a, the text is: p (from q, from a).
		for (const NODE *n = symbol->passed_array; n != nullptr && n->type == Node_array_ref; n = n->passed_array) {
			b.append("from ", 5, "array_vname", "message");
			b.append(n->vname, strlen(n->vname), "array_vname", "message");
			b.append(", ", 2, "array_vname", "message");
		}
		b.append("from ", 5, "array_vname", "message");
		append_aname(b, symbol->target_array, "array_vname", "message");
		b.append(")", 1, "array_vname", "message");
		return b.buf;
	}
	if (symbol->type == Node_var_array && symbol->parent != nullptr)
		return make_aname(symbol);
	return symbol->vname != nullptr ? symbol->vname : "";
}

// ---------------------------------------------------------------- arrays from variables

NODE *force_to_array(NODE *symbol, bool canfatal)
{
	// Parameters and references are resolved first, then an untyped variable is turned into an
	// empty array. With canfatal false a scalar is returned unchanged, so the caller must check
	// the type of the answer.
	bool is_param = false;
	if (symbol->type == Node_param_list) {
		symbol = current_frame->stack[symbol->param_index];
		is_param = true;
	}
	if (symbol->type == Node_array_ref)
		symbol = symbol->target_array;

	switch (symbol->type) {
	case Node_var_array:
		return symbol;
	case Node_var_new:
		// null_array asserts that xarray is null, so it has to be reset before the call.
		symbol->xarray = nullptr;
		null_array(symbol);
		symbol->parent = nullptr;
		return symbol;
	default:
		break;
	}
	if (!canfatal)
		return symbol;
	if (symbol->type == Node_val)
		fatal("attempt to use a scalar value as array");
	if (is_param)
		fatal("attempt to use scalar parameter `%s' as an array", symbol->vname);
	fatal("attempt to use scalar `%s' as an array", symbol->vname);
}

// ---------------------------------------------------------------- SUBSEP

static std::string subsep_text("\034");

void set_SUBSEP()
{
	NODE *v = force_string(SUBSEP_node->value);
	SUBSEP_node->value = v;
	// A private copy of the separator spares concat_exp a conversion on each joined subscript.
	subsep_text.assign(v->stptr, v->stlen);
}

// The string form of a value the caller holds one reference to; the
// reference moves to the answer.
static NODE *owned_string(NODE *r)
{
	NODE *s = force_string(r);
	if (s != r)
		DEREF(r);
	return s;
}

// Joins the top nargs stack values in source order. One pass pops and measures them, a second
// copies them into a single buffer of the exact size. The references popped are given up here.
NODE *concat_exp(int nargs, bool do_subsep)
{
	if (nargs == 1) {
		NODE *r = POP_SCALAR();
		return owned_string(r);
	}
	// a subscript list can be longer than the parser's largest print list
	if (nargs > max_args)
		grow_args_array(nargs);

	size_t len = 0;
	for (int i = 1; i <= nargs; i++) {
		NODE *r = POP();
		if (r->type == Node_var_array) {
			// Releases the strings collected so far before the fatal error. The array itself was
			// on the stack without a reference, so it is not released.
			while (--i > 0)
				DEREF(args_array[nargs - i]);
			fatal("attempt to use array `%s' in a scalar context", array_vname(r));
		}
		r = owned_string(r);
		// The last argument is popped first, so slots fill from the end: with nargs 3 the first
		// pop goes to slot 2.
		args_array[nargs - i] = r;
		len += r->stlen;
	}
	size_t sublen = do_subsep ? subsep_text.size() : 0;
	// There is one separator fewer than there are parts: "ab", "c" and "d" with a one-byte
	// separator make 4 + 2 = 6 bytes, and 7 are allocated for the terminator.
	len += sublen * static_cast<size_t>(nargs - 1);

	char *str = static_cast<char *>(emalloc(len + 1, "concat_exp", "str"));
	char *p = str;
	for (int i = 0; i < nargs; i++) {
		NODE *r = args_array[i];
		if (i > 0 && sublen > 0) {
			memcpy(p, subsep_text.data(), sublen);
			p += sublen;
		}
		memcpy(p, r->stptr, r->stlen);
		p += r->stlen;
		DEREF(r);
	}
	*p = '\0';
	return make_str_node(str, len, TEXT_ADOPTED);
}

// ---------------------------------------------------------------- delete

static void release_subscripts(NODE **subs, int from, int nsubs)
{
	// Arrays on the stack hold no reference, so giving one up would free something still in use.
	for (int i = from; i < nsubs; i++)
		if (subs[i]->type != Node_var_array)
			DEREF(subs[i]);
}

void refuse_name_table_clear(const NODE *symbol)
{
	fatal("cannot clear or refill the array %s", symbol->vname);
}

// Walks the subscripts from left to right; each but the last must lead to a subarray, and the last
// names the element to remove. With no subscripts the whole array is emptied.
void do_delete(NODE *symbol, int nsubs)
{
	vorn_assert(symbol->type == Node_var_array);
	if (nsubs == 0) {
		// Done before the clear, while the parent links that show which parameters lie below
		// symbol are still intact.
		adjust_fcall_stack(symbol, 0);
		assoc_clear(symbol);
		return;
	}

	// The subscripts stay in the stack's memory while we work: nothing
	// below pushes.
	NODE **subs = stack_cursor - nsubs + 1;
	DECR_SP(nsubs);

	for (int i = 0; i < nsubs; i++) {
		NODE *sub = subs[i];
		if (sub->type == Node_var_array) {
			// Subscripts before i were released as the walk went down, and sub is an array without
			// a reference, so the release starts after it.
			release_subscripts(subs, i + 1, nsubs);
			fatal("attempt to use array `%s' in a scalar context", array_vname(sub));
		}
		// Uses exists, not lookup, so that deleting a missing element does not create it.
		NODE **lhs = symbol->kind_table->exists(symbol, sub);
		if (lhs == nullptr) {
			if (do_lint()) {
				NODE *s = force_string(sub);
				lintwarn("delete: index `%.*s' not in array `%s'",
					 static_cast<int>(s->stlen), s->stptr, array_vname(symbol));
			}
			// Starts at i because this subscript is still held. A missing index at one level ends
			// the whole delete quietly apart from lint.
			release_subscripts(subs, i, nsubs);
			return;
		}
		NODE *val = *lhs;
		if (i < nsubs - 1) {
			if (val->type != Node_var_array) {
				release_subscripts(subs, i + 1, nsubs);
				NODE *s = force_string(sub);
				fatal("attempt to use scalar `%s[\"%.*s\"]' as an array",
				      array_vname(symbol), static_cast<int>(s->stlen), s->stptr);
			}
			DEREF(sub);
			symbol = val;
			continue;
		}
		// The subscript is released after the removal, which still needs it.
		remove_array_element(symbol, sub, val);
		DEREF(sub);
	}
}

// Empties the array in one step and leaves in *lhs the first index its list yields. For an empty
// array *lhs is left alone.
void do_delete_loop(NODE *symbol, NODE **lhs)
{
	if (symbol->table_size == 0)
		return;
	NODE akind;
	akind.flags = LIST_INDEX | LIST_FIRST_ONLY;
	NODE **list = symbol->kind_table->list(symbol, &akind);
	vorn_assert(list != nullptr && list[0] != nullptr);
	// The index comes with its own reference, which moves to *lhs, so it outlives the clear below.
	unref(*lhs);
	*lhs = list[0];
	free(list);
	adjust_fcall_stack(symbol, 0);
	assoc_clear(symbol);
}

// Detaches parameters of the running function that refer to subarrays about to go. Outside a
// function there is nothing to do.
void adjust_fcall_stack(NODE *symbol, int nsubs)
{
	NODE *func = current_frame->func_node;
	if (func == nullptr)
		return;
	NODE **sp = current_frame->stack;
	for (int pcount = func->param_cnt; pcount > 0; pcount--) {
		NODE *r = *sp++;
		if (r->type != Node_array_ref || r->target_array->type != Node_var_array)
			continue;
		NODE *n = r->target_array;
		// With subscripts, symbol itself is being removed from its parent, so references to it
		// count. With none it is merely cleared and stays usable, and just references below it
		// convert: emptying a detaches a parameter that refers to a["x"]["y"].
		bool convert = n == symbol && symbol->parent != nullptr && nsubs > 0;
		for (n = n->parent; !convert && n != nullptr; n = n->parent) {
			vorn_assert(n->type == Node_var_array);
			if (n == symbol)
				convert = true;
		}
		if (!convert)
			continue;
		// the parameter becomes a fresh local array of its own
		int32_t valref = r->valref;
		char *vname = r->vname;
		// Zeroing also clears xarray, as null_array requires. The reference count and name belong
		// to the parameter and are kept.
		memset(static_cast<void *>(r), 0, sizeof(NODE));
		r->valref = valref;
		r->vname = vname;
		null_array(r);
	}
}

// ---------------------------------------------------------------- sorted traversal

int cmp_string_bytes(const char *s1, size_t l1, const char *s2, size_t l2)
{
	if (l1 == 0)
		return l2 == 0 ? 0 : -1;
	if (l2 == 0)
		return 1;
	size_t n = l1 < l2 ? l1 : l2;
	// With IGNORECASE, folded bytes decide first. If they agree over the common length, the code
	// falls through to memcmp, so "ABC" and "abc" still get a fixed order and do not compare
	// equal.
	if (IGNORECASE) {
		const unsigned char *p1 = reinterpret_cast<const unsigned char *>(s1);
		const unsigned char *p2 = reinterpret_cast<const unsigned char *>(s2);
		for (size_t i = 0; i < n; i++) {
			// Folded bytes are compared as signed: 0xE9 counts as -23 and comes before ASCII
			// letters.
			int c1 = static_cast<signed char>(casetable[p1[i]]);
			int c2 = static_cast<signed char>(casetable[p2[i]]);
			if (c1 != c2)
				return c1 - c2;
		}
	}
	int ret = memcmp(s1, s2, n);
	if (ret != 0)
		return ret;
	// One string is a prefix of the other here, so the shorter comes first.
	return l1 < l2 ? -1 : l1 > l2 ? 1 : 0;
}

// Slot 0 is the index and slot 1 the value. Comparators that read slot 1 need a list of pairs,
// which list_elements arranges for every order that uses values.
static inline NODE *entry(const void *p, int i)
{
	return static_cast<NODE *const *>(p)[i];
}

static int cmp_strings(NODE *t1, NODE *t2)
{
	t1 = force_string(t1);
	t2 = force_string(t2);
	return cmp_string_bytes(t1->stptr, t1->stlen, t2->stptr, t2->stlen);
}

static int cmp_ind_str_asc(const void *p1, const void *p2)
{
	return cmp_strings(entry(p1, 0), entry(p2, 0));
}

static int cmp_ind_str_desc(const void *p1, const void *p2)
{
	return -cmp_ind_str_asc(p1, p2);
}

// Equal numbers are settled by their text, which gives an order to strings that all convert to 0.
static int cmp_numbers_then_strings(NODE *t1, NODE *t2)
{
	int ret = number_ops.compare(force_number(t1), force_number(t2));
	if (ret != 0)
		return ret;
	return cmp_strings(t1, t2);
}

static int cmp_ind_num_asc(const void *p1, const void *p2)
{
	return cmp_numbers_then_strings(entry(p1, 0), entry(p2, 0));
}

static int cmp_ind_num_desc(const void *p1, const void *p2)
{
	return -cmp_ind_num_asc(p1, p2);
}

// Subarrays sort after scalars and equal to each other; answers 2 when
// both are scalars.
static int cmp_arrays(const NODE *t1, const NODE *t2)
{
	bool a1 = t1->type == Node_var_array;
	bool a2 = t2->type == Node_var_array;
	if (a1)
		return a2 ? 0 : 1;
	if (a2)
		return -1;
	return 2;
}

static int cmp_val_str_asc(const void *p1, const void *p2)
{
	NODE *t1 = entry(p1, 1), *t2 = entry(p2, 1);
	int ret = cmp_arrays(t1, t2);
	if (ret != 2)
		return ret;
	return cmp_strings(t1, t2);
}

// Negating the whole result also reverses the place of subarrays, which come first in descending
// order.
static int cmp_val_str_desc(const void *p1, const void *p2)
{
	return -cmp_val_str_asc(p1, p2);
}

static int cmp_val_num_asc(const void *p1, const void *p2)
{
	NODE *t1 = entry(p1, 1), *t2 = entry(p2, 1);
	int ret = cmp_arrays(t1, t2);
	if (ret != 2)
		return ret;
	return cmp_numbers_then_strings(t1, t2);
}

static int cmp_val_num_desc(const void *p1, const void *p2)
{
	return -cmp_val_num_asc(p1, p2);
}

// Numbers before strings before subarrays.
static int cmp_val_type_asc(const void *p1, const void *p2)
{
	NODE *t1 = entry(p1, 1), *t2 = entry(p2, 1);
	int ret = cmp_arrays(t1, t2);
	if (ret != 2)
		return ret;
	vorn_assert(t1->type == Node_val && t2->type == Node_val);
	// fixtype settles whether each value counts as a number or a string before the flags are read.
	fixtype(t1);
	fixtype(t2);
	bool n1 = (t1->flags & NUMBER) != 0, n2 = (t2->flags & NUMBER) != 0;
	if (n1 && n2)
		return number_ops.compare(t1, t2);
	if (n1 && (t2->flags & STRING) != 0)
		return -1;
	if ((t1->flags & STRING) != 0 && n2)
		return 1;
	return cmp_strings(t1, t2);
}

static int cmp_val_type_desc(const void *p1, const void *p2)
{
	return -cmp_val_type_asc(p1, p2);
}

// A comparison function that sorts again runs the interpreter inside the
// sort, on the machine's stack: nesting past this would overflow it.
enum { MAX_SORT_NESTING = 1000 };
static int sort_nesting;

struct sort_nesting_guard {
	sort_nesting_guard()
	{
		// unwinding from the fatal error leaves through the outer guards
		if (sort_nesting >= MAX_SORT_NESTING)
			fatal("comparison functions of sorts nested more than %d deep", MAX_SORT_NESTING);
		// Raised after the check: if the constructor is left by the fatal error, the destructor
		// does not run, and the count stays right.
		sort_nesting++;
	}
	~sort_nesting_guard() { sort_nesting--; }
};

// Calls the program's comparison function with (i1, v1, i2, v2).
static int cmp_user_func(const void *p1, const void *p2)
{
	sort_nesting_guard guard;
	// list_elements leaves the call instruction on top of the stack for the whole sort, and each
	// comparison must leave the stack as it found it.
	NODE *item = TOP();
	vorn_assert(item->type == Node_instruction);
	INSTRUCTION *code = item->inst_ptr;

	for (const void *p : {p1, p2}) {
		NODE *idx = entry(p, 0), *val = entry(p, 1);
		// Scalars are pushed with a reference of their own for the call to use up; arrays go
		// without one.
		PUSH(dupnode(idx));
		PUSH(val->type == Node_var_array ? val : dupnode(val));
	}
	(void) interpreter_entry(code);

	NODE *r = POP_SCALAR();
	force_number(r);
	int ret;
	if ((r->flags & MPFN) != 0) {
		// A NaN counts as equal and sets the range flag. A double NaN also gives 0 below, since
		// both tests fail.
		ret = mpfr_nan_p(r->mpg_numbr) ? (mpfr_set_erangeflag(), 0) : mpfr_sgn(r->mpg_numbr);
	} else if ((r->flags & MPZN) != 0)
		ret = mpz_sgn(r->mpg_i);
	else
		ret = r->number < 0 ? -1 : r->number > 0 ? 1 : 0;
	DEREF(r);
	return ret;
}

typedef int (*qsort_compfunc)(const void *, const void *);

static const struct sort_order {
	const char *name;
	qsort_compfunc comp;
	// What to request from the kind's list: the parts needed, how to convert them, and the order
	// wanted. The type orders ask for no conversion, since they depend on each value's original
	// type.
	uint32_t kind;
} sort_order_table[] = {
	{"@ind_str_asc", cmp_ind_str_asc, LIST_INDEX | LIST_INDEX_STR | LIST_ASC},
	{"@ind_num_asc", cmp_ind_num_asc, LIST_INDEX | LIST_INDEX_NUM | LIST_ASC},
	{"@val_str_asc", cmp_val_str_asc, LIST_VALUE | LIST_VALUE_STR | LIST_ASC},
	{"@val_num_asc", cmp_val_num_asc, LIST_VALUE | LIST_VALUE_NUM | LIST_ASC},
	{"@ind_str_desc", cmp_ind_str_desc, LIST_INDEX | LIST_INDEX_STR | LIST_DESC},
	{"@ind_num_desc", cmp_ind_num_desc, LIST_INDEX | LIST_INDEX_NUM | LIST_DESC},
	{"@val_str_desc", cmp_val_str_desc, LIST_VALUE | LIST_VALUE_STR | LIST_DESC},
	{"@val_num_desc", cmp_val_num_desc, LIST_VALUE | LIST_VALUE_NUM | LIST_DESC},
	{"@val_type_asc", cmp_val_type_asc, LIST_VALUE | LIST_ASC},
	{"@val_type_desc", cmp_val_type_desc, LIST_VALUE | LIST_DESC},
	{"@unsorted", nullptr, LIST_INDEX},
};

static bool has_white_space(const char *s)
{
	for (; *s != '\0'; s++)
		if (*s == ' ' || (*s >= '\t' && *s <= '\r'))
			return true;
	return false;
}

// Releases what a user sort held on the listed values.
static void release_held_values(NODE **list, size_t n)
{
	// Values sit in the odd slots of the pairs; the indices keep their references.
	for (size_t j = 0; j < n; j++) {
		NODE *v = list[2 * j + 1];
		if (v->type == Node_var_array)
			unpin_array(v);
		else
			DEREF(v);
	}
}

// The list of assoc_list. With *held set on return (a user comparison),
// every value in the pairs holds a reference (subarrays are pinned) that
// the caller must give up with release_held_values; keep_held asks for
// that, otherwise it is done here.
static NODE **list_elements(NODE *symbol, const char *sort_str, sort_context sort_ctxt,
			    size_t *count, bool keep_held, bool *held)
{
	*count = 0;
	*held = false;
	// Nothing is allocated or pushed for an empty array, and the caller gets null with a count of
	// zero.
	if (symbol->table_size == 0)
		return nullptr;

	qsort_compfunc cmp_func = nullptr;
	uint32_t assoc_kind;
	int elem_size = 1;
	INSTRUCTION *code = nullptr;
	int save_rule = 0;

	const sort_order *order = nullptr;
	for (const sort_order &o : sort_order_table) {
		if (strcmp(o.name, sort_str) == 0) {
			order = &o;
			break;
		}
	}
	if (order != nullptr) {
		cmp_func = order->comp;
		assoc_kind = order->kind;
		// The order bits stay just for the cint kind. For the others they are cleared, which makes
		// the qsort below run.
		if (symbol->kind_table != &cint_array_func)
			assoc_kind &= ~(LIST_ASC | LIST_DESC);
		// asort and asorti read pairs even when sorting by index, and value orders need both
		// parts. A for-in over an index order makes do with single slots.
		if (sort_ctxt != SORT_FOR_IN || (assoc_kind & LIST_VALUE) != 0) {
			assoc_kind |= LIST_INDEX | LIST_VALUE;
			elem_size = 2;
		}
	} else {
		if (*sort_str == '\0' || has_white_space(sort_str))
			fatal("`%s' is invalid as a function name", sort_str);
		NODE *f = lookup_name(sort_str);
		if (f == nullptr || f->type != Node_func)
			fatal("sort comparison function `%s' is not defined", sort_str);
		cmp_func = cmp_user_func;
		// Builds a tiny program, a call with four arguments followed by a stop, which
		// cmp_user_func runs for each comparison. It is freed once the sort is over.
		code = bcalloc(Op_func_call, 2, 0);
		code->func_name() = f->vname;
		code->func_body() = f;
		code->arg_count() = 4;
		code->nexti = bcalloc(Op_stop, 1, 0);
		// exit, next, nextfile and getline are refused inside it
		save_rule = current_rule;
		current_rule = 0;
		push_instruction_item(code);
		assoc_kind = LIST_INDEX | LIST_VALUE;
		elem_size = 2;
	}

	// the elements of the name tables are symbols, not values to compare or copy
	if ((symbol == SYMTAB || symbol == FUNCTAB)
	    && (sort_ctxt == SORT_ASORT || code != nullptr || (order != nullptr && (order->kind & LIST_VALUE) != 0)))
		fatal("cannot sort the values of %s", symbol->vname);

	NODE akind;
	akind.flags = assoc_kind;
	NODE **list = symbol->kind_table->list(symbol, &akind);
	// Read back because the kind may clear the order bits, as list_with_xarray does; bits still
	// set mean that the list is already in order.
	assoc_kind = akind.flags;
	// Taken before the sort, as a user comparison may change the array's size while the list stays
	// as it is.
	size_t num_elems = symbol->table_size;

	if (list != nullptr && code != nullptr) {
		// the comparison runs program code that may change the array
		for (size_t j = 0; j < num_elems; j++) {
			// A reference keeps a scalar alive if the comparison deletes its element; a pin does
			// the same for a subarray.
			NODE *&v = list[2 * j + 1];
			if (v->type == Node_var_array)
				pin_array(v);
			else
				v = dupnode(v);
		}
		*held = true;
	}

	if (list != nullptr && cmp_func != nullptr && (assoc_kind & (LIST_ASC | LIST_DESC)) == 0)
		qsort(list, num_elems, elem_size * sizeof(NODE *), cmp_func);

	// A for-in gets just indices back, so its values can be let go before the pairs are packed.
	if (*held && (!keep_held || sort_ctxt == SORT_FOR_IN)) {
		release_held_values(list, num_elems);
		*held = false;
	}

	if (list != nullptr && sort_ctxt == SORT_FOR_IN && elem_size == 2) {
		// Packs the indices to the front in place: i0 v0 i1 v1 becomes i0 i1. Reading at 2j and
		// writing at j cannot overwrite an index not yet read.
		for (size_t j = 0; j < num_elems; j++)
			list[j] = list[2 * j];
		list = static_cast<NODE **>(erealloc(list, num_elems * sizeof(NODE *), "assoc_list", "list"));
	}

	if (code != nullptr) {
		(void) pop_instruction_item();
		current_rule = save_rule;
		bcfree(code->nexti);
		bcfree(code);
	}
	*count = list != nullptr ? num_elems : 0;
	return list;
}

NODE **assoc_list(NODE *symbol, const char *sort_str, sort_context sort_ctxt, size_t *count)
{
	size_t n;
	bool held;
	// keep_held is false, so values in a returned pair list carry no reference for the caller to
	// give up.
	NODE **list = list_elements(symbol, sort_str, sort_ctxt, &n, false, &held);
	if (count != nullptr)
		*count = n;
	return list;
}

// ---------------------------------------------------------------- asort, asorti

static bool is_ancestor(const NODE *anc, const NODE *n)
{
	// Starts from the parent, so an array is not its own ancestor.
	for (n = n->parent; n != nullptr; n = n->parent)
		if (n == anc)
			return true;
	return false;
}

// Arguments come off the stack last first: the order, the destination, the source. The result is
// built in the destination or in a temporary array, whose contents then replace the source's.
static NODE *sort_array_common(int nargs, sort_context ctxt)
{
	bool is_asort = ctxt == SORT_ASORT;
	NODE *how;
	if (nargs == 3) {
		how = POP_SCALAR();
		how = owned_string(how);
	} else
		how = owned_string(dupnode(Nnull_string));
	std::string sort_str(how->stptr, how->stlen);
	if (sort_str.empty())
		sort_str = is_asort ? "@val_type_asc" : "@ind_str_asc";

	NODE *dest = nullptr;
	if (nargs >= 2) {
		dest = POP();
		// Called without its own fatal error, so that the message can name the function and the
		// argument.
		if (dest->type != Node_var_array)
			dest = force_to_array(dest, false);
		if (dest->type != Node_var_array)
			fatal(is_asort ? "asort: second argument not an array" : "asorti: second argument not an array");
	}
	NODE *array = POP();
	if (array->type != Node_var_array)
		array = force_to_array(array, false);
	if (array->type != Node_var_array)
		fatal(is_asort ? "asort: first argument not an array" : "asorti: first argument not an array");

	// Clearing one array would destroy the other if it lay inside it, so both directions are
	// refused.
	if (dest != nullptr && dest != array) {
		if (is_ancestor(array, dest))
			fatal(is_asort ? "asort: cannot use a subarray of first arg for second arg"
				       : "asorti: cannot use a subarray of first arg for second arg");
		if (is_ancestor(dest, array))
			fatal(is_asort ? "asort: cannot use a subarray of second arg for first arg"
				       : "asorti: cannot use a subarray of second arg for first arg");
	}

	size_t num_elems;
	bool held;
	// The list is made before the destination is cleared. Held values let it survive a comparison
	// function that changes the source.
	NODE **list = list_elements(array, sort_str.c_str(), ctxt, &num_elems, true, &held);
	DEREF(how);

	if (list == nullptr || num_elems == 0) {
		if (dest != nullptr && dest != array)
			assoc_clear(dest);
		free(list);
		return number_ops.make_number(0);
	}

	NODE *result;
	if (dest != nullptr && dest != array) {
		assoc_clear(dest);
		result = dest;
	} else {
		result = new_array_node();
		// The name is borrowed from the source, so an xarray made while filling the temporary
		// shares a pointer that stays valid after the move below.
		result->vname = array->vname;
		result->parent = array->parent;
	}
	// subarray copies belong to the array that ends up holding them
	NODE *owner = result == dest ? dest : array;

	for (size_t i = 1; i <= num_elems; i++) {
		NODE *subs = number_ops.make_number(static_cast<AWKNUM>(i));
		NODE *idx = list[2 * (i - 1)];
		NODE *val = list[2 * (i - 1) + 1];
		NODE *r;
		if (is_asort) {
			// asort replaces the old indices with 1 to num_elems, so their references end here;
			// asorti instead moves each index into the result as a value.
			DEREF(idx);
			if (val->type == Node_var_array) {
				NODE *s = force_string(subs);
				r = new_array_node();
				// A copied subarray is named after its new index, so that messages show where it
				// now lives.
				r->vname = estrdup(s->stptr, s->stlen);
				r->parent = owner;
				assoc_copy(val, r);
			} else
				r = held ? val : dupnode(val);
		} else
			r = idx;
		NODE **lhs = assoc_lookup(result, subs);
		// The lookup supplies a slot with a placeholder value, which is released before the new
		// value takes its place.
		unref(*lhs);
		*lhs = r;
		assoc_store(result, subs);
		DEREF(subs);
	}

	if (held) {
		// the asort values moved into the result; only pins remain
		for (size_t j = 0; j < num_elems; j++) {
			NODE *v = list[2 * j + 1];
			if (v->type == Node_var_array)
				unpin_array(v);
			else if (!is_asort)
				DEREF(v);
		}
	}
	free(list);

	if (result != dest) {
		// The source can be cleared now that the result holds what it needs. Taking over the
		// fields rather than the node keeps the source's identity, name, parent and reference
		// count.
		assoc_clear(array);
		array->kind_table = result->kind_table;
		array->buckets = result->buckets;
		array->array_size = result->array_size;
		array->table_size = result->table_size;
		array->array_capacity = result->array_capacity;
		array->xarray = result->xarray;
		array->flags = result->flags;
		// The storage now belongs to the source array, so the temporary is released as a bare node
		// without clearing.
		push_free_node(result);
	}
	return number_ops.make_number(static_cast<AWKNUM>(num_elems));
}

NODE *do_asort(int nargs)
{
	return sort_array_common(nargs, SORT_ASORT);
}

NODE *do_asorti(int nargs)
{
	return sort_array_common(nargs, SORT_ASORTI);
}
