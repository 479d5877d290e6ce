// awk.h: the types every part of vorn shares: value nodes, instructions,
// opcodes, flags, the option word and the small inline helpers on values.
#ifndef VORN_AWK_H
#define VORN_AWK_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <ctime>

#include <sys/stat.h>

// <cstdarg> comes before these: mpfr.h declares mpfr_vasprintf only when
// va_list is known.
#include <gmp.h>
#include <mpfr.h>

#define VORN_PRINTF(f, a) __attribute__((format(printf, f, a)))
#define VORN_NORETURN [[noreturn]]
// Placement hints for the hot paths: a slow path kept out of line, a small
// helper the dispatch loop must not pay a call for.
#define VORN_NOINLINE __attribute__((noinline))
#define VORN_COLD __attribute__((cold))
#define VORN_ALWAYS_INLINE __attribute__((always_inline))

typedef double AWKNUM;

struct NODE;
struct INSTRUCTION;
struct BUCKET;
struct int_direct;
struct array_funcs_t;
struct compiled_regex;
struct redirection;
struct input_buffer;
struct source_entry;
struct parse_context;

// ---------------------------------------------------------------- node kinds

enum NODETYPE : int32_t {
	Node_illegal,
	Node_val,
	Node_regex,
	Node_dynregex,
	Node_var,
	Node_var_array,
	Node_var_new,
	Node_param_list,
	Node_func,
	Node_ext_func,
	Node_builtin_func,
	Node_array_ref,
	Node_array_tree,
	Node_array_leaf,
	Node_dump_array,
	Node_arrayfor,
	Node_frame,
	Node_instruction,
	Node_final
};

// Value flags; arrays reuse ARRAYMAXED, HALFHAT and XARRAY.
enum : uint32_t {
	MALLOC      = 0x1,
	STRING      = 0x2,
	STRCUR      = 0x4,
	NUMCUR      = 0x8,
	NUMBER      = 0x10,
	USER_INPUT  = 0x20,
	INTLSTR     = 0x40,
	NUMINT      = 0x80,
	INTIND      = 0x100,
	WSTRCUR     = 0x200,
	MPFN        = 0x400,
	MPZN        = 0x800,
	NO_EXT_SET  = 0x1000,
	NULL_FIELD  = 0x2000,
	ARRAYMAXED  = 0x4000,
	HALFHAT     = 0x8000,
	XARRAY      = 0x10000,
	NUMCONSTSTR = 0x20000,
	REGEX       = 0x40000,
};

// re_flags of a regexp node
enum : uint32_t {
	CONSTANT     = 1,
	FS_SEPARATOR = 2,
};

// comment_type of a comment value
enum { EOL_COMMENT = 1, BLOCK_COMMENT = 2, FOR_COMMENT = 3 };

typedef NODE *(*builtin_func_t)(int nargs);
typedef void (*var_hook_t)(void);

// A table of flag bits and their names for messages (genflags2str).
struct flagtab {
	uint32_t val;
	const char *name;   // nullptr ends a table
};

// One record for every run-time object: `valref`, `type` and `flags` are
// common to all kinds, the payload is a union by kind.
struct NODE {
	int32_t valref;
	NODETYPE type;
	uint32_t flags;
	union {                 // the word after flags would be padding
		int32_t comment_type;                    // Node_val of a comment
		int32_t re_cnt;                          // Node_regex: recompilation counter
		uint32_t array_size;                     // str and int kinds: chain heads
	};
	union {
		// Node_val; the hot fields come first, within one cache line
		struct {
			union {
				AWKNUM number;
				// -M: the number's record, kept outside the node (MPFN or MPZN)
				mpfr_ptr mpg_numbr;
				mpz_ptr mpg_i;
			};
			char *stptr;
			size_t stlen;
			int32_t stfmt;      // index into fmt_list, -1 when none
			int32_t round_mode; // ROUNDMODE letter when the text was made
			wchar_t *wstptr;
			size_t wstlen;
			NODE *typed_re;     // the Node_regex of a typed regexp (REGEX)
		};
		// every other kind
		struct {
			union {
				const array_funcs_t *kind_table; // Node_var_array
				NODE *value;                     // Node_var
				long first_index;                // Node_array_tree/leaf
				int32_t param_index;             // Node_param_list
				int32_t param_cnt;               // Node_func
				NODE *target_array;              // Node_array_ref
				INSTRUCTION *return_point;       // Node_frame
				NODE *re_exp;                    // Node_regex/dynregex: current text
				long cur_idx;                    // Node_arrayfor: position
				INSTRUCTION *inst_ptr;           // Node_instruction
			};
			union {
				compiled_regex *re_reg[2];       // Node_regex: exact, case-folded
				struct {
					union {
						BUCKET **buckets;        // str and int kinds
						NODE **nodes;            // cint kind, tree/leaf
						var_hook_t update_hook;  // Node_var
						NODE *dup_next;          // Node_param_list
						INSTRUCTION *code;       // Node_func, Node_ext_func
						NODE *passed_array;      // Node_array_ref
						NODE **stack;            // Node_frame
						NODE **for_list;         // Node_arrayfor
					};
					union {
						size_t array_capacity;   // cint kind
						int_direct *direct;      // int kind (int_array.cpp)
					};
				};
			};
			union {
				NODE *parent;                    // Node_var_array
				var_hook_t assign_hook;          // Node_var
				NODE *func_node;                 // Node_frame
				NODE *re_text;                   // Node_regex: text compiled last
				NODE *for_array;                 // Node_arrayfor
				NODE *fparms;                    // Node_func: parameter list
			};
			union {
				char *vname;
				const char *saved_source;        // Node_frame
				size_t for_list_size;            // Node_arrayfor
			};
			NODE *xarray;                        // auxiliary array
			union {
				size_t table_size;               // number of elements
				long stack_mark;                 // Node_frame
				uint32_t re_flags;               // Node_regex
			};
		};
	};
};
static_assert(sizeof(NODE) == 72, "a node is 72 bytes");

// ---------------------------------------------------------------- arrays

typedef NODE **(*afunc_t)(NODE *array, NODE *subs);

// The eleven-slot operation table of an array storage kind.
struct array_funcs_t {
	const char *name;
	afunc_t init;
	afunc_t can_hold;
	afunc_t lookup;
	afunc_t exists;
	afunc_t clear;
	afunc_t remove;
	afunc_t list;
	afunc_t copy;
	afunc_t dump;
	afunc_t store;
};

// A chain bucket. The str kind's bucket has a variable size: what it takes
// to rebuild the subscript follows these fields (see str_array.cpp). The
// int kind holds two integer-keyed elements per bucket.
struct BUCKET {
	union {
		struct {
			BUCKET *next;
			NODE *val;
			uint32_t code;      // the full hash code of the text
			uint32_t shape;     // the subscript's flags and length (see str_array.cpp)
		} hs;
		struct {
			BUCKET *next;
			long num[2];
			NODE *val[2];
			long cnt;
		} hi;
	};
};
#define ahnext   hs.next
#define ahname_shape hs.shape
#define ahcode   hs.code
#define ahvalue  hs.val
#define ainext   hi.next
#define ainum    hi.num
#define aivalue  hi.val
#define aicount  hi.cnt

// list bits handed to a kind's list slot
enum : uint32_t {
	LIST_INDEX      = 0x1,
	LIST_VALUE      = 0x2,
	LIST_INDEX_NUM  = 0x4,
	LIST_INDEX_STR  = 0x8,
	LIST_VALUE_NUM  = 0x10,
	LIST_VALUE_STR  = 0x20,
	LIST_ASC        = 0x40,
	LIST_DESC       = 0x80,
	LIST_FIRST_ONLY = 0x100,
};

// ---------------------------------------------------------------- opcodes

enum OPCODE : int32_t {
	Op_illegal, Op_times, Op_times_i, Op_quotient, Op_quotient_i, Op_mod,
	Op_mod_i, Op_plus, Op_plus_i, Op_minus, Op_minus_i, Op_exp, Op_exp_i,
	Op_concat, Op_line_range, Op_cond_pair, Op_subscript, Op_sub_array,
	Op_preincrement, Op_predecrement, Op_postincrement, Op_postdecrement,
	Op_unary_minus, Op_unary_plus, Op_field_spec, Op_not, Op_assign,
	Op_store_var, Op_store_sub, Op_store_field, Op_assign_times,
	Op_assign_quotient, Op_assign_mod, Op_assign_plus, Op_assign_minus,
	Op_assign_exp, Op_assign_concat, Op_and, Op_and_final, Op_or,
	Op_or_final, Op_equal, Op_notequal, Op_less, Op_greater, Op_leq,
	Op_geq, Op_match, Op_match_rec, Op_nomatch, Op_rule, Op_K_case,
	Op_K_default, Op_K_break, Op_K_continue, Op_K_print, Op_K_print_rec,
	Op_K_printf, Op_K_next, Op_K_exit, Op_K_return, Op_K_return_from_eval,
	Op_K_delete, Op_K_delete_loop, Op_K_getline_redir, Op_K_getline,
	Op_K_nextfile, Op_K_namespace, Op_builtin, Op_sub_builtin,
	Op_ext_builtin, Op_in_array, Op_func_call, Op_indirect_func_call,
	Op_push, Op_push_arg, Op_push_arg_untyped, Op_push_i, Op_push_re,
	Op_push_array, Op_push_param, Op_push_lhs, Op_subscript_lhs,
	Op_field_spec_lhs, Op_no_op, Op_pop, Op_jmp, Op_jmp_true, Op_jmp_false,
	Op_get_record, Op_newfile, Op_arrayfor_init, Op_arrayfor_incr,
	Op_arrayfor_final, Op_var_update, Op_var_assign, Op_field_assign,
	Op_subscript_assign, Op_after_beginfile, Op_after_endfile, Op_func,
	Op_comment, Op_exec_count, Op_breakpoint, Op_lint, Op_atexit, Op_stop,
	Op_token, Op_symbol, Op_list, Op_K_do, Op_K_for, Op_K_arrayfor,
	Op_K_while, Op_K_switch, Op_K_if, Op_K_else, Op_K_function,
	Op_cond_exp, Op_parens, Op_final
};
static_assert(Op_final == 120, "opcode numbering");

// redir_type
enum redirval {
	redirect_none = 0,
	redirect_output = 1,
	redirect_append = 2,
	redirect_pipe = 3,
	redirect_pipein = 4,
	redirect_input = 5,
	redirect_twoway = 6,
};

// sub_flags of Op_sub_builtin
enum { GSUB = 1, GENSUB = 2, LITERAL = 4 };
// concat_flag of Op_concat
enum { CSUBSEP = 1 };
// in_rule of Op_rule and current_rule
enum { RULE_NONE = 0, RULE_BEGIN = 1, RULE_MAIN = 2, RULE_END = 3, RULE_BEGINFILE = 4, RULE_ENDFILE = 5 };

struct awk_ext_func_t;

// One operand word: pointer-sized, read through the named accessors below.
union op_word {
	NODE *dn;
	INSTRUCTION *di;
	builtin_func_t fptr;
	void *vp;
	void (*aptr)(void);
	const awk_ext_func_t *exf;
	long dl;
	char *name;
};

// One instruction. Runs of 2..4 adjacent records lend the later records'
// operand words to the first; the `x1`/`x2` accessors reach the second one.
struct INSTRUCTION {
	INSTRUCTION *nexti;
	op_word d;
	op_word x;
	INSTRUCTION *comment;
	int32_t source_line;
	uint16_t pool_size;
	OPCODE opcode;
	// The plain loop's note on the run of number instructions that starts
	// here (interp/fused.h); it fills what would be padding.
	uint32_t fused;

	// operand 1
	NODE *&memory() { return d.dn; }
	INSTRUCTION *&target_jmp() { return d.di; }
	INSTRUCTION *&target_end() { return d.di; }
	INSTRUCTION *&target_newfile() { return d.di; }
	INSTRUCTION *&target_continue() { return d.di; }
	INSTRUCTION *&target_assign() { return d.di; }
	INSTRUCTION *&stmt_start() { return d.di; }
	INSTRUCTION *&branch_if() { return d.di; }
	INSTRUCTION *&lasti() { return d.di; }
	builtin_func_t &builtin() { return d.fptr; }
	long &concat_flag() { return d.dl; }
	long &sub_count() { return d.dl; }
	long &redir_type() { return d.dl; }
	long &sub_flags() { return d.dl; }
	long &assign_ctxt() { return d.dl; }
	long &exec_count() { return d.dl; }
	long &lint_type() { return d.dl; }
	char *&source_file() { return d.name; }
	char *&func_name() { return d.name; }
	char *&ns_name() { return d.name; }
	char *&lextok() { return d.name; }      // Op_token: the token's text
	INSTRUCTION *&getline_lhs() { return d.di; } // Op_K_getline: first instruction of the variable's code
	// operand 2
	long &expr_count() { return x.dl; }
	long &arg_count_x() { return x.dl; }
	long &triggered() { return x.dl; }
	long &in_rule() { return x.dl; }
	long &into_var() { return x.dl; }
	long &do_reference() { return x.dl; }
	long &has_endfile() { return x.dl; }
	long &comment_kind() { return x.dl; }
	NODE *&initval() { return x.dn; }
	NODE *&func_body() { return x.dn; }
	NODE *&array_var() { return x.dn; }
	INSTRUCTION *&line_range() { return x.di; }
	INSTRUCTION *&stmt_end() { return x.di; }
	INSTRUCTION *&target_endfile() { return x.di; }
	INSTRUCTION *&target_atexit() { return x.di; }
	INSTRUCTION *&target_break() { return x.di; }
	INSTRUCTION *&branch_else() { return x.di; }
	INSTRUCTION *&branch_end() { return x.di; }
	INSTRUCTION *&switch_end_x() { return x.di; }
	var_hook_t &update_var() { return x.aptr; }
	var_hook_t &assign_var() { return x.aptr; }
	void *&break_pt() { return x.vp; }
	// second record
	INSTRUCTION *&target_beginfile() { return this[1].d.di; }
	INSTRUCTION *&target_get_record() { return this[1].x.di; }
	INSTRUCTION *&target_endfile_k() { return this[1].x.di; }
	INSTRUCTION *&doloop_cond() { return this[1].d.di; }
	INSTRUCTION *&while_body() { return this[1].d.di; }
	INSTRUCTION *&forloop_cond() { return this[1].d.di; }
	INSTRUCTION *&forloop_body() { return this[1].x.di; }
	INSTRUCTION *&switch_start() { return this[1].d.di; }
	INSTRUCTION *&switch_end() { return this[1].x.di; }
	long &match_exp() { return this[1].x.dl; }
	long &arg_count() { return this[1].x.dl; }
	// rule and function headers (4-record runs)
	INSTRUCTION *&lastrule_inst() { return this[1].d.di; }   // last instruction of the rule
	INSTRUCTION *&firsti() { return this[1].x.di; }          // first of the action or body
	INSTRUCTION *&rule_chain_next() { return this[1].nexti; }
	int32_t &first_line() { return this[2].source_line; }
	long &last_line() { return this[2].x.dl; }
	INSTRUCTION *&ns_list() { return this[3].nexti; }
};

static_assert(sizeof(INSTRUCTION) == 48, "an instruction is 48 bytes");

enum { MAX_INSTRUCTION_ALLOC = 4 };

// ---------------------------------------------------------------- program sources
// The source list itself is the front end's (front/source); the parse
// contexts hold its rings and the file layer opens the files.

enum source_kind {
	SOURCE_TEXT = 1,
	SOURCE_STDIN = 2,
	SOURCE_FILE = 3,
	SOURCE_INCLUDE = 4,
	SOURCE_LIBRARY = 5,
};

struct line_reader;

struct source_entry {
	source_entry *next, *prev;   // ring; the head is never a source
	int32_t kind;
	char *name;                  // as written; for SOURCE_TEXT the text itself
	char *full_path;
	time_t mtime;
	struct stat file_status;
	int32_t line_count;
	uint32_t buffer_size;
	char *buffer;
	int32_t fd;
	char *saved_scan_pos;
	char *saved_scan_end;
	char *saved_token_pos;
	char *saved_buffer_begin;
	int32_t saved_last_token;
	bool has_saved_position;
	INSTRUCTION *comment;
	const char *saved_namespace;
	line_reader *reader;         // AWKREADFUNC stream of this source
	off_t *line_offset;          // the debugger's listing: start of every line, then the end
	int32_t max_line_length;     // longest line with its line end
	void (*unload_hook)();       // SOURCE_LIBRARY: set by a loader (none here)
};

// A fresh empty ring head (for parse contexts).
inline void init_source_ring(source_entry *head)
{
	memset(head, 0, sizeof *head);
	head->next = head->prev = head;
	head->fd = -1;
}

// ---------------------------------------------------------------- options

enum : uint32_t {
	OPT_LINT_INVALID       = 0x1,
	OPT_LINT               = 0x2,
	OPT_LINT_OLD           = 0x4,
	OPT_TRADITIONAL        = 0x8,
	OPT_POSIX              = 0x10,
	OPT_GEN_POT            = 0x20,
	OPT_NON_DECIMAL_DATA   = 0x40,
	OPT_RE_INTERVAL        = 0x80,
	OPT_PRETTY_PRINT       = 0x100,
	OPT_DUMP_VARIABLES     = 0x200,
	OPT_TIDY_MEMORY        = 0x400,
	OPT_SANDBOX            = 0x800,
	OPT_PROFILE            = 0x1000,
	OPT_DEBUG              = 0x2000,
	OPT_BIGNUM             = 0x4000,
};

extern uint32_t option_flags;

inline bool do_lint() { return (option_flags & (OPT_LINT | OPT_LINT_INVALID)) != 0; }
inline bool do_lint_extensions() { return (option_flags & OPT_LINT) != 0; }
inline bool do_lint_old() { return (option_flags & OPT_LINT_OLD) != 0; }
inline bool do_traditional() { return (option_flags & OPT_TRADITIONAL) != 0; }
inline bool do_posix() { return (option_flags & OPT_POSIX) != 0; }
inline bool do_non_decimal_data() { return (option_flags & OPT_NON_DECIMAL_DATA) != 0; }
inline bool do_intervals() { return (option_flags & OPT_RE_INTERVAL) != 0; }
inline bool do_pretty_print() { return (option_flags & OPT_PRETTY_PRINT) != 0; }
inline bool do_profile() { return (option_flags & OPT_PROFILE) != 0; }
inline bool do_debug() { return (option_flags & OPT_DEBUG) != 0; }
inline bool do_mpfr() { return (option_flags & OPT_BIGNUM) != 0; }
inline bool do_sandbox() { return (option_flags & OPT_SANDBOX) != 0; }
inline bool do_dump_vars() { return (option_flags & OPT_DUMP_VARIABLES) != 0; }
inline bool do_tidy_mem() { return (option_flags & OPT_TIDY_MEMORY) != 0; }
inline bool do_gen_pot() { return (option_flags & OPT_GEN_POT) != 0; }

// ---------------------------------------------------------------- shared state
// Defined by the component named beside each.

extern NODE *Nnull_string;        // values/node
extern NODE *Null_field;          // io/field
extern const char *program_name;  // the driver
extern char **d_argv;             // the driver: the command line as main got it
extern FILE *output_stream;       // the driver
extern bool output_is_tty;        // the driver
extern int exit_value;            // interp/interpret
extern bool exit_requested;       // interp/interpret
extern int current_rule;          // interp/interpret
extern int current_line;          // interp/interpret: program line for messages
extern const char *current_source;// interp/interpret: program file for messages

// ---------------------------------------------------------------- values
// Implemented in values/node.cpp (makers, reference counts, conversions).

enum { SCAN_ESCAPES = 1, TEXT_ADOPTED = 2, DROP_BACKSLASH_NEWLINE = 4 };

NODE *make_str_node(const char *s, size_t len, int options);
NODE *r_dupnode(NODE *n);
void unref_node(NODE *n);
NODE *r_force_number(NODE *n);
NODE *r_format_val(const char *format, int index, NODE *n);
NODE *pop_free_node_slow();

// The node free list; nodes come from blocks of 100 and never go back.
extern NODE *node_free_head;

inline NODE *make_string(const char *s, size_t len) { return make_str_node(s, len, 0); }

inline NODE *pop_free_node()
{
	NODE *n = node_free_head;
	if (n == nullptr)
		return pop_free_node_slow();
	node_free_head = *reinterpret_cast<NODE **>(n);
	return n;
}

inline void push_free_node(NODE *n)
{
	*reinterpret_cast<NODE **>(n) = node_free_head;
	node_free_head = n;
}

// What every new value node starts with; its maker sets the flags.
inline void init_value_node(NODE *r, AWKNUM number, int32_t round_mode)
{
	r->type = Node_val;
	r->valref = 1;
	r->number = number;
	r->stptr = nullptr;
	r->stlen = 0;
	r->stfmt = -1;
	r->round_mode = round_mode;
	r->wstptr = nullptr;
	r->wstlen = 0;
	r->typed_re = nullptr;
	r->comment_type = 0;
}

// A new plain number: made inline, it is the most frequent value of all.
inline NODE *make_number_node(AWKNUM x)
{
	NODE *r = pop_free_node();
	init_value_node(r, x, 0);
	r->flags = MALLOC | NUMCUR | NUMBER;
	return r;
}

inline NODE *dupnode(NODE *n)
{
	if ((n->flags & MALLOC) != 0) {
		n->valref++;
		return n;
	}
	return r_dupnode(n);
}

inline void DEREF(NODE *n)
{
	if (--n->valref > 0)
		return;
	unref_node(n);
}

inline void release_value(NODE *n)
{
	if (--n->valref <= 0)
		unref_node(n);
}

#define unref(n) do { NODE *unref_n_ = (n); if (unref_n_ != nullptr) DEREF(unref_n_); } while (0)

// CONVFMT, OFMT and their indexes into fmt_list (interp/eval)
extern const char *CONVFMT;
extern int CONVFMTidx;
extern const char *OFMT;
extern int OFMTidx;
// Every format text used for number-to-text conversion, each with one
// reference; a value's stfmt indexes it (interp/eval).
extern NODE **fmt_list;
extern int fmt_num;     // entries in use

inline NODE *force_number(NODE *n)
{
	return (n->flags & NUMCUR) != 0 ? n : r_force_number(n);
}

// The ROUNDMODE letter in force (bignum/mpfr; 'N' unless -M changed it).
extern int32_t mp_round_letter;

// A value's text stands for it under the format of index fmtidx; a number's
// text made under another ROUNDMODE does not.
inline bool text_is_current(const NODE *s, int fmtidx)
{
	return (s->flags & STRCUR) != 0
	       && (s->stfmt == -1 || (s->stfmt == fmtidx && s->round_mode == mp_round_letter));
}

inline NODE *force_string_fmt(NODE *s, const char *fmtstr, int fmtidx)
{
	if (text_is_current(s, fmtidx))
		return s;
	return r_format_val(fmtstr, fmtidx, s);
}

inline NODE *force_string(NODE *s) { return force_string_fmt(s, CONVFMT, CONVFMTidx); }
inline NODE *force_string_ofmt(NODE *s) { return force_string_fmt(s, OFMT, OFMTidx); }

inline NODE *fixtype(NODE *n)
{
	if ((n->flags & (NUMCUR | USER_INPUT)) == USER_INPUT)
		return force_number(n);
	if ((n->flags & INTIND) != 0)
		return force_string(n);
	return n;
}

// ---------------------------------------------------------------- misc

// Range-checked double -> integer conversions. NaN and out-of-range give
// the fixed value the x87 gave: INT32_MIN for 32 bits, 2^63 pattern for 64.
inline int32_t double_to_int32(double d)
{
	if (!(d >= -2147483648.0 && d < 2147483648.0))
		return INT32_MIN;
	return static_cast<int32_t>(d);
}

inline int64_t double_to_int64(double d)
{
	if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
		return INT64_MIN;
	return static_cast<int64_t>(d);
}

inline uint64_t double_to_uint64(double d)
{
	if (!(d >= 0.0 && d < 18446744073709551616.0))
		return static_cast<uint64_t>(INT64_MIN);
	return static_cast<uint64_t>(d);
}

#endif
