// symbol.cpp: the name tables and their lookup order, parameters, symbol
// listings, PROCINFO["identifiers"], the instruction pools and the stack
// of parse contexts.
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <cstring>

#include "values/symbol.h"
#include "values/array.h"
#include "values/node.h"
// up: a freed parse context releases the regexps its instructions hold
#include "regex/re.h"
#include "values/vars.h"
#include "values/msg.h"

// Maps names to symbol nodes through four arrays: parameters, functions, variables, and a small
// table holding FUNCTAB and SYMTAB themselves. enter_symbol writes to them and lookup_name
// searches them in a fixed order; the listing, removal and PROCINFO code work on the same tables.
// Instructions come from per-size pools that belong to a parse context, and the globals such as
// pools, symbol_list and install_func mirror whichever context is current. So init_name_tables
// must run before names are entered, and a context must be pushed before instructions are
// allocated.
source_entry *srcfiles;
NODE *FUNCTAB;
NODE *SYMTAB;
NODE *param_name_table;
NODE *functab_symtab_table;
long installed_function_count;
long installed_symbol_count;

// True only while init_name_tables runs; it makes enter_symbol file the two tables in
// functab_symtab_table instead of SYMTAB, which does not exist yet.
static bool installing_globals;

// Writes one value and a newline for the variable dump.
void print_value_line(print_func_t print_func, FILE *fp, NODE *value);

// ---------------------------------------------------------------- name tables

void init_name_tables()
{
	functab_symtab_table = new_array_node();
	param_name_table = new_array_node();
	installing_globals = true;
	FUNCTAB = install_by_name("FUNCTAB", Node_var_array);
	SYMTAB = install_by_name("SYMTAB", Node_var_array);
	installing_globals = false;
}

NODE *install_by_name(const char *name, NODETYPE type)
{
	return enter_symbol(name, nullptr, type);
}

// Enters a symbol in the table its type selects and returns it. With a null node it makes one
// owning a copy of the name; a node passed in, such as a parameter from install_params, is entered
// as it is and changes neither counter.
NODE *enter_symbol(const char *name, NODE *node, NODETYPE type)
{
	// the tables hold plain names for "awk", as lookup_name expects
	if (strncmp(name, "awk::", 5) == 0)
		name += 5;
	size_t len = strlen(name);
	NODE *subs = make_string(name, len);

	NODE *table;
	switch (type) {
	case Node_param_list:
		table = param_name_table;
		break;
	case Node_func:
	case Node_ext_func:
	case Node_builtin_func:
		table = FUNCTAB;
		break;
	default:
		table = installing_globals ? functab_symtab_table : SYMTAB;
		break;
	}

	if (node == nullptr) {
		node = get_zeroed_node();
		if (type == Node_var_array)
			null_array(node);
		else if (type == Node_var)
			node->value = dupnode(Nnull_string);
		node->type = type;
		node->vname = estrdup(name, len);
		if (type == Node_func)
			installed_function_count++;
		// A user function raises both counters; extension and built-in functions and the two
		// tables themselves raise neither.
		if (type != Node_ext_func && type != Node_builtin_func && table != functab_symtab_table)
			installed_symbol_count++;
	}

	NODE *prev;
	// The newest duplicate goes directly behind the first. For f(a, a, a) the entry is parameter
	// 0, followed by 2 and then 1, so remove_params, going from the last parameter down, takes off
	// 2, then 1, then the entry itself.
	if (type == Node_param_list && (prev = in_array(table, subs)) != nullptr) {
		// a repeated parameter name chains after the first
		node->dup_next = prev->dup_next;
		prev->dup_next = node;
	} else {
		// A lookup creates a missing element holding the null string, so that value is released
		// before the node takes the slot.
		NODE **lhs = assoc_lookup(table, subs);
		if (*lhs != nullptr)
			release_value(*lhs);
		*lhs = node;
		assoc_store(table, subs);
	}
	DEREF(subs);

	if (install_func != nullptr)
		install_func(node);
	return node;
}

// Set once a program's name lookup mentions ENVIRON, FUNCTAB, PROCINFO or SYMTAB.
bool name_tables_wanted;

static bool names_a_table(const char *name)
{
	switch (name[0]) {
	case 'E': return strcmp(name, "ENVIRON") == 0;
	case 'F': return strcmp(name, "FUNCTAB") == 0;
	case 'P': return strcmp(name, "PROCINFO") == 0;
	case 'S': return strcmp(name, "SYMTAB") == 0;
	default: return false;
	}
}

// Returns the symbol for a name or null. The order gives parameters precedence over everything,
// then the two tables, then functions, then variables.
NODE *lookup_name(const char *name)
{
	if (strncmp(name, "awk::", 5) == 0)
		name += 5;
	if (!name_tables_wanted && names_a_table(name))
		name_tables_wanted = true;
	NODE *subs = make_string(name, strlen(name));

	NODE *tables[4] = {param_name_table, functab_symtab_table, FUNCTAB, SYMTAB};
	NODE *n = nullptr;
	for (int i = 0; i < 4; i++) {
		NODE *tbl = tables[i];
		if (tbl == nullptr || assoc_empty(tbl))
			continue;
		// In traditional and POSIX modes FUNCTAB and SYMTAB are not special, so the search goes on
		// to the ordinary tables.
		if (i == 1 && (do_traditional() || do_posix()))
			continue;
		n = in_array(tbl, subs);
		if (n != nullptr) {
			// An element holding a plain value is not a symbol: the answer is null, and the later
			// tables are not tried.
			if (n->type == Node_val)
				n = nullptr;
			break;
		}
	}
	DEREF(subs);
	return n;
}

// Builds one zeroed block with a node per parameter. Each node takes over its name string without
// copying, and discard_symbol later frees the strings and the block; the pnames array itself stays
// with the caller. No parameters gives null, which install_params and remove_params accept.
NODE *make_params(char **pnames, int pcount)
{
	if (pcount <= 0 || pnames == nullptr)
		return nullptr;
	NODE *parms = static_cast<NODE *>(ezalloc(pcount * sizeof(NODE), "make_params", "parms"));
	for (int i = 0; i < pcount; i++) {
		NODE *p = &parms[i];
		p->type = Node_param_list;
		p->param_index = i;
		p->vname = pnames[i];
	}
	return parms;
}

void install_params(NODE *func)
{
	vorn_assert(func->type == Node_func);
	NODE *parms = func->fparms;
	if (parms == nullptr)
		return;
	for (int i = 0; i < func->param_cnt; i++)
		enter_symbol(parms[i].vname, &parms[i], Node_param_list);
}

void remove_params(NODE *func)
{
	vorn_assert(func->type == Node_func);
	NODE *parms = func->fparms;
	if (parms == nullptr)
		return;
	// Backwards, so that repeated names unlink in the reverse of the order in which enter_symbol
	// chained them.
	for (int i = func->param_cnt - 1; i >= 0; i--) {
		NODE *p = &parms[i];
		vorn_assert(p->type == Node_param_list);
		NODE *subs = make_string(p->vname, strlen(p->vname));
		NODE *entry = in_array(param_name_table, subs);
		if (entry != nullptr) {
			if (entry->dup_next != nullptr)
				entry->dup_next = entry->dup_next->dup_next;
			else
				assoc_remove(param_name_table, subs);
		}
		DEREF(subs);
	}
	// Parameters of a function whose body did not parse may be left over.
	// Their nodes live in that function's parameter array, so they leave
	// the table without being freed.
	size_t n;
	// The list alternates index and value, so the subscripts are at even positions; each is a
	// reference to drop after use.
	NODE **left = assoc_list(param_name_table, "@unsorted", SORT_ASORTI, &n);
	for (size_t i = 0; i < n; i++) {
		assoc_remove(param_name_table, left[2 * i]);
		DEREF(left[2 * i]);
	}
	free(left);
}

// ---------------------------------------------------------------- listings

static int compare_symbol_names(const void *p1, const void *p2)
{
	const NODE *t1 = *static_cast<NODE *const *>(p1);
	const NODE *t2 = *static_cast<NODE *const *>(p2);
	return strcmp(t1->vname, t2->vname);
}

// Returns a null-terminated array that the caller frees; the nodes in it still belong to the
// tables. Filter 1 gives user functions only, any other value gives variables plus FUNCTAB and
// SYMTAB.
NODE **get_symbols(int filter, bool sort)
{
	NODE *the_table;
	if (filter == 1)
		the_table = FUNCTAB;
	else {
		refresh_builtin_vars();
		the_table = SYMTAB;
	}
	// Room for the two tables added below and the null terminator: 5 elements need at most 5 + 2 +
	// 1 = 8 slots.
	size_t max = the_table->table_size + 3;
	NODE **table = static_cast<NODE **>(emalloc(max * sizeof(NODE *), "get_symbols", "table"));
	size_t count = 0;

	size_t n;
	NODE **list = assoc_list(the_table, "@unsorted", SORT_ASORTI, &n);
	for (size_t i = 0; i < n; i++) {
		NODE *r = list[2 * i + 1];
		DEREF(list[2 * i]);
		if (filter == 1) {
			if (r->type == Node_ext_func || r->type == Node_builtin_func)
				continue;
			vorn_assert(r->type == Node_func);
			table[count++] = r;
		} else if (r->type != Node_val)
			table[count++] = r;
	}
	free(list);
	if (filter != 1) {
		table[count++] = FUNCTAB;
		table[count++] = SYMTAB;
	}
	table[count] = nullptr;
	if (sort && count > 1)
		qsort(table, count, sizeof(NODE *), compare_symbol_names);
	return table;
}

void print_vars(NODE **table, print_func_t print_func, FILE *fp)
{
	vorn_assert(table != nullptr);
	for (int i = 0; table[i] != nullptr; i++) {
		NODE *r = table[i];
		if (r->type == Node_func || r->type == Node_ext_func)
			continue;
		print_func(fp, "%s: ", r->vname);
		if (r->type == Node_var_array)
			print_func(fp, "array, %ld elements\n", static_cast<long>(assoc_length(r)));
		else if (r->type == Node_var_new)
			print_func(fp, "untyped variable\n");
		else if (r->type == Node_var)
			print_value_line(print_func, fp, r->value);
	}
}

// Calls pfunc on each entry until one returns nonzero, and passes that value back; 0 means the
// whole table was visited.
int foreach_func(NODE **table, int (*pfunc)(NODE *, void *), void *data)
{
	vorn_assert(table != nullptr);
	for (int i = 0; table[i] != nullptr; i++) {
		int ret = pfunc(table[i], data);
		if (ret != 0)
			return ret;
	}
	return 0;
}

// Unlinks the name and returns its node, or null if there was none. The node is not freed here;
// discard_symbol goes on to use it.
NODE *remove_from_symtab(const char *name)
{
	NODE *subs = make_string(name, strlen(name));
	NODE *r = in_array(SYMTAB, subs);
	if (r != nullptr)
		assoc_remove(SYMTAB, subs);
	DEREF(subs);
	return r;
}

void discard_symbol(NODE *symbol)
{
	// a function must leave FUNCTAB, which would go on naming it
	if (symbol->type == Node_func) {
		NODE *subs = make_string(symbol->vname, strlen(symbol->vname));
		// Compares the node, not just the name, so another function now entered under the same
		// name keeps its place.
		if (in_array(FUNCTAB, subs) == symbol)
			(void) assoc_remove(FUNCTAB, subs);
		DEREF(subs);
	} else {
		(void) remove_from_symtab(symbol->vname);
	}
	switch (symbol->type) {
	case Node_var:
		release_value(symbol->value);
		break;
	case Node_var_array:
		assoc_clear(symbol);
		break;
	case Node_func:
		// The names are separate strings, but the parameter nodes are one block from make_params,
		// so they are freed together and not put on the node free list.
		if (symbol->fparms != nullptr) {
			for (int i = 0; i < symbol->param_cnt; i++)
				free(symbol->fparms[i].vname);
			free(symbol->fparms);
		}
		break;
	case Node_ext_func:
		bcfree(symbol->code);
		break;
	default:
		break;
	}
	// The name goes last because it was the key for the table removal above.
	free(symbol->vname);
	push_free_node(symbol);
}

void clear_name_tables()
{
	// around assoc_clear, which refuses these two to programs
	SYMTAB->kind_table->clear(SYMTAB, nullptr);
	FUNCTAB->kind_table->clear(FUNCTAB, nullptr);
	// Its elements are the two tables just emptied, so it has to be cleared after them.
	assoc_clear(functab_symtab_table);
}

// The kind of a name, as an index into identifier_kinds.
static const char *const identifier_kinds[] = {"scalar", "array", "untyped", "user", "extension", "builtin"};

// The results index identifier_kinds, so the two must stay in step; -1 marks a node that is no
// identifier.
static int identifier_kind(const NODE *r)
{
	switch (r->type) {
	case Node_var:
		return 0;
	case Node_var_array:
		return 1;
	case Node_var_new:
		return 2;
	case Node_func:
		return 3;
	case Node_ext_func:
		return 4;
	case Node_builtin_func:
		return 5;
	default:
		return -1;
	}
}

void load_identifier_kinds()
{
	if (PROCINFO_node == nullptr)
		return;

	NODE *sub = make_string("identifiers", 11);
	NODE **lhs = assoc_lookup(PROCINFO_node, sub);
	NODE *old = *lhs;
	// The slot holds the null string on the first call and the earlier subarray on a later one,
	// and each has its own way of being released.
	if (old->type == Node_var_array)
		free_subarray(old);
	else
		DEREF(old);
	NODE *ids = new_array_node();
	ids->vname = estrdup("identifiers", 11);
	ids->parent = PROCINFO_node;
	*lhs = ids;
	assoc_store(PROCINFO_node, sub);
	DEREF(sub);

	// one value per kind, shared by the elements; the tables are str
	// arrays, walked in their listing order without making the indices
	NODE *kind_values[std::size(identifier_kinds)] = {};
	for (NODE *tbl : {FUNCTAB, SYMTAB, functab_symtab_table}) {
		// str_bucket_list walks str chains directly, so a table of another array kind could not be
		// read this way.
		vorn_assert(assoc_empty(tbl) || tbl->kind_table == &str_array_func);
		size_t n;
		BUCKET **list = str_bucket_list(tbl, &n);
		for (size_t i = 0; i < n; i++) {
			NODE *r = list[i]->ahvalue;
			if (r->type == Node_val)
				continue;
			int kind = identifier_kind(r);
			if (kind < 0)
				fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
			NODE *&kv = kind_values[kind];
			if (kv == nullptr)
				kv = make_string(identifier_kinds[kind], strlen(identifier_kinds[kind]));
			NODE *name = make_string(r->vname, strlen(r->vname));
			NODE **val = assoc_lookup(ids, name);
			// Replaces the null string of a new element. Should a name be in more than one table,
			// the kind from the last table walked remains.
			unref(*val);
			*val = dupnode(kv);
			assoc_store(ids, name);
			DEREF(name);
		}
		free(list);
	}
	for (NODE *kv : kind_values)
		unref(kv);
}

// Reports every clash and returns false if there was one. FUNCTAB must already hold all functions,
// since a parameter may match one defined later in the program.
bool check_params_against_functions()
{
	bool ok = true;
	size_t n;
	NODE **list = assoc_list(FUNCTAB, "@unsorted", SORT_ASORTI, &n);
	for (size_t i = 0; i < n; i++) {
		NODE *f = list[2 * i + 1];
		DEREF(list[2 * i]);
		if (f->type != Node_func || f->fparms == nullptr)
			continue;
		for (int j = 0; j < f->param_cnt; j++) {
			const char *pname = f->fparms[j].vname;
			NODE *subs = make_string(pname, strlen(pname));
			if (in_array(FUNCTAB, subs) != nullptr) {
				error("function `%s': can't use function `%s' as a parameter name", f->vname, pname);
				ok = false;
			}
			DEREF(subs);
		}
	}
	free(list);
	return ok;
}

// Only A to Z pass, so NR is accepted and A1 or A_B is not; an empty name gives true.
bool is_upper_case_name(const char *name)
{
	for (; *name != '\0'; name++)
		if (*name < 'A' || *name > 'Z')
			return false;
	return true;
}

// ---------------------------------------------------------------- instruction pools

INSTRUCTION *bcalloc(OPCODE op, int size, int srcline)
{
	vorn_assert(size >= 1 && size <= MAX_INSTRUCTION_ALLOC);
	// Each run length has its own pool, so a recycled run fits exactly.
	instruction_pool *pool = &pools->pool[size - 1];
	INSTRUCTION *cp;
	if (pool->free_list != nullptr) {
		cp = pool->free_list;
		pool->free_list = cp->nexti;
	} else {
		instruction_block *block = pool->block_list;
		// Starts a new block when the run does not fit in the rest of the newest one, and the rest
		// stays unused. If INSTR_CHUNK were 100, runs of 3 would use 99 instructions and leave 1.
		if (block == nullptr || pool->free_space + size > block->i + INSTR_CHUNK) {
			block = static_cast<instruction_block *>(emalloc(sizeof(instruction_block), "bcalloc", "block"));
			block->next = pool->block_list;
			pool->block_list = block;
			pool->free_space = block->i;
		}
		cp = pool->free_space;
		pool->free_space += size;
	}
	// A recycled run still carries Op_illegal and its free-list link, and a fresh block is
	// uninitialized, so clearing comes before the fields are set.
	memset(static_cast<void *>(cp), 0, size * sizeof(INSTRUCTION));
	cp->pool_size = static_cast<uint16_t>(size);
	cp->opcode = op;
	cp->source_line = srcline;
	return cp;
}

// Recycles a run by the length stored in its first instruction. What the instruction refers to is
// not released here.
void bcfree(INSTRUCTION *cp)
{
	vorn_assert(cp->pool_size >= 1 && cp->pool_size <= MAX_INSTRUCTION_ALLOC);
	instruction_pool *pool = &pools->pool[cp->pool_size - 1];
	// Marks the run as free, so that free_pools does not release its operands.
	cp->opcode = Op_illegal;
	cp->nexti = pool->free_list;
	pool->free_list = cp;
}

// Releases what one instruction of a freed context holds.
static void free_bc_internal(INSTRUCTION *cp)
{
	NODE *m;
	switch (cp->opcode) {
	case Op_store_var:
		unref(cp->initval());
		break;
	case Op_push_i:
		unref(cp->memory());
		break;
	case Op_match:
	case Op_match_rec:
	case Op_nomatch:
	case Op_push_re:
		m = cp->memory();
		if (m == nullptr)
			break;
		// A regexp node can hold two compiled forms, and either may be absent.
		if (m->re_reg[0] != nullptr)
			regex_free(m->re_reg[0]);
		if (m->re_reg[1] != nullptr)
			regex_free(m->re_reg[1]);
		unref(m->re_exp);
		unref(m->re_text);
		push_free_node(m);
		break;
	case Op_func_call:
	case Op_token:
		free(cp->func_name());
		break;
	default:
		break;
	}
}

static void free_pools(INSTRUCTION_POOL *pl)
{
	for (int size = 1; size <= MAX_INSTRUCTION_ALLOC; size++) {
		instruction_pool *pool = &pl->pool[size - 1];
		instruction_block *next;
		for (instruction_block *block = pool->block_list; block != nullptr; block = next) {
			next = block->next;
			// Only the newest block, at the list head, can be partly filled, and free_space marks
			// its end. Older blocks are full up to the last whole run; what lies beyond was never
			// initialized and must not be read.
			INSTRUCTION *end = block == pool->block_list ? pool->free_space : block->i + (INSTR_CHUNK / size) * size;
			// Steps by whole runs, so only the first instruction of each, the one bcalloc gave an
			// opcode, is examined.
			for (INSTRUCTION *cp = block->i; cp + size <= end; cp += size)
				if (cp->opcode != Op_illegal)
					free_bc_internal(cp);
			free(block);
		}
		pool->block_list = nullptr;
		pool->free_space = nullptr;
		pool->free_list = nullptr;
	}
}

// ---------------------------------------------------------------- parse contexts

parse_context *curr_ctxt;
// Number of contexts on the stack; 1 means only the main one.
int ctxt_level;
INSTRUCTION_POOL *pools;
NODE *symbol_list;
INSTRUCTION *rule_list;
void (*install_func)(NODE *);

// Makes a context with empty pools, no symbols and no install hook. It takes effect only when
// push_context makes it current.
parse_context *new_context()
{
	parse_context *ctxt = static_cast<parse_context *>(ezalloc(sizeof(parse_context), "new_context", "ctxt"));
	ctxt->rule_list.opcode = Op_list;
	// An empty rule list is its own last instruction.
	ctxt->rule_list.lasti() = &ctxt->rule_list;
	ctxt->srcfiles = static_cast<source_entry *>(ezalloc(sizeof(source_entry), "new_context", "ctxt"));
	init_source_ring(ctxt->srcfiles);
	return ctxt;
}

// Points the parser's globals into the context. install_func is copied by value, so changing the
// global alone is lost at the next switch.
static void make_current(parse_context *ctxt)
{
	curr_ctxt = ctxt;
	pools = &ctxt->pools;
	symbol_list = &ctxt->symbols;
	srcfiles = ctxt->srcfiles;
	rule_list = &ctxt->rule_list;
	install_func = ctxt->install_func;
}

void push_context(parse_context *ctxt)
{
	ctxt->prev = curr_ctxt;
	// The position is saved in the outer context before the reset below, for pop_context to
	// restore. The first context pushed has no outer one.
	if (curr_ctxt != nullptr) {
		curr_ctxt->saved_line = current_line;
		curr_ctxt->saved_source = current_source;
	}
	make_current(ctxt);
	current_line = 0;
	current_source = nullptr;
	ctxt_level++;
}

// Returns to the enclosing context without freeing the one left, which is the caller's to pass to
// free_context.
void pop_context()
{
	vorn_assert(curr_ctxt != nullptr);
	parse_context *ctxt = curr_ctxt->prev;
	if (ctxt == nullptr)
		fatal("can not pop main context");
	make_current(ctxt);
	current_line = ctxt->saved_line;
	current_source = ctxt->saved_source;
	ctxt_level--;
}

bool in_main_context()
{
	vorn_assert(ctxt_level > 0);
	return ctxt_level == 1;
}

void free_context(parse_context *ctxt, bool keep_globals)
{
	if (ctxt == nullptr)
		return;
	// The globals point into the current context, so it has to be popped before it can be freed.
	vorn_assert(curr_ctxt != ctxt);
	free_pools(&ctxt->pools);
	release_context_symbols(&ctxt->symbols, keep_globals);
	free(ctxt->srcfiles);
	free(ctxt);
}

// Symbol list entries are nodes: `value` the symbol, `dup_next` the next.
void release_context_symbols(NODE *symlist, bool keep_globals)
{
	NODE *next;
	// Starts after symlist itself, which is the head embedded in the context and not an entry.
	// With keep_globals only the entries go and the symbols stay in their tables.
	for (NODE *p = symlist->dup_next; p != nullptr; p = next) {
		next = p->dup_next;
		if (!keep_globals)
			discard_symbol(p->value);
		push_free_node(p);
	}
	symlist->dup_next = nullptr;
}

// Adds the symbol at the front of the current context's list, so release_context_symbols meets the
// newest first. The entry is a node of its own that only points at the symbol.
void record_context_symbol(NODE *symbol)
{
	// parameters live in their function's array and go with it
	if (symbol->type == Node_param_list)
		return;
	NODE *p = get_zeroed_node();
	p->value = symbol;
	p->dup_next = symbol_list->dup_next;
	symbol_list->dup_next = p;
}
