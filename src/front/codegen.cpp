// codegen.cpp: instruction lists for expressions and assignments: constant
// folding, immediate operands, fused stores, regexp operands, calls and the
// built-in argument checks.
#include <cerrno>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "front/codegen.h"
#include "front/codegen_internal.h"
#include "front/keywords.h"
#include "front/lexer.h"
#include "front/namespace.h"
#include "front/source.h"
#include "values/vars.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "regex/re.h"
#include "values/mathlib.h"
#include "values/node.h"
#include "values/symbol.h"
#include "values/msg.h"

// Gates folding of binary arithmetic, of `!` on a constant and of adjacent string constants.
// Folding a minus sign into a number, the `_i` immediate forms and the fused stores happen
// whatever its value.
bool optimizing = true;

// ---------------------------------------------------------------- lists

INSTRUCTION *instruction(OPCODE op)
{
	// Stamps the record with the line being parsed now. Code that wants an operand's or operator's
	// line passes it to bcalloc itself, or overwrites source_line afterwards as mk_boolean does.
	return bcalloc(op, 1, current_line);
}

int list_line(INSTRUCTION *list)
{
	int line = 0;
	for (INSTRUCTION *ip = list->nexti; ip != nullptr; ip = ip->nexti) {
		if (ip->source_line > 0)
			line = ip->source_line;
		if (ip == list->lasti())
			break;
	}
	return line;
}

// A list is an Op_list header whose nexti is the first instruction and whose lasti is the last.
// Starting from one instruction means that a list is not empty, which appending, prepending and
// merging all depend on.
INSTRUCTION *list_create(INSTRUCTION *x)
{
	INSTRUCTION *l = bcalloc(Op_list, 1, 0);
	l->nexti = x;
	l->lasti() = x;
	return l;
}

INSTRUCTION *list_append(INSTRUCTION *l, INSTRUCTION *x)
{
	vorn_assert(l->opcode == Op_list);
	l->lasti()->nexti = x;
	l->lasti() = x;
	return l;
}

// Leaves lasti alone, which is right only because the list already holds an instruction.
INSTRUCTION *list_prepend(INSTRUCTION *l, INSTRUCTION *x)
{
	vorn_assert(l->opcode == Op_list);
	x->nexti = l->nexti;
	l->nexti = x;
	return l;
}

// Consumes l2: its header is freed and must not be used again, while its instructions keep their
// addresses. snode depends on that when it holds on to the target instruction across
// count_expressions.
INSTRUCTION *list_merge(INSTRUCTION *l1, INSTRUCTION *l2)
{
	vorn_assert(l1->opcode == Op_list && l2->opcode == Op_list);
	l1->lasti()->nexti = l2->nexti;
	l1->lasti() = l2->lasti();
	bcfree(l2);
	return l1;
}

INSTRUCTION *prepend_instruction(INSTRUCTION *instr, INSTRUCTION *list)
{
	// The placeholder gives list_prepend an existing last instruction to stand in front of, so a
	// null list yields instr followed by Op_no_op.
	if (list == nullptr)
		list = list_create(instruction(Op_no_op));
	return list_prepend(list, instr);
}

// ---------------------------------------------------------------- tokens

char *take_token_text(INSTRUCTION *tok)
{
	// Passes ownership of the text to the caller. Clearing the field keeps a later free_token from
	// releasing the same string.
	char *s = tok->d.name;
	tok->d.name = nullptr;
	return s;
}

void free_token(INSTRUCTION *tok)
{
	if (tok == nullptr)
		return;
	// The name is released only while the record is still a token; once a rule has turned it into
	// another instruction, the same operand storage may hold something else.
	if (tok->opcode == Op_token)
		free(tok->d.name);
	bcfree(tok);
}

// The spelling is attached only when pretty printing is on and the caller has one, so profile_text
// may be null. The instruction then holds n itself, not a copy.
INSTRUCTION *push_constant(NODE *n, const char *profile_text)
{
	INSTRUCTION *ip = instruction(Op_push_i);
	if (profile_text != nullptr && do_pretty_print())
		n = set_profile_text(n, profile_text, strlen(profile_text));
	ip->memory() = n;
	return ip;
}

// $0 as an argument: the constant 0 and a field reference.
INSTRUCTION *make_field_zero()
{
	INSTRUCTION *l = list_create(push_constant(make_number(0.0), "0"));
	return list_append(l, instruction(Op_field_spec));
}

// High-water mark of operand counts. Subscripts, concatenations and built-in arguments raise it;
// arguments of direct user calls do not, because count_expressions skips them. Code that builds a
// new counted instruction has to raise it too.
void raise_max_args(long n)
{
	if (n > max_args)
		max_args = n;
}

// ---------------------------------------------------------------- constants

NODE *set_profile_text(NODE *n, const char *s, size_t len)
{
	if (do_pretty_print()) {
		// Frees the old text only when the node owns a current string; otherwise the pointer is
		// simply replaced.
		if ((n->flags & STRCUR) != 0 && (n->flags & MALLOC) != 0 && n->stptr != nullptr)
			free(n->stptr);
		char *p = static_cast<char *>(emalloc(len + 1, "set_profile_text", "n->stptr"));
		memcpy(p, s, len);
		p[len] = '\0';
		n->stptr = p;
		n->stlen = len;
		// NUMCONSTSTR marks the text as the number's source spelling. Setting STRCUR as well has a
		// side effect: make_binary_op refuses to fold such operands, so under pretty printing `2 *
		// 3` stays as two constants.
		n->flags |= NUMCONSTSTR | STRCUR;
		n->stfmt = -1;
	}
	return n;
}

// Puts a sign before the kept text; a blank keeps "- -5" from reading back
// as the decrement "--5".
void number_text_prepend(NODE *n, char sign)
{
	// With text "5" and sign '-', the first call gives "-5". On the second call the text already
	// starts with '-', so two characters are added and the result is "- -5".
	bool same = n->stlen > 0 && n->stptr[0] == sign;
	size_t add = same ? 2 : 1;
	char *p = static_cast<char *>(emalloc(n->stlen + add + 1, "number_text_prepend", "n->stptr"));
	p[0] = sign;
	if (same)
		p[1] = ' ';
	// Copies one byte more than stlen, bringing the terminator along.
	memcpy(p + add, n->stptr, n->stlen + 1);
	free(n->stptr);
	n->stptr = p;
	n->stlen += add;
}

// Negates in place whichever representation the node holds: an MPZ integer, an MPFR float or a
// plain double. Kept source text gets its minus sign first, so the text and the value stay in
// step.
void negate_constant(NODE *n)
{
	if ((n->flags & NUMCONSTSTR) != 0)
		number_text_prepend(n, '-');
	if ((n->flags & MPZN) != 0) {
		if (mpz_sgn(n->mpg_i) != 0) {
			mpz_neg(n->mpg_i, n->mpg_i);
			return;
		}
		// A zero integer becomes a float zero, so the result is -0.
		mpz_clear(n->mpg_i);
		free_mpz_record(n->mpg_i);
		n->mpg_numbr = new_mpfr_record();
		mpfr_init2(n->mpg_numbr, mpfr_get_default_prec());
		// Sets positive zero. Switching the flags to MPFN then sends control into the next branch,
		// which flips the sign and produces -0.
		mpfr_set_zero(n->mpg_numbr, 1);
		n->flags = (n->flags & ~MPZN) | MPFN;
	}
	if ((n->flags & MPFN) != 0) {
		int tval = mpfr_neg(n->mpg_numbr, n->mpg_numbr, mpfr_get_default_rounding_mode());
		// Brings the negated value into the current exponent range, using the rounding result that
		// mpfr_neg returned.
		mpfr_check_range(n->mpg_numbr, tval, mpfr_get_default_rounding_mode());
		return;
	}
	n->number = -n->number;
}

// ---------------------------------------------------------------- variables

NODE *install_variable(int line, char *name, NODETYPE kind)
{
	// Takes ownership of `name` and frees it on every path, so callers must hand over a heap
	// string they no longer need. `kind` matters only for a name not yet installed; an existing
	// symbol keeps its type. A function name is reported as an error, yet its node is still
	// returned so that parsing can continue.
	NODE *r = lookup_name(name);
	if (r != nullptr) {
		if (r->type == Node_func || r->type == Node_ext_func)
			error_at_line(line, "function `%s' called with space between name and `(',\nor used as a variable or an array", name);
	} else {
		r = install_by_name(name, kind);
	}
	free(name);
	return r;
}

// NAME, with or without subscripts: the token becomes the push.
INSTRUCTION *mk_variable(INSTRUCTION *tok, INSTRUCTION *subs)
{
	int line = tok->source_line;
	NODE *var = install_variable(line, take_token_text(tok), Node_var_new);
	tok->opcode = Op_push;
	tok->memory() = var;
	// Clears the other operand, which may still carry data from the record's time as a token.
	tok->x.dl = 0;
	INSTRUCTION *l;
	if (subs == nullptr) {
		l = list_create(tok);
		// A variable with an update hook gets an Op_var_update ahead of the push, so that its
		// value is refreshed before it is read. Code that inspects such a list later must expect
		// two instructions, as make_array_operand does.
		if (var->type == Node_var && var->update_hook != nullptr) {
			INSTRUCTION *u = bcalloc(Op_var_update, 1, line);
			u->update_var() = var->update_hook;
			list_prepend(l, u);
		}
		return l;
	}
	// The array goes in front of the subscript code, giving the order array, subscript values,
	// Op_subscript. fuse_store_sub looks for exactly this layout.
	tok->opcode = Op_push_array;
	return list_prepend(subs, tok);
}

// One bracketed subscript: its expressions and the "]" instruction.
INSTRUCTION *mk_subscript(INSTRUCTION *exprs, INSTRUCTION *bracket)
{
	int count = 0;
	// After reporting an empty `[]`, a null string stands in as the one subscript, so
	// count_expressions receives a real list and the count is 1.
	if (exprs == nullptr) {
		error_at_line(bracket->source_line, "invalid subscript expression");
		exprs = mk_expression_list(nullptr, list_create(push_constant(dupnode(Nnull_string), nullptr)));
	}
	count = count_expressions(&exprs, false);
	bracket->sub_count() = count;
	raise_max_args(count);
	return list_append(exprs, bracket);
}

// The array operand of `in`, for (k in a) and the array arguments: a plain
// name is pushed as an array, a subscripted one yields its subarray.
void make_array_operand(INSTRUCTION *l)
{
	// For `a` the single Op_push becomes Op_push_array; for `a[1]` the closing Op_subscript
	// becomes Op_sub_array. Leading variable updates are skipped so that they don't hide a plain
	// name. Other shapes are left unchanged.
	INSTRUCTION *first = l->nexti;
	while (first->opcode == Op_var_update && first != l->lasti())
		first = first->nexti;
	if (first == l->lasti() && first->opcode == Op_push)
		first->opcode = Op_push_array;
	else if (l->lasti()->opcode == Op_subscript)
		l->lasti()->opcode = Op_sub_array;
}

// ---------------------------------------------------------------- regexps

NODE *make_dynamic_regexp(INSTRUCTION *l)
{
	// Returns the regexp node that the list will push. A lone /re/ is changed from a match against
	// $0 into a push of the regexp itself, and a lone Op_push_re is used as it is.
	INSTRUCTION *ip = l->nexti;
	if (ip == l->lasti()) {
		if (ip->opcode == Op_match_rec) {
			ip->opcode = Op_push_re;
			return ip->memory();
		}
		if (ip->opcode == Op_push_re)
			return ip->memory();
	}
	// Other expressions compute the regexp text at run time. The appended push carries a
	// Node_dynregex with no expression yet, and the code before it supplies the string. The node
	// is returned so that callers can adjust it, as snode does with FS_SEPARATOR.
	INSTRUCTION *re = instruction(Op_push_re);
	re->memory() = make_regnode(Node_dynregex, nullptr);
	list_append(l, re);
	return re->memory();
}

// /text/ as an expression: a match against $0. Null when it does not
// compile (the caller ends the parse).
INSTRUCTION *mk_regexp_constant(INSTRUCTION *tok)
{
	char *re = take_token_text(tok);
	size_t len = strlen(re);
	if (do_lint()) {
		// The empty case has to be tested first, because the next test reads re[len - 1].
		if (len == 0)
			lintwarn_at_line(tok->source_line, "regexp constant `//' looks like a C++ comment, but is not");
		else if (re[0] == '*' && re[len - 1] == '*')
			lintwarn_at_line(tok->source_line, "regexp constant `/%s/' looks like a C comment, but is not", re);
	}
	NODE *exp = make_str_node(re, len, TEXT_ADOPTED);
	NODE *n = make_regnode(Node_regex, exp);
	// On failure the text node and the token are both released here, so the caller has nothing
	// left to free.
	if (n == nullptr) {
		unref(exp);
		bcfree(tok);
		return nullptr;
	}
	tok->opcode = Op_match_rec;
	tok->memory() = n;
	return list_create(tok);
}

// Pushes the regexp as a value of its own, unlike mk_regexp_constant, whose result is a match
// against $0.
INSTRUCTION *mk_typed_regexp(INSTRUCTION *tok)
{
	char *re = take_token_text(tok);
	tok->opcode = Op_push_re;
	tok->memory() = make_typed_regex(re, strlen(re));
	return list_create(tok);
}

// ---------------------------------------------------------------- lint

static bool is_arith_or_test(OPCODE op)
{
	// The range tests depend on the order of the OPCODE enumerators: an opcode placed between
	// Op_times and Op_concat, or between Op_equal and Op_nomatch, is included automatically.
	return (op >= Op_times && op <= Op_concat) || op == Op_subscript || op == Op_unary_minus
		|| op == Op_field_spec || op == Op_not || op == Op_and_final || op == Op_or_final
		|| (op >= Op_equal && op <= Op_nomatch) || op == Op_in_array;
}

// Adds a run-time Op_lint instruction or warns at once, depending on the kind. For
// LINT_assign_in_cond the list is a condition; for any other kind it is treated as a statement and
// must already end in Op_pop to be considered.
void add_lint(INSTRUCTION *list, int kind)
{
	if (list == nullptr)
		return;
	if (kind == LINT_assign_in_cond) {
		INSTRUCTION *ip = list->lasti();
		// Assignments to hooked variables and to fields end in an extra instruction after the
		// Op_assign, so the check steps back over it. Links run forward only, hence the walk from
		// the start.
		if (ip->opcode == Op_var_assign || ip->opcode == Op_field_assign) {
			INSTRUCTION *prev = nullptr;
			for (INSTRUCTION *p = list->nexti; p != ip; p = p->nexti)
				prev = p;
			ip = prev;
		}
		if (ip != nullptr && (ip->opcode == Op_assign || ip->opcode == Op_assign_concat)) {
			INSTRUCTION *l = bcalloc(Op_lint, 1, list_line(list));
			l->lint_type() = LINT_assign_in_cond;
			list_append(list, l);
		}
		return;
	}
	// LINT_no_effect
	if (list->lasti()->opcode != Op_pop)
		return;
	// Finds the instruction whose value the final Op_pop throws away, and the last known line
	// before it. A list holding nothing but the pop leaves prev null.
	INSTRUCTION *prev = nullptr;
	int line = 0;
	for (INSTRUCTION *p = list->nexti; p != list->lasti(); p = p->nexti) {
		prev = p;
		if (p->source_line != 0)
			line = p->source_line;
	}
	if (prev == nullptr)
		return;
	// An operator's result is known to be unused at parse time, so it is warned about directly. A
	// bare variable or constant gets an Op_lint instruction instead, and that branch does not
	// depend on do_lint.
	if (do_lint() && is_arith_or_test(prev->opcode)) {
		lintwarn_at_line(line, "statement may have no effect");
	} else if (prev->opcode == Op_push || prev->opcode == Op_push_i) {
		INSTRUCTION *l = bcalloc(Op_lint, 1, list_line(list));
		l->lint_type() = LINT_no_effect;
		list_append(list, l);
	}
}

// ---------------------------------------------------------------- arithmetic

static bool single(INSTRUCTION *l)
{
	return l->nexti == l->lasti();
}

// Accepts a null list and answers false, so callers can test an absent operand or argument
// directly.
static bool is_single_op(INSTRUCTION *l, OPCODE op)
{
	return l != nullptr && single(l) && l->nexti->opcode == op;
}

// Three results are possible. `2 * 3` folds into a single push of 6; `x + 1` becomes a push of x
// and an immediate instruction holding 1; anything else becomes left, right, op. Both operand
// lists and op are consumed, and the returned list reuses left's header.
INSTRUCTION *make_binary_op(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op)
{
	if (is_single_op(right, Op_push_i)) {
		INSTRUCTION *ip2 = right->nexti;
		NODE *n2 = ip2->memory();
		// Only plain double constants may fold. Strings, arbitrary-precision values and numbers
		// whose source text is kept all carry one of these flags.
		const uint32_t noconst = STRING | STRCUR | MPFN | MPZN;
		if (optimizing && is_single_op(left, Op_push_i)
		    && (left->nexti->memory()->flags & noconst) == 0 && (n2->flags & noconst) == 0) {
			INSTRUCTION *ip1 = left->nexti;
			NODE *n1 = ip1->memory();
			AWKNUM a = force_number(n1)->number;
			AWKNUM b = force_number(n2)->number;
			AWKNUM res = 0;
			bool fold = true;
			switch (op->opcode) {
			case Op_times: res = a * b; break;
			case Op_plus: res = a + b; break;
			case Op_minus: res = a - b; break;
			case Op_exp: res = calc_power(a, b); break;
			case Op_quotient:
				if (b == 0) {
					// The error is reported while parsing, and `6 / 0` is then built as an
					// ordinary unfolded operation so that the caller still receives a valid list.
					error_at_line(op->source_line, "division by zero attempted");
					fold = false;
				} else {
					res = a / b;
				}
				break;
			case Op_mod:
				if (b == 0) {
					error_at_line(op->source_line, "division by zero attempted in `%%'");
					fold = false;
				} else {
					res = libm.fmod(a, b);
				}
				break;
			default:
				fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
			}
			if (!fold)
				return list_append(list_merge(left, right), op);
			// The left push is reused for the result. The new value is stored before the two old
			// constants are released.
			ip1->memory() = number_ops.make_number(res);
			unref(n1);
			unref(n2);
			bcfree(ip2);
			bcfree(right);
			bcfree(op);
			return left;
		}
		// Each binary opcode passed here must be followed directly by its immediate twin in the
		// OPCODE enumeration. The twin takes over the constant n2, so only the push record and the
		// list header are freed.
		op->opcode = static_cast<OPCODE>(op->opcode + 1);   // the _i twin follows
		op->memory() = n2;
		bcfree(ip2);
		bcfree(right);
		return list_append(left, op);
	}
	return list_append(list_merge(left, right), op);
}

// Unary "-", "+" and "!" (`which`); `op` is the operator's token.
INSTRUCTION *mk_unary(INSTRUCTION *operand, INSTRUCTION *op, int which)
{
	if (which == '-') {
		// Folds the sign into a numeric constant, so `-5` is one push. A string constant keeps the
		// run-time operator, as it has to be converted to a number first.
		if (is_single_op(operand, Op_push_i) && (operand->nexti->memory()->flags & STRING) == 0) {
			NODE *n = operand->nexti->memory();
			if ((n->flags & (NUMCUR | NUMBER)) == 0)
				force_number(n);
			negate_constant(n);
			bcfree(op);
			return operand;
		}
		op->opcode = Op_unary_minus;
		return list_append(operand, op);
	}
	if (which == '+') {
		// Dropping `+` is possible only for a constant with kept source text, where the sign is
		// added to that text. Other operands, including numbers without it, get Op_unary_plus.
		if (is_single_op(operand, Op_push_i)
		    && (operand->nexti->memory()->flags & (NUMCONSTSTR | STRING)) == NUMCONSTSTR) {
			number_text_prepend(operand->nexti->memory(), '+');
			bcfree(op);
			return operand;
		}
		op->opcode = Op_unary_plus;
		return list_append(operand, op);
	}
	// "!"
	if (is_single_op(operand, Op_match_rec)) {
		// `!/re/` is rewritten as `$0 !~ /re/`: push 0, fetch the field, then Op_nomatch. The
		// match instruction is converted in place and so keeps its regexp.
		INSTRUCTION *m = operand->nexti;
		m->opcode = Op_nomatch;
		bcfree(op);
		bcfree(operand);
		INSTRUCTION *l = make_field_zero();
		return list_append(l, m);
	}
	// Truth depends on the constant's type: a string is false only when empty, a number only when
	// zero. So `!""` and `!0` give 1, while `!"0"` and `!5` give 0. INTLSTR strings and
	// arbitrary-precision numbers are left to run time.
	if (optimizing && is_single_op(operand, Op_push_i)
	    && (operand->nexti->memory()->flags & (MPFN | MPZN | INTLSTR)) == 0) {
		NODE *n = operand->nexti->memory();
		if ((n->flags & STRING) != 0) {
			bool empty = n->stlen == 0;
			unref(n);
			operand->nexti->memory() = make_number(empty ? 1.0 : 0.0);
		} else {
			force_number(n);
			bool zero = n->number == 0;
			unref(n);
			operand->nexti->memory() = make_number(zero ? 1.0 : 0.0);
		}
		operand->nexti->memory()->flags = (operand->nexti->memory()->flags & ~(STRING | STRCUR)) | NUMCUR | NUMBER;
		bcfree(op);
		return operand;
	}
	add_lint(operand, LINT_assign_in_cond);
	op->opcode = Op_not;
	return list_append(operand, op);
}

// Leaves a marker after the expression. Because it becomes the last instruction, checks on lasti
// no longer see the operator inside: mk_concat, for one, will not extend a concatenation that ends
// in it.
INSTRUCTION *mk_parens(INSTRUCTION *list)
{
	return list_append(list, instruction(Op_parens));
}

// ---------------------------------------------------------------- concatenation

INSTRUCTION *mk_concat(INSTRUCTION *left, INSTRUCTION *right)
{
	// Flags that keep a constant out of string folding: numbers, whose string form would have to
	// be worked out, and INTLSTR strings.
	const uint32_t notstr = NUMBER | INTLSTR | NUMINT;
	if (optimizing && is_single_op(left, Op_push_i) && is_single_op(right, Op_push_i)
	    && (left->nexti->memory()->flags & notstr) == 0 && (right->nexti->memory()->flags & notstr) == 0) {
		NODE *n1 = force_string(left->nexti->memory());
		NODE *n2 = force_string(right->nexti->memory());
		// For "ab" "cd" nlen is 4 and the buffer grows to 5 bytes, the last one for the
		// terminator. Lengths come from stlen, so embedded zero bytes survive.
		size_t nlen = n1->stlen + n2->stlen;
		// The constant is ours alone (it came from the lexer), so it can grow in place.
		char *p = static_cast<char *>(erealloc(n1->stptr, nlen + 1, "constant fold", "n1->stptr"));
		memcpy(p + n1->stlen, n2->stptr, n2->stlen);
		p[nlen] = '\0';
		n1->stptr = p;
		n1->stlen = nlen;
		n1->flags = (n1->flags & ~(NUMCUR | NUMBER | NUMINT)) | STRING | STRCUR | MALLOC;
		unref(n2);
		bcfree(right->nexti);
		bcfree(right);
		return left;
	}

	// A chain shares one Op_concat. For `a b c` the first call builds a count of 2; the second
	// finds that instruction at the end of left, turns it into a no-op and adds a new one with
	// count 3. Only the left side is extended this way, so a concatenation on the right stays a
	// single operand.
	long count = 2;
	long flag = 0;
	INSTRUCTION *last = left->lasti();
	if (last->opcode == Op_concat) {
		count = last->expr_count() + 1;
		flag = last->concat_flag() & CONCAT_VAR_FIRST;
		last->opcode = Op_no_op;
		last->concat_flag() = 0;
		last->expr_count() = 0;
	} else if (is_single_op(left, Op_push)) {
		// Records that the first operand is a bare variable. optimize_assignment needs this to
		// recognise `s = s x`, and it is carried along as the chain grows.
		flag = CONCAT_VAR_FIRST;
	}
	INSTRUCTION *l = list_merge(left, right);
	INSTRUCTION *c = bcalloc(Op_concat, 1, list_line(l));
	c->expr_count() = count;
	c->concat_flag() = flag;
	raise_max_args(count);
	return list_append(l, c);
}

// ---------------------------------------------------------------- comparisons

INSTRUCTION *mk_relational(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op)
{
	if (do_lint() && is_single_op(right, Op_match_rec))
		lintwarn_at_line(op->source_line, "regular expression on right of comparison");
	return list_append(list_merge(left, right), op);
}

// The match instruction holds the regexp node itself. With `typed` set, the right list must start
// with the instruction carrying that node, since it is taken without a further check.
INSTRUCTION *mk_match(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op, bool typed)
{
	if (is_single_op(left, Op_match_rec))
		warning_at_line(op->source_line, "regular expression on left of `~' or `!~' operator");
	if (typed || is_single_op(right, Op_match_rec)) {
		op->memory() = right->nexti->memory();
		bcfree(right->nexti);
		bcfree(right);
		return list_append(left, op);
	}
	// The pattern is computed at run time: the right-hand code stays in the list to supply the
	// text, and the operator gets a dynamic regexp node.
	op->memory() = make_regnode(Node_dynregex, nullptr);
	return list_append(list_merge(left, right), op);
}

// The shape of `subs` depends on `parenthesized`: for `(i, j) in a` it is a list of expression
// lists, which count_expressions flattens; otherwise it is one ordinary instruction list and
// counts as a single subscript.
INSTRUCTION *mk_in_array(INSTRUCTION *subs, INSTRUCTION *array, INSTRUCTION *op, bool parenthesized)
{
	if (do_lint_old()) {
		warning_at_line(op->source_line, "old awk does not support the keyword `in' except after `for'");
		if (parenthesized)
			warning_at_line(op->source_line, "old awk does not support multidimensional arrays");
	}
	make_array_operand(array);
	op->opcode = Op_in_array;
	long count = 1;
	if (parenthesized) {
		if (subs == nullptr) {
			// After an empty `()`, the error is counted here without a message, and a no-op list
			// gives the merge below something to work on.
			error_count++;
			count = 0;
			subs = list_create(instruction(Op_no_op));
		} else {
			count = count_expressions(&subs, false);
		}
		raise_max_args(count);
	}
	op->expr_count() = count;
	return list_append(list_merge(subs, array), op);
}

// ---------------------------------------------------------------- && and ||

// The instruction before each chain's closing one, so that a long chain
// grows in constant time: the closing instruction moves to the new end and
// the plain operators already aimed at it stay aimed.
static std::unordered_map<INSTRUCTION *, INSTRUCTION *> boolean_final_pred;

INSTRUCTION *mk_boolean(INSTRUCTION *left, INSTRUCTION *right, INSTRUCTION *op)
{
	// Operand 2 links each plain operator of a chain to the one before it
	// (none for the first) and the closing instruction to the last one.
	OPCODE opc = op->opcode;
	OPCODE final_opc = opc == Op_and ? Op_and_final : Op_or_final;
	add_lint(right, LINT_assign_in_cond);

	// For `a && b && c`, left arrives as a, op1, b, fin and leaves as a, op1, b, op2, c, fin. Here
	// op1 already targets fin, so moving fin to the end extends its jump without any patching.
	// Finding fin at the end is not enough: the recorded predecessor must also still link to it
	// before the splice is made.
	INSTRUCTION *tp = left->lasti();
	auto pred = boolean_final_pred.find(tp);
	if (tp->opcode == final_opc && pred != boolean_final_pred.end() && pred->second->nexti == tp) {
		// op takes the closing instruction's place (its line too), the
		// closing one goes after the right operand
		pred->second->nexti = op;
		op->nexti = nullptr;
		left->lasti() = op;
		op->target_jmp() = tp;
		op->line_range() = tp->line_range();
		tp->line_range() = op;
		// Swapping keeps source lines with their positions: op gets the line that stood at the old
		// closing place, and the closing instruction gets the newest operator's line.
		std::swap(op->source_line, tp->source_line);
		tp->comment = nullptr;
		// Must be taken before fin is appended, while right's last instruction is still the one
		// that will precede it.
		pred->second = right->lasti();
		list_append(right, tp);
		return list_merge(left, right);
	}

	// First operator of a chain, or a left operand ending in something else: a new closing
	// instruction is created. op sits between the operands and jumps to it, which skips the right
	// operand when the left one decides the result.
	INSTRUCTION *fin = instruction(final_opc);
	fin->source_line = op->source_line;
	boolean_final_pred[fin] = right->lasti();
	list_append(right, fin);
	add_lint(left, LINT_assign_in_cond);
	op->target_jmp() = fin;
	op->line_range() = nullptr;
	fin->line_range() = op;
	list_append(left, op);
	return list_merge(left, right);
}

// ---------------------------------------------------------------- assignments

INSTRUCTION *build_assignment(INSTRUCTION *target, INSTRUCTION *value, INSTRUCTION *op)
{
	// Turns the code that reads the target into code that finds where to store. The emitted order
	// is value, target, op, then a follow-up instruction for hooked variables, fields and array
	// elements. optimize_assignment recognises its cases by this order.
	INSTRUCTION *tp = target->lasti();
	switch (tp->opcode) {
	case Op_field_spec:
		tp->opcode = Op_field_spec_lhs;
		break;
	case Op_subscript:
		tp->opcode = Op_subscript_lhs;
		break;
	case Op_push:
	case Op_push_array:
		tp->opcode = Op_push_lhs;
		break;
	case Op_field_assign:
		yyerror("cannot assign a value to the result of a field post-increment expression");
		break;
	default:
		yyerror("invalid target of assignment (opcode %s)", opcode_name(tp->opcode));
		break;
	}
	// Any operator other than plain Op_assign, such as `+=`, reads the old value first, so the
	// target counts as a reference.
	tp->do_reference() = op->opcode != Op_assign;

	if (do_lint() && is_single_op(value, Op_match_rec))
		lintwarn_at_line(op->source_line, "regular expression on right of assignment");

	// A null value means that the operator needs no right-hand side, and the list is just the
	// target followed by op.
	INSTRUCTION *l = value != nullptr ? list_merge(value, target) : target;
	list_append(l, op);

	// A variable with an assign hook needs a second instruction that runs the hook after the
	// store. The reference flag is cleared again for such variables, even with a compound
	// operator.
	if (tp->opcode == Op_push_lhs && tp->memory()->type == Node_var && tp->memory()->assign_hook != nullptr) {
		tp->do_reference() = 0;
		INSTRUCTION *a = bcalloc(Op_var_assign, 1, list_line(l));
		a->assign_ctxt() = op->opcode;
		a->assign_var() = tp->memory()->assign_hook;
		list_append(l, a);
	} else if (tp->opcode == Op_field_spec_lhs) {
		INSTRUCTION *a = bcalloc(Op_field_assign, 1, list_line(l));
		a->assign_ctxt() = op->opcode;
		// The field target keeps a pointer to its follow-up instruction. Code that removes one
		// must clear the other, as the Op_store_field fusion does.
		tp->target_assign() = a;
		list_append(l, a);
	} else if (tp->opcode == Op_subscript_lhs) {
		INSTRUCTION *a = bcalloc(Op_subscript_assign, 1, list_line(l));
		a->assign_ctxt() = op->opcode;
		list_append(l, a);
	}
	return l;
}

// a[i] = v, ending in Op_assign and Op_subscript_assign: Op_store_sub
// does the kind's store itself, so the fusion takes both.
static bool fuse_store_sub(INSTRUCTION *list)
{
	// Looks for array push, one index instruction, Op_subscript_lhs, Op_assign, last. With a
	// computed index such as `a[i + j]` the instruction two after the push is no subscript, so the
	// list stays unfused.
	INSTRUCTION *last = list->lasti();
	for (INSTRUCTION *ip = list->nexti; ip != last; ip = ip->nexti) {
		if (ip->opcode != Op_push_array || ip->nexti == last)
			continue;
		INSTRUCTION *sub = ip->nexti->nexti;
		if (sub == last || sub->opcode != Op_subscript_lhs || sub->sub_count() != 1
		    || sub->nexti->opcode != Op_assign || sub->nexti->nexti != last)
			continue;
		// The subscript instruction becomes the store and takes over the array. The push turns
		// into a no-op rather than being unlinked, since the loop has no pointer to its
		// predecessor.
		sub->opcode = Op_store_sub;
		sub->memory() = ip->memory();
		sub->expr_count() = 1;
		ip->opcode = Op_no_op;
		ip->memory() = nullptr;
		bcfree(sub->nexti);
		bcfree(last);
		sub->nexti = nullptr;
		list->lasti() = sub;
		return true;
	}
	return false;
}

// Finishes an assignment whose value is not used. Where a fused form fits, it replaces the target
// and the instructions after it; otherwise an Op_pop is added to discard the value. Callers must
// hand over the whole statement, because the fused forms rewrite its end.
INSTRUCTION *optimize_assignment(INSTRUCTION *list)
{
	INSTRUCTION *last = list->lasti();
	if (last->opcode == Op_subscript_assign) {
		if (fuse_store_sub(list))
			return list;
		return list_append(list, bcalloc(Op_pop, 1, list_line(list)));
	}
	// Compound assignments and those ending in Op_var_assign are not fused, so a variable's hook
	// still runs; they only get the pop.
	if ((last->opcode != Op_assign && last->opcode != Op_field_assign) || single(list))
		return list_append(list, bcalloc(Op_pop, 1, list_line(list)));

	for (INSTRUCTION *ip = list->nexti; ip != last; ip = ip->nexti) {
		switch (ip->opcode) {
		case Op_push_lhs:
			if (ip->nexti == last && last->opcode == Op_assign) {
				ip->opcode = Op_store_var;
				ip->initval() = nullptr;
				bcfree(last);
				ip->nexti = nullptr;
				list->lasti() = ip;
				INSTRUCTION *first = list->nexti;
				// `x = 5` shrinks to one instruction that carries the constant in initval. The
				// test that the push comes directly before the store rules out longer value code.
				// INTLSTR constants keep their push.
				if (first->opcode == Op_push_i && first->nexti == ip
				    && (first->memory()->flags & INTLSTR) == 0) {
					ip->initval() = first->memory();
					list->nexti = ip;
					bcfree(first);
				}
				return list;
			}
			break;
		case Op_field_spec_lhs: {
			INSTRUCTION *as = ip->nexti;
			// `$n = v`: the store replaces both the assignment and the field follow-up, so the
			// pointer to the latter is cleared before it is freed.
			if (as->opcode == Op_assign && as->nexti == last && last->opcode == Op_field_assign) {
				ip->opcode = Op_store_field;
				ip->target_assign() = nullptr;
				ip->do_reference() = 0;
				bcfree(as);
				bcfree(last);
				ip->nexti = nullptr;
				list->lasti() = ip;
				return list;
			}
			break;
		}
		case Op_concat: {
			// `s = s x` becomes an append to s. It applies only when the concatenation starts with
			// the very variable being assigned and its result goes straight into the plain store.
			// This case comes before the Op_push_lhs one in the list, so when it is blocked the
			// loop goes on and can still produce Op_store_var.
			INSTRUCTION *lhs = ip->nexti;
			INSTRUCTION *first = list->nexti;
			if ((ip->concat_flag() & CONCAT_VAR_FIRST) != 0 && lhs->opcode == Op_push_lhs
			    && lhs->nexti == last && last->opcode == Op_assign
			    && first->opcode == Op_push && first->memory() == lhs->memory()) {
				// s = s x: not when x reads the target through a call or assigns it.
				bool blocked = false;
				for (INSTRUCTION *p = first->nexti; p != ip; p = p->nexti)
					if ((p->opcode == Op_push_lhs && p->memory() == lhs->memory())
					    || p->opcode == Op_func_call || p->opcode == Op_indirect_func_call) {
						blocked = true;
						break;
					}
				if (blocked)
					break;
				list->nexti = first->nexti;
				bcfree(first);
				// The first push is gone, so there is one operand fewer. `s = s x` drops from 2 to
				// 1 and needs no concatenation at all; `s = s x y` drops from 3 to 2 and still
				// joins x and y before the append.
				if (--ip->expr_count() == 1) {
					ip->opcode = Op_no_op;
					ip->expr_count() = 0;
					ip->concat_flag() = 0;
				}
				lhs->opcode = Op_assign_concat;
				lhs->do_reference() = 0;
				bcfree(last);
				lhs->nexti = nullptr;
				list->lasti() = lhs;
				return list;
			}
			break;
		}
		default:
			break;
		}
	}
	return list_append(list, bcalloc(Op_pop, 1, list_line(list)));
}

// ---------------------------------------------------------------- expression lists

// A list of expression lists: the outer header's operand 2 names the first
// expression's header, each header's operand 2 the next one, and lasti the
// last one (the headers' own nexti keep their code).
INSTRUCTION *mk_expression_list(INSTRUCTION *list, INSTRUCTION *expr)
{
	vorn_assert(expr != nullptr && expr->opcode == Op_list);
	// Operand 2 is the link to the next expression, so it is cleared to make this header the end
	// of the chain.
	expr->x.di = nullptr;
	if (list == nullptr) {
		list = bcalloc(Op_list, 1, 0);
		list->x.di = expr;
		list->lasti() = expr;
		return list;
	}
	vorn_assert(list->opcode == Op_list);
	list->lasti()->x.di = expr;
	list->lasti() = expr;
	return list;
}

INSTRUCTION *first_expression(INSTRUCTION *list)
{
	return list == nullptr ? nullptr : list->x.di;
}

INSTRUCTION *next_expression(INSTRUCTION *e)
{
	return e->x.di;
}

int expression_count(INSTRUCTION *list)
{
	int n = 0;
	for (INSTRUCTION *e = first_expression(list); e != nullptr; e = e->x.di)
		n++;
	return n;
}

// Flattens the expression lists into one instruction list, stores it through `list` and returns
// how many there were. The outer header and all inner headers but the first are freed, so
// first_expression and nth_expression must not be used on it afterwards. A null list counts as 0
// and stays null.
int count_expressions(INSTRUCTION **list, bool for_user_call)
{
	if (*list == nullptr)
		return 0;
	INSTRUCTION *outer = *list;
	int count = 0;
	INSTRUCTION *merged = nullptr;
	for (INSTRUCTION *e = outer->x.di; e != nullptr; ) {
		// Read before merging, because list_merge frees the header that holds the link.
		INSTRUCTION *next = e->x.di;
		e->x.di = nullptr;
		count++;
		// A bare variable passed to a user function gets its own opcode, so the call can tell it
		// from an ordinary value.
		if (for_user_call && single(e) && e->nexti->opcode == Op_push)
			e->nexti->opcode = Op_push_param;
		merged = merged == nullptr ? e : list_merge(merged, e);
		e = next;
	}
	bcfree(outer);
	vorn_assert(count > 0);
	if (!for_user_call)
		raise_max_args(count);
	*list = merged;
	return count;
}

// ---------------------------------------------------------------- calls

// CALL_NAME ( args ): `call` is the 2-record token.
INSTRUCTION *mk_function_call(INSTRUCTION *call, INSTRUCTION *args)
{
	char *raw = take_token_text(call);
	char *name = qualify_name(raw, strlen(raw));
	free(raw);
	// Checked while the expression lists are still separate; after count_expressions the argument
	// boundaries are gone.
	int i = 1;
	for (INSTRUCTION *e = first_expression(args); e != nullptr; e = next_expression(e), i++)
		if (is_single_op(e, Op_match_rec))
			warning_at_line(call->source_line, "regexp constant for parameter #%d yields boolean value", i);
	call->opcode = Op_func_call;
	call->func_name() = name;
	call->func_body() = nullptr;
	long n = count_expressions(&args, true);
	call->arg_count() = n;
	if (args == nullptr)
		return list_create(call);
	return list_append(args, call);
}

// A call not preceded by "@": the name must be a function, and the use
// counts for the end-of-parse checks. (Calls inside the arguments of an
// indirect call are checked too, which a flag set at "@" could not tell.)
INSTRUCTION *check_direct_call(INSTRUCTION *calllist)
{
	INSTRUCTION *call = calllist->lasti();
	const char *name = call->func_name();
	// A name not installed yet is accepted, since the function may be defined further on; the
	// recorded use lets the end-of-parse checks deal with it. Only a known non-function is an
	// error here.
	NODE *f = lookup_name(name);
	if (f != nullptr && f->type != Node_func && f->type != Node_ext_func)
		error_at_line(call->source_line, "attempt to use non-function `%s' in function call", name);
	func_use(name, 1);
	return calllist;
}

// "@" direct_call: the list ends in the Op_func_call just built.
INSTRUCTION *mk_indirect_call(INSTRUCTION *calllist)
{
	static bool warned;
	INSTRUCTION *call = calllist->lasti();
	after_at_sign = false;
	if (do_traditional() || do_posix()) {
		yyerror("indirect function calls are a vorn extension");
	} else if (do_lint() && !warned) {
		warned = true;
		lintwarn("indirect function calls are a vorn extension");
	}
	call->opcode = Op_indirect_func_call;
	name_tables_wanted = true;   // the name may be a built-in's
	const char *name = call->func_name();
	if (is_builtin_var(name))
		yyerror("can not use special variable `%s' for indirect function call", name);
	// The name in `@f(x)` is a variable holding the function's name. It is installed from a copy
	// because install_variable frees its argument while the call still owns the original.
	NODE *var = install_variable(call->source_line, estrdup(name, strlen(name)), Node_var_new);
	INSTRUCTION *push = bcalloc(Op_push, 1, call->source_line);
	push->memory() = var;
	// The calls an indirect call may reach (sprintf ...) use args_array too.
	raise_max_args(call->arg_count());
	// The variable goes below the arguments: its push comes first, then the arguments, then the
	// call.
	return list_prepend(calllist, push);
}

// ---------------------------------------------------------------- built-ins

static INSTRUCTION *nth_expression(INSTRUCTION *args, int n)
{
	// Counts from 1 and returns null when there are fewer than n expressions. Valid only until
	// count_expressions flattens the list.
	INSTRUCTION *e = first_expression(args);
	while (e != nullptr && --n > 0)
		e = next_expression(e);
	return e;
}

// Writes translation entries while parsing, so only literal string constants can be handled;
// computed arguments are skipped without a message. INTLSTR strings are already marked for
// translation and bring a warning instead of an entry.
static void write_translation_templates(const char *name, INSTRUCTION *args, int nexp)
{
	INSTRUCTION *e1 = nth_expression(args, 1);
	if (strcmp(name, "dcgettext") == 0) {
		if (is_single_op(e1, Op_push_i) && (e1->nexti->memory()->flags & STRING) != 0) {
			NODE *s = e1->nexti->memory();
			if ((s->flags & INTLSTR) != 0)
				warning("use of dcgettext(_\"...\") is incorrect: remove leading underscore");
			else
				write_pot_entry(s->stptr, s->stlen);
		}
		return;
	}
	if (nexp < 2)
		return;
	INSTRUCTION *e2 = nth_expression(args, 2);
	if (is_single_op(e1, Op_push_i) && (e1->nexti->memory()->flags & STRING) != 0
	    && is_single_op(e2, Op_push_i) && (e2->nexti->memory()->flags & STRING) != 0) {
		NODE *s1 = e1->nexti->memory();
		NODE *s2 = e2->nexti->memory();
		if (((s1->flags | s2->flags) & INTLSTR) != 0)
			warning("use of dcngettext(_\"...\") is incorrect: remove leading underscore");
		else
			write_pot_plural_entry(s1->stptr, s1->stlen, s2->stptr, s2->stlen);
	}
}

// Builds a call to a built-in from its token, whose operand indexes keyword_table. Operands are
// adjusted one by one while they are still separate lists, then flattened, counted and followed by
// r. A null return means that an error has been reported.
INSTRUCTION *snode(INSTRUCTION *args, INSTRUCTION *r)
{
	const keyword_entry *kw = &keyword_table[r->d.dl];
	const char *name = kw->name;
	int nexp = expression_count(args);
	if (args != nullptr)
		vorn_assert(nexp > 0);

	uint32_t allowed = kw->flags & A_ARGS_MASK;
	// Bit n of the mask permits n arguments: a call with two tests 1 << 2, which is 4. A mask of
	// zero means no check, and counts above 7 are rejected before the shift.
	if (allowed != 0 && (nexp > 7 || (allowed & (1u << nexp)) == 0)) {
		yyerror("%d is invalid as number of arguments for %s", nexp, name);
		return nullptr;
	}

	if (r->opcode == Op_sub_builtin) {
		r->sub_flags() = 0;
		make_dynamic_regexp(nth_expression(args, 1));
		if (strcmp(name, "gensub") == 0) {
			r->sub_flags() |= GENSUB;
			if (nexp == 3)
				args = mk_expression_list(args, make_field_zero());
		} else {
			if (strcmp(name, "gsub") == 0)
				r->sub_flags() |= GSUB;
			if (nexp == 2)
				args = mk_expression_list(args, make_field_zero());
			// The last instruction of the third argument tells what the result is written back to.
			// The pointer stays valid through the flattening below, which frees headers only.
			INSTRUCTION *ip = nth_expression(args, 3)->lasti();
			switch (ip->opcode) {
			case Op_push_i:
				if (do_lint())
					lintwarn("%s: string literal as last arg of substitute has no effect", name);
				// A constant target cannot be written back, so the flag is set and no follow-up
				// assignment is added.
				r->sub_flags() |= LITERAL;
				break;
			case Op_field_spec:
				ip->opcode = Op_field_spec_lhs;
				ip->do_reference() = 1;
				break;
			case Op_push:
				ip->opcode = Op_push_lhs;
				ip->do_reference() = 1;
				break;
			case Op_subscript:
				ip->opcode = Op_subscript_lhs;
				ip->do_reference() = 1;
				break;
			default:
				yyerror("%s third parameter is not a changeable object", name);
				return nullptr;
			}
			int n = count_expressions(&args, false);
			r->expr_count() = n;
			list_append(args, r);
			INSTRUCTION *a = nullptr;
			int line = list_line(args);
			if (ip->opcode == Op_push_lhs && ip->memory()->type == Node_var && ip->memory()->assign_hook != nullptr) {
				a = bcalloc(Op_var_assign, 1, line);
				a->assign_var() = ip->memory()->assign_hook;
			} else if (ip->opcode == Op_field_spec_lhs) {
				a = bcalloc(Op_field_assign, 1, line);
				ip->target_assign() = a;
			} else if (ip->opcode == Op_subscript_lhs) {
				a = bcalloc(Op_subscript_assign, 1, line);
			}
			if (a != nullptr) {
				// The follow-up goes after r, so the hook or field handling runs once the
				// substitution has stored its result. The context tells it that the store came
				// from a substitution rather than an assignment operator.
				a->assign_ctxt() = Op_sub_builtin;
				list_append(args, a);
			}
			return args;
		}
		r->expr_count() = count_expressions(&args, false);
		return list_append(args, r);
	}

	// The arbitrary-precision handler is used only in that mode and only where the table has one.
	r->builtin() = do_mpfr() && kw->mp_handler != nullptr ? kw->mp_handler : kw->handler;

	if (strcmp(name, "length") == 0) {
		if (nexp == 0) {
			args = mk_expression_list(nullptr, make_field_zero());
			nexp = 1;
		} else if (is_single_op(args->x.di, Op_push)) {
			// A bare name may be an array or a scalar at this point, so a separate push opcode
			// leaves the decision to run time.
			args->x.di->nexti->opcode = Op_push_arg;
		}
	} else if (strcmp(name, "isarray") == 0) {
		// isarray, like typeof below, gets a push that allows for a variable with no type yet.
		if (is_single_op(nth_expression(args, 1), Op_push))
			nth_expression(args, 1)->nexti->opcode = Op_push_arg_untyped;
	} else if (strcmp(name, "typeof") == 0) {
		if (is_single_op(nth_expression(args, 1), Op_push))
			nth_expression(args, 1)->nexti->opcode = Op_push_arg_untyped;
		if (nexp == 2 && is_single_op(nth_expression(args, 2), Op_push))
			nth_expression(args, 2)->nexti->opcode = Op_push_array;
	} else if (strcmp(name, "match") == 0) {
		make_dynamic_regexp(nth_expression(args, 2));
		if (nexp == 3) {
			static bool warned;
			if (do_lint() && !warned) {
				warned = true;
				lintwarn("match: third argument is a vorn extension");
			}
			if (do_traditional()) {
				yyerror("match: third argument is a vorn extension");
				return nullptr;
			}
			make_array_operand(nth_expression(args, 3));
		}
	} else if (strcmp(name, "split") == 0 || strcmp(name, "patsplit") == 0) {
		bool is_split = name[0] == 's';
		make_array_operand(nth_expression(args, 2));
		// Without a separator argument, split reads FS and patsplit reads FPAT at run time through
		// a dynamic regexp. The variable is installed if it does not exist yet.
		if (nexp == 2) {
			INSTRUCTION *push = instruction(Op_push);
			push->memory() = lookup_name(is_split ? "FS" : "FPAT");
			if (push->memory() == nullptr)
				push->memory() = install_by_name(is_split ? "FS" : "FPAT", Node_var);
			INSTRUCTION *sep = list_create(push);
			NODE *re = make_dynamic_regexp(sep);
			if (is_split)
				re->re_flags |= FS_SEPARATOR;
			args = mk_expression_list(args, sep);
		} else {
			make_dynamic_regexp(nth_expression(args, 3));
		}
		if (nexp == 4)
			make_array_operand(nth_expression(args, 4));
	} else if (strcmp(name, "close") == 0) {
		if (nexp == 2) {
			static bool warned;
			if (do_lint() && !warned) {
				warned = true;
				lintwarn("close: second argument is a vorn extension");
			}
			if (do_traditional()) {
				yyerror("close: second argument is a vorn extension");
				return nullptr;
			}
		}
	} else if (strcmp(name, "asort") == 0 || strcmp(name, "asorti") == 0) {
		make_array_operand(nth_expression(args, 1));
		if (nexp >= 2)
			make_array_operand(nth_expression(args, 2));
	} else if (strcmp(name, "index") == 0) {
		INSTRUCTION *e = nth_expression(args, 2);
		if (is_single_op(e, Op_match_rec) || is_single_op(e, Op_push_re))
			fatal("index: regexp constant as second argument is not allowed");
	} else if (do_gen_pot() && (strcmp(name, "dcgettext") == 0 || strcmp(name, "dcngettext") == 0)) {
		write_translation_templates(name, args, nexp);
	}

	// A call without arguments has no list to append to, so r starts its own.
	if (args == nullptr) {
		r->expr_count() = 0;
		return list_create(r);
	}
	r->expr_count() = count_expressions(&args, false);
	return list_append(args, r);
}

// ---------------------------------------------------------------- getline

static INSTRUCTION *assignment_form(INSTRUCTION *var, OPCODE ctxt)
{
	// Converts getline's variable into a store target and returns the follow-up instruction
	// unlinked, because it must come after the getline itself. Null means that a plain variable
	// needs none, or that an error was reported.
	INSTRUCTION *last = var->lasti();
	if (last->opcode == Op_field_assign) {
		// getline $i++: the grammar lets a field post-increment through
		yyerror("cannot assign a value to the result of a field post-increment expression");
		return nullptr;
	}
	INSTRUCTION *tp = nullptr;
	INSTRUCTION *a = nullptr;
	switch (last->opcode) {
	case Op_push:
		tp = last;
		tp->opcode = Op_push_lhs;
		if (tp->memory()->type == Node_var && tp->memory()->assign_hook != nullptr) {
			a = bcalloc(Op_var_assign, 1, list_line(var));
			a->assign_var() = tp->memory()->assign_hook;
		}
		break;
	case Op_field_spec:
		tp = last;
		tp->opcode = Op_field_spec_lhs;
		a = bcalloc(Op_field_assign, 1, list_line(var));
		tp->target_assign() = a;
		break;
	case Op_subscript:
		tp = last;
		tp->opcode = Op_subscript_lhs;
		a = bcalloc(Op_subscript_assign, 1, list_line(var));
		break;
	default:
		break;
	}
	// Targets other than a variable, a field or an array element are expected to be ruled out by
	// the grammar.
	vorn_assert(tp != NULL);
	tp->do_reference() = 0;
	if (a != nullptr)
		a->assign_ctxt() = ctxt;
	return a;
}

// Emits the redirection's code, the target's code, the getline, then the target's follow-up. Both
// `var` and `redir` may be null, in which case the list holds op alone.
INSTRUCTION *mk_getline(INSTRUCTION *op, INSTRUCTION *var, INSTRUCTION *redir, int redirtype)
{
	op->into_var() = var != nullptr;
	INSTRUCTION *asgn = nullptr;
	if (var != nullptr)
		asgn = assignment_form(var, op->opcode);
	if (op->opcode == Op_K_getline_redir)
		op->redir_type() = redirtype;
	INSTRUCTION *l = redir;
	if (var != nullptr)
		l = l != nullptr ? list_merge(l, var) : var;
	l = l != nullptr ? list_append(l, op) : list_create(op);
	if (asgn != nullptr)
		list_append(l, asgn);
	return l;
}

// getline [var] [< file]: `op` is the keyword's token.
INSTRUCTION *mk_plain_getline(INSTRUCTION *op, INSTRUCTION *var, INSTRUCTION *redir)
{
	if (redir != nullptr) {
		op->opcode = Op_K_getline_redir;
		return mk_getline(op, var, redir, redirect_input);
	}
	// The unredirected form needs a two-record instruction, so a new one with the same line
	// replaces the token.
	INSTRUCTION *g = bcalloc(Op_K_getline, 2, op->source_line);
	bcfree(op);
	if (parsing_rule == RULE_BEGINFILE || parsing_rule == RULE_ENDFILE)
		error_at_line(g->source_line, "non-redirected `getline' invalid inside `%s' rule",
			      rule_kind_names[parsing_rule]);
	else if (do_lint() && parsing_rule == RULE_END)
		lintwarn_at_line(g->source_line, "non-redirected `getline' undefined inside END action");
	// Reading the main input can cross from one file to the next, so the instruction keeps the
	// places where the BEGINFILE and ENDFILE code starts.
	g->target_beginfile() = ip_beginfile;
	g->target_endfile_k() = ip_endfile;
	// the variable's code runs again after BEGINFILE or ENDFILE rules,
	// which may have freed the element or field it had found
	if (var != nullptr)
		g->getline_lhs() = var->nexti;
	return mk_getline(g, var, nullptr, redirect_none);
}

// The redirection of print/printf: its token, then the target's code.
INSTRUCTION *mk_output_redirect(INSTRUCTION *redir, INSTRUCTION *target)
{
	if (redir->redir_type() == redirect_twoway) {
		INSTRUCTION *t = target->lasti();
		if (t->opcode == Op_K_getline_redir && t->redir_type() == redirect_twoway)
			yyerror("multistage two-way pipelines don't work");
		else if (t->opcode == Op_var_assign || t->opcode == Op_field_assign || t->opcode == Op_subscript_assign) {
			// With `getline var` as the target's source, the getline is followed by the variable's
			// follow-up instruction, so the one just before the last is checked as well.
			for (INSTRUCTION *p = target->nexti; p != t; p = p->nexti)
				if (p->nexti == t && p->opcode == Op_K_getline_redir && p->redir_type() == redirect_twoway)
					yyerror("multistage two-way pipelines don't work");
		}
	} else if (do_lint() && redir->redir_type() == redirect_output && target->lasti()->opcode == Op_concat) {
		lintwarn_at_line(redir->source_line, "concatenation as I/O `>' redirection target is ambiguous");
	}
	// The redirection goes to the front as a holder of its kind and line, with the target's code
	// after it.
	return list_prepend(target, redir);
}
