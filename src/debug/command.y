/* command.y: the debugger's command lines: the lexer, the grammar that
 * turns a line into a list of arguments, and the call of the command's
 * handler. A handler may run the program, whose stop reads commands again
 * through a nested zzparse, so the parser is pure and the line state is
 * cleared before a handler runs. */

%code top {
// before the parser renames yyerror: the program's lexer has one too
#include "front/codegen.h"
#include "front/lexer.h"
}

%code requires {
#include "debug/command.h"
}

%code provides {
int zzlex(ZZSTYPE *lvalp);
void zzerror(const char *message);
}

%code {
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <readline/readline.h>
#include <readline/history.h>

#include "debug/options.h"
#include "debug/shell.h"
#include "values/msg.h"
#include "values/symbol.h"
#include "values/vars.h"

// ---------------------------------------------------------------- line state

static char *cur_line;          // the line being read; null between lines
static const char *scan_pos;
static const char *scan_end;
static int cmd_idx = -1;        // row of the command being parsed
static int errcount;            // errors reported on the current line
static int eof_count;           // ends of a -D file seen
static bool quit_at_end;        // the quit that the end of a -D file implies
static bool in_eval;            // reading the body of an eval
static bool in_commands;        // reading a breakpoint's command list
static bool want_value;         // arguments are values (print, set ...)
static long num_subscripts;     // of the last subscripted name
static const char *special_prompt;  // "@> " or "> "; null: the option's prompt
static int repeat_idx = -1;     // row an empty line repeats
static command_arg *arg_list;
static command_arg *arg_tail;
static command_arg *eval_text;  // the eval being collected

static command_arg *append_arg(command_arg *a)
{
	if (arg_list == nullptr)
		arg_list = a;
	else
		arg_tail->next = a;
	arg_tail = a;
	return a;
}

static command_arg *new_arg(int type)
{
	command_arg *a = mk_cmdarg();
	a->type = type;
	return append_arg(a);
}

static void prepend_string_arg(const char *text)
{
	command_arg *a = mk_cmdarg();
	a->type = D_string;
	a->a_string = estrdup(text, strlen(text));
	a->next = arg_list;
	arg_list = a;
	if (arg_tail == nullptr)
		arg_tail = a;
}

// Takes a out of the list without freeing it.
static void unlink_arg(command_arg *a)
{
	command_arg *prev = nullptr;
	for (command_arg *p = arg_list; p != nullptr; prev = p, p = p->next) {
		if (p != a)
			continue;
		if (prev == nullptr)
			arg_list = a->next;
		else
			prev->next = a->next;
		if (arg_tail == a)
			arg_tail = prev;
		a->next = nullptr;
		return;
	}
}

static void drop_arg(command_arg *a)
{
	unlink_arg(a);
	free_cmdarg(a);
}

static int row_of(const char *name)
{
	return match_command(name, strlen(name));
}

static int cmd_type()
{
	return cmd_idx >= 0 ? command_table[cmd_idx].type : 0;
}

static void normal_prompt()
{
	special_prompt = in_commands ? "> " : nullptr;
	rl_inhibit_completion = 0;
}

// A keyword of the command being parsed turns its word into D_argument.
static bool keyword_argument(command_arg *a, const char *command)
{
	int k = find_argument(a);
	if (k < 0) {
		command_syntax_error("%s: invalid option - \"%s\"", command, a->a_string);
		return false;
	}
	free(a->a_string);
	a->type = D_argument;
	a->a_int = argument_keyword_table[k].value;
	return true;
}

static bool is_number_value(const command_arg *a)
{
	return (a->a_node->flags & NUMBER) != 0;
}

static bool is_string_value(const command_arg *a)
{
	return (a->a_node->flags & STRING) != 0;
}

// A string value becomes the D_string of its text.
static void value_to_text(command_arg *a)
{
	NODE *n = a->a_node;
	a->a_string = estrdup(n->stptr, n->stlen);
	a->type = D_string;
	DEREF(n);
}

static void join_subscripts(command_arg *first);
static int dispatch();
static void finish_line();
static void begin_eval_text();
static void append_statement(command_arg *text_arg, const char *text);

#define YYMAXDEPTH 10000
}

%define api.prefix {zz}
%define api.pure full
%define api.token.prefix {TK_}
%define api.value.type {command_arg *}
%define parse.error simple

%token BACKTRACE 258
%token BREAK 259
%token CLEAR 260
%token CONTINUE 261
%token DELETE 262
%token DISABLE 263
%token DOWN 264
%token ENABLE 265
%token FINISH 266
%token FRAME 267
%token HELP 268
%token IGNORE 269
%token INFO 270
%token LIST 271
%token NEXT 272
%token NEXTI 273
%token PRINT 274
%token PRINTF 275
%token QUIT 276
%token RETURN 277
%token RUN 278
%token SET 279
%token STEP 280
%token STEPI 281
%token TBREAK 282
%token UP 283
%token UNTIL 284
%token DISPLAY 285
%token UNDISPLAY 286
%token WATCH 287
%token UNWATCH 288
%token DUMP 289
%token TRACE 290
%token INTEGER 291
%token WORD 292
%token VALUE 293
%token NAME 294
%token OPTION 295
%token COMMANDS 296
%token END 297
%token SILENT 298
%token SOURCE 299
%token SAVE 300
%token EVAL 301
%token CONDITION 302
%token STATEMENT 303

%%

input
	: %empty
	| input line
		{ finish_line(); }
	;

line
	: end_of_line
	| command end_of_line
		{
			if (errcount == 0 && cmd_idx >= 0 && dispatch() != 0)
				YYACCEPT;
		}
	| error end_of_line
		{
			yyerrok;
			if (in_eval) {
				in_eval = false;
				eval_text = nullptr;
				normal_prompt();
			}
		}
	;

end_of_line
	: '\n'
	;

command
	: HELP
	| HELP WORD
	| QUIT
	| RUN
	| FINISH
	| END
		{
			if (!in_commands) {
				command_syntax_error("`end' valid only in command `commands' or `eval'");
				YYERROR;
			}
			in_commands = false;
			normal_prompt();
		}
	| SILENT
		{
			if (!in_commands) {
				command_syntax_error("`silent' valid only in command `commands'");
				YYERROR;
			}
		}
	| count_command opt_positive_integer
	| frame_command opt_signed_integer
		{
			if (cmd_type() == D_frame && $2 != nullptr && $2->a_int < 0) {
				command_syntax_error("invalid frame number: %d", static_cast<int>($2->a_int));
				YYERROR;
			}
		}
	| INFO WORD
		{
			if (!keyword_argument($2, "info"))
				YYERROR;
		}
	| IGNORE positive_integer INTEGER
	| ENABLE enable_keyword number_list_opt
	| PRINT value_mode print_items
	| PRINTF value_mode printf_items
	| LIST list_target
	| UNTIL location
	| CLEAR location
	| BREAK break_location
	| TBREAK break_location
	| SET value_mode variable '=' value
	| OPTION option_args
	| RETURN value_mode opt_value
	| DISPLAY value_mode opt_variable
	| WATCH value_mode variable condition_text
	| item_command number_list_opt
	| DUMP
	| DUMP WORD
	| SOURCE WORD
		{
			if (is_cmd_source_open($2->a_string)) {
				command_syntax_error("source \"%s\": already sourced.", $2->a_string);
				YYERROR;
			}
		}
	| SAVE WORD
		{
			if (!input_from_tty) {
				command_syntax_error("save \"%s\": command not permitted.", $2->a_string);
				YYERROR;
			}
		}
	| COMMANDS opt_positive_integer
		{
			if (in_commands) {
				command_syntax_error("Can't use command `commands' for breakpoint/watchpoint commands");
				YYERROR;
			}
			int num = 0;
			int kind;
			if ($2 == nullptr) {
				kind = classify_item_number(&num, true);
				if (kind == 0) {
					command_syntax_error("no breakpoint/watchpoint has been set yet");
					YYERROR;
				}
			} else {
				num = static_cast<int>($2->a_int);
				kind = classify_item_number(&num, false);
				if (kind == 0) {
					command_syntax_error("invalid breakpoint/watchpoint number");
					YYERROR;
				}
			}
			in_commands = true;
			if (input_from_tty) {
				special_prompt = "> ";
				fprintf(out_fp, "Type commands for when %s %d is hit, one per line.\n",
					kind == D_break ? "breakpoint" : "watchpoint", num);
				fputs("End with the command \"end\"\n", out_fp);
			}
		}
	| TRACE WORD
		{
			if (!keyword_argument($2, "trace"))
				YYERROR;
		}
	| CONDITION positive_integer value_mode condition_text
		{
			int num = static_cast<int>($2->a_int);
			if (classify_item_number(&num, false) == 0) {
				command_syntax_error("condition: invalid breakpoint/watchpoint number");
				YYERROR;
			}
		}
	| eval_command
	;

value_mode
	: %empty
		{ want_value = true; }
	;

count_command
	: CONTINUE
	| NEXT
	| NEXTI
	| STEP
	| STEPI
	;

frame_command
	: UP
	| DOWN
	| BACKTRACE
	| FRAME
	;

item_command
	: UNDISPLAY
	| UNWATCH
	| DISABLE
	| DELETE
	;

enable_keyword
	: %empty
	| WORD
		{
			if (!keyword_argument($1, "enable"))
				YYERROR;
		}
	;

option_args
	: %empty
	| option_name
	| option_name '=' WORD
	;

option_name
	: WORD
		{
			if (option_index($1->a_string) < 0) {
				command_syntax_error("option: invalid parameter - \"%s\"", $1->a_string);
				YYERROR;
			}
		}
	;

eval_command
	: EVAL value_mode eval_params end_of_line
		{
			if (in_commands)
				prepend_string_arg("eval");
			begin_eval_text();
			cmd_idx = -1;
			want_value = false;
			in_eval = true;
			if (input_from_tty) {
				special_prompt = "@> ";
				// a tab in a statement is a tab
				rl_inhibit_completion = 1;
				fputs("Type vorn statement(s). End with the command \"end\"\n", out_fp);
			}
		}
	  eval_lines END
		{
			append_statement(eval_text, "}");
			eval_text = nullptr;
			in_eval = false;
			normal_prompt();
			cmd_idx = row_of("eval");
		}
	| EVAL value_mode VALUE
		{
			if (!is_string_value($3)) {
				command_syntax_error("argument not a string");
				YYERROR;
			}
			if (in_commands)
				prepend_string_arg("eval");
			unlink_arg($3);
			begin_eval_text();
			append_statement(eval_text, $3->a_node->stptr);
			append_statement(eval_text, "}");
			eval_text = nullptr;
			free_cmdarg($3);
		}
	;

eval_params
	: %empty
	| eval_params NAME
	| eval_params ',' NAME
	;

eval_lines
	: %empty
	| eval_lines end_of_line
	| eval_lines STATEMENT end_of_line
		{
			append_statement(eval_text, $2->a_string);
			drop_arg($2);
		}
	;

condition_text
	: %empty
	| VALUE
		{
			if (!is_string_value($1)) {
				command_syntax_error("argument not a string");
				YYERROR;
			}
			value_to_text($1);
		}
	;

location
	: %empty
	| positive_integer
	| function_name
	| WORD ':' positive_integer
	| WORD ':' function_name
	;

break_location
	: %empty
	| positive_integer value_mode condition_text
	| function_name
	| WORD ':' positive_integer value_mode condition_text
	| WORD ':' function_name
	;

list_target
	: %empty
	| '+'
	| '-'
		{
			command_arg *a = new_arg(D_int);
			a->a_int = -1;
		}
	| positive_integer
	| function_name
	| number_range
	| WORD ':' positive_integer
	| WORD ':' function_name
	| WORD ':' number_range
	;

function_name
	: WORD
		{
			NODE *f = lookup_name($1->a_string);
			if (f == nullptr || f->type != Node_func) {
				command_syntax_error("no such function - \"%s\"", $1->a_string);
				YYERROR;
			}
			free($1->a_string);
			$1->type = D_func;
			$1->a_node = f;
			$$ = $1;
		}
	;

number_range
	: positive_integer '-' positive_integer
		{
			if ($3->a_int < $1->a_int) {
				command_syntax_error("invalid range specification: %d - %d",
						     static_cast<int>($1->a_int), static_cast<int>($3->a_int));
				YYERROR;
			}
			$1->type = D_range;
			$$ = $1;
		}
	;

number_list_opt
	: %empty
	| number_list
	;

number_list
	: number_item
	| number_list number_item
	;

number_item
	: positive_integer
	| number_range
	;

print_items
	: print_item
	| print_items print_item
	| print_items ',' print_item
	;

print_item
	: variable
	| '@' NAME
		{
			$2->type = D_array;
			$2->a_count = 0;
		}
	| '@' NAME subscripts
		{
			$2->type = D_array;
			$2->a_count = num_subscripts;
		}
	;

printf_items
	: printf_item
	| printf_items ',' printf_item
	;

printf_item
	: VALUE
	| variable
	;

opt_variable
	: %empty
	| variable
	;

variable
	: NAME
	| NAME subscripts
		{
			$1->type = D_subscript;
			$1->a_count = num_subscripts;
		}
	| '$' VALUE
		{
			if (!is_number_value($2)) {
				command_syntax_error("non-numeric value for field number");
				YYERROR;
			}
			$2->type = D_field;
		}
	;

subscripts
	: subscript
		{ num_subscripts = 1; }
	| subscripts subscript
		{ num_subscripts++; }
	;

subscript
	: '[' subscript_values ']'
		{ join_subscripts($2); }
	;

subscript_values
	: value
		{ $$ = $1; }
	| subscript_values ',' value
		{ $$ = $1; }
	;

opt_value
	: %empty
	| value
	;

value
	: VALUE
	| '+' VALUE
		{
			if (!is_number_value($2)) {
				command_syntax_error("non-numeric value found, numeric expected");
				YYERROR;
			}
			$$ = $2;
		}
	| '-' VALUE
		{
			if (!is_number_value($2)) {
				command_syntax_error("non-numeric value found, numeric expected");
				YYERROR;
			}
			negate_constant($2->a_node);
			$$ = $2;
		}
	;

opt_positive_integer
	: %empty
		{ $$ = nullptr; }
	| positive_integer
	;

positive_integer
	: INTEGER
		{
			if ($1->a_int == 0) {
				command_syntax_error("non-zero integer value");
				YYERROR;
			}
		}
	| '+' INTEGER
		{
			if ($2->a_int == 0) {
				command_syntax_error("non-zero integer value");
				YYERROR;
			}
			$$ = $2;
		}
	;

opt_signed_integer
	: %empty
		{ $$ = nullptr; }
	| signed_integer
	;

signed_integer
	: INTEGER
	| '+' INTEGER
		{ $$ = $2; }
	| '-' INTEGER
		{
			$2->a_int = -$2->a_int;
			$$ = $2;
		}
	;

%%

// ---------------------------------------------------------------- errors

void command_syntax_error(const char *format, ...)
{
	errcount++;
	repeat_idx = -1;
	va_list args;
	va_start(args, format);
	debugger_verror(format, args);
	va_end(args);
}

void zzerror(const char *message)
{
	command_syntax_error("%s", message);
}

// ---------------------------------------------------------------- arguments

int find_argument(const command_arg *arg)
{
	vorn_assert(cmd_idx >= 0);
	int type = command_table[cmd_idx].type;
	const char *word = arg->a_string;
	for (int i = 0; argument_keyword_table[i].name != nullptr; i++) {
		const argument_keyword &k = argument_keyword_table[i];
		if (k.cmd == type && strcmp(k.name, word) == 0)
			return i;
	}
	return -1;
}

// The values of one [...] become one string, joined with SUBSEP.
static void join_subscripts(command_arg *first)
{
	NODE *subsep = force_string(SUBSEP_node->value);
	size_t len = 0;
	for (command_arg *a = first; a != nullptr; a = a->next) {
		a->a_node = force_string(a->a_node);
		len += a->a_node->stlen + (a != first ? subsep->stlen : 0);
	}
	char *text = static_cast<char *>(emalloc(len + 1, "join_subscripts", "text"));
	char *p = text;
	for (command_arg *a = first; a != nullptr; a = a->next) {
		if (a != first) {
			memcpy(p, subsep->stptr, subsep->stlen);
			p += subsep->stlen;
		}
		memcpy(p, a->a_node->stptr, a->a_node->stlen);
		p += a->a_node->stlen;
	}
	*p = '\0';
	free_cmdarg(first->next);
	first->next = nullptr;
	arg_tail = first;
	DEREF(first->a_node);
	first->a_node = make_str_node(text, len, TEXT_ADOPTED);
}

// ---------------------------------------------------------------- eval text

enum { EVAL_ROOM = 512 };

// "function @eval(" and the parameter names collected so far, joined by
// ",", then "){"; the names leave the list and the text takes their place.
static void begin_eval_text()
{
	size_t len = strlen("function @eval(){");
	for (command_arg *a = arg_list; a != nullptr; a = a->next)
		if (a->type == D_variable)
			len += strlen(a->a_string) + 1;
	size_t room = len + EVAL_ROOM;
	char *text = static_cast<char *>(emalloc(room, "append_statement", "text"));
	strcpy(text, "function @eval(");
	bool first = true;
	for (command_arg *a = arg_list, *next; a != nullptr; a = next) {
		next = a->next;
		if (a->type != D_variable)
			continue;
		if (!first)
			strcat(text, ",");
		strcat(text, a->a_string);
		first = false;
		drop_arg(a);
	}
	strcat(text, "){");
	eval_text = new_arg(D_string);
	eval_text->a_string = text;
	eval_text->a_count = static_cast<long>(room);
}

// Appends a statement line (with a newline when it has none); the closing
// "}" ends the text and trims its buffer.
static void append_statement(command_arg *text_arg, const char *text)
{
	char *buf = text_arg->a_string;
	size_t have = strlen(buf);
	size_t add = strlen(text);
	size_t need = have + add + 2;
	if (need > static_cast<size_t>(text_arg->a_count)) {
		text_arg->a_count = static_cast<long>(need + EVAL_ROOM);
		buf = static_cast<char *>(erealloc(buf, text_arg->a_count, "append_statement", "text"));
		text_arg->a_string = buf;
	}
	memcpy(buf + have, text, add + 1);
	if (strcmp(text, "}") == 0) {
		text_arg->a_count = static_cast<long>(have + add + 1);
		text_arg->a_string = static_cast<char *>(erealloc(buf, text_arg->a_count, "append_statement", "text"));
		return;
	}
	if (add == 0 || text[add - 1] != '\n') {
		buf[have + add] = '\n';
		buf[have + add + 1] = '\0';
	}
}

// ---------------------------------------------------------------- dispatch

// The commands an empty line at the terminal runs again.
static bool repeatable(int type)
{
	switch (type) {
	case D_list: case D_next: case D_nexti: case D_step: case D_stepi: case D_continue:
		return true;
	default:
		return false;
	}
}

static int dispatch()
{
	const command_entry &e = command_table[cmd_idx];
	repeat_idx = repeatable(e.type) && arg_list == nullptr && !in_commands && input_from_tty ? cmd_idx : -1;
	// the end of a -D file quits even inside an unfinished command list
	command_handler_t handler = in_commands && !quit_at_end ? do_commands : e.handler;
	command_arg *args = arg_list;
	// the handler may read commands again
	cmd_idx = -1;
	want_value = false;
	arg_list = arg_tail = nullptr;
	int resume = handler(args, e.type);
	// a command stored in a command list keeps its arguments there
	if (!in_commands || e.type == D_commands)
		free_cmdarg(args);
	return resume;
}

static void end_line()
{
	if (cur_line == nullptr)
		return;
	if (input_from_tty && *cur_line != '\0')
		add_history(cur_line);
	free(cur_line);
	cur_line = nullptr;
	scan_pos = scan_end = nullptr;
}

static void finish_line()
{
	cmd_idx = -1;
	want_value = false;
	end_line();
	free_cmdarg(arg_list);
	arg_list = arg_tail = nullptr;
}

// ---------------------------------------------------------------- lexer

// History references (!!, !n ...) in a line typed at the terminal are
// replaced; a failed expansion or one only to be shown keeps the line.
static char *expand_history(char *line)
{
	char *expanded = nullptr;
	int r = history_expand(line, &expanded);
	if (r < 0 || r == 2) {
		free(expanded);
		return line;
	}
	free(line);
	return expanded;
}

// An empty line at the terminal runs the last list, next, step ... again,
// and enters the history once more.
static int repeat_command()
{
	HIST_ENTRY *h = history_get(history_base + history_length - 1);
	if (h != nullptr)
		add_history(h->line);
	cmd_idx = repeat_idx;
	return command_table[cmd_idx].token;
}

// The next line from the current command source. True when one is current
// (*token is then a repeated command's token, or 0), else *token is what
// the end of input gives.
static bool read_next_line(int *token)
{
	*token = 0;
	for (;;) {
		char *line = read_a_line(special_prompt != nullptr ? special_prompt : debugger_prompt);
		if (line != nullptr) {
			if (!in_eval && !in_commands && commands_from_terminal())
				line = expand_history(line);
			cur_line = line;
			scan_pos = line;
			scan_end = line + strlen(line);
			if (*line == '\0' && input_from_tty && !in_eval && repeat_idx >= 0)
				*token = repeat_command();
			else
				repeat_idx = -1;
			return true;
		}
		int e = errno;
		// a restored command list ends the loop that reads it
		if (read_a_line == read_cmd_from_string) {
			*token = TK_YYEOF;
			return false;
		}
		switch (cmd_source_type()) {
		case EOF_EXIT:
			exit_program(2);
		case EOF_QUIT:
			// the first end finishes a pending command, the next quits;
			// a quit lost in a broken command (an unfinished eval) comes again
			eof_count++;
			if (eof_count == 1 && e != 0) {
				fflush(out_fp);
				fprintf(stderr, "can't read command (%s)\n", strerror(e));
				exit_value = EXIT_FAILURE;
			}
			if (eof_count % 2 == 1) {
				*token = '\n';
				return false;
			}
			cmd_idx = row_of("quit");
			quit_at_end = true;
			*token = TK_QUIT;
			return false;
		default:
			if (e != 0)
				debugger_error("can't read command (%s)", strerror(e));
			if (pop_cmd_src() != 0)
				exit_program(2);
			break;
		}
	}
}

// After a reported error: the rest of the line is skipped, and the parser
// recovers without a message of its own.
static int lex_error()
{
	scan_pos = scan_end;
	return TK_ZZerror;
}

static bool is_digit(int c)
{
	return c >= '0' && c <= '9';
}

static bool rest_is_blank(const char *p)
{
	while (p < scan_end && (*p == ' ' || *p == '\t'))
		p++;
	return p == scan_end;
}

static int lex_command_word(ZZSTYPE *lvalp)
{
	const char *end = scan_pos;
	while (end < scan_end && *end != ' ' && *end != '\t')
		end++;
	size_t len = static_cast<size_t>(end - scan_pos);

	if (in_eval) {
		if (len == 3 && memcmp(scan_pos, "end", 3) == 0 && end == scan_end) {
			scan_pos = end;
			cmd_idx = row_of("end");
			return TK_END;
		}
		command_arg *a = new_arg(D_string);
		a->a_string = estrdup(cur_line, strlen(cur_line));
		scan_pos = scan_end;
		*lvalp = a;
		return TK_STATEMENT;
	}

	if (*scan_pos == '?' && rest_is_blank(scan_pos + 1)) {
		scan_pos = scan_end;
		cmd_idx = row_of("help");
		return TK_HELP;
	}
	for (const char *p = scan_pos; p < end; p++) {
		if (!is_ascii_letter(static_cast<unsigned char>(*p))) {
			command_syntax_error("invalid character in command");
			return lex_error();
		}
	}
	int idx = match_command(scan_pos, len);
	if (idx < 0) {
		command_syntax_error("unknown command - \"%.*s\", try help", static_cast<int>(len), scan_pos);
		return lex_error();
	}
	scan_pos = end;
	cmd_idx = idx;
	// a command list stores each command as it was typed
	if (in_commands && command_table[idx].type != D_eval)
		prepend_string_arg(cur_line);
	return command_table[idx].token;
}

static int lex_string(ZZSTYPE *lvalp)
{
	scan_pos++;
	char *text = static_cast<char *>(emalloc(static_cast<size_t>(scan_end - scan_pos) + 1, "zzlex", "text"));
	size_t len = 0;
	bool backslash = false;
	while (scan_pos < scan_end && *scan_pos != '"') {
		if (*scan_pos == '\\' && scan_pos + 1 < scan_end) {
			backslash = true;
			if (!want_value && scan_pos[1] == '"') {
				text[len++] = '"';
			} else {
				text[len++] = '\\';
				text[len++] = scan_pos[1];
			}
			scan_pos += 2;
			continue;
		}
		text[len++] = *scan_pos++;
	}
	text[len] = '\0';
	if (scan_pos == scan_end) {
		free(text);
		command_syntax_error("unterminated string");
		return lex_error();
	}
	scan_pos++;
	if (!want_value) {
		command_arg *a = new_arg(D_string);
		a->a_string = text;
		*lvalp = a;
		return TK_WORD;
	}
	command_arg *a = new_arg(D_node);
	a->a_node = make_str_node(text, len, backslash ? SCAN_ESCAPES : 0);
	free(text);
	*lvalp = a;
	return TK_VALUE;
}

// Outside value mode: a word, an INTEGER when it reads whole as one.
static int lex_word(ZZSTYPE *lvalp)
{
	const char *start = scan_pos;
	while (scan_pos < scan_end && strchr(" \t:-=", *scan_pos) == nullptr)
		scan_pos++;
	// a character that stops a word at once and that no rule takes
	if (scan_pos == start)
		return static_cast<unsigned char>(*scan_pos++);

	char *word = estrdup(start, static_cast<size_t>(scan_pos - start));
	if (is_digit(static_cast<unsigned char>(*word)) && cmd_type() != D_option) {
		char *end;
		errno = 0;
		long n = strtol(word, &end, 0);
		if (*end == '\0') {
			free(word);
			if (errno != 0) {
				command_syntax_error("%s", strerror(errno));
				return lex_error();
			}
			command_arg *a = new_arg(D_int);
			a->a_int = n;
			*lvalp = a;
			return TK_INTEGER;
		}
	}
	command_arg *a = new_arg(D_string);
	a->a_string = word;
	*lvalp = a;
	return TK_WORD;
}

// In value mode: numbers, names and the punctuation of subscripts and
// fields.
static int lex_value(ZZSTYPE *lvalp)
{
	int c = static_cast<unsigned char>(*scan_pos);
	if (is_digit(c)) {
		char *end;
		errno = 0;
		double d = strtod(scan_pos, &end);
		if (errno != 0) {
			command_syntax_error("%s", strerror(errno));
			return lex_error();
		}
		scan_pos = end;
		command_arg *a = new_arg(D_node);
		a->a_node = make_number_node(d);
		*lvalp = a;
		return TK_VALUE;
	}
	if (strchr("$@[],=", c) != nullptr) {
		scan_pos++;
		return c;
	}
	if (!is_name_start(c)) {
		command_syntax_error("invalid character");
		return lex_error();
	}
	const char *start = scan_pos;
	while (scan_pos < scan_end && is_name_char(static_cast<unsigned char>(*scan_pos)))
		scan_pos++;
	command_arg *a = new_arg(D_variable);
	a->a_string = estrdup(start, static_cast<size_t>(scan_pos - start));
	*lvalp = a;
	return TK_NAME;
}

int zzlex(ZZSTYPE *lvalp)
{
	*lvalp = nullptr;
	if (cur_line == nullptr) {
		// the broken command of the last line ends here
		if (errcount > 0) {
			errcount = 0;
			return '\n';
		}
		int token;
		if (!read_next_line(&token) || token != 0)
			return token;
	}

	while (scan_pos < scan_end && (*scan_pos == ' ' || *scan_pos == '\t'))
		scan_pos++;
	if (scan_pos < scan_end && *scan_pos == '#' && !input_from_tty)
		scan_pos = scan_end;
	if (scan_pos == scan_end) {
		end_line();
		want_value = false;
		return '\n';
	}

	if (cmd_idx < 0)
		return lex_command_word(lvalp);

	int c = static_cast<unsigned char>(*scan_pos);
	if (cmd_type() == D_option) {
		if (c == '=') {
			scan_pos++;
			return c;
		}
	} else if (c == '+' || c == '-' || c == ':' || c == '|') {
		scan_pos++;
		return c;
	}
	if (c == '"')
		return lex_string(lvalp);
	return want_value ? lex_value(lvalp) : lex_word(lvalp);
}

void abandon_command_lists()
{
	if (in_commands)
		(void) do_commands(nullptr, D_end);
	in_commands = false;
	in_eval = false;
	eval_text = nullptr;
	normal_prompt();
	finish_line();
	errcount = 0;
}
