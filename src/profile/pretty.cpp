// pretty.cpp: the pretty-printer: compiled instruction lists back to
// program text. Statements are written as they are met; expressions are
// rebuilt as pieces of text on a work stack, an operator popping its
// operands' pieces and pushing its own.
#include "profile/pretty.h"

#include <cstdarg>
#include <new>

#include "front/codegen.h"
#include "front/keywords.h"
#include "front/namespace.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "values/msg.h"

// Writes compiled instruction lists to profile_stream as program text. pprint is the central walk:
// it hands compound statements to helpers, which call pprint again on sub-ranges such as a
// condition or a body and answer the last instruction they used up, so that the walk resumes
// behind it. Each sub-range that holds an expression leaves its piece on the shared stack for the
// helper to pop. Indentation, namespace, the comment flag and the stack are file-wide state, so
// pushes and pops, and indent_in and indent_out, must balance on each path.
FILE *profile_stream;
// Parameter nodes of the function being printed, indexed by param_index. It must be set before
// pprint meets a Node_param_list operand, because the instruction itself carries only the index.
NODE *current_func_params;

// Depth in tabs; changed through indent_in and indent_out, and also used to size comment
// indentation inside expressions.
static int indent_level;
// Set by callers that have printed a trailing comment but do not step past it in the list. The
// next instruction pprint sees clears it, so it suppresses at most one comment.
static bool skip_eol_comment;
// How many rules of each kind have been printed in profile mode, indexed by rule kind. The heading
// is written when the count is still 0, and Op_stop clears the counts for a later listing.
static long rule_header_count[6];
// The namespace the printed text is in; records own the names.
static const char *pp_namespace = default_namespace_name;

// A run of tabs to copy indentation inside expressions from.
static const char tabs[] = "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
// The number of tabs without the terminator; copying more than this from tabs would run past its
// end, hence check_expression_depth.
enum { MAX_EXPR_INDENT = sizeof(tabs) - 1 };

// ---------------------------------------------------------------- literals

// The two-character escapes; a regexp keeps its own backslashes.
static int escape_letter(unsigned char c, int delim)
{
	switch (c) {
	case 7: return 'a';
	case 8: return 'b';
	case 12: return 'f';
	case 10: return 'n';
	case 13: return 'r';
	case 9: return 't';
	case 11: return 'v';
	// A backslash is doubled in a string literal only. In a regexp the stored text already holds
	// its escapes, and doubling them would change what it matches.
	case '\\': return delim == '"' ? '\\' : 0;
	default: return 0;
	}
}

// Builds the literal for a string or regexp in a new buffer that the caller must free. Bytes are
// taken by length, so an embedded NUL survives as \000. For example the three bytes a, double
// quote, b with delim '"' give "a\"b", and a byte of value 1 gives \001.
char *pp_string_or_typed_regex(const char *in, size_t len, int delim, bool typed)
{
	vorn_assert(delim == '"' || delim == '/');
	// Two delimiters and the terminator, one more byte for the '@' of a typed regexp, and a spare
	// one. It is only a first guess, which room corrects.
	size_t size = len + (typed ? 5 : 4);
	char *obuf = static_cast<char *>(emalloc(size, "pp_string", "obuf"));
	size_t o = 0;
	// grows before each byte so that an octal escape and the closing
	// delimiter always fit
	auto room = [&](size_t need) {
		// Repeats the doubling until enough is free; obuf may move, so the code addresses the
		// buffer by the offset o and keeps no pointer into it across a call.
		while (size - o < need) {
			size *= 2;
			obuf = static_cast<char *>(erealloc(obuf, size, "pp_string", "obuf"));
		}
	};
	if (typed)
		obuf[o++] = '@';
	obuf[o++] = static_cast<char>(delim);
	for (size_t i = 0; i < len; i++) {
		unsigned char c = static_cast<unsigned char>(in[i]);
		// The largest single write below is five bytes, an octal escape with the terminator
		// snprintf adds.
		room(8);
		int letter;
		if (c == '"' && delim == '"') {
			obuf[o++] = '\\';
			obuf[o++] = '"';
		} else if ((letter = escape_letter(c, delim)) != 0) {
			obuf[o++] = '\\';
			obuf[o++] = static_cast<char>(letter);
		} else if (c < 0x20 || c > 0x7e) {
			// NUL, other control bytes and everything above ASCII
			snprintf(obuf + o, 5, "\\%03o", c);
			// Advances by four, not five, so that the next byte overwrites the terminator of
			// snprintf.
			o += 4;
		} else {
			obuf[o++] = static_cast<char>(c);
		}
	}
	room(2);
	obuf[o++] = static_cast<char>(delim);
	obuf[o] = '\0';
	return obuf;
}

// Sends the escaped literal through print_func one character at a time. With break_lines, the text
// is cut into adjacent literals, each on its own line, by writing a closing delimiter, a newline
// and an opening one.
void print_string_literal(print_func_t print_func, FILE *fp, const char *str, size_t len,
                          int delim, bool break_lines)
{
	char *text = pp_string(str, len, delim);
	size_t count = 0;
	for (const char *p = text; *p != '\0'; p++) {
		print_func(fp, "%c", *p);
		// The count includes the opening delimiter and the escape characters. Looking at p[1]
		// avoids a break after the final delimiter, which would add an empty literal.
		if (break_lines && ++count >= 70 && p[1] != '\0') {
			print_func(fp, "%c\n%c", delim, delim);
			count = 0;
		}
	}
	free(text);
}

// ---------------------------------------------------------------- output

static void pp_printf(const char *fmt, ...) VORN_PRINTF(1, 2);
static void pp_printf(const char *fmt, ...)
{
	va_list ap;
	va_start(ap, fmt);
	vfprintf(profile_stream, fmt, ap);
	va_end(ap);
}

static void pp_puts(const char *text)
{
	fputs(text, profile_stream);
}

VORN_NORETURN static void internal_error(int line)
{
	fatal("internal error line %d, file: %s", line, "profile");
}

// Starts a line. In profile mode a column of eight comes first: a count of 12 is right-aligned in
// six places and followed by two blanks, while 0 gives a tab of the same usual width, so that the
// text behind lines up.
void indent(long count)
{
	if (do_profile()) {
		if (count == 0)
			pp_puts("\t");
		else
			pp_printf("%6ld  ", count);
	}
	for (int i = 0; i < indent_level; i++)
		pp_puts("\t");
}

void indent_in()
{
	vorn_assert(indent_level >= 0);
	indent_level++;
}

void indent_out()
{
	indent_level--;
	// Checked after the decrement, so an indent_out without its indent_in stops here rather than
	// shifting the rest of the listing.
	vorn_assert(indent_level >= 0);
}

// ---------------------------------------------------------------- comments

static bool is_eol_comment(INSTRUCTION *ip)
{
	return ip != nullptr && ip->opcode == Op_comment && ip->comment_kind() == EOL_COMMENT;
}

// Writes a comment whose text may span several lines. A negative count means the caller has
// already positioned the output, so the first line gets no indentation.
void print_comment(INSTRUCTION *pc, long count)
{
	if (count >= 0)
		indent(count);
	const NODE *text = pc->memory();
	for (size_t i = 0; i < text->stlen; i++) {
		char c = text->stptr[i];
		fputc(c, profile_stream);
		// Only a newline with more text behind it starts a fresh indented line. After a final
		// newline the next statement does its own indenting.
		if (c == '\n' && i + 1 < text->stlen)
			indent(count);
	}
	if (pc->comment != nullptr) {
		INSTRUCTION *next = pc->comment;
		// At most two comments are chained on one instruction, so the recursion goes one level
		// deep.
		vorn_assert(next->comment == nullptr);
		print_comment(next, pc->comment_kind() == EOL_COMMENT ? count + 1 : count);
	}
}

// Finishes a line with the end-of-line comment that follows ip, or with a plain newline. When a
// comment was written it is the answer, so a caller that continues from the returned instruction
// does not print it twice. Callers that ignore the answer set skip_eol_comment instead.
INSTRUCTION *print_trailing_comment(INSTRUCTION *ip)
{
	if (is_eol_comment(ip->nexti)) {
		pp_puts("\t");
		// No newline is added here; the line ends with the one in the comment's own text.
		print_comment(ip->nexti, -1);
		return ip->nexti;
	}
	pp_puts("\n");
	return ip;
}

// ---------------------------------------------------------------- namespaces

void reset_pp_namespace()
{
	pp_namespace = default_namespace_name;
}

static bool in_awk_pp_namespace()
{
	return strcmp(pp_namespace, default_namespace_name) == 0;
}

// Gives the spelling of a name that is right inside the namespace being printed. With namespace
// foo current, "foo::x" shortens to "x", while a plain "x" must become "awk::x". Only the
// lengthened form is allocated; *owned tells the caller to free it, and in the other cases the
// answer points into name itself.
const char *adjust_namespace(const char *name, bool *owned)
{
	*owned = false;
	if (strchr(name, ':') == nullptr && !in_awk_pp_namespace()) {
		// All-capital names stay unqualified in any namespace, so NR is still written as NR.
		if (*name != '\0' && is_upper_case_name(name))
			return name;
		// Five characters of "awk::" and the terminator.
		size_t len = strlen(name) + 6;
		char *buf = static_cast<char *>(emalloc(len, "adjust_namespace", "buf"));
		snprintf(buf, len, "awk::%s", name);
		*owned = true;
		return buf;
	}
	size_t nl = strlen(pp_namespace);
	// The two colons are tested after the prefix, so a namespace foo does not shorten "foobar::x".
	if (strncmp(name, pp_namespace, nl) == 0 && name[nl] == ':' && name[nl + 1] == ':')
		return name + nl + 2;
	return name;
}

static void print_namespace_record(INSTRUCTION *rec)
{
	if (rec == nullptr)
		return;
	// The list has the newest record at its head, so recursing before printing puts the directives
	// in source order.
	print_namespace_record(rec->nexti);   // oldest first
	// A repeated directive for the current namespace is dropped, and none is written when the
	// program uses no namespaces.
	if (!namespace_used || strcmp(rec->ns_name(), pp_namespace) == 0)
		return;
	// From here on adjust_namespace spells names for the new namespace. The pointer is borrowed,
	// so the record must live as long as printing goes on.
	pp_namespace = rec->ns_name();
	if (do_profile())
		indent(0);
	pp_printf("@namespace \"%s\"", rec->ns_name());
	if (rec->comment != nullptr) {
		pp_puts("\t");
		print_comment(rec->comment, 0);
		pp_puts("\n");
	} else {
		pp_puts("\n\n");
	}
}

void print_namespace_changes(INSTRUCTION *list)
{
	print_namespace_record(list);
}

// ---------------------------------------------------------------- pieces

enum { PP_CONSTANT = 1, PP_OWNED = 2 };

// One piece of text on the work stack, kept in a value-node record.
struct pp_stack_item {
	// The piece pushed before this one, or null at the bottom of the stack.
	pp_stack_item *below;
	// A comment met with the instruction. pp_list copies it after the delimiter that follows the
	// piece; most operators hand on their own instruction's comment instead.
	INSTRUCTION *comment;
	// Terminated text, freed with the piece only when PP_OWNED is set.
	char *text;
	uint32_t len;
	// The operation that built the text; the parenthesising rules judge the piece by it rather
	// than by parsing the text.
	int32_t opcode;
	uint32_t flags;
};
// pp_push builds pieces in records taken from the node free list, so a larger piece would write
// beyond its record.
static_assert(sizeof(pp_stack_item) <= sizeof(NODE), "a piece fits a node record");

static pp_stack_item *piece_stack;
// Scratch array filled by pop_into_args and reused between calls. Its contents hold only until the
// next pp_list or pp_concat, so neither calls pprint while using it.
static pp_stack_item **pp_args;
static size_t pp_args_capacity;

// Puts a piece on top of the stack without copying text. Text passed without PP_OWNED must
// therefore outlive the piece, as a variable's own name does; text passed with it belongs to the
// piece from now on.
static void pp_push(int opcode, const char *text, uint32_t flags, INSTRUCTION *comment)
{
	void *mem = pop_free_node();
	pp_stack_item *p = new (mem) pp_stack_item;
	p->below = piece_stack;
	p->comment = comment;
	p->text = const_cast<char *>(text);
	p->len = static_cast<uint32_t>(strlen(text));
	p->opcode = opcode;
	p->flags = flags;
	piece_stack = p;
}

// For text fresh from an allocating helper such as pp_group3 or pp_list; the caller must not free
// it afterwards.
static void pp_push_owned(int opcode, char *text, INSTRUCTION *comment)
{
	pp_push(opcode, text, PP_OWNED, comment);
}

// Unlinks the top piece but does not release it. The caller owns it until free_piece, or links it
// in again as the indirect call does. An empty stack means some instruction did not push what its
// operator expects.
static pp_stack_item *pop_piece()
{
	pp_stack_item *p = piece_stack;
	vorn_assert(p != nullptr);
	piece_stack = p->below;
	return p;
}

static void free_piece(pp_stack_item *p)
{
	if ((p->flags & PP_OWNED) != 0)
		free(p->text);
	// The record goes back to the node free list it came from, not to free.
	push_free_node(reinterpret_cast<NODE *>(p));
}

// Joins three texts in a new buffer that the caller owns. Empty strings serve for unused places,
// so it also makes a plain copy. The inputs stay untouched, and operand pieces are freed only
// after the join.
static char *pp_group3(const char *a, const char *b, const char *c)
{
	size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
	char *s = static_cast<char *>(emalloc(la + lb + lc + 1, "pp_group3", "str"));
	memcpy(s, a, la);
	memcpy(s + la, b, lb);
	// The extra byte takes the terminator of c along.
	memcpy(s + la + lb, c, lc + 1);
	return s;
}

static void pp_parenthesize(pp_stack_item *p)
{
	// Text that already starts with a parenthesis is left alone. This also covers Op_parens
	// pieces, the program's own parentheses, which precedence_of rates 0.
	if (p->text[0] == '(')
		return;
	// Two parentheses and the terminator: "a + b" has length 5, takes 8 bytes and ends up with
	// length 7.
	char *s = static_cast<char *>(emalloc(p->len + 3, "pp_parenthesize", "str"));
	s[0] = '(';
	memcpy(s + 1, p->text, p->len);
	s[p->len + 1] = ')';
	s[p->len + 2] = '\0';
	if ((p->flags & PP_OWNED) != 0)
		free(p->text);
	p->text = s;
	// The new text is allocated whatever the old one was, so the piece must now be marked as
	// owning it.
	p->flags = (p->flags & ~PP_CONSTANT) | PP_OWNED;
	p->len += 2;
}

// ---------------------------------------------------------------- tables

static int precedence_of(int op)
{
	// A higher number binds tighter, and operators of one level share a number. Only the order
	// matters: a sum at 10 under a product at 11 needs parentheses, a product under a sum does
	// not.
	switch (op) {
	case Op_subscript: case Op_match_rec: case Op_K_delete_loop: case Op_builtin:
	case Op_func_call: case Op_push: case Op_push_i: case Op_push_re: case Op_push_array:
	case Op_push_param: case Op_push_lhs: case Op_subscript_lhs:
		return 16;
	case Op_field_spec: case Op_field_spec_lhs:
		return 15;
	case Op_preincrement: case Op_predecrement: case Op_postincrement: case Op_postdecrement:
		return 14;
	case Op_exp: case Op_exp_i:
		return 13;
	case Op_unary_minus: case Op_unary_plus: case Op_not:
		return 12;
	case Op_times: case Op_times_i: case Op_quotient: case Op_quotient_i: case Op_mod: case Op_mod_i:
		return 11;
	case Op_plus: case Op_plus_i: case Op_minus: case Op_minus_i:
		return 10;
	case Op_concat: case Op_assign_concat:
		return 9;
	case Op_equal: case Op_notequal: case Op_less: case Op_greater: case Op_leq: case Op_geq:
		return 8;
	case Op_match: case Op_nomatch:
		return 7;
	case Op_K_getline_redir: case Op_K_getline:
		return 6;
	case Op_in_array:
		return 5;
	case Op_and:
		return 4;
	case Op_or:
		return 3;
	case Op_cond_exp:
		return 2;
	case Op_assign: case Op_assign_times: case Op_assign_quotient: case Op_assign_mod:
	case Op_assign_plus: case Op_assign_minus: case Op_assign_exp:
		return 1;
	default:
		// Operations missing from the table count as loosest, so as operands of a listed operator
		// they are parenthesised unless their text already starts with one.
		return 0;
	}
}

static bool is_binary_op(int op)
{
	// Wider than the name says: getline and the conditional expression are included, because their
	// text also has open ends that a neighbouring operator could capture.
	switch (op) {
	case Op_times: case Op_times_i: case Op_quotient: case Op_quotient_i: case Op_mod: case Op_mod_i:
	case Op_plus: case Op_plus_i: case Op_minus: case Op_minus_i: case Op_exp: case Op_exp_i:
	case Op_concat: case Op_assign: case Op_assign_times: case Op_assign_quotient: case Op_assign_mod:
	case Op_assign_plus: case Op_assign_minus: case Op_assign_exp: case Op_assign_concat:
	case Op_and: case Op_or: case Op_equal: case Op_notequal: case Op_less: case Op_greater:
	case Op_leq: case Op_geq: case Op_match: case Op_nomatch: case Op_K_getline_redir:
	case Op_K_getline: case Op_in_array: case Op_cond_exp:
		return true;
	default:
		return false;
	}
}

static bool is_simple_operand(int op)
{
	// Operands that can stand beside another in a concatenation without parentheses. Constant
	// operands, names, calls and unary forms are here; pp_concat treats a leading minus
	// separately.
	switch (op) {
	case Op_subscript: case Op_preincrement: case Op_predecrement: case Op_postincrement:
	case Op_postdecrement: case Op_unary_minus: case Op_unary_plus: case Op_field_spec: case Op_not:
	case Op_builtin: case Op_func_call: case Op_push: case Op_push_i: case Op_push_re:
	case Op_push_array: case Op_push_param: case Op_push_lhs: case Op_subscript_lhs:
	case Op_field_spec_lhs:
		return true;
	default:
		return false;
	}
}

static void parenthesize_by_precedence(int op, pp_stack_item *left, pp_stack_item *right)
{
	int level = precedence_of(op);
	// Strictly less, so operands of the operator's own level get nothing added. Grouping the
	// programmer wrote arrives as an Op_parens piece and is kept that way.
	if (left != nullptr && precedence_of(left->opcode) < level)
		pp_parenthesize(left);
	if (right != nullptr && precedence_of(right->opcode) < level)
		pp_parenthesize(right);
}

static void parenthesize_if_binary(pp_stack_item *p)
{
	if (is_binary_op(p->opcode))
		pp_parenthesize(p);
}

const char *redir2str(int kind)
{
	// Indexed by redirection kind, so the entries must stay in the order of the enumerators, and a
	// new kind needs an entry here as well as the bound below. The blanks are part of the text
	// because callers join without adding any.
	static const char *const texts[] = { "", " > ", " >> ", " | ", " | ", " < ", " |& " };
	if (kind < 0 || kind > redirect_twoway)
		fatal("redir2str: unknown redirection type %d", kind);
	return texts[kind];
}

// ---------------------------------------------------------------- lists

// Pops count pieces into pp_args, the deepest first.
static void pop_into_args(long count)
{
	// The array only grows, and is kept for the following calls.
	if (static_cast<size_t>(count) > pp_args_capacity) {
		pp_args_capacity = static_cast<size_t>(count);
		pp_args = static_cast<pp_stack_item **>(erealloc(pp_args, (pp_args_capacity + 2) * sizeof(*pp_args),
		                                                 "pp_list", "pp_args"));
	}
	// The last operand was pushed last, so filling from the end restores source order.
	for (long i = count; i > 0; i--)
		pp_args[i - 1] = pop_piece();
}

static void check_expression_depth()
{
	// Comments inside an expression are followed by indent_level + 1 tabs copied from the tabs
	// array, so that many must exist.
	if (indent_level + 1 > MAX_EXPR_INDENT)
		fatal("Program indentation level too deep. Consider refactoring your code");
}

// Pops count pieces and joins them in source order with delim, inside the two characters of
// brackets if given. The answer is a new string the caller frees; the pieces are released here.
// With none popped it is just the brackets, or an empty string.
static char *pp_list(long count, const char *brackets, const char *delim)
{
	if (brackets != nullptr)
		vorn_assert(strlen(brackets) == 2);
	if (count == 0) {
		char *s = static_cast<char *>(emalloc(3, "pp_list", "str"));
		// Three bytes: both brackets and their terminator.
		if (brackets != nullptr)
			memcpy(s, brackets, 3);
		else
			s[0] = '\0';
		return s;
	}
	pop_into_args(count);
	size_t dl = strlen(delim);
	// This first pass must add up exactly what the second one writes. For pieces a, b and c with
	// "()" and ", " it is 2 + 3 + 4 = 9, the length of "(a, b, c)", and the terminator is added
	// when allocating.
	size_t total = brackets != nullptr ? 2 : 0;
	for (long i = 0; i < count; i++) {
		total += pp_args[i]->len;
		if (i < count - 1) {
			total += dl;
			// A comment goes after the delimiter, since its newline ends the line there; the tabs
			// then indent the rest of the list. The last piece has no delimiter behind it and so
			// takes no comment.
			if (pp_args[i]->comment != nullptr) {
				check_expression_depth();
				total += pp_args[i]->comment->memory()->stlen + indent_level + 1;
			}
		}
	}
	char *s = static_cast<char *>(emalloc(total + 1, "pp_list", "str"));
	char *o = s;
	if (brackets != nullptr)
		*o++ = brackets[0];
	for (long i = 0; i < count; i++) {
		pp_stack_item *p = pp_args[i];
		memcpy(o, p->text, p->len);
		o += p->len;
		if (i < count - 1) {
			memcpy(o, delim, dl);
			o += dl;
			if (p->comment != nullptr) {
				const NODE *c = p->comment->memory();
				memcpy(o, c->stptr, c->stlen);
				o += c->stlen;
				memcpy(o, tabs, indent_level + 1);
				o += indent_level + 1;
			}
		}
		free_piece(p);
	}
	if (brackets != nullptr)
		*o++ = brackets[1];
	*o = '\0';
	return s;
}

static bool begins_with_single_minus(const char *text)
{
	// A double minus is a decrement and cannot be taken for a subtraction.
	return text[0] == '-' && text[1] != '-';
}

// Pops count pieces and joins them with blanks. Since concatenation has no operator sign, each
// piece is checked against its neighbour to see whether the text would otherwise be read with a
// different grouping. Pieces a + b and c give "(a + b) c"; x and b + c give "x (b + c)".
static char *pp_concat(long count)
{
	pop_into_args(count);
	size_t total = 0;
	for (long i = 0; i < count; i++)
		total += pp_args[i]->len + 3;   // room for a pair and a blank
	char *s = static_cast<char *>(emalloc(total + 1, "pp_concat", "str"));
	char *o = s;
	auto copy = [&](const pp_stack_item *p, bool parens) {
		if (parens)
			*o++ = '(';
		memcpy(o, p->text, p->len);
		o += p->len;
		if (parens)
			*o++ = ')';
	};
	for (long i = 0; i < count - 1; i++) {
		// The first matching test decides. A minus matters only from the second piece on, where "a
		// -1" would read as a subtraction. Two simple operands need nothing, and otherwise a piece
		// that binds no tighter than its successor, or stands before a simple operand, is
		// enclosed.
		const pp_stack_item *self = pp_args[i], *next = pp_args[i + 1];
		bool parens;
		if (self->text[0] == '(')
			parens = false;
		else if (i > 0 && begins_with_single_minus(self->text))
			parens = true;
		else if (is_simple_operand(self->opcode) && is_simple_operand(next->opcode))
			parens = false;
		else if (precedence_of(self->opcode) <= precedence_of(next->opcode) || is_simple_operand(next->opcode))
			parens = true;
		else
			parens = false;
		copy(self, parens);
		*o++ = ' ';
	}
	const pp_stack_item *last = pp_args[count - 1];
	bool parens;
	// The last piece has no successor, so it is compared with the one before it. It goes bare only
	// when it binds tighter than that one or is a simple operand, and a leading minus encloses it
	// in any case.
	if (last->text[0] == '(')
		parens = false;
	else if (begins_with_single_minus(last->text))
		parens = true;
	else if ((count > 1 && precedence_of(last->opcode) > precedence_of(pp_args[count - 2]->opcode))
	         || is_simple_operand(last->opcode))
		parens = false;
	else
		parens = true;
	copy(last, parens);
	*o = '\0';
	// Released only now because the loop above looks at both neighbours, unlike pp_list, which can
	// free each piece as soon as it is copied.
	for (long i = 0; i < count; i++)
		free_piece(pp_args[i]);
	return s;
}

// ---------------------------------------------------------------- constants

static char *pp_number(NODE *n)
{
	// The stored text of the constant is copied rather than its value formatted, so the number
	// appears in the spelling the node kept. Without the flag there is no such text to rely on.
	vorn_assert((n->flags & NUMCONSTSTR) != 0);
	char *s = static_cast<char *>(emalloc(n->stlen + 1, "pp_number", "str"));
	memcpy(s, n->stptr, n->stlen);
	s[n->stlen] = '\0';
	return s;
}

static char *pp_constant(NODE *n)
{
	if ((n->flags & NUMBER) != 0)
		return pp_number(n);
	return pp_string(n->stptr, n->stlen, '"');
}

// The regexp of a push or match: a '/' literal, or "@/.../" for a typed one.
static char *regexp_text(NODE *m)
{
	// A plain regexp keeps its source in re_exp, a typed one in the node's own string. Anything
	// else gives null, which callers must test before using the text.
	if (m->type == Node_regex)
		return pp_string(m->re_exp->stptr, m->re_exp->stlen, '/');
	if ((m->flags & REGEX) != 0)
		return pp_string_or_typed_regex(m->stptr, m->stlen, '/', true);
	return nullptr;
}

// ---------------------------------------------------------------- names

static void push_name(INSTRUCTION *pc, NODE *m)
{
	switch (m->type) {
	case Node_var:
	case Node_var_array:
	case Node_var_new: {
		if (m->vname == nullptr)
			fatal("internal error: %s with null vname", nodetype_name(m->type));
		bool owned;
		// A name built here is owned by the piece; one that points into vname is borrowed from the
		// variable.
		const char *name = adjust_namespace(m->vname, &owned);
		pp_push(pc->opcode, name, owned ? PP_OWNED : PP_CONSTANT, pc->comment);
		break;
	}
	case Node_param_list: {
		// Parameters are local to their function, so their names get no namespace prefix.
		const char *name = current_func_params[m->param_index].vname;
		if (name == nullptr)
			fatal("internal error: %s with null vname", nodetype_name(m->type));
		pp_push(pc->opcode, name, PP_CONSTANT, pc->comment);
		break;
	}
	default:
		internal_error(__LINE__);
	}
}

// The text of a variable as Op_push would show it, for the statements
// that name their variable themselves.
static pp_stack_item *name_piece(INSTRUCTION *pc, NODE *m)
{
	// Pushing and popping at once leaves the stack as it was, with the value pieces of the
	// statement still on top. The caller frees the piece.
	push_name(pc, m);
	return pop_piece();
}

// ---------------------------------------------------------------- expressions

static void pp_unary(INSTRUCTION *pc, const char *op)
{
	pp_stack_item *t = pop_piece();
	bool sign = pc->opcode == Op_unary_minus || pc->opcode == Op_unary_plus;
	// "- -x" and "- --x" must not read back as a decrement
	if (is_binary_op(t->opcode) || (sign && (t->opcode == pc->opcode || t->text[0] == op[0])))
		pp_parenthesize(t);
	// The operand's text is copied into the new string, so it can be freed right after. The same
	// helper prints the field operator, where a binary operand must be enclosed: the field i + 1
	// becomes $(i + 1).
	pp_push_owned(pc->opcode, pp_group3(op, t->text, ""), pc->comment);
	free_piece(t);
}

// The right operand was pushed last and comes off first. For a product whose left piece is a + b,
// level 10 is below 11, so the left side is enclosed before the join.
static void pp_binary(INSTRUCTION *pc)
{
	pp_stack_item *r = pop_piece();
	pp_stack_item *l = pop_piece();
	parenthesize_by_precedence(pc->opcode, l, r);
	pp_push_owned(pc->opcode, pp_group3(l->text, opcode_operator_text(pc->opcode), r->text), pc->comment);
	free_piece(l);
	free_piece(r);
}

// The form whose right operand is a constant held in the instruction, so just one piece is popped.
// The constant's text is made here and needs no precedence check.
static void pp_binary_constant(INSTRUCTION *pc)
{
	pp_stack_item *l = pop_piece();
	if (precedence_of(l->opcode) < precedence_of(pc->opcode) && is_binary_op(l->opcode))
		pp_parenthesize(l);
	NODE *m = pc->memory();
	char *r = (m->flags & NUMBER) != 0 ? pp_number(m) : pp_string(m->stptr, m->stlen, '"');
	pp_push_owned(pc->opcode, pp_group3(l->text, opcode_operator_text(pc->opcode), r), pc->comment);
	free(r);
	free_piece(l);
}

// a && b: the right operand is printed first, up to the closing instruction.
static INSTRUCTION *pp_boolean(INSTRUCTION *pc, int flags)
{
	// The right operand lies between this instruction and its jump target. Printing that range
	// leaves its piece above the left one, which was already on the stack.
	pprint(pc->nexti, pc->target_jmp(), flags);
	pp_stack_item *r = pop_piece();
	pp_stack_item *l = pop_piece();
	parenthesize_by_precedence(pc->opcode, l, r);
	const char *op = opcode_operator_text(pc->opcode);
	char *s;
	if (pc->comment == nullptr) {
		s = pp_group3(l->text, op, r->text);
	} else {
		check_expression_depth();
		const NODE *c = pc->comment->memory();
		// Both texts, the operator, the comment, its tabs, and one blank before the right operand.
		size_t n = l->len + strlen(op) + c->stlen + indent_level + 1 + 1 + r->len;
		s = static_cast<char *>(emalloc(n + 1, "pprint", "str"));
		snprintf(s, n + 1, "%s%s%.*s%.*s %s", l->text, op, static_cast<int>(c->stlen), c->stptr,
		         indent_level + 1, tabs, r->text);
	}
	// The comment is already inside the text, so none is attached that an outer list could print
	// again.
	pp_push_owned(pc->opcode, s, nullptr);
	free_piece(l);
	free_piece(r);
	// The right operand's instructions are used up; the walk must resume after the closing one.
	return pc->target_jmp();
}

// Prints the three parts of a conditional expression from their sub-ranges, leaving condition,
// true part and false part on the stack in that order. The false part hangs on a second
// Op_cond_exp found two instructions behind the end of the true part; that one also carries the
// comment that follows the colon.
static INSTRUCTION *pp_cond_exp(INSTRUCTION *pc, int flags)
{
	INSTRUCTION *cond_end = pc->branch_if();
	INSTRUCTION *true_end = pc->branch_else();
	INSTRUCTION *c1 = pc->comment;
	pprint(pc->nexti, cond_end, flags);
	pprint(cond_end->nexti, true_end, flags);
	INSTRUCTION *second = true_end->nexti->nexti;
	vorn_assert(second->opcode == Op_cond_exp);
	INSTRUCTION *c2 = second->comment;
	INSTRUCTION *false_end = second->branch_end();
	pprint(second->nexti, false_end, flags);

	pp_stack_item *f = pop_piece();
	pp_stack_item *t = pop_piece();
	pp_stack_item *c = pop_piece();
	if (c1 != nullptr || c2 != nullptr)
		check_expression_depth();
	int nt = indent_level + 1;
	auto ctext = [](INSTRUCTION *ci) { return static_cast<int>(ci->memory()->stlen); };
	// The 6 covers " ? " and " : "; each possible comment adds its text, nt tabs and three blanks.
	// Room for both sets of tabs is reserved even if there is just one comment.
	size_t n = c->len + t->len + f->len + 6 + 2 * (nt + 3)
	           + (c1 != nullptr ? ctext(c1) : 0) + (c2 != nullptr ? ctext(c2) : 0);
	char *s = static_cast<char *>(emalloc(n + 1, "pprint", "str"));
	if (c1 == nullptr && c2 == nullptr)
		snprintf(s, n + 1, "%s ? %s : %s", c->text, t->text, f->text);
	else if (c1 != nullptr && c2 != nullptr)
		snprintf(s, n + 1, "%s ? %.*s%.*s   %s : %.*s%.*s   %s", c->text, ctext(c1), c1->memory()->stptr,
		         nt, tabs, t->text, ctext(c2), c2->memory()->stptr, nt, tabs, f->text);
	else if (c1 != nullptr)
		snprintf(s, n + 1, "%s ? %.*s%.*s   %s : %s", c->text, ctext(c1), c1->memory()->stptr, nt, tabs,
		         t->text, f->text);
	else
		snprintf(s, n + 1, "%s ? %s : %.*s%.*s   %s", c->text, t->text, ctext(c2), c2->memory()->stptr,
		         nt, tabs, f->text);
	pp_push_owned(Op_cond_exp, s, nullptr);
	free_piece(c);
	free_piece(t);
	free_piece(f);
	return false_end;
}

// The variable, if any, is on top of the stack and the file or command below it, so they are
// popped in that order. An input redirection puts its source behind, as in getline x < file; the
// pipe forms put the command in front, as in cmd | getline x.
static void pp_getline(INSTRUCTION *pc)
{
	char *text;
	if (pc->into_var() != 0) {
		pp_stack_item *v = pop_piece();
		text = pp_group3("getline ", v->text, "");
		free_piece(v);
	} else {
		text = pp_group3("getline", "", "");
	}
	long kind = pc->opcode == Op_K_getline_redir ? pc->redir_type() : long{redirect_none};
	if (kind != redirect_none) {
		pp_stack_item *src = pop_piece();
		parenthesize_if_binary(src);
		char *s;
		if (kind == redirect_input)
			s = pp_group3(text, redir2str(static_cast<int>(kind)), src->text);
		else
			s = pp_group3(src->text, redir2str(static_cast<int>(kind)), text);
		free(text);
		text = s;
		free_piece(src);
	}
	pp_push_owned(pc->opcode, text, pc->comment);
}

// For a dynamic regexp two pieces are waiting, the regexp expression on top of the subject.
// Otherwise the regexp sits in the instruction and the popped piece is the subject.
static void pp_match(INSTRUCTION *pc)
{
	NODE *m = pc->memory();
	const char *op = opcode_operator_text(pc->opcode);
	pp_stack_item *e = pop_piece();
	parenthesize_if_binary(e);
	char *s;
	if (m->type == Node_dynregex) {
		pp_stack_item *subject = pop_piece();
		parenthesize_if_binary(subject);
		s = pp_group3(subject->text, op, e->text);
		free_piece(subject);
	} else {
		char *re = regexp_text(m);
		vorn_assert(re != nullptr);
		s = pp_group3(e->text, op, re);
		free(re);
	}
	free_piece(e);
	pp_push_owned(pc->opcode, s, pc->comment);
}

// The array name is on top, its subscripts below. Several subscripts need the list in parentheses,
// as in (i, j) in a; a single one is enclosed only if it binds looser than in.
static void pp_in_array(INSTRUCTION *pc)
{
	pp_stack_item *array = pop_piece();
	char *subs;
	if (pc->expr_count() > 1) {
		subs = pp_list(pc->expr_count(), "()", ", ");
	} else {
		pp_stack_item *sub = pop_piece();
		if (precedence_of(sub->opcode) < precedence_of(Op_in_array))
			pp_parenthesize(sub);
		subs = pp_group3(sub->text, "", "");
		free_piece(sub);
	}
	pp_push_owned(Op_in_array, pp_group3(subs, " in ", array->text), pc->comment);
	free(subs);
	free_piece(array);
}

// name(args): "()" alone when there are no arguments.
static void pp_call(INSTRUCTION *pc, int opcode, const char *prefix, const char *name, long nargs)
{
	// The argument pieces are popped here, so nargs must match what was pushed; a wrong count
	// would take pieces of the surrounding expression.
	char *args = pp_list(nargs, "()", ", ");
	pp_push_owned(opcode, pp_group3(prefix, name, args), pc->comment);
	free(args);
}

static void pp_push_i(INSTRUCTION *pc)
{
	NODE *m = pc->memory();
	if (m == Nnull_string) {
		// Compared by address: this shared node stands for a value left out, not for a literal ""
		// in the program. pp_exit_or_return recognises the empty text and writes the bare keyword.
		pp_push(Op_push_i, "", PP_CONSTANT, pc->comment);
	} else if ((m->flags & NUMBER) != 0) {
		pp_push_owned(Op_push_i, pp_number(m), pc->comment);
	} else {
		char *lit = pp_string(m->stptr, m->stlen, '"');
		// A translatable string keeps its leading underscore.
		if ((m->flags & INTLSTR) != 0) {
			char *s = pp_group3("_", lit, "");
			free(lit);
			lit = s;
		}
		pp_push_owned(Op_push_i, lit, pc->comment);
	}
}

// ---------------------------------------------------------------- statements

// The end of a statement's line, unless inside a for header; answers the
// instruction the walk goes on after.
static INSTRUCTION *end_line(INSTRUCTION *pc, int flags)
{
	// The initial and increment statements of a for share the header's line, so no newline may
	// follow them.
	if ((flags & PP_FOR_HEADER) != 0)
		return pc;
	return print_trailing_comment(pc);
}

// "}" and what follows it on the line.
static void block_end(INSTRUCTION *ip)
{
	indent(0);
	pp_puts("}");
	print_trailing_comment(ip);
	// The comment just written still stands in the list behind ip, and the walk will meet it.
	skip_eol_comment = true;
}

// Whether an expression text holds a bare " > " or " | ": printed without
// parentheses after print it would read back as a redirection.
static bool has_bare_redirection(const char *text)
{
	int depth = 0;
	for (const char *p = text; *p != '\0'; p++) {
		switch (*p) {
		case '"':
			// Skips a string literal, stepping over escaped characters so that an escaped quote
			// does not end it. Signs inside quotes are no redirection.
			for (p++; *p != '\0' && *p != '"'; p++)
				if (*p == '\\' && p[1] != '\0')
					p++;
			if (*p == '\0')
				return false;
			break;
		case '(': case '[':
			depth++;
			break;
		case ')': case ']':
			depth--;
			break;
		case ' ':
			// Only outside brackets: "a > b" answers true, "(a > b)" false. A blank must follow
			// the sign, or an ampersand and a blank, so " >= " does not count.
			if (depth == 0 && (p[1] == '>' || p[1] == '|') && (p[2] == ' ' || (p[2] == '&' && p[3] == ' ')))
				return true;
			break;
		default:
			break;
		}
	}
	return false;
}

// Writes a print or printf with its arguments and redirection. The arguments lie above the target
// on the stack, so they must be turned into text before the target is popped. Parentheses are
// chosen by how the line would read back.
static INSTRUCTION *pp_print(INSTRUCTION *pc, int flags)
{
	long kind = pc->redir_type();
	long count = pc->expr_count();
	char *args;
	if (pc->opcode == Op_K_print_rec || count == 0) {
		// "printf() > f" would not parse
		args = pp_group3("", "", "");
	} else if (kind != redirect_none) {
		// one parenthesised item reads back as that item, not as a list
		if (count == 1 && piece_stack->opcode == Op_parens)
			args = pp_list(1, nullptr, "");
		else
			args = pp_list(count, "()", ", ");
	} else {
		bool bare = false;
		// Looks through the argument pieces without popping them, because the brackets have to be
		// known before pp_list takes them.
		pp_stack_item *p = piece_stack;
		for (long i = 0; i < count && p != nullptr; i++, p = p->below)
			bare = bare || has_bare_redirection(p->text);
		if (bare) {
			args = pp_list(count, "()", ", ");
		} else {
			// Blanks serve as brackets here: the first separates keyword and list, the last is cut
			// off again, giving "print a, b".
			args = pp_list(count, "  ", ", ");
			args[strlen(args) - 1] = '\0';
		}
	}
	const char *keyword = opcode_operator_text(pc->opcode);
	if (kind != redirect_none) {
		pp_stack_item *target = pop_piece();
		parenthesize_if_binary(target);
		pp_printf("%s%s%s%s", keyword, args, redir2str(static_cast<int>(kind)), target->text);
		free_piece(target);
	} else {
		pp_printf("%s%s", keyword, args);
	}
	free(args);
	return end_line(pc, flags);
}

// With no subscripts the whole array is deleted. Otherwise each piece is one bracket: i and j
// joined by "][" give a[i][j], while a[i, j] arrives as a single piece already holding the comma,
// built by the CSUBSEP form of Op_concat.
static INSTRUCTION *pp_delete(INSTRUCTION *pc, int flags)
{
	pp_stack_item *array = pop_piece();
	long count = pc->expr_count();
	const char *keyword = opcode_operator_text(pc->opcode);
	if (count == 0) {
		pp_printf("%s %s", keyword, array->text);
	} else {
		char *subs = pp_list(count, nullptr, count == 1 ? ", " : "][");
		pp_printf("%s %s[%s]", keyword, array->text, subs);
		free(subs);
	}
	free_piece(array);
	return end_line(pc, flags);
}

static INSTRUCTION *pp_exit_or_return(INSTRUCTION *pc)
{
	pp_stack_item *v = pop_piece();
	parenthesize_if_binary(v);
	INSTRUCTION *at = pc;
	// Without a source line the statement is not in the program text, so nothing is written. Its
	// value was pushed all the same and is popped above to keep the stack level.
	if (pc->source_line > 0) {
		const char *keyword = opcode_operator_text(pc->opcode);
		if (v->text[0] == '\0')
			pp_puts(keyword);
		else
			pp_printf("%s %s", keyword, v->text);
		at = print_trailing_comment(pc);
	}
	free_piece(v);
	return at;
}

// Pops the condition piece and writes it, closed by ") {".
static void write_condition_head()
{
	pp_stack_item *c = pop_piece();
	pp_printf("%s) {", c->text);
	free_piece(c);
}

// Prints a whole rule, or one of the special kinds such as BEGIN, and answers its last
// instruction. Namespace directives that precede the rule come out first, since the names in it
// are spelled for the namespace they set.
static INSTRUCTION *pp_rule(INSTRUCTION *pc)
{
	current_source = pc->source_file();
	print_namespace_changes(pc->ns_list());
	int kind = static_cast<int>(pc->in_rule());
	if (pc->comment != nullptr)
		print_comment(pc->comment, -1);
	INSTRUCTION *first = pc->firsti();
	INSTRUCTION *last = pc->lastrule_inst();
	if (kind != RULE_MAIN) {
		if (pc->nexti != first && pc->nexti->opcode == Op_comment
		    && pc->nexti->comment_kind() == BLOCK_COMMENT)
			print_comment(pc->nexti, -1);
		if (do_profile() && rule_header_count[kind]++ == 0)
			pp_printf("\t# %s rule(s)\n\n", rule_kind_names[kind]);
		if (do_profile())
			indent(0);
		pp_printf("%s {", rule_kind_names[kind]);
		print_trailing_comment(pc);
		skip_eol_comment = true;
		indent_in();
		pprint(first, last, 0);
		indent_out();
		if (do_profile())
			indent(0);
		pp_puts("}\n\n");
		return last;
	}

	if (do_profile() && rule_header_count[kind]++ == 0)
		pp_puts("\t# Rule(s)\n\n");
	// The instruction after the rule carries the count of pattern tests. If it is also the first
	// of the action there is no pattern; otherwise the instructions between the two are the
	// pattern.
	INSTRUCTION *cnt = pc->nexti;
	indent(cnt->exec_count());
	if (cnt != first) {
		pprint(cnt->nexti, first, 0);
		// Only a comment stands where the pattern would be, so no piece was pushed and there is
		// nothing to pop.
		if (cnt->nexti->opcode == Op_comment && first == cnt->nexti->nexti->nexti) {
			pp_puts("{");
		} else {
			pp_stack_item *pattern = pop_piece();
			pp_printf("%s {", pattern->text);
			free_piece(pattern);
		}
		// The count at the left margin tells how often the pattern was tested, this one how often
		// the action ran.
		if (do_profile() && first->exec_count() > 0)
			pp_printf(" # %ld", first->exec_count());
		print_trailing_comment(first);
		skip_eol_comment = true;
	} else {
		pp_puts("{\n");
	}
	indent_in();
	pprint(first->nexti, last, 0);
	indent_out();
	if (do_profile())
		indent(0);
	pp_puts("}\n\n");
	return last;
}

// The condition ends at branch_if and the body at branch_else. The flags are passed by pointer
// because an else-if chain suppresses indentation just for the if that continues the line; it is
// cleared here so that later statements are indented again.
static INSTRUCTION *pp_if(INSTRUCTION *pc, int *flags)
{
	pp_puts("if (");
	pprint(pc->nexti, pc->branch_if(), 0);
	write_condition_head();
	if (pc->branch_if()->exec_count() > 0)
		pp_printf(" # %ld", pc->branch_if()->exec_count());
	// The body starts behind whichever instruction is answered, so a comment after the brace is
	// not repeated in it.
	INSTRUCTION *at = print_trailing_comment(pc->branch_if());
	indent_in();
	if (pc->comment != nullptr)
		print_comment(pc->comment, indent_level);
	pprint(at->nexti, pc->branch_else(), 0);
	indent_out();
	INSTRUCTION *jmp = pc->branch_else();
	// An Op_no_op behind the jump means there is no else part, and the brace is closed here.
	// Otherwise pp_else writes the closing brace together with its keyword.
	if (jmp->nexti->opcode == Op_no_op) {
		indent(0);
		pp_puts("}");
		INSTRUCTION *after = jmp->nexti->nexti;
		// If a trailing comment follows, the newline is left to it.
		if (!(after != nullptr && after->opcode == Op_comment && after->comment_kind() != BLOCK_COMMENT))
			pp_puts("\n");
	}
	*flags &= ~PP_ELSE_IF_CHAIN;
	return jmp;
}

static INSTRUCTION *pp_else(INSTRUCTION *pc)
{
	pp_puts("} else ");
	INSTRUCTION *two = pc->nexti != nullptr ? pc->nexti->nexti : nullptr;
	// The else part is a single if when that if ends exactly where the else does. It can then go
	// on the same line as "} else if (". With further statements behind the inner if the ends
	// differ, and a braced block is needed.
	if (two != nullptr && two->opcode == Op_K_if && two->branch_else()->lasti() == pc->branch_end()) {
		// A nonzero flag keeps Op_exec_count from indenting before the inner if.
		pprint(pc->nexti, pc->branch_end(), PP_ELSE_IF_CHAIN);
	} else {
		pp_puts("{");
		print_trailing_comment(pc);
		skip_eol_comment = true;
		indent_in();
		if (pc->comment != nullptr)
			print_comment(pc->comment, indent_level);
		pprint(pc->nexti, pc->branch_end(), 0);
		indent_out();
		block_end(pc->branch_end());
	}
	return pc->branch_end();
}

// The count of the body is shown at the head of the loop. The condition range runs up to
// while_body and leaves its piece for write_condition_head; the body then runs up to target_break.
static INSTRUCTION *pp_while(INSTRUCTION *pc)
{
	indent(pc->while_body()->exec_count());
	pp_puts("while (");
	pprint(pc->nexti, pc->while_body(), 0);
	write_condition_head();
	INSTRUCTION *body = print_trailing_comment(pc->while_body());
	indent_in();
	pprint(body->nexti, pc->target_break(), 0);
	indent_out();
	indent(0);
	pp_puts("}");
	return print_trailing_comment(pc->target_break());
}

static INSTRUCTION *pp_do(INSTRUCTION *pc)
{
	INSTRUCTION *cnt = pc->nexti;
	indent(cnt->exec_count());
	pp_puts("do {");
	print_trailing_comment(cnt);
	skip_eol_comment = true;
	indent_in();
	pprint(cnt->nexti, pc->doloop_cond(), 0);
	indent_out();
	// The condition follows the body in the list, and printing it only leaves a piece on the
	// stack. The closing line can therefore be indented before the piece is popped and written.
	pprint(pc->doloop_cond(), pc->target_break(), 0);
	indent(0);
	pp_stack_item *c = pop_piece();
	pp_printf("} while (%s)", c->text);
	free_piece(c);
	if (pc->comment != nullptr) {
		const NODE *t = pc->comment->memory();
		pp_printf("\t%.*s", static_cast<int>(t->stlen), t->stptr);
	} else {
		print_trailing_comment(pc->target_break());
		skip_eol_comment = true;
	}
	return pc->target_break();
}

// A comment inside a for header ends its line; the header goes on deeper.
static void for_header_comment(INSTRUCTION *c, INSTRUCTION *pc)
{
	print_comment(c, 0);
	indent(pc->forloop_body()->exec_count());
	indent(1);
}

// The instructions are in execution order, with the increment behind the body, but the header
// needs it first. So the range from target_continue to target_break is printed before the range of
// the body. The comments are taken off the instruction and placed behind the semicolons.
static INSTRUCTION *pp_for(INSTRUCTION *pc)
{
	INSTRUCTION *c1 = pc->comment;
	INSTRUCTION *c2 = nullptr;
	pc->comment = nullptr;
	if (c1 != nullptr) {
		c2 = c1->comment;
		// Unlinked so that print_comment writes the first one alone; the second belongs behind the
		// condition.
		c1->comment = nullptr;
		// A lone comment of this kind belongs to the second place. It is then relabelled as an
		// ordinary end-of-line comment.
		if (c2 == nullptr && c1->comment_kind() == FOR_COMMENT) {
			c2 = c1;
			c1 = nullptr;
			c2->comment_kind() = EOL_COMMENT;
			c2->memory()->comment_type = EOL_COMMENT;
		}
	}
	indent(pc->forloop_body()->exec_count());
	pp_puts("for (");
	// No initial statement, no condition and no increment: the header is written directly as for
	// (;;).
	if (pc->nexti->opcode == Op_no_op && pc->nexti == pc->forloop_cond()
	    && pc->target_continue()->opcode == Op_jmp && c1 == nullptr && c2 == nullptr) {
		pp_puts(";;");
	} else {
		pprint(pc->nexti, pc->forloop_cond(), PP_FOR_HEADER);
		pp_puts("; ");
		if (c1 != nullptr)
			for_header_comment(c1, pc);
		INSTRUCTION *cond = pc->forloop_cond();
		// An empty condition pushes no piece, so there must be no pop.
		if (cond->opcode == Op_no_op && cond->nexti == pc->forloop_body()) {
			pp_puts("; ");
		} else {
			pprint(cond, pc->forloop_body(), PP_FOR_HEADER);
			pp_stack_item *c = pop_piece();
			pp_printf("%s; ", c->text);
			free_piece(c);
		}
		if (c2 != nullptr)
			for_header_comment(c2, pc);
		pprint(pc->target_continue(), pc->target_break(), PP_FOR_HEADER);
	}
	pp_puts(") {");
	print_trailing_comment(pc->forloop_body());
	skip_eol_comment = true;
	indent_in();
	// Stops at target_continue, since the increment from there on is already in the header.
	pprint(pc->forloop_body()->nexti, pc->target_continue(), 0);
	indent_out();
	block_end(pc->target_break());
	return pc->target_break();
}

// The array's piece was pushed before the loop instruction. The loop variable is named by the
// instruction at forloop_cond and not by a piece, so a parameter has to be looked up in
// current_func_params here.
static INSTRUCTION *pp_arrayfor(INSTRUCTION *pc)
{
	pp_stack_item *array = pop_piece();
	NODE *var = pc->forloop_cond()->array_var();
	const char *index = var->type == Node_param_list ? current_func_params[var->param_index].vname
	                                                 : var->vname;
	indent(pc->forloop_body()->exec_count());
	pp_printf("for (%s in %s) {", index, array->text);
	free_piece(array);
	print_trailing_comment(pc->forloop_body());
	skip_eol_comment = true;
	indent_in();
	pprint(pc->forloop_body()->nexti, pc->target_break(), 0);
	indent_out();
	block_end(pc->target_break());
	return pc->target_break();
}

// The range up to switch_start yields the switched value; from there to switch_end come the case
// and default labels, which pp_case prints with their bodies.
static INSTRUCTION *pp_switch(INSTRUCTION *pc)
{
	pp_puts("switch (");
	pprint(pc->nexti, pc->switch_start(), 0);
	pp_stack_item *v = pop_piece();
	pp_printf("%s) {\n", v->text);
	free_piece(v);
	if (pc->comment != nullptr)
		print_comment(pc->comment, 0);
	pprint(pc->switch_start(), pc->switch_end(), 0);
	indent(0);
	pp_puts("}\n");
	if (pc->switch_end()->comment != nullptr)
		print_comment(pc->switch_end()->comment, 0);
	return pc->target_break();
}

// The label's value, if it is a case, was pushed just before it. The body is reached through
// stmt_start and stmt_end rather than by the walk, so nothing is answered and the walk goes on
// from the label itself.
static void pp_case(INSTRUCTION *pc)
{
	indent(pc->stmt_start()->exec_count());
	if (pc->opcode == Op_K_case) {
		pp_stack_item *v = pop_piece();
		pp_printf("case %s:", v->text);
		free_piece(v);
	} else {
		pp_puts("default:");
	}
	indent_in();
	if (pc->comment == nullptr) {
		pp_puts("\n");
	} else if (pc->comment->comment_kind() == EOL_COMMENT) {
		const NODE *t = pc->comment->memory();
		pp_printf("\t%.*s", static_cast<int>(t->stlen), t->stptr);
	} else {
		pp_puts("\n");
		print_comment(pc->comment, indent_level);
	}
	// The end given to pprint is not printed, so one instruction past stmt_end is needed to
	// include the last one.
	pprint(pc->stmt_start()->nexti, pc->stmt_end()->nexti, 0);
	indent_out();
}

// ---------------------------------------------------------------- the walk

void pprint(INSTRUCTION *startp, INSTRUCTION *endp, int flags)
{
	for (INSTRUCTION *pc = startp; pc != nullptr && pc != endp; pc = pc->nexti) {
		// Keeps the line used in messages in step with the instruction being printed.
		if (pc->source_line > 0)
			current_line = pc->source_line;

		if (pc->opcode == Op_comment) {
			// the program's last comment is written after the functions
			bool skip = (skip_eol_comment && pc->comment_kind() == EOL_COMMENT) || pc == trailing_comment;
			skip_eol_comment = false;
			if (!skip)
				print_comment(pc, 0);
			continue;
		}
		// The flag applies to a comment that follows directly; any other instruction in between
		// cancels it.
		skip_eol_comment = false;

		switch (pc->opcode) {
		// These serve execution only and have no text of their own.
		case Op_cond_pair: case Op_and_final: case Op_or_final: case Op_no_op: case Op_jmp:
		case Op_jmp_true: case Op_jmp_false: case Op_get_record: case Op_newfile:
		case Op_arrayfor_init: case Op_arrayfor_incr: case Op_arrayfor_final: case Op_var_update:
		case Op_var_assign: case Op_field_assign: case Op_subscript_assign: case Op_after_beginfile:
		case Op_after_endfile: case Op_lint: case Op_atexit: case Op_list:
			break;

		case Op_stop:
			memset(rule_header_count, 0, sizeof rule_header_count);
			break;

		case Op_rule:
			pc = pp_rule(pc);
			break;

		// ---- expressions
		case Op_push: case Op_push_arg: case Op_push_arg_untyped: case Op_push_array:
		case Op_push_param: case Op_push_lhs:
			push_name(pc, pc->memory());
			break;

		case Op_push_i:
			pp_push_i(pc);
			break;

		case Op_push_re: {
			char *re = regexp_text(pc->memory());
			if (re != nullptr)
				pp_push_owned(Op_push_re, re, pc->comment);
			break;
		}

		case Op_match_rec: {
			char *re = regexp_text(pc->memory());
			if (re == nullptr)
				vorn_assert((pc->memory()->flags & REGEX) != 0);
			pp_push_owned(Op_match_rec, re, pc->comment);
			break;
		}

		case Op_subscript: case Op_sub_array: case Op_subscript_lhs: {
			// The subscripts were pushed after the array, so they must come off before it.
			char *subs = pp_list(pc->sub_count(), "[]", ", ");
			pp_stack_item *array = pop_piece();
			pp_push_owned(pc->opcode, pp_group3(array->text, subs, ""), pc->comment);
			free(subs);
			free_piece(array);
			break;
		}

		case Op_field_spec: case Op_field_spec_lhs: case Op_unary_minus: case Op_unary_plus:
		case Op_not:
			pp_unary(pc, opcode_operator_text(pc->opcode));
			break;

		case Op_preincrement: case Op_predecrement:
		case Op_postincrement: case Op_postdecrement: {
			pp_stack_item *t = pop_piece();
			const char *op = opcode_operator_text(pc->opcode);
			bool pre = pc->opcode == Op_preincrement || pc->opcode == Op_predecrement;
			pp_push_owned(pc->opcode, pre ? pp_group3(op, t->text, "") : pp_group3(t->text, op, ""),
			              pc->comment);
			free_piece(t);
			break;
		}

		case Op_times: case Op_quotient: case Op_mod: case Op_plus: case Op_minus: case Op_exp:
		case Op_equal: case Op_notequal: case Op_less: case Op_greater: case Op_leq: case Op_geq:
			pp_binary(pc);
			break;

		case Op_times_i: case Op_quotient_i: case Op_mod_i: case Op_plus_i: case Op_minus_i:
		case Op_exp_i:
			pp_binary_constant(pc);
			break;

		case Op_assign: case Op_assign_times: case Op_assign_quotient: case Op_assign_mod:
		case Op_assign_plus: case Op_assign_minus: case Op_assign_exp: {
			// The target is on top and the value below, the reverse of what pp_binary finds.
			pp_stack_item *target = pop_piece();
			pp_stack_item *value = pop_piece();
			pp_push_owned(pc->opcode, pp_group3(target->text, opcode_operator_text(pc->opcode), value->text),
			              pc->comment);
			free_piece(target);
			free_piece(value);
			break;
		}

		case Op_and: case Op_or:
			pc = pp_boolean(pc, flags);
			// The answered instruction may itself be the end of the range. The loop would step
			// past it and run on into the text behind.
			if (pc == endp)
				return;
			break;

		case Op_match: case Op_nomatch:
			pp_match(pc);
			break;

		case Op_concat:
			// the subscripts of one bracket of delete
			if ((pc->concat_flag() & CSUBSEP) != 0)
				pp_push_owned(Op_concat, pp_list(pc->expr_count(), nullptr, ", "), pc->comment);
			else
				pp_push_owned(Op_concat, pp_concat(pc->expr_count()), pc->comment);
			break;

		case Op_in_array:
			pp_in_array(pc);
			break;

		case Op_builtin: {
			const char *name = builtin_name(pc->builtin(), !in_awk_pp_namespace());
			if (name == nullptr)
				fatal("internal error: builtin with null fname");
			pp_call(pc, Op_builtin, "", name, pc->expr_count());
			break;
		}

		case Op_ext_builtin:
			fatal("internal error: builtin with null fname");

		case Op_sub_builtin: {
			const char *name = (pc->sub_flags() & GSUB) != 0 ? "gsub"
			                   : (pc->sub_flags() & GENSUB) != 0 ? "gensub" : "sub";
			pp_call(pc, Op_sub_builtin, "", name, pc->expr_count());
			break;
		}

		case Op_func_call: case Op_indirect_func_call: {
			bool owned;
			const char *name = adjust_namespace(pc->func_name(), &owned);
			bool indirect = pc->opcode == Op_indirect_func_call;
			pp_call(pc, pc->opcode, indirect ? "@" : "", name, pc->arg_count());
			// pp_call has copied the name into the new piece, so it can go at once.
			if (owned)
				free(const_cast<char *>(name));
			if (indirect) {
				// Below the arguments lies the piece for the value that holds the function's name.
				// The text already shows it as "@name", so the call is lifted off, that piece is
				// dropped and the call is linked in again.
				pp_stack_item *call = pop_piece();
				free_piece(pop_piece());
				call->below = piece_stack;
				piece_stack = call;
			}
			break;
		}

		case Op_K_getline: case Op_K_getline_redir:
			pp_getline(pc);
			break;

		case Op_parens: {
			pp_stack_item *t = pop_piece();
			pp_push_owned(Op_parens, pp_group3("(", t->text, ")"), pc->comment);
			free_piece(t);
			break;
		}

		case Op_line_range: {
			// The range instruction is followed directly in memory by a second record that holds
			// the ends of its two conditions.
			INSTRUCTION *left_end = pc[1].d.di;
			INSTRUCTION *right_end = pc[1].x.di;
			pprint(pc->nexti, left_end, flags);
			pprint(left_end, right_end, flags);
			pp_stack_item *r = pop_piece();
			pp_stack_item *l = pop_piece();
			pp_push_owned(Op_line_range, pp_group3(l->text, ", ", r->text), pc->comment);
			free_piece(l);
			free_piece(r);
			pc = right_end;
			break;
		}

		case Op_cond_exp:
			pc = pp_cond_exp(pc, flags);
			if (pc == endp)
				return;
			break;

		// ---- statements
		case Op_exec_count:
			// Marks the start of a statement and indents it. With a flag set the statement
			// continues a line already begun, in a for header or after "else".
			if (flags == 0)
				indent(pc->exec_count());
			break;

		case Op_pop: {
			pp_stack_item *t = pop_piece();
			// An expression used as a statement: its value is discarded at run time, so here its
			// text is written out.
			pp_puts(t->text);
			free_piece(t);
			pc = end_line(pc, flags);
			break;
		}

		case Op_store_var: {
			// An initial value kept in the instruction was not pushed by an earlier one. Pushing
			// it here lets both forms pop their value alike.
			if (pc->initval() != nullptr)
				pp_push_owned(Op_push_i, pp_constant(pc->initval()), nullptr);
			pp_stack_item *name = name_piece(pc, pc->memory());
			pp_stack_item *value = pop_piece();
			pp_printf("%s%s%s", name->text, " = ", value->text);
			free_piece(name);
			free_piece(value);
			pc = end_line(pc, flags);
			break;
		}

		case Op_store_sub: {
			pp_stack_item *array = name_piece(pc, pc->memory());
			char *subs = pp_list(pc->expr_count(), "[]", ", ");
			pp_stack_item *value = pop_piece();
			pp_printf("%s%s%s%s", array->text, subs, " = ", value->text);
			free(subs);
			free_piece(array);
			free_piece(value);
			pc = end_line(pc, flags);
			break;
		}

		case Op_assign_concat: {
			pp_stack_item *name = name_piece(pc, pc->memory());
			pp_stack_item *value = pop_piece();
			// This instruction appends to a variable, so the name is written twice, as in x = x y.
			pp_printf("%s%s%s%s%s", name->text, " = ", name->text, " ", value->text);
			free_piece(name);
			free_piece(value);
			pc = end_line(pc, flags);
			break;
		}

		case Op_store_field: {
			pp_stack_item *field = pop_piece();
			// The dollar sign is written by hand below, so a binary field number needs its
			// parentheses here: $(i + 1) = v.
			parenthesize_if_binary(field);
			pp_stack_item *value = pop_piece();
			pp_printf("$%s%s%s", field->text, " = ", value->text);
			free_piece(field);
			free_piece(value);
			pc = end_line(pc, flags);
			break;
		}

		case Op_K_print: case Op_K_printf: case Op_K_print_rec:
			pc = pp_print(pc, flags);
			break;

		case Op_K_break: case Op_K_continue: case Op_K_next: case Op_K_nextfile:
			pp_puts(opcode_operator_text(pc->opcode));
			pc = print_trailing_comment(pc);
			break;

		case Op_K_exit: case Op_K_return:
			pc = pp_exit_or_return(pc);
			break;

		case Op_K_delete:
			pc = pp_delete(pc, flags);
			break;

		case Op_K_if:
			pc = pp_if(pc, &flags);
			break;

		case Op_K_else:
			pc = pp_else(pc);
			break;

		case Op_K_while:
			pc = pp_while(pc);
			break;

		case Op_K_do:
			pc = pp_do(pc);
			break;

		case Op_K_for:
			pc = pp_for(pc);
			break;

		case Op_K_arrayfor:
			pc = pp_arrayfor(pc);
			break;

		case Op_K_switch:
			pc = pp_switch(pc);
			break;

		case Op_K_case: case Op_K_default:
			pp_case(pc);
			break;

		default:
			// never in a list built for printing
			internal_error(__LINE__);
		}
		// The helpers can answer endp itself. Without this test the loop would advance beyond it
		// and print instructions that belong to the caller.
		if (pc == endp)
			return;
	}
}
