// codegen.h: what the grammar's reductions build (instruction lists for
// expressions, statements, rules and functions) and the one program list
// that parse_program hands to the interpreter. The same lists are read back
// by the pretty-printer, the profiler and the debugger, so their layout is
// fixed here once.
#ifndef VORN_FRONT_CODEGEN_H
#define VORN_FRONT_CODEGEN_H

#include "awk.h"

/*
 * ---------------------------------------------------------------- layout
 *
 * Operand words of the opcodes whose use is not plain `memory()`:
 *
 *   opcode                  operand 1 (d)            operand 2 (x)          second record
 *   Op_times_i .. Op_exp_i  memory: constant         -                      -
 *   Op_concat               concat_flag              expr_count             -
 *                           (CSUBSEP 1, CONCAT_VAR_FIRST 2)
 *   Op_line_range           target_jmp: end pattern  triggered              pretty only (2 records):
 *                                                                           [1].d first Op_cond_pair,
 *                                                                           [1].x second Op_cond_pair
 *   Op_cond_pair            target_jmp: after range  line_range             -
 *   Op_subscript(_lhs),     sub_count                do_reference (_lhs)    -
 *     Op_sub_array
 *   Op_store_var            memory: the variable     initval: constant or NULL
 *   Op_store_sub            memory: the array        expr_count: sub_count (always 1)
 *   Op_store_field          -                        -
 *   Op_assign_concat        memory: the variable     -
 *   Op_and, Op_or           target_jmp: the _final   line_range(): chain link, the first Op_and/Op_or
 *   Op_and/or_final         -                        line_range(): chain link
 *   Op_K_case (2 records)   target_jmp = stmt_start  stmt_end               [1].x match_exp
 *   Op_K_default            stmt_start               stmt_end               -
 *   Op_K_print(f)(_rec)     redir_type               expr_count             -
 *   Op_K_exit               target_end (ip_end)      target_atexit          -
 *   Op_K_delete, in_array   -                        expr_count             -
 *   Op_K_getline_redir      redir_type               into_var               -
 *   Op_K_getline (2 rec.)   -                        into_var               [1].d target_beginfile,
 *                                                                           [1].x target_endfile_k
 *   Op_K_nextfile           target_newfile           target_endfile         -
 *   Op_K_namespace          ns_name                  -                      -
 *   Op_builtin              builtin (handler)        expr_count             -
 *   Op_sub_builtin          sub_flags                expr_count: arg_count  -
 *   Op_func_call,           func_name                func_body(): cache     [1].x arg_count
 *     Op_indirect_func_call
 *   Op_push_lhs             memory                   do_reference           -
 *   Op_field_spec_lhs       target_assign            do_reference           -
 *   Op_get_record           target_newfile           has_endfile            -
 *   Op_newfile (2 rec.)     target_jmp (ip_end)      target_endfile         [1].x target_get_record
 *   Op_arrayfor_incr        target_jmp: the final    array_var              -
 *   Op_var_update           -                        update_var             -
 *   Op_var_assign           assign_ctxt              assign_var             -
 *   Op_field_assign         assign_ctxt              assign_var (set at run time)
 *   Op_subscript_assign     assign_ctxt              -                      -
 *   Op_comment              memory: text node        comment_kind           -
 *   Op_exec_count           exec_count               -                      -
 *   Op_lint                 lint_type                -                      -
 *   Op_K_if, first          branch_if: the counter   branch_else: the Op_jmp that starts the
 *     Op_cond_exp           after Op_jmp_false       else part (its target_jmp, alias lasti,
 *                           (Op_no_op when not        is the end)
 *                           pretty-printing)
 *   Op_K_else, second       -                        branch_end: the end Op_no_op
 *     Op_cond_exp
 *   Op_K_while (2 rec.)     -                        target_break (end)     [1].d while_body (counter)
 *   Op_K_do (2 rec.)        -                        target_break (end)     [1].d doloop_cond
 *   Op_K_for (2 rec.)       target_continue          target_break           [1].d forloop_cond,
 *                                                                           [1].x forloop_body (counter)
 *   Op_K_arrayfor (2 rec.)  target_continue (incr)   target_break (final)   [1].d the Op_arrayfor_incr,
 *                                                                           [1].x forloop_body (counter)
 *   Op_K_switch (2 rec.)    -                        target_break (end)     [1].d switch_start,
 *                                                                           [1].x switch_end
 *   Op_rule, Op_func        source_file              in_rule / func_body()  header records below
 *     (4 records)
 *
 * Rule and function headers: [1].d lastrule_inst (last instruction), [1].x
 * firsti (first of the action or body), [1].nexti rule_chain_next, [2].
 * source_line first_line, [2].x last_line, [3].nexti ns_list.
 *
 * Statement shapes ([..] only when pretty-printing or profiling, "cnt" an
 * Op_exec_count):
 *
 *   simple statement, if, switch:  [cnt] statement
 *   main rule with a pattern:      Op_rule [cnt] pattern Op_jmp_false(->end)
 *                                  action end(Op_no_op); the action is
 *                                  [cnt] statements, firsti its first
 *                                  instruction; without an action it is
 *                                  [cnt cnt] Op_K_print_rec
 *   main rule without a pattern:   Op_rule action end; firsti = the action's cnt
 *   BEGIN/END/BEGINFILE/ENDFILE:   Op_rule action [Op_no_op]
 *   function:                      Op_func [cnt] body Op_push_i "" Op_K_return
 *                                  (the return has source line 0)
 *   if (c) s1 else s2:             [Op_K_if] c Op_jmp_false [cnt] s1
 *                                  Op_jmp(->end) [cnt Op_K_else] s2 end
 *                                  Op_jmp_false goes to the instruction after
 *                                  the Op_jmp. An else-if reuses the inner
 *                                  if's end, so Op_K_if is the second
 *                                  instruction after Op_K_else.
 *   c ? a : b:                     as if/else with Op_cond_exp markers
 *   while (c) s:                   [Op_K_while] c Op_jmp_false(->end) [cnt] s
 *                                  Op_jmp(->c) end
 *   do s while (c):                [Op_K_do] [cnt] s c Op_jmp_true(->s) end
 *   for (i; c; n) s:               [Op_K_for] i c Op_jmp_false(->end) [cnt] s n
 *                                  Op_jmp(->c) end; no c: one Op_no_op
 *   for (k in a) s:                Op_push_array a, Op_arrayfor_init(->final)
 *                                  [Op_K_arrayfor] [Op_var_update]
 *                                  Op_arrayfor_incr(->final) [Op_var_assign]
 *                                  [cnt] s Op_jmp(->incr) Op_arrayfor_final
 *   switch (e):                    [Op_K_switch] e, for each clause in source
 *                                  order its value and Op_K_case (or
 *                                  [Op_K_default]), Op_pop (= switch_end),
 *                                  Op_jmp(->default or end), the bodies, each
 *                                  starting with [cnt] (an empty body is one
 *                                  Op_no_op), end
 */

// Op_concat flag beside CSUBSEP: the first operand is a plain variable push.
enum { CONCAT_VAR_FIRST = 2 };
// Op_lint kinds.
enum { LINT_assign_in_cond = 1, LINT_no_effect = 2 };

// ---------------------------------------------------------------- state

// Constant folding and the print-$0 rewrite; cleared by --no-optimize
// (and when pretty-printing) before the parse.
extern bool optimizing;
extern bool called_from_eval;

// Rule blocks by kind 1..5 (BEGIN, main, END, BEGINFILE, ENDFILE).
extern INSTRUCTION *rule_block[6];
extern INSTRUCTION *ip_end, *ip_endfile, *ip_beginfile;
extern INSTRUCTION *ip_rec, *ip_newfile, *ip_atexit;

// Comments for the pretty-printer.
extern INSTRUCTION *program_comment;   // leading comment of the program
extern INSTRUCTION *trailing_comment;  // comment left at the end

// ---------------------------------------------------------------- entry

// Parses all sources of the current context into one program list;
// non-zero when the parse failed.
int parse_program(INSTRUCTION **pcode, bool from_eval);

// The syntax-error report; counts the error.
void yyerror(const char *fmt, ...) VORN_PRINTF(1, 2);

// ---------------------------------------------------------------- lists

INSTRUCTION *instruction(OPCODE op);                   // one record, current line
INSTRUCTION *list_create(INSTRUCTION *x);
INSTRUCTION *list_append(INSTRUCTION *l, INSTRUCTION *x);
INSTRUCTION *list_prepend(INSTRUCTION *l, INSTRUCTION *x);
INSTRUCTION *list_merge(INSTRUCTION *l1, INSTRUCTION *l2);
INSTRUCTION *prepend_instruction(INSTRUCTION *instr, INSTRUCTION *list);

// ---------------------------------------------------------------- expressions

INSTRUCTION *make_binary_op(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op);
INSTRUCTION *build_assignment(INSTRUCTION *target, INSTRUCTION *value, INSTRUCTION *op);
INSTRUCTION *optimize_assignment(INSTRUCTION *list);
INSTRUCTION *mk_boolean(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op);
INSTRUCTION *mk_concat(INSTRUCTION *left, INSTRUCTION *right);
INSTRUCTION *mk_unary(INSTRUCTION *operand, INSTRUCTION *op, int which); // '-', '+', '!'
INSTRUCTION *mk_relational(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op);
INSTRUCTION *mk_match(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op, bool typed);
INSTRUCTION *mk_in_array(INSTRUCTION *subs, INSTRUCTION *array, INSTRUCTION *op, bool parenthesized);
INSTRUCTION *mk_parens(INSTRUCTION *list);
void negate_constant(NODE *n);
void number_text_prepend(NODE *n, char sign);
NODE *set_profile_text(NODE *n, const char *s, size_t len);
NODE *make_dynamic_regexp(INSTRUCTION *list);
INSTRUCTION *snode(INSTRUCTION *args, INSTRUCTION *instr);
INSTRUCTION *mk_getline(INSTRUCTION *op, INSTRUCTION *var, INSTRUCTION *redir, int redirtype);
INSTRUCTION *mk_expression_list(INSTRUCTION *list, INSTRUCTION *expr);
int count_expressions(INSTRUCTION **list, bool for_user_call);
NODE *install_variable(int line, char *name, NODETYPE kind);
void add_lint(INSTRUCTION *list, int kind);

// ---------------------------------------------------------------- statements

INSTRUCTION *add_rule(INSTRUCTION *pattern, INSTRUCTION *action);
INSTRUCTION *build_condition(INSTRUCTION *cond, INSTRUCTION *ifp, INSTRUCTION *true_branch,
                             INSTRUCTION *elsep, INSTRUCTION *false_branch);
INSTRUCTION *build_for_loop(INSTRUCTION *forp, INSTRUCTION *init, INSTRUCTION *cond,
                            INSTRUCTION *incr, INSTRUCTION *body);
// how: 0 a definition, 1 a direct call, 2 a definition exempt from the checks
void func_use(const char *name, int how);
inline void note_function_use(const char *name) { func_use(name, 2); }

// ---------------------------------------------------------------- elsewhere

// --gen-pot template entries (the front end's reports).
void write_pot_entry(const char *text, size_t len);
void write_pot_plural_entry(const char *text, size_t len, const char *plural, size_t plural_len);

// ---------------------------------------------------------------- after the parse
// Lint: parameters and globals that shadow functions (once per process).
void shadow_funcs();
// Every function in name order through the pretty-printer (-o, -p).
void print_functions();
// --dump-variables; "-" is standard output.
void write_variable_dump(const char *file);

#endif
