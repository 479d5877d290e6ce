/* awkgram.y: the grammar of the language. Each reduction hands its parts
 * to the code generator (codegen.h); yyerror is the one syntax-error
 * report, also used by the lexer and the code generator. */

%code requires {
#include "awk.h"
#include "front/tokens.h"
}

%{
#include <cstdarg>
#include <cstring>

#include "front/codegen.h"
#include "front/codegen_internal.h"
#include "front/keywords.h"
#include "front/lexer.h"
#include "front/source.h"
#include "values/symbol.h"
#include "values/msg.h"

static int delete_count;                 // bracketed subscripts of a delete
static INSTRUCTION *saved_action_comment; // comments after an action's "}"

// Joins the comments of two newline tokens (either may be none).
static INSTRUCTION *join_comments(INSTRUCTION *a, INSTRUCTION *b)
{
	if (b == nullptr || b->opcode != Op_comment)
		return a != nullptr && a->opcode == Op_comment ? a : nullptr;
	if (a == nullptr || a->opcode != Op_comment)
		return b;
	merge_comments(a, b);
	return a;
}

static INSTRUCTION *pretty_only(INSTRUCTION *ip)
{
	return do_pretty_print() ? ip : nullptr;
}

// A comment that ends a statement's line, or starts a block, goes into the
// statement list where the printer looks for it.
static INSTRUCTION *with_comment_after(INSTRUCTION *stmt, INSTRUCTION *comment)
{
	comment = pretty_only(comment);
	if (comment == nullptr)
		return stmt;
	return stmt != nullptr ? list_append(stmt, comment) : list_create(comment);
}

static INSTRUCTION *with_comment_before(INSTRUCTION *comment, INSTRUCTION *stmts)
{
	comment = pretty_only(comment);
	if (comment == nullptr)
		return stmts;
	return stmts != nullptr ? list_prepend(stmts, comment) : list_create(comment);
}

// The printer reads the comment after a keyword's header line from the
// keyword record itself.
static void attach_comment(INSTRUCTION *ip, INSTRUCTION *comment)
{
	if (ip != nullptr && do_pretty_print() && comment != nullptr && comment->opcode == Op_comment)
		ip->comment = comment;
}

// The comments after the two semicolons of a for header.
static void for_header_comments(INSTRUCTION *forp, INSTRUCTION *c1, INSTRUCTION *c2)
{
	if (forp == nullptr || !do_pretty_print())
		return;
	if (c1 != nullptr) {
		forp->comment = c1;
		c1->comment = c2;
	} else if (c2 != nullptr) {
		c2->comment_kind() = FOR_COMMENT;
		if (c2->memory() != nullptr)
			c2->memory()->comment_type = FOR_COMMENT;
		forp->comment = c2;
	}
}

static void after_rule()
{
	parsing_rule = RULE_MAIN;
	action_comment(saved_action_comment);
	saved_action_comment = nullptr;
}

// A call that failed its checks still yields a value, so the parse goes on.
static INSTRUCTION *checked_call(INSTRUCTION *l)
{
	if (l != nullptr)
		return l;
	return list_create(push_constant(dupnode(Nnull_string), nullptr));
}
%}

%define api.value.type {INSTRUCTION *}
%define parse.error simple
%expect 37

%token CALL_NAME 258
%token NAME 259
%token REGEXP 260
%token FILE_TEXT 261
%token NUMBER_CONST 262
%token STRING_CONST 263
%token TYPED_REGEXP 264
%token COMPARISON 265
%token OUTPUT_REDIRECT 266
%token INPUT_PIPE 267
%token COMPOUND_ASSIGN 268
%token ASSIGN 269
%token MATCH_OP 270
%token TOKEN_UNUSED_271 271   /* the concatenation marker; never produced */
%token SUBSCRIPTS_END 272
%token KW_BEGIN 273
%token KW_END 274
%token KW_IF 275
%token KW_ELSE 276
%token KW_RETURN 277
%token KW_DELETE 278
%token KW_SWITCH 279
%token KW_CASE 280
%token KW_DEFAULT 281
%token KW_WHILE 282
%token KW_DO 283
%token KW_FOR 284
%token KW_BREAK 285
%token KW_CONTINUE 286
%token KW_PRINT 287
%token KW_PRINTF 288
%token KW_NEXT 289
%token KW_EXIT 290
%token KW_FUNCTION 291
%token KW_BEGINFILE 292
%token KW_ENDFILE 293
%token KW_GETLINE 294
%token KW_NEXTFILE 295
%token KW_IN 296
%token AND_OP 297
%token OR_OP 298
%token INCREMENT 299
%token DECREMENT 300
%token BUILTIN 301
%token KW_LENGTH 302
%token END_OF_SOURCE 303
%token KW_INCLUDE 304
%token KW_EVAL 305
%token KW_LOAD 306
%token KW_NAMESPACE 307
%token NEWLINE 308
%token SLASH_EQUAL 309
%token UNARY 310

%right ASSIGN COMPOUND_ASSIGN SLASH_EQUAL
%right '?' ':'
%left OR_OP
%left AND_OP
%left KW_IN
%left MATCH_OP
%nonassoc COMPARISON '<' '>'
%left TOKEN_UNUSED_271
%left '+' '-'
%left '*' '/' '%'
%right '!' UNARY
%right '^'
%left INCREMENT DECREMENT
%left '$'

%start program

%%

program
	: %empty { $$ = nullptr; }
	| program rule { $$ = nullptr; }
	| program newlines { program_newlines($2); $$ = nullptr; }
	| program END_OF_SOURCE { next_source(); $$ = nullptr; }
	| program error { $$ = nullptr; }
	;

rule
	: pattern action { add_rule($1, $2); after_rule(); $$ = nullptr; }
	| pattern statement_end { rule_without_action($1); after_rule(); $$ = nullptr; }
	| function_head action { mk_function($1, $2); after_rule(); $$ = nullptr; }
	| '@' KW_INCLUDE include_operand statement_end { directive_comment(0, $4); $$ = nullptr; }
	| '@' KW_LOAD load_operand statement_end { directive_comment(1, $4); $$ = nullptr; }
	| '@' KW_NAMESPACE namespace_operand statement_end { directive_comment(2, $4); $$ = nullptr; }
	;

include_operand
	: FILE_TEXT { if (!mk_include($1)) YYABORT; $$ = nullptr; }
	| FILE_TEXT error { free_token($1); mk_include(nullptr); $$ = nullptr; }
	| error { mk_include(nullptr); $$ = nullptr; }
	;

load_operand
	: FILE_TEXT { if (!mk_load($1)) YYABORT; $$ = nullptr; }
	| FILE_TEXT error { free_token($1); mk_load(nullptr); $$ = nullptr; }
	| error { mk_load(nullptr); $$ = nullptr; }
	;

namespace_operand
	: FILE_TEXT { mk_namespace($1); $$ = nullptr; }
	| FILE_TEXT error { free_token($1); mk_namespace(nullptr); $$ = nullptr; }
	| error { mk_namespace(nullptr); $$ = nullptr; }
	;

pattern
	: %empty { parsing_rule = RULE_MAIN; $$ = nullptr; }
	| expression { parsing_rule = RULE_MAIN; $$ = $1; }
	| expression comma expression { parsing_rule = RULE_MAIN; $$ = mk_range($1, $3); }
	| KW_BEGIN { $$ = mk_pattern_keyword($1, RULE_BEGIN); }
	| KW_END { $$ = mk_pattern_keyword($1, RULE_END); }
	| KW_BEGINFILE { $$ = mk_pattern_keyword($1, RULE_BEGINFILE); }
	| KW_ENDFILE { $$ = mk_pattern_keyword($1, RULE_ENDFILE); }
	;

action
	: left_brace statements right_brace opt_semicolon opt_newlines
	  {
		INSTRUCTION *body = with_comment_before($1, $2);
		$$ = body != nullptr ? body : list_create(instruction(Op_no_op));
		saved_action_comment = pretty_only(join_comments($3, $5));
	  }
	;

function_name
	: NAME { $$ = $1; }
	| CALL_NAME { $$ = $1; }
	| builtin_word { function_name_of($1, true); YYABORT; }
	| '@' KW_EVAL { after_at_sign = false; $$ = $2; }
	;

builtin_word
	: BUILTIN { $$ = $1; }
	| KW_LENGTH { $$ = $1; }
	;

params_start
	: %empty { param_name_mode = 0; $$ = nullptr; }
	;

function_head
	: KW_FUNCTION function_name '(' params_start opt_param_list right_paren opt_newlines
	  {
		int line = $2->source_line;
		char *name = function_name_of($2, false);
		if (!mk_function_head($1, name, line, $5))
			YYABORT;
		$$ = $1;
	  }
	;

regexp_body_start
	: %empty { want_regexp = true; $$ = nullptr; }
	;

regexp_constant
	: regexp_open regexp_body_start REGEXP
	  {
		$$ = mk_regexp_constant($3);
		if ($$ == nullptr)
			YYABORT;
	  }
	;

typed_regexp
	: TYPED_REGEXP { $$ = mk_typed_regexp($1); }
	;

regexp_open
	: '/' { free_token($1); $$ = nullptr; }
	| SLASH_EQUAL { $$ = nullptr; }
	;

statements
	: %empty { $$ = nullptr; }
	| statements statement { $$ = mk_statement_list($1, $2); }
	| statements error { $$ = $1; }
	;

statement_end
	: newlines { $$ = $1; }
	| semicolon opt_newlines { $$ = $2; }
	;

statement
	: semicolon opt_newlines { $$ = mk_comment_statement(pretty_only($2)); }
	| left_brace statements right_brace { $$ = with_comment_after(with_comment_before($1, $2), $3); }
	| if_statement { $$ = mk_counted($1); }
	| KW_SWITCH '(' expression right_paren opt_newlines left_brace case_list opt_newlines right_brace
	  {
		INSTRUCTION *sw = pretty_only($1);
		attach_comment(sw, join_comments($5, $6));
		$$ = mk_counted(mk_switch(sw, $3, $7));
		if (sw != nullptr)
			attach_comment(sw->switch_end(), join_comments($8, $9));
	  }
	| KW_WHILE '(' expression right_paren opt_newlines statement
	  { $$ = mk_while(pretty_only($1), $3, with_comment_before($5, $6)); }
	| KW_DO opt_newlines statement KW_WHILE '(' expression right_paren opt_newlines
	  {
		if (do_pretty_print() && $4 != nullptr)
			bcfree($4);
		attach_comment(pretty_only($1), $8);
		$$ = mk_do(pretty_only($1), $3, $6);
	  }
	| KW_FOR '(' NAME KW_IN simple_variable right_paren opt_newlines statement
	  {
		free_token($4);
		$$ = mk_arrayfor(pretty_only($1), $3, $5, with_comment_before($7, $8));
	  }
	| KW_FOR '(' opt_simple_body semicolon opt_newlines expression semicolon opt_newlines opt_simple_body right_paren opt_newlines statement
	  {
		for_header_comments(pretty_only($1), $5, $8);
		$$ = build_for_loop(pretty_only($1), $3, $6, $9, with_comment_before($11, $12));
	  }
	| KW_FOR '(' opt_simple_body semicolon opt_newlines semicolon opt_newlines opt_simple_body right_paren opt_newlines statement
	  {
		for_header_comments(pretty_only($1), $5, $7);
		$$ = build_for_loop(pretty_only($1), $3, nullptr, $8, with_comment_before($10, $11));
	  }
	| simple_statement { $$ = mk_counted($1); }
	;

simple_statement
	: KW_BREAK statement_end { $$ = with_comment_after(mk_break($1), $2); }
	| KW_CONTINUE statement_end { $$ = with_comment_after(mk_continue($1), $2); }
	| KW_NEXT statement_end { $$ = with_comment_after(mk_next($1), $2); }
	| KW_NEXTFILE statement_end { $$ = with_comment_after(mk_nextfile($1), $2); }
	| KW_EXIT opt_expression statement_end { $$ = with_comment_after(mk_exit($1, $2), $3); }
	| KW_RETURN return_start opt_expression statement_end { $$ = with_comment_after(mk_return($1, $3), $4); }
	| simple_body statement_end { $$ = with_comment_after($1, $2); }
	;

return_start
	: %empty
	  {
		if (!in_function && !called_from_eval)
			yyerror("`return' used outside function context");
		$$ = nullptr;
	  }
	;

print_start
	: %empty { in_print = true; in_parens = 0; $$ = nullptr; }
	;

simple_body
	: print_keyword print_start print_items opt_output_redirect { $$ = mk_print($1, $3, $4); }
	| KW_DELETE NAME delete_start opt_delete_subscripts { $$ = mk_delete($1, $2, $4, delete_count); }
	| KW_DELETE '(' NAME ')' { $$ = mk_delete_parens($1, $3); }
	| expression { $$ = mk_simple_body($1); }
	;

delete_start
	: %empty { delete_count = 0; $$ = nullptr; }
	;

opt_simple_body
	: %empty { $$ = nullptr; }
	| simple_body { $$ = $1; }
	;

case_list
	: %empty { $$ = nullptr; }
	| case_list case_clause { $$ = mk_case_list($1, $2); }
	| case_list error { $$ = $1; }
	;

case_clause
	: KW_CASE case_value colon opt_newlines statements { attach_comment($1, $4); $$ = mk_case($1, $2, $5); }
	| KW_DEFAULT colon opt_newlines statements { attach_comment($1, $3); $$ = mk_case($1, nullptr, $4); }
	;

case_value
	: NUMBER_CONST { $$ = list_create($1); }
	| '-' NUMBER_CONST
	  {
		free_token($1);
		negate_constant($2->memory());
		$$ = list_create($2);
	  }
	| '+' NUMBER_CONST
	  {
		free_token($1);
		if (($2->memory()->flags & NUMCONSTSTR) != 0)
			number_text_prepend($2->memory(), '+');
		$$ = list_create($2);
	  }
	| STRING_CONST { $$ = list_create($1); }
	| regexp_constant { $$ = $1; }
	| typed_regexp { $$ = $1; }
	;

print_keyword
	: KW_PRINT { $$ = $1; }
	| KW_PRINTF { $$ = $1; }
	;

print_items
	: opt_expression_list { $$ = $1; }
	| '(' expression_list right_paren { $$ = $2; }
	;

opt_output_redirect
	: %empty { in_print = false; in_parens = 0; $$ = nullptr; }
	| OUTPUT_REDIRECT redirect_start concatenation { $$ = mk_output_redirect($1, $3); }
	;

redirect_start
	: %empty { in_print = false; in_parens = 0; $$ = nullptr; }
	;

if_statement
	: KW_IF '(' expression right_paren opt_newlines statement
	  {
		attach_comment($1, $5);
		$$ = build_condition($3, $1, $6, nullptr, nullptr);
	  }
	| KW_IF '(' expression right_paren opt_newlines statement KW_ELSE opt_newlines statement
	  {
		attach_comment($1, $5);
		attach_comment($7, $8);
		$$ = build_condition($3, $1, $6, $7, $9);
	  }
	;

newlines
	: NEWLINE { $$ = join_comments(nullptr, $1); }
	| newlines NEWLINE { $$ = join_comments($1, $2); }
	;

opt_newlines
	: %empty { $$ = nullptr; }
	| newlines { $$ = $1; }
	;

opt_input_redirect
	: %empty { $$ = nullptr; }
	| '<' simple_expression { free_token($1); $$ = $2; }
	;

opt_param_list
	: %empty { $$ = nullptr; }
	| param_list { $$ = $1; }
	;

param_list
	: NAME { $$ = list_create($1); }
	| param_list comma NAME { $$ = $1 != nullptr ? list_append($1, $3) : list_create($3); }
	| error { $$ = nullptr; }
	| param_list error { $$ = $1; }
	| param_list comma error { $$ = $1; }
	;

opt_expression
	: %empty { $$ = nullptr; }
	| expression { $$ = $1; }
	;

opt_expression_list
	: %empty { $$ = nullptr; }
	| expression_list { $$ = $1; }
	;

expression_list
	: expression { $$ = mk_expression_list(nullptr, $1); }
	| expression_list comma expression { $$ = mk_expression_list($1, $3); }
	| error { $$ = nullptr; }
	| expression_list error { $$ = $1; }
	| expression_list error expression { $$ = mk_expression_list($1, $3); }
	| expression_list comma error { $$ = $1; }
	;

opt_call_arguments
	: %empty { $$ = nullptr; }
	| call_arguments { $$ = $1; }
	;

call_arguments
	: call_argument { $$ = mk_expression_list(nullptr, $1); }
	| call_arguments comma call_argument { $$ = mk_expression_list($1, $3); }
	| error { $$ = nullptr; }
	| call_arguments error { $$ = $1; }
	| call_arguments error call_argument { $$ = mk_expression_list($1, $3); }
	| call_arguments comma error { $$ = $1; }
	;

call_argument
	: expression { $$ = $1; }
	| typed_regexp { $$ = $1; }
	;

expression
	: variable assignment_operator expression %prec ASSIGN { $$ = build_assignment($1, $3, $2); }
	| variable ASSIGN typed_regexp { $$ = build_assignment($1, $3, $2); }
	| expression AND_OP expression { $$ = mk_boolean($1, $3, $2); }
	| expression OR_OP expression { $$ = mk_boolean($1, $3, $2); }
	| expression MATCH_OP typed_regexp { $$ = mk_match($1, $3, $2, true); }
	| expression MATCH_OP expression { $$ = mk_match($1, $3, $2, false); }
	| expression KW_IN simple_variable { $$ = mk_in_array($1, $3, $2, false); }
	| expression relational_operator expression %prec COMPARISON { $$ = mk_relational($1, $3, $2); }
	| expression '?' expression ':' expression { $$ = build_condition($1, $2, $3, $4, $5); }
	| concatenation { $$ = $1; }
	;

assignment_operator
	: ASSIGN { $$ = $1; }
	| COMPOUND_ASSIGN { $$ = $1; }
	| SLASH_EQUAL ASSIGN { $2->opcode = Op_assign_quotient; $$ = $2; }
	;

comparison_operator
	: COMPARISON { $$ = $1; }
	| '<' { $$ = $1; }
	;

relational_operator
	: comparison_operator { $$ = $1; }
	| '>' { $$ = $1; }
	;

concatenation
	: simple_expression { $$ = $1; }
	| piped_getline { $$ = $1; }
	| concatenation simple_expression %prec TOKEN_UNUSED_271 { $$ = mk_concat($1, $2); }
	;

simple_expression
	: primary { $$ = $1; }
	| simple_expression '^' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| simple_expression '*' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| simple_expression '/' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| simple_expression '%' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| simple_expression '+' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| simple_expression '-' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| KW_GETLINE opt_variable opt_input_redirect { $$ = mk_plain_getline($1, $2, $3); }
	| variable INCREMENT { $2->opcode = Op_postincrement; $$ = build_assignment($1, nullptr, $2); }
	| variable DECREMENT { $2->opcode = Op_postdecrement; $$ = build_assignment($1, nullptr, $2); }
	| '(' expression_list right_paren KW_IN simple_variable { $$ = mk_in_array($2, $5, $4, true); }
	;

piped_getline
	: concatenation INPUT_PIPE KW_GETLINE opt_variable
	  {
		int kind = static_cast<int>($2->redir_type());
		bcfree($2);
		$3->opcode = Op_K_getline_redir;
		$$ = mk_getline($3, $4, $1, kind);
	  }
	| piped_getline '^' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| piped_getline '*' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| piped_getline '/' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| piped_getline '%' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| piped_getline '+' simple_expression { $$ = make_binary_op($1, $3, $2); }
	| piped_getline '-' simple_expression { $$ = make_binary_op($1, $3, $2); }
	;

primary
	: regexp_constant { $$ = $1; }
	| '!' simple_expression { $$ = mk_unary($2, $1, '!'); }
	| '(' expression right_paren { $$ = mk_parens($2); }
	| BUILTIN '(' opt_call_arguments right_paren { $$ = checked_call(snode($3, $1)); }
	| KW_LENGTH '(' opt_call_arguments right_paren { $$ = checked_call(snode($3, $1)); }
	| KW_LENGTH
	  {
		static bool warned;
		if (do_lint() && !warned) {
			warned = true;
			lintwarn_at_line($1->source_line, "call of `length' without parentheses is not portable");
		}
		$$ = checked_call(snode(nullptr, $1));
	  }
	| function_call { $$ = $1; }
	| variable { $$ = $1; }
	| INCREMENT variable { $1->opcode = Op_preincrement; $$ = build_assignment($2, nullptr, $1); }
	| DECREMENT variable { $1->opcode = Op_predecrement; $$ = build_assignment($2, nullptr, $1); }
	| NUMBER_CONST { $$ = list_create($1); }
	| STRING_CONST { $$ = list_create($1); }
	| '-' simple_expression %prec UNARY { $$ = mk_unary($2, $1, '-'); }
	| '+' simple_expression %prec UNARY { $$ = mk_unary($2, $1, '+'); }
	;

function_call
	: direct_call { $$ = check_direct_call($1); }
	| '@' direct_call { $$ = mk_indirect_call($2); }
	;

direct_call
	: CALL_NAME '(' opt_call_arguments right_paren { $$ = mk_function_call($1, $3); }
	;

opt_variable
	: %empty { $$ = nullptr; }
	| variable { $$ = $1; }
	;

opt_delete_subscripts
	: %empty { $$ = nullptr; }
	| delete_subscript_list SUBSCRIPTS_END { $$ = $1; }
	;

delete_subscript_list
	: delete_subscript { delete_count++; $$ = mk_delete_subscript(nullptr, $1); }
	| delete_subscript_list delete_subscript { delete_count++; $$ = mk_delete_subscript($1, $2); }
	;

delete_subscript
	: bracketed_subscript { $$ = $1; }
	;

bracketed_subscript
	: '[' expression_list ']' { $$ = mk_subscript($2, $3); }
	;

subscript_chain
	: bracketed_subscript { $$ = $1; }
	| subscript_chain bracketed_subscript { $$ = list_merge($1, $2); }
	;

subscripts
	: subscript_chain SUBSCRIPTS_END { $$ = $1; }
	;

simple_variable
	: NAME { $$ = mk_variable($1, nullptr); }
	| NAME subscripts { $$ = mk_variable($1, $2); }
	;

variable
	: simple_variable { $$ = $1; }
	| '$' primary opt_incdec
	  {
		list_append($2, $1);
		$$ = $3 != nullptr ? build_assignment($2, nullptr, $3) : $2;
	  }
	;

opt_incdec
	: INCREMENT { $1->opcode = Op_postincrement; $$ = $1; }
	| DECREMENT { $1->opcode = Op_postdecrement; $$ = $1; }
	| %empty { $$ = nullptr; }
	;

left_brace
	: '{' opt_newlines { $$ = $2; }
	;

right_brace
	: '}' opt_newlines { $$ = $2; }
	;

right_paren
	: ')' { $$ = nullptr; }
	;

opt_semicolon
	: %empty { $$ = nullptr; }
	| semicolon { $$ = nullptr; }
	;

semicolon
	: ';' { $$ = nullptr; }
	;

colon
	: ':' { free_token($1); $$ = nullptr; }
	;

comma
	: ',' opt_newlines { $$ = nullptr; }
	;

%%

void yyerror(const char *m, ...)
{
	static const char end_of_file[] = "(END OF FILE)";
	print_include_chain();
	error_count++;

	const char *mesg = m;
	const char *line = end_of_file;
	size_t line_len = sizeof(end_of_file) - 1;
	bool have_token = lexptr != nullptr && lexeme != nullptr;
	bool newline_token = false;
	if (have_token) {
		const char *start = lexeme;
		while (start > lexptr_begin && start[-1] != '\n')
			start--;
		if (*lexeme == '\n') {
			newline_token = true;
			mesg = "unexpected newline or end of string";
		}
		const char *end = start;
		while (end < lexend && *end != '\n' && *end != '\0')
			end++;
		line = start;
		line_len = static_cast<size_t>(end - start);
		thisline = const_cast<char *>(start);
	}

	if (strncmp(mesg, "syntax error", 12) == 0 && end_of_source && !newline_token) {
		message("%s", end_of_file);
		mesg = "source files / command-line arguments must contain complete functions or rules";
	} else {
		message("%.*s", static_cast<int>(line_len), line);
	}

	size_t prefix = have_token ? static_cast<size_t>(lexeme - line) : 0;
	size_t mlen = strlen(mesg);
	char *buf = static_cast<char *>(emalloc(prefix + 2 + mlen + 1, "yyerror", "buf"));
	size_t n = 0;
	if (have_token) {
		for (size_t i = 0; i < prefix; i++)
			buf[n++] = line[i] == '\t' ? '\t' : ' ';
		buf[n++] = '^';
		buf[n++] = ' ';
	}
	memcpy(buf + n, mesg, mlen + 1);

	va_list args;
	va_start(args, m);
	VORN_HERE;
	err(false, "", buf, args);
	va_end(args);
	free(buf);
}
