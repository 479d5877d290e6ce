// lexer.h: program text to grammar tokens, and the lexer state the grammar
// reads and sets.
#ifndef VORN_LEXER_H
#define VORN_LEXER_H

#include "awk.h"

// The token buffer: start, write position, end.
extern char *tokstart;
extern char *tok;
extern char *tokend;

// Position in the current source's buffer.
extern char *lexptr;        // scan position
extern char *lexend;        // scan end
extern char *lexptr_begin;  // buffer start
// Start of the current token, for the syntax-error report; none at the end
// of a source. The token is a newline when *lexeme is '\n'.
extern char *lexeme;
extern char *thisline;      // start of the current line, none until needed

extern bool end_of_source;
extern bool newline_remarked;
extern int last_token;
extern int error_count;

extern int brace_depth;
extern int rule_first_line;
extern int rule_last_line;
extern bool brace_newline_given;
extern int break_allowed;
extern int continue_allowed;

extern bool want_regexp;
extern bool want_source;
extern bool in_print;
extern int in_parens;
extern bool in_function;
extern int conditional_depth;
extern bool after_at_sign;
extern int param_name_mode;  // 0 parameter list, 1 function body, 2 elsewhere
extern int parsing_rule;     // RULE_NONE .. RULE_ENDFILE

// Answers of next_source_char besides the characters 0..255.
enum { END_SRC = -1000, END_ALL = -2000 };

// The parser's value slot (defined by the grammar).
extern INSTRUCTION *yylval;

int yylex();
int next_source_char(bool check);
void unread_char(int c);
void reject_control_char(int c);
int end_of_source_newline();
void skip_newlines(INSTRUCTION **comment_out);
int collect_comment(int kind, INSTRUCTION **comment_out);
void merge_comments(INSTRUCTION *c1, INSTRUCTION *c2);
void tokexpand();

// Reset the per-parse lexer state and make the token buffer.
void reset_lexer();

// The syntax-error report (owned by the grammar); the lexer reports its
// own errors through it.
void yyerror(const char *fmt, ...) VORN_PRINTF(1, 2);

// One --gen-pot template entry (owned by the dump component).
void write_pot_entry(const char *text, size_t len);

// Fixed ASCII classes: never the C library's under a user locale.
extern const unsigned char lex_class[256];
enum { LC_LETTER = 1, LC_DIGIT = 2, LC_UNDER = 4, LC_XDIGIT = 8, LC_SPACE = 16 };
inline bool is_ascii_letter(int c) { return c >= 0 && c < 256 && (lex_class[c] & LC_LETTER) != 0; }
inline bool is_ascii_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_xdigit(int c) { return c >= 0 && c < 256 && (lex_class[c] & LC_XDIGIT) != 0; }
inline bool is_name_start(int c) { return c >= 0 && c < 256 && (lex_class[c] & (LC_LETTER | LC_UNDER)) != 0; }
inline bool is_name_char(int c) { return c >= 0 && c < 256 && (lex_class[c] & (LC_LETTER | LC_DIGIT | LC_UNDER)) != 0; }

#endif
