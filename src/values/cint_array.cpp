// cint_array.cpp: the cint array kind: non-negative integer subscripts in
// direct-indexed trees grouped by powers of two, no hashing; subscripts it
// will not hold go to an auxiliary int or str array.
#include <cstdlib>
#include <cstring>

#include "values/array.h"
#include "values/node.h"
#include "values/vars.h"
#include "values/msg.h"

// Keeps elements with subscripts 0 to 2^31-1 in trees whose leaves are plain arrays of value
// slots; small subscripts share one tree and larger ones are grouped by bit length. A lookup tries
// the subscript's tree, then the auxiliary array in symbol->xarray, and creates the element only
// when both miss. Other subscripts, and integers that would leave too many slots empty, are
// created in the auxiliary array. symbol->table_size counts both parts, array_capacity only the
// leaf slots. NHAT must not change once an array holds elements, since it decides the group of a
// subscript.
static NODE **cint_init(NODE *symbol, NODE *subs);
static NODE **cint_can_hold(NODE *symbol, NODE *subs);
static NODE **cint_lookup(NODE *symbol, NODE *subs);
static NODE **cint_exists(NODE *symbol, NODE *subs);
static NODE **cint_clear(NODE *symbol, NODE *subs);
static NODE **cint_remove(NODE *symbol, NODE *subs);
static NODE **cint_list(NODE *symbol, NODE *t);
static NODE **cint_copy(NODE *symbol, NODE *newsymb);
static NODE **cint_dump(NODE *symbol, NODE *subs);

const array_funcs_t cint_array_func = {
	"cint", cint_init, cint_can_hold, cint_lookup, cint_exists, cint_clear,
	cint_remove, cint_list, cint_copy, cint_dump, nullptr,
};

// The highest group, 31, takes 2^30 to 2^31-1; entries below NHAT stay null.
enum { NGROUPS = 32 };

// Group NHAT takes 0 to 2^NHAT-1 together, 0 to 1023 at the value 10. A child spanning 2^NHAT
// subscripts or fewer is a leaf, a wider one another tree.
int NHAT = 10;
// Bounds the empty leaf slots: an insertion that could push them past this goes to the auxiliary
// array.
long THRESHOLD = 2048;

// The highest index used is 30, by group 31 and by NHAT + 1 when NHAT is 29.
static const long power_two_table[31] = {
	1L << 0, 1L << 1, 1L << 2, 1L << 3, 1L << 4, 1L << 5, 1L << 6, 1L << 7,
	1L << 8, 1L << 9, 1L << 10, 1L << 11, 1L << 12, 1L << 13, 1L << 14,
	1L << 15, 1L << 16, 1L << 17, 1L << 18, 1L << 19, 1L << 20, 1L << 21,
	1L << 22, 1L << 23, 1L << 24, 1L << 25, 1L << 26, 1L << 27, 1L << 28,
	1L << 29, 1L << 30,
};

// Only the address matters: it is a non-null "yes" for operations that have no value slot to
// return, so callers should test it and not read an element through it.
static NODE *success_marker;
#define SUCCESS (&success_marker)

// Has two uses: a null symbol reads the tuning variable for the whole kind, any other symbol is
// reset to an empty untyped array.
static NODE **cint_init(NODE *symbol, NODE *)
{
	if (symbol == nullptr) {
		long n = env_integer("NHAT");
		if (n >= 2 && n <= 31) {
			// Larger values would make NHAT + 1 run past the last entry of power_two_table.
			if (n > 29)
				n = 29;
			NHAT = static_cast<int>(n);
		}
		// Computed even when NHAT keeps its default: 10 gives 2^11 = 2048.
		THRESHOLD = power_two_table[NHAT + 1];
	} else
		null_array(symbol);
	return SUCCESS;
}

// The quick answer for the usual subscripts. False: ask int_can_hold.
static inline bool quick_candidate(NODE *subs, long *k)
{
	if (!quick_int_subscript(subs) || !(subs->number >= 0))
		return false;
	*k = double_to_int32(subs->number);
	return true;
}

// A subscript the cint part may hold: an integer that is 0 or more.
static bool cint_candidate(NODE *symbol, NODE *subs, long *k)
{
	if (quick_candidate(subs, k))
		return true;
	if ((subs->flags & NUMINT) == 0 && int_can_hold(symbol, subs) == nullptr)
		return false;
	// A negative integer can already carry NUMINT and so pass the test above; it is turned away
	// here and ends up in the auxiliary array.
	if (!(subs->number >= 0))
		return false;
	*k = double_to_int32(subs->number);
	vorn_assert(*k >= 0);
	return true;
}

static NODE **cint_can_hold(NODE *symbol, NODE *subs)
{
	long k;
	return cint_candidate(symbol, subs, &k) ? SUCCESS : nullptr;
}

// The group of k: max(NHAT, bit length of k).
static int cint_group(long k)
{
	// Zero is handled apart because __builtin_clzl is undefined for it. With NHAT 10, 1000 has bit
	// length 10 and goes to group 10, 5000 has 13 and goes to group 13.
	int b = k == 0 ? 0 : 64 - __builtin_clzl(static_cast<unsigned long>(k));
	return b > NHAT ? b : NHAT;
}

// The zeroed fields matter: tree_lookup takes a zero table_size, and leaf_lookup null nodes, to
// mean that the node still has to be set up.
static NODE *make_node(NODETYPE type)
{
	NODE *n = get_zeroed_node();
	n->type = type;
	return n;
}

// ---------------------------------------------------------------- trees

// The child of tree that spans k. Sizes are powers of two: a shift, no
// division.
static inline long slot_of(const NODE *tree, long k)
{
	// In a tree, array_size is the span of one child, not always the number of children. For 5000
	// in the tree that starts at 4096 with spans of 64, 904 >> 6 gives child 14.
	long i = (k - tree->first_index) >> __builtin_ctzl(tree->array_size);
	vorn_assert(i >= 0);
	return i;
}

// Walks down without creating anything. A leaf's nodes are used untested because tree_remove drops
// a leaf as soon as its last element goes.
static inline NODE **tree_exists(NODE *tree, long k)
{
	for (;;) {
		if (tree->nodes == nullptr)
			return nullptr;
		long i = slot_of(tree, k);
		NODE *child = tree->nodes[i];
		if (child == nullptr)
			return nullptr;
		if (child->type == Node_array_tree) {
			tree = child;
			continue;
		}
		NODE **lhs = &child->nodes[k - child->first_index];
		return *lhs != nullptr ? lhs : nullptr;
	}
}

// Returns the slot of k, allocating the leaf on first use. A new element starts as the null
// string, because a null slot means the element is absent.
static NODE **leaf_lookup(NODE *symbol, NODE *leaf, long k, long size, long base)
{
	if (leaf->nodes == nullptr) {
		leaf->array_size = static_cast<size_t>(size);
		leaf->table_size = 0;
		leaf->first_index = base;
		leaf->nodes = static_cast<NODE **>(ezalloc(size * sizeof(NODE *), "leaf_lookup", "array->nodes"));
		// The whole leaf counts as capacity at once, however few slots are filled; tree_remove
		// takes the same amount off again.
		symbol->array_capacity += static_cast<size_t>(size);
	}
	NODE **lhs = &leaf->nodes[k - base];
	if (*lhs == nullptr) {
		leaf->table_size++;
		*lhs = dupnode(Nnull_string);
	}
	return lhs;
}

// A tree of exponent m spans 2^m subscripts from base; its children span
// 2^f each, f = (m + 1) / 2.
static NODE **tree_lookup(NODE *symbol, NODE *tree, long k, int m, long base)
{
	int f = (m + 1) / 2;
	if (tree->table_size == 0) {
		vorn_assert(tree->nodes == nullptr);
		long actual = power_two_table[f];
		long n = actual;
		tree->first_index = base;
		tree->array_size = static_cast<size_t>(actual);
		tree->table_size = 0;
		// An odd m needs only half as many children as each child spans: m = 11 gives f = 6, so 32
		// children of 64 subscripts make 2^11. array_size stays 64 for slot_of, and HALFHAT tells
		// tree_children to halve it.
		if ((m & 1) != 0) {
			tree->flags |= HALFHAT;
			n = actual / 2;
		}
		tree->nodes = static_cast<NODE **>(ezalloc(n * sizeof(NODE *), "tree_lookup", "table"));
	}
	long size = static_cast<long>(tree->array_size);
	long i = slot_of(tree, k);
	vorn_assert(tree->nodes != nullptr);
	NODE **slot = &tree->nodes[i];
	NODE *child = *slot;
	if (child != nullptr) {
		NODE **lhs;
		if (child->type == Node_array_tree)
			lhs = tree_exists(child, k);
		else {
			lhs = &child->nodes[k - child->first_index];
			if (*lhs == nullptr)
				lhs = nullptr;
		}
		if (lhs != nullptr)
			return lhs;
	}
	// Only a missing element gets this far, so every tree on its path counts it exactly once.
	// tree_remove relies on these counts to know when a tree is empty.
	tree->table_size++;
	long cbase = tree->first_index + i * size;
	// With NHAT 10, group 31 starts at m = 30, where f = 15 calls for another tree; there m = 15
	// gives f = 8 and a leaf of 256 slots.
	if (f > NHAT) {
		if (child == nullptr)
			*slot = child = make_node(Node_array_tree);
		return tree_lookup(symbol, child, k, f, cbase);
	}
	if (child == nullptr)
		*slot = child = make_node(Node_array_leaf);
	return leaf_lookup(symbol, child, k, size, cbase);
}

static long tree_children(const NODE *tree)
{
	long n = static_cast<long>(tree->array_size);
	return (tree->flags & HALFHAT) != 0 ? n / 2 : n;
}

// Takes k out and prunes whatever becomes empty on the way back up; false means k was not there
// and nothing changed. The value is neither released nor looked at, as remove_array_element has
// already disposed of it by then.
static bool tree_remove(NODE *symbol, NODE *tree, long k)
{
	if (tree->nodes == nullptr)
		return false;
	long i = slot_of(tree, k);
	NODE *child = tree->nodes[i];
	if (child == nullptr)
		return false;
	if (child->type == Node_array_tree) {
		if (!tree_remove(symbol, child, k))
			return false;
	} else {
		NODE **lhs = &child->nodes[k - child->first_index];
		if (*lhs == nullptr)
			return false;
		*lhs = nullptr;
		if (--child->table_size == 0) {
			free(child->nodes);
			child->nodes = nullptr;
			symbol->array_capacity -= child->array_size;
			child->array_size = 0;
		}
	}
	if (child->table_size == 0) {
		push_free_node(child);
		tree->nodes[i] = nullptr;
	}
	if (--tree->table_size == 0) {
		free(tree->nodes);
		// Zeroing also clears HALFHAT and first_index. The node itself stays for the caller, which
		// sees table_size 0 and frees it.
		memset(static_cast<void *>(tree), 0, sizeof(NODE));
		tree->type = Node_array_tree;
	}
	return true;
}

// Releases the values and the slot array but leaves symbol->array_capacity alone; cint_clear
// resets the whole array node afterwards.
static void leaf_clear(NODE *leaf)
{
	for (size_t i = 0; i < leaf->array_size; i++) {
		NODE *r = leaf->nodes[i];
		if (r == nullptr)
			continue;
		if (r->type == Node_var_array)
			free_subarray(r);
		else
			release_value(r);
	}
	free(leaf->nodes);
	leaf->nodes = nullptr;
}

// Frees everything below tree; the tree node itself is left to the caller.
static void tree_clear(NODE *tree)
{
	long n = tree_children(tree);
	for (long i = 0; i < n && tree->nodes != nullptr; i++) {
		NODE *child = tree->nodes[i];
		if (child == nullptr)
			continue;
		if (child->type == Node_array_tree)
			tree_clear(child);
		else
			leaf_clear(child);
		push_free_node(child);
	}
	free(tree->nodes);
	tree->nodes = nullptr;
}

// Appends the elements below tree to list from *k, up to list_size.
static void leaf_list(NODE *leaf, NODE **list, size_t *k, size_t list_size, uint32_t assoc_kind)
{
	long n = static_cast<long>(leaf->array_size);
	bool desc = (assoc_kind & LIST_DESC) != 0;
	for (long j = 0; j < n && *k < list_size; j++) {
		long ci = desc ? n - 1 - j : j;
		NODE *r = leaf->nodes[ci];
		if (r == nullptr)
			continue;
		list[(*k)++] = make_integer_index(leaf->first_index + ci, assoc_kind);
		if ((assoc_kind & LIST_VALUE) != 0)
			list[(*k)++] = list_element_value(r, assoc_kind);
	}
}

static void tree_list(NODE *tree, NODE **list, size_t *k, size_t list_size, uint32_t assoc_kind)
{
	long n = tree_children(tree);
	bool desc = (assoc_kind & LIST_DESC) != 0;
	for (long j = 0; j < n && *k < list_size; j++) {
		NODE *child = tree->nodes[desc ? n - 1 - j : j];
		if (child == nullptr)
			continue;
		if (child->type == Node_array_tree)
			tree_list(child, list, k, list_size, assoc_kind);
		else
			leaf_list(child, list, k, list_size, assoc_kind);
	}
}

// Copies the exact shape, empty slots included, which is why cint_copy can take over
// array_capacity unchanged. Subarrays get newsymb as their parent.
static void tree_copy(NODE *newsymb, NODE *tree, NODE *newtree)
{
	newtree->first_index = tree->first_index;
	newtree->array_size = tree->array_size;
	newtree->table_size = tree->table_size;
	newtree->flags = tree->flags;
	long n = tree_children(tree);
	newtree->nodes = static_cast<NODE **>(ezalloc(n * sizeof(NODE *), "tree_copy", "new"));
	for (long i = 0; i < n; i++) {
		NODE *child = tree->nodes[i];
		if (child == nullptr)
			continue;
		NODE *nc = make_node(child->type);
		newtree->nodes[i] = nc;
		if (child->type == Node_array_tree) {
			tree_copy(newsymb, child, nc);
			continue;
		}
		nc->first_index = child->first_index;
		nc->array_size = child->array_size;
		nc->table_size = child->table_size;
		nc->flags = child->flags;
		nc->nodes = static_cast<NODE **>(ezalloc(child->array_size * sizeof(NODE *), "leaf_copy", "new"));
		for (size_t s = 0; s < child->array_size; s++)
			if (child->nodes[s] != nullptr)
				nc->nodes[s] = copy_element_value(child->nodes[s], newsymb);
	}
}

// ---------------------------------------------------------------- the kind

static VORN_NOINLINE NODE **cint_lookup_rest(NODE *symbol, NODE *subs)
{
	long k;
	int h1 = -1;
	NODE **lhs;
	if (cint_candidate(symbol, subs, &k)) {
		h1 = cint_group(k);
		NODE *tn;
		if (symbol->nodes != nullptr && (tn = symbol->nodes[h1]) != nullptr
		    && (lhs = tree_exists(tn, k)) != nullptr)
			return lhs;
	}
	// An integer refused by the trees earlier may live here, so this must be searched before
	// creating anything, or the same subscript could exist twice.
	NODE *xn = symbol->xarray;
	if (xn != nullptr && (lhs = xn->kind_table->exists(xn, subs)) != nullptr)
		return lhs;

	// Not a subscript for the trees. A new auxiliary array is of the int kind for a negative
	// integer, else of the str kind; an existing one is used whatever its kind.
	if (h1 < 0) {
		symbol->table_size++;
		if (xn == nullptr)
			xn = make_xarray(symbol, int_can_hold(symbol, subs) != nullptr ? &int_array_func : &str_array_func);
		return xn->kind_table->lookup(xn, subs);
	}

	// Would this subscript leave too many slots empty? The leaf it needs
	// holds 2^x slots.
	long x = h1 - 1 > NHAT ? h1 - 1 : NHAT;
	// Halves the exponent as tree_lookup does on its way down: 5000 is in group 13, so x goes from
	// 12 to 6, a leaf of 64 slots.
	do
		x = (x + 1) / 2;
	while (x >= NHAT);
	// Elements in the trees alone, without those of the auxiliary array.
	long cint_size = static_cast<long>(symbol->table_size) - (xn != nullptr ? static_cast<long>(xn->table_size) : 0);
	vorn_assert(cint_size >= 0);
	// The new leaf is counted even if it already exists. With NHAT 10 and 32 leaves of 64 slots
	// holding one element each, 2048 + 64 - 32 = 2080 exceeds 2048, so the next such subscript
	// goes to the auxiliary array.
	if (static_cast<long>(symbol->array_capacity) + power_two_table[x] - cint_size > THRESHOLD) {
		symbol->table_size++;
		if (xn == nullptr)
			xn = make_xarray(symbol, &int_array_func);
		return xn->kind_table->lookup(xn, subs);
	}

	// An array of this kind that has elements keeps at least one in its trees, since cint_remove
	// turns it into its auxiliary array otherwise; no group table therefore means no elements.
	if (symbol->nodes == nullptr) {
		vorn_assert(symbol->table_size == 0);
		symbol->nodes = static_cast<NODE **>(ezalloc(NGROUPS * sizeof(NODE *), "cint_lookup", "symbol->nodes"));
		symbol->array_capacity = 0;
	}
	symbol->table_size++;
	NODE *tn = symbol->nodes[h1];
	if (tn == nullptr)
		tn = symbol->nodes[h1] = make_node(Node_array_tree);
	// Group NHAT starts at 0 and spans 2^NHAT. Any higher group h1 starts at 2^(h1-1) and spans as
	// much again: group 13 covers 4096 to 8191.
	if (h1 == NHAT)
		return tree_lookup(symbol, tn, k, NHAT, 0);
	return tree_lookup(symbol, tn, k, h1 - 1, power_two_table[h1 - 1]);
}

// An element that is there, found with no call on the way; the rest
// (other subscripts, new elements) takes the long way.
static NODE **cint_lookup(NODE *symbol, NODE *subs)
{
	long k;
	if (symbol->nodes != nullptr && quick_candidate(subs, &k)) {
		NODE *tn = symbol->nodes[cint_group(k)];
		NODE **lhs;
		if (tn != nullptr && (lhs = tree_exists(tn, k)) != nullptr)
			return lhs;
	}
	return cint_lookup_rest(symbol, subs);
}

static NODE **cint_exists(NODE *symbol, NODE *subs)
{
	long k;
	if (cint_candidate(symbol, subs, &k) && symbol->nodes != nullptr) {
		NODE *tn = symbol->nodes[cint_group(k)];
		NODE **lhs;
		if (tn != nullptr && (lhs = tree_exists(tn, k)) != nullptr)
			return lhs;
	}
	// Reached by integers too, as the trees may have refused them.
	NODE *xn = symbol->xarray;
	return xn != nullptr ? xn->kind_table->exists(xn, subs) : nullptr;
}

static NODE **cint_remove(NODE *symbol, NODE *subs)
{
	if (symbol->table_size == 0)
		return nullptr;
	long k;
	if (cint_candidate(symbol, subs, &k)) {
		vorn_assert(symbol->nodes != nullptr);
		int h1 = cint_group(k);
		NODE *tn = symbol->nodes[h1];
		if (tn != nullptr && tree_remove(symbol, tn, k)) {
			if (tn->table_size == 0) {
				push_free_node(tn);
				symbol->nodes[h1] = nullptr;
			}
			symbol->table_size--;
			NODE *xn = symbol->xarray;
			if (xn != nullptr) {
				// Equal counts mean the trees are empty. The group table is freed first, because
				// the node then takes over the auxiliary array's contents and stops being of this
				// kind.
				if (symbol->table_size == xn->table_size) {
					free(symbol->nodes);
					symbol->nodes = nullptr;
					become_xarray(symbol);
				}
			} else if (symbol->table_size == 0) {
				free(symbol->nodes);
				symbol->nodes = nullptr;
				cint_init(symbol, nullptr);
			}
			return SUCCESS;
		}
	}

	return remove_from_xarray(symbol, subs) ? SUCCESS : nullptr;
}

static NODE **cint_clear(NODE *symbol, NODE *)
{
	clear_xarray(symbol);
	if (symbol->nodes != nullptr) {
		// cint_group never answers less than NHAT, so lower entries need no visit.
		for (int i = NHAT; i < NGROUPS; i++) {
			NODE *tn = symbol->nodes[i];
			if (tn == nullptr)
				continue;
			tree_clear(tn);
			push_free_node(tn);
		}
		free(symbol->nodes);
		symbol->nodes = nullptr;
	}
	cint_init(symbol, nullptr);
	return nullptr;
}

static NODE **cint_list(NODE *symbol, NODE *t)
{
	if (symbol->table_size == 0)
		return nullptr;
	bool had_xarray = symbol->xarray != nullptr;
	list_start ls = list_with_xarray(symbol, t, "cint_list");
	NODE **list = ls.list;
	if (ls.done)
		return list;
	// Read only now because list_with_xarray may have dropped LIST_ASC and LIST_DESC from t; the
	// trees are then listed in ascending order.
	uint32_t assoc_kind = t->flags;
	// integers come out in numeric order; only that saves the sort
	if (!had_xarray && (assoc_kind & LIST_INDEX_NUM) == 0) {
		assoc_kind &= ~(LIST_ASC | LIST_DESC);
		t->flags = assoc_kind;
	}
	size_t k = ls.k;
	size_t list_size = ls.list_size;

	if (symbol->nodes == nullptr)
		return list;
	bool desc = (assoc_kind & LIST_DESC) != 0;
	// Higher groups hold higher subscripts, so walking the groups, children and slots all in one
	// direction gives numeric order, upward or downward.
	for (int j = 0; j < NGROUPS - NHAT && k < list_size; j++) {
		NODE *tn = symbol->nodes[desc ? NGROUPS - 1 - j : NHAT + j];
		if (tn != nullptr)
			tree_list(tn, list, &k, list_size, assoc_kind);
	}
	return list;
}

static NODE **cint_copy(NODE *symbol, NODE *newsymb)
{
	newsymb->nodes = static_cast<NODE **>(ezalloc(NGROUPS * sizeof(NODE *), "cint_copy", "new"));
	if (symbol->nodes != nullptr) {
		for (int i = NHAT; i < NGROUPS; i++) {
			NODE *tn = symbol->nodes[i];
			if (tn == nullptr)
				continue;
			NODE *nt = make_node(Node_array_tree);
			tree_copy(newsymb, tn, nt);
			newsymb->nodes[i] = nt;
		}
	}

	newsymb->xarray = symbol->xarray != nullptr ? copy_xarray(symbol->xarray, newsymb) : nullptr;

	// This count already covers the auxiliary array's elements, so nothing is added for them.
	newsymb->table_size = symbol->table_size;
	newsymb->array_capacity = symbol->array_capacity;
	newsymb->flags = symbol->flags;
	return nullptr;
}

static NODE **cint_dump(NODE *, NODE *)
{
	return nullptr;
}
