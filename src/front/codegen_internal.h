// codegen_internal.h: helpers shared by the code generator's files and the
// grammar actions; not for other components.
#ifndef VORN_FRONT_CODEGEN_INTERNAL_H
#define VORN_FRONT_CODEGEN_INTERNAL_H

#include "awk.h"

// Op_token: take over the token's text / release a token instruction.
char *take_token_text(INSTRUCTION *tok);
void free_token(INSTRUCTION *tok);

// The line of the list's last instruction that has one: what an
// instruction added at the end of a statement carries (the lexer has
// already read the next token, whose line may be later).
int list_line(INSTRUCTION *list);

INSTRUCTION *push_constant(NODE *n, const char *profile_text);
INSTRUCTION *make_field_zero();
void raise_max_args(long n);

// Lists of expression lists.
INSTRUCTION *first_expression(INSTRUCTION *list);
INSTRUCTION *next_expression(INSTRUCTION *e);
int expression_count(INSTRUCTION *list);

INSTRUCTION *mk_variable(INSTRUCTION *tok, INSTRUCTION *subs);
INSTRUCTION *mk_subscript(INSTRUCTION *exprs, INSTRUCTION *bracket);
void make_array_operand(INSTRUCTION *l);
INSTRUCTION *mk_regexp_constant(INSTRUCTION *tok);
INSTRUCTION *mk_typed_regexp(INSTRUCTION *tok);
INSTRUCTION *mk_function_call(INSTRUCTION *call, INSTRUCTION *args);
INSTRUCTION *check_direct_call(INSTRUCTION *calllist);
INSTRUCTION *mk_indirect_call(INSTRUCTION *calllist);
INSTRUCTION *mk_plain_getline(INSTRUCTION *op, INSTRUCTION *var, INSTRUCTION *redir);
INSTRUCTION *mk_output_redirect(INSTRUCTION *redir, INSTRUCTION *target);

// Statements (codegen_stmt.cpp).
INSTRUCTION *mk_statement_list(INSTRUCTION *stmts, INSTRUCTION *stmt);
INSTRUCTION *mk_counted(INSTRUCTION *stmt);
INSTRUCTION *mk_break(INSTRUCTION *ip);
INSTRUCTION *mk_continue(INSTRUCTION *ip);
INSTRUCTION *mk_next(INSTRUCTION *ip);
INSTRUCTION *mk_nextfile(INSTRUCTION *ip);
INSTRUCTION *mk_exit(INSTRUCTION *ip, INSTRUCTION *value);
INSTRUCTION *mk_return(INSTRUCTION *ip, INSTRUCTION *value);
INSTRUCTION *mk_print(INSTRUCTION *ip, INSTRUCTION *items, INSTRUCTION *redir);
INSTRUCTION *mk_delete(INSTRUCTION *ip, INSTRUCTION *name, INSTRUCTION *subs, int nsubs);
INSTRUCTION *mk_delete_subscript(INSTRUCTION *subs_list, INSTRUCTION *sub);
INSTRUCTION *mk_delete_parens(INSTRUCTION *ip, INSTRUCTION *name);
INSTRUCTION *mk_while(INSTRUCTION *whilep, INSTRUCTION *cond, INSTRUCTION *body);
INSTRUCTION *mk_do(INSTRUCTION *dop, INSTRUCTION *body, INSTRUCTION *cond);
INSTRUCTION *mk_arrayfor(INSTRUCTION *forp, INSTRUCTION *var, INSTRUCTION *array, INSTRUCTION *body);
INSTRUCTION *mk_case(INSTRUCTION *casep, INSTRUCTION *value, INSTRUCTION *stmts);
INSTRUCTION *mk_case_list(INSTRUCTION *list, INSTRUCTION *clause);
INSTRUCTION *mk_switch(INSTRUCTION *switchp, INSTRUCTION *exp, INSTRUCTION *cases);
INSTRUCTION *mk_simple_body(INSTRUCTION *exp);
INSTRUCTION *mk_comment_statement(INSTRUCTION *comment);

// Rules and functions.
INSTRUCTION *mk_pattern_keyword(INSTRUCTION *rule, int kind);
INSTRUCTION *mk_range(INSTRUCTION *e1, INSTRUCTION *e2);
void rule_without_action(INSTRUCTION *pattern);
// Answers false when the parse must end.
bool mk_function_head(INSTRUCTION *fi, char *name, int name_line, INSTRUCTION *params);
void mk_function(INSTRUCTION *fi, INSTRUCTION *body);
char *function_name_of(INSTRUCTION *tok, bool builtin_word);
bool mk_include(INSTRUCTION *file);
bool mk_load(INSTRUCTION *file);
void mk_namespace(INSTRUCTION *name);
void directive_comment(int which, INSTRUCTION *comment);
void program_newlines(INSTRUCTION *comment);
void action_comment(INSTRUCTION *comment);

#endif
