// symbol.h: the four name tables (parameters, FUNCTAB/SYMTAB holder,
// FUNCTAB, SYMTAB), symbol listings, the instruction pools and the stack
// of parse contexts.
#ifndef VORN_VALUES_SYMBOL_H
#define VORN_VALUES_SYMBOL_H

#include "awk.h"

// ---------------------------------------------------------------- name tables

extern NODE *FUNCTAB;
extern NODE *SYMTAB;
extern NODE *param_name_table;
extern NODE *functab_symtab_table;
extern long installed_function_count;
extern long installed_symbol_count;

void init_name_tables();
// Installs node (or, when null, a fresh symbol of that type, which owns a
// copy of name) under name in the table its type belongs to.
NODE *enter_symbol(const char *name, NODE *node, NODETYPE type);
// enter_symbol with a fresh node; the symbol owns a copy of name.
NODE *install_by_name(const char *name, NODETYPE type);
// Parameters, then FUNCTAB/SYMTAB (not in compatibility modes), FUNCTAB,
// SYMTAB; a leading "awk::" is dropped. Null for a plain value.
NODE *lookup_name(const char *name);
// Set once the program names PROCINFO, ENVIRON, SYMTAB or FUNCTAB (through
// lookup_name) or calls a function indirectly: only then can it see what
// those tables hold, and the start-up fills them.
extern bool name_tables_wanted;

NODE *make_params(char **pnames, int pcount);
void install_params(NODE *func);
void remove_params(NODE *func);

// filter 1: user functions; 2: variables. The list ends with a null entry
// and is freed with free().
NODE **get_symbols(int filter, bool sort);
inline NODE **list_variables() { return get_symbols(2, true); }
inline NODE **list_functions(bool sort) { return get_symbols(1, sort); }
typedef int (*print_func_t)(FILE *, const char *, ...);
void print_vars(NODE **table, print_func_t print_func, FILE *fp);
// Calls pfunc for each entry until one answers non-zero; answers that.
int foreach_func(NODE **table, int (*pfunc)(NODE *, void *), void *data);

NODE *remove_from_symtab(const char *name);
void discard_symbol(NODE *symbol);
void clear_name_tables();

void load_identifier_kinds();
bool check_params_against_functions();
bool is_upper_case_name(const char *name);

// ---------------------------------------------------------------- instruction pools

enum { INSTR_CHUNK = 126 };  // instructions per pool block

struct instruction_block {
	instruction_block *next;            // older block of the same pool
	INSTRUCTION i[INSTR_CHUNK];
};

struct instruction_pool {
	instruction_block *block_list;      // newest first
	INSTRUCTION *free_space;            // next free slot in the newest block
	INSTRUCTION *free_list;             // released runs, linked through nexti
};

struct INSTRUCTION_POOL {
	instruction_pool pool[MAX_INSTRUCTION_ALLOC];  // by run length 1..4
};

// The first of n (1..4) zeroed adjacent instructions from the current
// context's pool; bcfree gives a run back for reuse.
INSTRUCTION *bcalloc(OPCODE op, int size, int srcline);
void bcfree(INSTRUCTION *cp);

// ---------------------------------------------------------------- parse contexts

struct parse_context {
	INSTRUCTION_POOL pools;
	NODE symbols;                       // spare head of the symbol list
	INSTRUCTION rule_list;              // Op_list of the rules compiled here
	source_entry *srcfiles;             // head of this context's source ring
	int saved_line;
	const char *saved_source;
	void (*install_func)(NODE *);       // install hook; null for the main context
	parse_context *prev;
};

extern parse_context *curr_ctxt;
// Head of the source ring of the current parse context. The context code
// points it at its own ring; the front end makes the main ring on first use.
extern source_entry *srcfiles;
extern int ctxt_level;
// These always equal the current context's.
extern INSTRUCTION_POOL *pools;
extern NODE *symbol_list;
extern INSTRUCTION *rule_list;
extern void (*install_func)(NODE *);

parse_context *new_context();
void push_context(parse_context *ctxt);
void pop_context();
bool in_main_context();
void free_context(parse_context *ctxt, bool keep_globals);

void release_context_symbols(NODE *symlist, bool keep_globals);
// Install hook of debugger contexts.
void record_context_symbol(NODE *symbol);

#endif
