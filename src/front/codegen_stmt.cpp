// codegen_stmt.cpp: instruction lists for statements, rules and functions,
// the directives, and the one program list parse_program assembles.
#include <cerrno>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "front/awkgram.hpp"
#include "front/codegen.h"
#include "front/codegen_internal.h"
#include "front/keywords.h"
#include "front/lexer.h"
#include "front/namespace.h"
#include "front/source.h"
#include "values/vars.h"
#include "ext/ext.h"
#include "interp/interpret.h"
#include "values/array.h"
#include "values/symbol.h"
#include "values/msg.h"


// Turns parsed statements, rules and functions into linked instruction lists and joins them into
// the one program that runs. A list is a header record whose nexti is the first instruction and
// whose lasti() is the last; builders splice lists, then fill in jump targets. Inner constructs
// are built first, so a break starts untargeted and the nearest enclosing loop or switch claims
// it. Finished rules gather by kind in rule_block, while a function's code hangs from its symbol
// node. parse_program creates the shared ip_ targets before yyparse, because exit, next and
// nextfile copy them during the parse, and joins the blocks afterwards.
bool called_from_eval;
INSTRUCTION *rule_block[6];
INSTRUCTION *ip_end, *ip_endfile, *ip_beginfile;
INSTRUCTION *ip_rec, *ip_newfile, *ip_atexit;
INSTRUCTION *program_comment;
INSTRUCTION *trailing_comment;

static INSTRUCTION *pending_comment;    // waits for the next rule or function
// The source entry of the latest @include or @load, so that directive_comment can attach the
// comment that follows the directive; null when that directive added no source.
static source_entry *last_directive_source;
// Set once the first rule or function is finished. It decides whether program_newlines treats a
// comment as the program's leading one or holds it for the next header.
static bool seen_rule;

// ---------------------------------------------------------------- helpers

static INSTRUCTION *counter()
{
	return bcalloc(Op_exec_count, 1, 0);
}

static INSTRUCTION *no_op()
{
	return bcalloc(Op_no_op, 1, 0);
}

// Gives every break and continue of `list` that has no target yet the
// construct's targets; a null continue target leaves continues alone.
static void fix_break_continue(INSTRUCTION *list, INSTRUCTION *brk, INSTRUCTION *cont)
{
	// Inner loops and switches were built earlier and have already targeted their own jumps, so
	// the ones still null here belong to the construct now being built. Calling this on a body
	// before its inner constructs are complete would send their breaks to the wrong end.
	if (list == nullptr)
		return;
	for (INSTRUCTION *ip = list->nexti; ip != nullptr; ip = ip->nexti) {
		if (ip->opcode == Op_K_break && ip->target_jmp() == nullptr)
			ip->target_jmp() = brk;
		else if (ip->opcode == Op_K_continue && ip->target_jmp() == nullptr && cont != nullptr)
			ip->target_jmp() = cont;
		if (ip == list->lasti())
			break;
	}
}

static void close_loop()
{
	if (break_allowed > 0)
		break_allowed--;
	if (continue_allowed > 0)
		continue_allowed--;
}

// Chains the header's second record, not the header itself: header->nexti already links the
// executable instructions, so the chain of all rules and functions runs through header[1].nexti.
// Clearing that link afterwards makes the newest entry the end of the chain.
static void link_rule_chain(INSTRUCTION *header)
{
	list_append(rule_list, header + 1);
	header[1].nexti = nullptr;
}

// ---------------------------------------------------------------- statements

INSTRUCTION *mk_statement_list(INSTRUCTION *stmts, INSTRUCTION *stmt)
{
	if (stmt == nullptr)
		return stmts;
	// The lint runs on the new statement alone, before the merge, so that earlier statements are
	// not checked again each time the list grows.
	add_lint(stmt, LINT_no_effect);
	if (stmts == nullptr)
		return stmt;
	return list_merge(stmts, stmt);
}

// The statement count the printer and profiler read.
INSTRUCTION *mk_counted(INSTRUCTION *stmt)
{
	// An empty statement stays null here, so callers must still supply their own placeholder when
	// they need a jump target.
	if (!do_pretty_print() || stmt == nullptr)
		return stmt;
	return list_prepend(stmt, counter());
}

// The comment follows an Op_no_op so that the statement has an instruction of its own in front.
// Without pretty-printing the result is null, which mk_statement_list skips.
INSTRUCTION *mk_comment_statement(INSTRUCTION *comment)
{
	if (comment == nullptr || !do_pretty_print())
		return nullptr;
	comment->comment_kind() = BLOCK_COMMENT;
	if (comment->memory() != nullptr)
		comment->memory()->comment_type = BLOCK_COMMENT;
	INSTRUCTION *l = list_create(no_op());
	return list_append(l, comment);
}

INSTRUCTION *mk_break(INSTRUCTION *ip)
{
	if (break_allowed == 0)
		error_at_line(ip->source_line, "`break' is not allowed outside a loop or switch");
	// Null marks the jump as unclaimed; fix_break_continue fills in only null targets, so a
	// leftover value here would keep the enclosing loop from claiming it.
	ip->target_jmp() = nullptr;
	return list_create(ip);
}

INSTRUCTION *mk_continue(INSTRUCTION *ip)
{
	if (continue_allowed == 0)
		error_at_line(ip->source_line, "`continue' is not allowed outside a loop");
	ip->target_jmp() = nullptr;
	return list_create(ip);
}

INSTRUCTION *mk_next(INSTRUCTION *ip)
{
	// Inside a function the calling rule is not known at parse time, so the check applies only to
	// code written directly in a rule.
	if (!in_function && parsing_rule != RULE_MAIN && parsing_rule != RULE_NONE)
		error_at_line(ip->source_line, "`next' used in %s action", rule_kind_names[parsing_rule]);
	// ip_rec exists before yyparse starts in the main context, so its address can be stored now
	// although the record joins the program only at the end. In any other context it is null.
	ip->target_jmp() = ip_rec;
	return list_create(ip);
}

INSTRUCTION *mk_nextfile(INSTRUCTION *ip)
{
	// Unlike `next', this is accepted in a BEGINFILE action as well as in main rules; BEGIN, END
	// and ENDFILE actions are refused.
	if (!in_function && (parsing_rule == RULE_BEGIN || parsing_rule == RULE_END || parsing_rule == RULE_ENDFILE))
		error_at_line(ip->source_line, "`nextfile' used in %s action", rule_kind_names[parsing_rule]);
	ip->target_newfile() = ip_newfile;
	ip->target_endfile() = ip_endfile;
	return list_create(ip);
}

// The value of `exit' or `return', "" when none was written; that one
// belongs to the keyword's line.
static INSTRUCTION *value_or_empty(INSTRUCTION *value, int line)
{
	if (value != nullptr)
		return value;
	INSTRUCTION *push = push_constant(dupnode(Nnull_string), nullptr);
	push->source_line = line;
	return list_create(push);
}

// The value's code comes first and the statement last, so the exit value is already pushed when
// Op_K_exit runs. A bare `exit' pushes the null string, which keeps the stack layout the same in
// both forms.
INSTRUCTION *mk_exit(INSTRUCTION *ip, INSTRUCTION *value)
{
	ip->target_end() = ip_end;
	ip->target_atexit() = ip_atexit;
	return list_append(value_or_empty(value, ip->source_line), ip);
}

INSTRUCTION *mk_return(INSTRUCTION *ip, INSTRUCTION *value)
{
	// Code parsed for eval ends through its own opcode, so the choice must be made while parsing,
	// with called_from_eval set by parse_program beforehand.
	if (called_from_eval)
		ip->opcode = Op_K_return_from_eval;
	return list_append(value_or_empty(value, ip->source_line), ip);
}

// Recognizes exactly `print $0': one expression made of the constant 0 and Op_field_spec, with
// nothing after them. `print $1', `print $0, x' and `print $(0+n)' all fail a test. Multiprecision
// constants are refused because the comparison reads the plain n->number.
static bool is_print_of_record(INSTRUCTION *items)
{
	INSTRUCTION *e = first_expression(items);
	if (e == nullptr || next_expression(e) != nullptr)
		return false;
	INSTRUCTION *a = e->nexti;
	if (a->opcode != Op_push_i || a->nexti == nullptr || a->nexti != e->lasti()
	    || a->nexti->opcode != Op_field_spec)
		return false;
	NODE *n = a->memory();
	return (n->flags & NUMBER) != 0 && (n->flags & (MPFN | MPZN)) == 0 && n->number == 0;
}

// print/printf items [redirection]; `redir` is the redirection token
// followed by the target's code. The list is the target, the items, then
// the statement.
INSTRUCTION *mk_print(INSTRUCTION *ip, INSTRUCTION *items, INSTRUCTION *redir)
{
	long redirtype = redirect_none;
	INSTRUCTION *target = nullptr;
	// The redirection arrives as a list whose first instruction is the token. Its kind is read
	// before the token is unlinked and freed, and what remains of the same list is the code for
	// the target.
	if (redir != nullptr) {
		INSTRUCTION *r = redir->nexti;
		redirtype = r->redir_type();
		redir->nexti = r->nexti;
		bcfree(r);
		target = redir;
	}
	INSTRUCTION *l = target;
	// A bare `print' becomes Op_K_print_rec in any case, but `print $0' does so only while
	// optimizing, so that the pretty-printer can still show the $0 the user wrote. printf never
	// takes this path, whatever its arguments are.
	if (ip->opcode == Op_K_print && (items == nullptr || (optimizing && is_print_of_record(items)))) {
		// Static, so the warning appears once per process however many BEGIN or END rules have a
		// bare print.
		static bool warned;
		if (items == nullptr && redir == nullptr && do_lint() && !warned
		    && (parsing_rule == RULE_BEGIN || parsing_rule == RULE_END)) {
			warned = true;
			lintwarn_at_line(ip->source_line, "plain `print' in BEGIN or END rule should probably be `print \"\"'");
		}
		if (items != nullptr) {
			// Freed from the far end inwards: the constant's node, the Op_field_spec reached
			// through the push, the push, then the expression's header and the outer list's.
			// Freeing the push first would lose the way to the instruction behind it.
			INSTRUCTION *e = first_expression(items);
			unref(e->nexti->memory());
			bcfree(e->nexti->nexti);
			bcfree(e->nexti);
			bcfree(e);
			bcfree(items);
		}
		ip->opcode = Op_K_print_rec;
		ip->expr_count() = 0;
	} else {
		// The handlers find the target below the expressions.
		ip->expr_count() = count_expressions(&items, false);
		if (items != nullptr)
			l = l != nullptr ? list_merge(l, items) : items;
	}
	ip->redir_type() = redirtype;
	return l != nullptr ? list_append(l, ip) : list_create(ip);
}

// One bracket of a delete: a single subscript stands alone, several are
// joined with SUBSEP.
INSTRUCTION *mk_delete_subscript(INSTRUCTION *subs_list, INSTRUCTION *sub)
{
	// The bracket's instruction is the last one of its list and is rewritten in place, so that
	// each bracket leaves one value. For a[i] the count is 1 and it turns into Op_no_op; for
	// a[i,j] the count is 2 and it turns into an Op_concat of two operands with CSUBSEP.
	// is_delete_of_loop_element relies on that Op_no_op.
	INSTRUCTION *br = sub->lasti();
	long count = br->sub_count();
	if (count == 1) {
		br->opcode = Op_no_op;
		br->sub_count() = 0;
	} else {
		br->opcode = Op_concat;
		br->concat_flag() = CSUBSEP;
		br->expr_count() = count;
		raise_max_args(count);
	}
	return subs_list == nullptr ? sub : list_merge(subs_list, sub);
}

// Builds the subscripts, the array push, then the delete. nsubs counts brackets, not subscripts:
// `delete a[i,j]' has 1 because mk_delete_subscript has joined the pair, and 0 means the whole
// array. The name token itself is reused as the Op_push_array.
INSTRUCTION *mk_delete(INSTRUCTION *ip, INSTRUCTION *name, INSTRUCTION *subs, int nsubs)
{
	NODE *arr = install_variable(name->source_line, take_token_text(name), Node_var_new);
	if (!do_traditional() && !do_posix()) {
		if (arr == SYMTAB)
			fatal("`delete' is not allowed with SYMTAB");
		if (arr == FUNCTAB)
			fatal("`delete' is not allowed with FUNCTAB");
	}
	name->opcode = Op_push_array;
	name->memory() = arr;
	ip->expr_count() = nsubs;
	INSTRUCTION *l = subs != nullptr ? list_append(subs, name) : list_create(name);
	return list_append(l, ip);
}

INSTRUCTION *mk_delete_parens(INSTRUCTION *ip, INSTRUCTION *name)
{
	static bool warned;
	if (do_lint() && !warned) {
		warned = true;
		lintwarn_at_line(ip->source_line, "`delete(array)' is a non-portable tawk extension");
	}
	if (do_traditional())
		error_at_line(ip->source_line, "`delete(array)' is a non-portable tawk extension");
	return mk_delete(ip, name, nullptr, 0);
}

// An expression used as a statement.
INSTRUCTION *mk_simple_body(INSTRUCTION *exp)
{
	return optimize_assignment(exp);
}

// ---------------------------------------------------------------- if and ?:

INSTRUCTION *build_condition(INSTRUCTION *cond, INSTRUCTION *ifp, INSTRUCTION *true_branch,
                             INSTRUCTION *elsep, INSTRUCTION *false_branch)
{
	bool keep = do_pretty_print();
	// The missing else part becomes one Op_no_op, so the jump over it and the false jump both have
	// somewhere to land.
	if (false_branch == nullptr) {
		false_branch = list_create(no_op());
		if (elsep != nullptr)
			bcfree(elsep);
		elsep = nullptr;
	} else {
		// An else-if's own end serves as this one's too.
		if (false_branch->lasti()->opcode != Op_no_op)
			list_append(false_branch, no_op());
		// Each prepend goes in front of the one before, so the calls run in reverse of the final
		// order. With the jump added below, the else part reads: Op_jmp, counter, Op_K_else,
		// statements, end.
		if (keep && elsep != nullptr) {
			elsep->branch_end() = false_branch->lasti();
			list_prepend(false_branch, elsep);
			list_prepend(false_branch, counter());
		} else if (elsep != nullptr) {
			bcfree(elsep);
		}
	}
	// The true branch runs into this jump, which skips the else part. It is put in front of the
	// else part first so that jmp->nexti is then the first instruction to run when the condition
	// is false; with no else, that is the end itself.
	INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
	jmp->target_jmp() = false_branch->lasti();
	list_prepend(false_branch, jmp);

	add_lint(cond, LINT_assign_in_cond);
	INSTRUCTION *jf = bcalloc(Op_jmp_false, 1, list_line(cond));
	jf->target_jmp() = jmp->nexti;
	list_append(cond, jf);
	// The counter is appended after Op_jmp_false, so it is reached only when the condition holds.
	// branch_else points to the jump rather than to the else code, since the jump's own target
	// also gives the end.
	if (keep && ifp != nullptr) {
		INSTRUCTION *cnt = counter();
		list_append(cond, cnt);
		list_prepend(cond, ifp);
		ifp->branch_if() = cnt;
		ifp->branch_else() = jmp;
	} else if (ifp != nullptr) {
		bcfree(ifp);
	}
	if (true_branch != nullptr)
		list_merge(cond, true_branch);
	return list_merge(cond, false_branch);
}

// ---------------------------------------------------------------- loops

INSTRUCTION *mk_while(INSTRUCTION *whilep, INSTRUCTION *cond, INSTRUCTION *body)
{
	add_lint(cond, LINT_assign_in_cond);
	// Taken before the Op_K_while marker is prepended, so that both the backward jump and
	// `continue' return to the condition and not to the marker.
	INSTRUCTION *first_c = cond->nexti;
	INSTRUCTION *end = no_op();
	INSTRUCTION *jf = bcalloc(Op_jmp_false, 1, list_line(cond));
	jf->target_jmp() = end;
	list_append(cond, jf);
	if (do_pretty_print() && whilep != nullptr) {
		INSTRUCTION *cnt = counter();
		list_append(cond, cnt);
		list_prepend(cond, whilep);
		whilep->target_break() = end;
		whilep->while_body() = cnt;
	} else if (whilep != nullptr) {
		bcfree(whilep);
	}
	if (body == nullptr)
		body = list_create(no_op());
	// Must precede the merge into cond: afterwards the walk would no longer be limited to the
	// body's own instructions. `continue' goes to the condition, so it is tested again before the
	// next pass.
	fix_break_continue(body, end, first_c);
	INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
	jmp->target_jmp() = first_c;
	list_merge(cond, body);
	list_append(cond, jmp);
	list_append(cond, end);
	close_loop();
	return cond;
}

INSTRUCTION *mk_do(INSTRUCTION *dop, INSTRUCTION *body, INSTRUCTION *cond)
{
	if (body == nullptr)
		body = list_create(no_op());
	INSTRUCTION *end = no_op();
	// The counter goes in before top is taken, so the backward jump passes through it and every
	// pass is counted. Op_K_do is prepended only after the jump is set, which leaves it outside
	// the loop.
	if (do_pretty_print() && dop != nullptr)
		list_prepend(body, counter());
	INSTRUCTION *top = body->nexti;
	add_lint(cond, LINT_assign_in_cond);
	INSTRUCTION *first_c = cond->nexti;
	fix_break_continue(body, end, first_c);
	// The test comes after the body, so a true result jumps back and a false one drops through to
	// end. The body therefore runs at least once, and `continue' still reaches the test because
	// its target is first_c.
	INSTRUCTION *jt = bcalloc(Op_jmp_true, 1, list_line(cond));
	jt->target_jmp() = top;
	list_merge(body, cond);
	list_append(body, jt);
	list_append(body, end);
	if (do_pretty_print() && dop != nullptr) {
		dop->target_break() = end;
		dop->doloop_cond() = first_c;
		list_prepend(body, dop);
	} else if (dop != nullptr) {
		bcfree(dop);
	}
	// both the do and the while opened a construct
	close_loop();
	// Two levels are closed here against one in mk_while; closing only one would leave break and
	// continue accepted after the loop has ended.
	close_loop();
	return body;
}

INSTRUCTION *build_for_loop(INSTRUCTION *forp, INSTRUCTION *init, INSTRUCTION *cond,
                            INSTRUCTION *incr, INSTRUCTION *body)
{
	INSTRUCTION *end = no_op();
	if (cond != nullptr) {
		add_lint(cond, LINT_assign_in_cond);
		INSTRUCTION *jf = bcalloc(Op_jmp_false, 1, list_line(cond));
		jf->target_jmp() = end;
		list_append(cond, jf);
	} else {
		// `for (;;)' has no test and gets no Op_jmp_false, only an Op_no_op for the backward jump
		// to land on. Such a loop ends only by leaving its body, for example with break.
		cond = list_create(no_op());
	}
	INSTRUCTION *first_c = cond->nexti;
	if (body == nullptr)
		body = list_create(no_op());
	INSTRUCTION *cnt = nullptr;
	if (do_pretty_print() && forp != nullptr) {
		cnt = counter();
		list_prepend(body, cnt);
	}
	INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
	jmp->target_jmp() = first_c;
	// `continue' must still run the increment, so it goes to the increment's first instruction.
	// Without one it goes to the closing jump, which leads back to the condition.
	INSTRUCTION *cont = incr != nullptr ? incr->nexti : jmp;
	fix_break_continue(body, end, cont);

	// Only the condition is a jump target at the top, so the initialization in front of it runs
	// once. The increment follows the body and then falls into the jump back.
	INSTRUCTION *l = init != nullptr ? list_merge(init, cond) : cond;
	list_merge(l, body);
	if (incr != nullptr)
		list_merge(l, incr);
	list_append(l, jmp);
	list_append(l, end);
	if (cnt != nullptr) {
		forp->target_continue() = cont;
		forp->target_break() = end;
		forp->forloop_cond() = first_c;
		forp->forloop_body() = cnt;
		list_prepend(l, forp);
	} else if (forp != nullptr) {
		bcfree(forp);
	}
	close_loop();
	return l;
}

// for (k in a) { delete a[k] }: the whole array goes at once.
static bool is_delete_of_loop_element(INSTRUCTION *body, NODE *k, NODE *arr)
{
	// Matches the four instructions of `delete a[k]' and nothing else: the push of k, the Op_no_op
	// left by mk_delete_subscript, the push of the same array, and a delete with one bracket as
	// the last instruction. A second statement in the body or a different array makes it fail, and
	// the ordinary loop is built.
	INSTRUCTION *p = body->nexti;
	if (p->opcode != Op_push || p->memory() != k)
		return false;
	p = p->nexti;
	if (p == nullptr || p->opcode != Op_no_op)
		return false;
	p = p->nexti;
	if (p == nullptr || p->opcode != Op_push_array || p->memory() != arr)
		return false;
	p = p->nexti;
	return p != nullptr && p == body->lasti() && p->opcode == Op_K_delete && p->expr_count() == 1;
}

INSTRUCTION *mk_arrayfor(INSTRUCTION *forp, INSTRUCTION *var, INSTRUCTION *array, INSTRUCTION *body)
{
	int line = var->source_line;
	NODE *k = install_variable(line, take_token_text(var), Node_var_new);
	bcfree(var);
	// Must be tested before make_array_operand, which changes the operand. Only a plain variable
	// qualifies for the whole-array delete; a subarray such as a[1] keeps the loop.
	bool plain_array = array->nexti == array->lasti() && array->nexti->opcode == Op_push;
	make_array_operand(array);
	NODE *arr = array->lasti()->memory();

	if (!do_pretty_print() && plain_array && body != nullptr
	    && !(k->type == Node_var && k->update_hook != nullptr)
	    && is_delete_of_loop_element(body, k, arr)) {
		// The body's own instructions are reused without a loop. The first becomes an Op_push_lhs,
		// so that the loop variable can be assigned, and the last becomes Op_K_delete_loop. The
		// array list is freed because the body already pushes the same array.
		body->nexti->opcode = Op_push_lhs;
		body->nexti->do_reference() = 0;
		body->lasti()->opcode = Op_K_delete_loop;
		bcfree(array->nexti);
		bcfree(array);
		if (forp != nullptr)
			bcfree(forp);
		close_loop();
		return body;
	}

	// Both init and incr jump to final, init directly from the start and incr when no element
	// remains, so every way out, break included, goes through Op_arrayfor_final.
	INSTRUCTION *final = bcalloc(Op_arrayfor_final, 1, line);
	INSTRUCTION *init = bcalloc(Op_arrayfor_init, 1, line);
	INSTRUCTION *incr = bcalloc(Op_arrayfor_incr, 1, line);
	init->target_jmp() = final;
	incr->target_jmp() = final;
	incr->array_var() = k;

	INSTRUCTION *l = list_append(array, init);
	bool keep = do_pretty_print() && forp != nullptr;
	if (keep) {
		forp->opcode = Op_K_arrayfor;
		list_append(l, forp);
	}
	else if (forp != nullptr)
		bcfree(forp);
	// Op_var_update stands before incr and outside the loop, since the closing jump returns to
	// incr. Op_var_assign comes after incr and so runs on each pass, once the variable has been
	// given its new index.
	if (k->type == Node_var && k->update_hook != nullptr) {
		INSTRUCTION *u = bcalloc(Op_var_update, 1, line);
		u->update_var() = k->update_hook;
		list_append(l, u);
	}
	list_append(l, incr);
	if (k->type == Node_var && k->assign_hook != nullptr) {
		INSTRUCTION *a = bcalloc(Op_var_assign, 1, line);
		a->assign_ctxt() = Op_arrayfor_incr;
		a->assign_var() = k->assign_hook;
		list_append(l, a);
	}
	INSTRUCTION *cnt = nullptr;
	if (keep) {
		cnt = counter();
		list_append(l, cnt);
	}
	if (body != nullptr) {
		fix_break_continue(body, final, incr);
		list_merge(l, body);
	}
	INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
	// The jump and `continue' share this target: incr both fetches the next index and decides
	// whether the loop is over, so there is no separate condition.
	jmp->target_jmp() = incr;
	list_append(l, jmp);
	list_append(l, final);
	if (keep) {
		forp->target_continue() = incr;
		forp->target_break() = final;
		forp->forloop_cond() = incr;
		forp->forloop_body() = cnt;
	}
	close_loop();
	return l;
}

// ---------------------------------------------------------------- switch

// A clause keeps its value list in its second record and its statements
// in operand 2 until the switch is built; clauses chain newest first.
INSTRUCTION *mk_case(INSTRUCTION *casep, INSTRUCTION *value, INSTRUCTION *stmts)
{
	// Only a case has a value and the second record to hold it; `default' keeps just its
	// statements.
	if (casep->opcode == Op_K_case)
		casep[1].d.di = value;
	casep->x.di = stmts;
	casep->nexti = nullptr;
	return casep;
}

// Pushing at the front makes each addition cheap but leaves the clauses newest first; mk_switch
// reverses the chain before it uses it.
INSTRUCTION *mk_case_list(INSTRUCTION *list, INSTRUCTION *clause)
{
	clause->nexti = list;
	return clause;
}

INSTRUCTION *mk_switch(INSTRUCTION *switchp, INSTRUCTION *exp, INSTRUCTION *cases)
{
	bool pretty = do_pretty_print();
	// back into source order
	INSTRUCTION *clauses = nullptr;
	while (cases != nullptr) {
		INSTRUCTION *next = cases->nexti;
		cases->nexti = clauses;
		clauses = cases;
		cases = next;
	}

	INSTRUCTION *dispatch = nullptr, *bodies = nullptr, *default_start = nullptr;
	std::unordered_set<std::string_view> seen;   // the constant values as strings
	for (INSTRUCTION *c = clauses; c != nullptr; ) {
		INSTRUCTION *next = c->nexti;
		c->nexti = nullptr;
		// The statements are read out of operand 2 before stmt_end is stored there, since both use
		// the same word.
		INSTRUCTION *stmts = c->x.di;
		if (pretty)
			stmts = stmts != nullptr ? list_prepend(stmts, counter()) : list_create(counter());
		else if (stmts == nullptr)
			stmts = list_create(no_op());
		// Every clause has at least one instruction by now, a counter or an Op_no_op, so start is
		// a valid target even for `case 1:' with nothing after it.
		INSTRUCTION *start = stmts->nexti;
		INSTRUCTION *last = stmts->lasti();

		if (c->opcode == Op_K_default) {
			if (default_start != nullptr)
				error_at_line(c->source_line, "duplicate `default' detected in switch body");
			else
				default_start = start;
			if (pretty) {
				c->stmt_start() = start;
				c->stmt_end() = last;
				dispatch = dispatch != nullptr ? list_append(dispatch, c) : list_create(c);
			} else {
				bcfree(c);
			}
		} else {
			INSTRUCTION *value = c[1].d.di;
			c[1].d.di = nullptr;
			INSTRUCTION *vi = value->nexti;
			if (vi->opcode == Op_push_i) {
				// Values are compared as strings, so `case 1' and `case "1"' count as duplicates.
				// The set holds views into the nodes' own text, which works because the nodes stay
				// in the value lists while the set exists.
				NODE *n = force_string(vi->memory());
				if (!seen.insert(std::string_view(n->stptr, n->stlen)).second)
					error_at_line(c->source_line, "duplicate case values in switch body: %s", n->stptr);
			} else if (vi->opcode == Op_match_rec) {
				// A bare regexp elsewhere means a match against $0. Here it has to be matched
				// against the switch value, so it becomes a plain push and match_exp tells
				// Op_K_case to match instead of compare.
				vi->opcode = Op_push_re;
				c->match_exp() = 1;
			} else if (vi->opcode == Op_push_re) {
				c->match_exp() = 1;
			}
			c->target_jmp() = start;
			c->stmt_end() = last;
			list_append(value, c);
			dispatch = dispatch != nullptr ? list_merge(dispatch, value) : value;
		}
		// Bodies are laid end to end in source order, so one without a break runs on into the
		// next, as fall-through requires.
		bodies = bodies != nullptr ? list_merge(bodies, stmts) : stmts;
		c = next;
	}

	INSTRUCTION *end = no_op();
	// Reached only when no case was taken; it drops the switch value before the jump. With `case
	// 1: A; default: B; case 2: C' the tests are 1 and 2, then this pop and a jump to B, so the
	// place of default among the clauses does not matter.
	INSTRUCTION *pop = bcalloc(Op_pop, 1, list_line(exp));
	INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
	jmp->target_jmp() = default_start != nullptr ? default_start : end;
	dispatch = dispatch != nullptr ? list_append(dispatch, pop) : list_create(pop);
	list_append(dispatch, jmp);
	bodies = bodies != nullptr ? list_append(bodies, end) : list_create(end);
	// The null continue target leaves each `continue' unclaimed, so the loop around the switch can
	// pick it up later; a break is claimed here.
	fix_break_continue(bodies, end, nullptr);

	INSTRUCTION *switch_start = dispatch->nexti;
	INSTRUCTION *l = list_merge(list_merge(exp, dispatch), bodies);
	if (pretty && switchp != nullptr) {
		switchp->switch_start() = switch_start;
		switchp->switch_end() = pop;
		switchp->target_break() = end;
		list_prepend(l, switchp);
	} else if (switchp != nullptr) {
		bcfree(switchp);
	}
	// A switch permits break but not continue, so close_loop would be wrong here: it would also
	// lower continue_allowed and refuse a later `continue' in an enclosing loop.
	if (break_allowed > 0)
		break_allowed--;
	return l;
}

// ---------------------------------------------------------------- rules

INSTRUCTION *mk_pattern_keyword(INSTRUCTION *rule, int kind)
{
	static bool begin_seen, end_seen, begin_warned, end_warned;
	// Set before the action is parsed, since mk_next, mk_nextfile and mk_print consult it, and
	// add_rule later uses it to choose the block.
	parsing_rule = kind;
	if (kind == RULE_BEGIN || kind == RULE_END) {
		bool &seen = kind == RULE_BEGIN ? begin_seen : end_seen;
		bool &warned = kind == RULE_BEGIN ? begin_warned : end_warned;
		if (seen && do_lint_old() && !warned) {
			warned = true;
			warning_at_line(rule->source_line, "old awk does not support multiple `BEGIN' or `END' rules");
		}
		seen = true;
	}
	return rule;
}

INSTRUCTION *mk_range(INSTRUCTION *e1, INSTRUCTION *e2)
{
	add_lint(e1, LINT_assign_in_cond);
	add_lint(e2, LINT_assign_in_cond);
	// The final order is lr, e1, cp1, e2, cp2, end. While the range is open, lr jumps straight to
	// e2 and skips the start pattern; triggered starts at 0, so the first record is tested against
	// e1. Both pairs lead to end, and the Op_jmp_false that add_rule appends comes right after it.
	INSTRUCTION *lr = bcalloc(Op_line_range, do_pretty_print() ? 2 : 1, e1->nexti->source_line);
	INSTRUCTION *cp1 = bcalloc(Op_cond_pair, 1, list_line(e1));
	INSTRUCTION *cp2 = bcalloc(Op_cond_pair, 1, list_line(e2));
	INSTRUCTION *end = no_op();
	// e2's first instruction has to be noted before list_merge takes the list over.
	lr->target_jmp() = e2->nexti;
	lr->triggered() = 0;
	cp1->line_range() = lr;
	cp1->target_jmp() = end;
	cp2->line_range() = lr;
	cp2->target_jmp() = end;
	if (do_pretty_print()) {
		lr[1].d.di = cp1;
		lr[1].x.di = cp2;
	}
	list_prepend(e1, lr);
	list_append(e1, cp1);
	list_merge(e1, e2);
	list_append(e1, cp2);
	return list_append(e1, end);
}

static void line_span(INSTRUCTION *list, int *lo, int *hi)
{
	*lo = 0;
	*hi = 0;
	for (INSTRUCTION *ip = list->nexti; ip != nullptr; ip = ip->nexti) {
		if (ip->source_line > 0) {
			if (*lo == 0 || ip->source_line < *lo)
				*lo = ip->source_line;
			if (ip->source_line > *hi)
				*hi = ip->source_line;
		}
		if (ip == list->lasti())
			break;
	}
}

static void finish_header(INSTRUCTION *rule)
{
	// Namespaces and comments read since the last header belong to this one. Both holders are
	// cleared so that the next rule or function does not receive them again.
	if (do_pretty_print()) {
		rule->ns_list() = pending_namespaces;
		pending_namespaces = nullptr;
		if (pending_comment != nullptr) {
			rule->comment = pending_comment;
			pending_comment = nullptr;
		}
	}
	link_rule_chain(rule);
	seen_rule = true;
}

// Takes a pattern, an action or both for a main rule; rule_without_action has already refused the
// case with neither. For the other kinds, pattern is the keyword's own instruction and serves as
// the header, and an action is required.
INSTRUCTION *add_rule(INSTRUCTION *pattern, INSTRUCTION *action)
{
	int kind = parsing_rule;
	bool pretty = do_pretty_print();
	INSTRUCTION *rule, *l;
	if (kind == RULE_MAIN) {
		rule = bcalloc(Op_rule, 4, 0);
		rule->in_rule() = RULE_MAIN;
		rule->source_file() = const_cast<char *>(current_source);
		INSTRUCTION *end = no_op();
		int first, last;
		if (pattern != nullptr) {
			int lo, hi;
			line_span(pattern, &lo, &hi);
			vorn_assert(lo > 0);
			first = lo;
			INSTRUCTION *jf = bcalloc(Op_jmp_false, 1, list_line(pattern));
			jf->target_jmp() = end;
			list_append(pattern, jf);
			if (action == nullptr) {
				last = hi;
				INSTRUCTION *pr = bcalloc(Op_K_print_rec, 1, hi);
				action = list_create(pr);
				if (pretty)
					list_prepend(action, counter());
			} else {
				last = rule_last_line;
			}
			if (pretty) {
				// Pattern and action get separate counters, which lets the profiler tell how often
				// the rule was tried from how often it matched. For a rule without an action, this
				// is the second counter before Op_K_print_rec.
				list_prepend(action, counter());
				list_prepend(pattern, counter());
			}
			// firsti is read after the counter is in place and before the merge, so it points to
			// the action's counter when pretty-printing.
			rule->firsti() = action->nexti;
			l = list_merge(list_prepend(pattern, rule), action);
		} else {
			first = rule_first_line;
			last = rule_last_line;
			if (pretty)
				list_prepend(action, counter());
			rule->firsti() = action->nexti;
			l = list_prepend(action, rule);
		}
		list_append(l, end);
		rule->lastrule_inst() = end;
		rule->first_line() = first;
		rule->last_line() = last;
	} else {
		rule = pattern;
		rule->in_rule() = kind;
		rule->source_file() = const_cast<char *>(current_source);
		// Appended before lastrule_inst is set, so the header's range includes it.
		if (pretty)
			list_append(action, no_op());
		rule->firsti() = action->nexti;
		rule->lastrule_inst() = action->lasti();
		rule->first_line() = rule->source_line;
		rule->last_line() = rule_last_line;
		l = list_prepend(action, rule);
	}
	finish_header(rule);
	// Rules of one kind are joined in source order, so several BEGIN blocks run one after another
	// as if written as one.
	rule_block[kind] = rule_block[kind] != nullptr ? list_merge(rule_block[kind], l) : l;
	return rule_block[kind];
}

void rule_without_action(INSTRUCTION *pattern)
{
	if (parsing_rule == RULE_MAIN) {
		if (pattern == nullptr) {
			message("each rule must have a pattern or an action part");
			error_count++;
		} else {
			add_rule(pattern, nullptr);
		}
		return;
	}
	message("%s blocks must have an action part", rule_kind_names[parsing_rule]);
	error_count++;
}

// ---------------------------------------------------------------- functions

// The name of a function head; none (after the error) for a built-in's.
char *function_name_of(INSTRUCTION *tok, bool builtin_word)
{
	if (builtin_word) {
		yyerror("`%s' is a built-in function, it cannot be redefined", keyword_table[tok->d.dl].name);
		return nullptr;
	}
	char *raw = take_token_text(tok);
	// qualify_name returns a separate string, so the raw text is freed here, and mk_function_head
	// later frees the qualified one.
	char *name = qualify_name(raw, strlen(raw));
	free(raw);
	free_token(tok);
	return name;
}

// Gives the part after the namespace: "ns::f" becomes "f", and a name without "::" comes back
// unchanged. The result points into the argument and must not be freed.
static const char *unqualified(const char *name)
{
	const char *p = strstr(name, "::");
	return p != nullptr ? p + 2 : name;
}

// Takes ownership of name and frees it on both paths. A name already in use ends the parse, but a
// bad parameter is only reported, so that the remaining parameters and the body are still checked.
bool mk_function_head(INSTRUCTION *fi, char *name, int name_line, INSTRUCTION *params)
{
	if (lookup_name(name) != nullptr) {
		error_at_line(name_line, "function name `%s' previously defined", name);
		free(name);
		return false;
	}
	int count = 0;
	if (params != nullptr)
		for (INSTRUCTION *p = params->nexti; p != nullptr; p = p == params->lasti() ? nullptr : p->nexti)
			count++;
	char **pnames = nullptr;
	if (count > 0) {
		pnames = static_cast<char **>(emalloc(count * sizeof(char *), "check_params", "pnames"));
		int i = 0;
		for (INSTRUCTION *p = params->nexti; p != nullptr; ) {
			// The link is read first because p is freed at the end of this pass.
			INSTRUCTION *next = p == params->lasti() ? nullptr : p->nexti;
			char *pn = take_token_text(p);
			int line = p->source_line;
			if (strcmp(pn, name) == 0 || strcmp(pn, unqualified(name)) == 0)
				error_at_line(line, "function `%s': can't use function name as parameter name", name);
			else if (is_builtin_var(pn))
				error_at_line(line, "function `%s': can't use special variable `%s' as a function parameter", name, pn);
			else if (strchr(pn, ':') != nullptr)
				error_at_line(line, "function `%s': parameter `%s' cannot contain a namespace", name, pn);
			for (int j = 0; j < i; j++)
				if (strcmp(pn, pnames[j]) == 0) {
					// Positions count from 1: for f(a, b, a) the third name is found with i 2 and
					// j 0, and the message says parameter #3 duplicates parameter #1.
					error_at_line(line, "function `%s': parameter #%d, `%s', duplicates parameter #%d",
						      name, i + 1, pn, j + 1);
					break;
				}
			pnames[i++] = pn;
			bcfree(p);
			p = next;
		}
		bcfree(params);
	}
	NODE *f = install_by_name(name, Node_func);
	free(name);
	f->param_cnt = count;
	f->code = fi;
	fi->func_body() = f;
	fi->source_file() = const_cast<char *>(current_source);
	func_use(f->vname, 0);
	f->fparms = make_params(pnames, count);
	// Only the pointer array goes; the name strings were handed to make_params and are not freed
	// here.
	free(pnames);
	// Parameters must be installed before the body is parsed, so that names in it resolve to them;
	// mk_function removes them once the body is complete.
	install_params(f);
	in_function = true;
	param_name_mode = 1;
	parsing_rule = RULE_NONE;
	return true;
}

void mk_function(INSTRUCTION *fi, INSTRUCTION *body)
{
	in_function = false;
	NODE *thisfunc = fi->func_body();
	vorn_assert(thisfunc != NULL);
	if (body == nullptr)
		body = list_create(no_op());
	if (do_pretty_print())
		list_prepend(body, counter());
	// falling off the end returns ""
	INSTRUCTION *value = bcalloc(Op_push_i, 1, 0);
	value->memory() = dupnode(Nnull_string);
	list_append(body, value);
	list_append(body, bcalloc(Op_K_return, 1, 0));
	// The code is attached to the header instead of to a rule block, so the program never runs
	// into it; it is reached through the function node's code field. Only the body's list header
	// is freed.
	fi->nexti = body->nexti;
	fi->firsti() = body->nexti;
	fi->lastrule_inst() = body->lasti();
	fi->first_line() = fi->source_line;
	fi->last_line() = rule_last_line;
	bcfree(body);
	finish_header(fi);
	// Done last, when the body has been built, so that the parameter names no longer hide globals
	// in the rules that follow.
	remove_params(thisfunc);
	param_name_mode = 2;
	parsing_rule = RULE_MAIN;
}

// ---------------------------------------------------------------- directives

static const char *error_text(int code)
{
	return code != 0 ? strerror(code) : "reason unknown";
}

static void end_directive()
{
	want_source = false;
	after_at_sign = false;
}

// @include and @load differ only in the source kind, what a found file
// does and the texts.
static bool mk_source_directive(INSTRUCTION *file, bool load)
{
	// Cleared first, so that after an empty or failing directive a comment is not attached to an
	// earlier directive's source.
	last_directive_source = nullptr;
	end_directive();
	if (file == nullptr)
		return true;
	int line = file->source_line;
	char *name = take_token_text(file);
	bcfree(file);
	const char *directive = load ? "@load" : "@include";
	bool ok = true;
	if (do_traditional() || do_posix()) {
		error_at_line(line, "%s is a vorn extension", directive);
		ok = false;
	} else if (name[0] == '\0') {
		if (do_lint())
			lintwarn_at_line(line, "empty filename after %s", directive);
	} else if (load && do_pretty_print() && !do_profile()) {
		// Plain pretty-printing only has to show the @load line, so the library is recorded and
		// not loaded; profiling runs the program and takes the loading branch below.
		last_directive_source = do_add_srcfile(SOURCE_LIBRARY, name, estrdup(name, strlen(name)), current_source_entry);
	} else {
		bool already = false;
		int code = 0;
		source_entry *s = add_source(load ? SOURCE_LIBRARY : SOURCE_INCLUDE, name, current_source_entry, &already, &code);
		if (s != nullptr) {
			last_directive_source = s;
			if (load)
				load_extension(s->full_path);
			else
				enter_include(s);
		} else if (!already) {
			if (load)
				error_at_line(line, "can't open shared library `%s' for reading (%s)", name, error_text(code));
			else
				error_at_line(line, "can't open source file `%s' for reading (%s)", name, error_text(code));
			// A source that was already added is not an error: add_source gives null with already
			// set, and the directive then does nothing and succeeds. Only a source that could not
			// be found gets here.
			ok = false;
		}
	}
	free(name);
	return ok;
}

bool mk_include(INSTRUCTION *file)
{
	return mk_source_directive(file, false);
}

bool mk_load(INSTRUCTION *file)
{
	return mk_source_directive(file, true);
}

static INSTRUCTION *namespace_record;

void mk_namespace(INSTRUCTION *name)
{
	end_directive();
	namespace_record = nullptr;
	if (name == nullptr)
		return;
	// change_namespace does not say whether it recorded anything, so a changed list head is taken
	// as the sign. A directive that records nothing leaves namespace_record null, and its comment
	// is dropped.
	INSTRUCTION *before = pending_namespaces;
	change_namespace(name, nullptr);
	if (pending_namespaces != before)
		namespace_record = pending_namespaces;
	free_token(name);
}

// The comment after an @include, @load or @namespace line (which 0, 1, 2).
void directive_comment(int which, INSTRUCTION *comment)
{
	if (comment == nullptr || !do_pretty_print())
		return;
	if (which < 2) {
		if (last_directive_source != nullptr)
			last_directive_source->comment = comment;
	} else if (namespace_record != nullptr) {
		namespace_record->comment = comment;
	}
}

// ---------------------------------------------------------------- comments

static void keep_pending(INSTRUCTION *comment)
{
	// Comments that pile up before the next header are merged into the first one, so none replaces
	// another.
	if (pending_comment == nullptr)
		pending_comment = comment;
	else
		merge_comments(pending_comment, comment);
}

void program_newlines(INSTRUCTION *comment)
{
	if (comment == nullptr || !do_pretty_print())
		return;
	if (!seen_rule)
		program_comment = comment;
	else
		keep_pending(comment);
}

void action_comment(INSTRUCTION *comment)
{
	if (comment != nullptr && do_pretty_print())
		keep_pending(comment);
}

// ---------------------------------------------------------------- func_use

namespace {
// One function name seen in the parse, as a call, a definition or both; check_funcs compares the
// counts once the whole program is known, since a function may be called before it is defined.
struct func_use_entry {
	char *name;
	uint16_t uses;
	uint16_t definitions;
	// Non-zero for names noted through note_function_use; check_funcs gives no warning about them.
	uint16_t special;
	func_use_entry *next;
};
enum { FUNC_USE_BUCKETS = 1021 };
func_use_entry *func_use_table[FUNC_USE_BUCKETS];
}

void func_use(const char *name, int how)
{
	size_t len = strlen(name);
	uint32_t h = str_hash_func(name, len, FUNC_USE_BUCKETS, nullptr);
	func_use_entry *fp = func_use_table[h];
	while (fp != nullptr && strcmp(fp->name, name) != 0)
		fp = fp->next;
	// The first sighting makes a zeroed entry with its own copy of the name, so the caller may
	// free its string. Colliding names share a bucket and are told apart by strcmp.
	if (fp == nullptr) {
		fp = static_cast<func_use_entry *>(ezalloc(sizeof(func_use_entry), "func_use", "fp"));
		fp->name = static_cast<char *>(emalloc(len + 1, "func_use", "fp->name"));
		memcpy(fp->name, name, len + 1);
		fp->next = func_use_table[h];
		func_use_table[h] = fp;
	}
	if (how == 0) {
		fp->definitions++;
	} else if (how == 1) {
		fp->uses++;
	} else {
		fp->definitions++;
		fp->special++;
	}
}

// Empties the table even when nothing is reported, so that the next parse_program starts without
// the names of this one. Two calls and one definition give no warning; calls with no definition,
// or a definition with no calls, each give one.
static void check_funcs(bool report)
{
	for (int i = 0; i < FUNC_USE_BUCKETS; i++) {
		for (func_use_entry *fp = func_use_table[i]; fp != nullptr; ) {
			func_use_entry *next = fp->next;
			if (report && fp->special == 0) {
				if (fp->definitions == 0)
					lintwarn("function `%s' called but never defined", fp->name);
				else if (fp->uses == 0)
					lintwarn("function `%s' defined but never called directly", fp->name);
			}
			free(fp->name);
			free(fp);
			fp = next;
		}
		func_use_table[i] = nullptr;
	}
}

// ---------------------------------------------------------------- the program

static INSTRUCTION *block_with_marker(INSTRUCTION *block, INSTRUCTION *marker)
{
	// The marker always comes first, so jumps to it enter the block at its start, and an empty
	// block still gives them a place to land.
	return block != nullptr ? list_prepend(block, marker) : list_create(marker);
}

static INSTRUCTION *join(INSTRUCTION *l1, INSTRUCTION *l2)
{
	if (l2 == nullptr)
		return l1;
	if (l1 == nullptr)
		return l2;
	return list_merge(l1, l2);
}

int parse_program(INSTRUCTION **pcode, bool from_eval)
{
	called_from_eval = from_eval;
	// Made before yyparse because statements store these addresses as they are built; the records
	// are placed into the program only after the parse.
	ip_end = no_op();
	if (in_main_context()) {
		ip_endfile = no_op();
		ip_beginfile = no_op();
		ip_rec = bcalloc(Op_get_record, 1, 0);
		ip_newfile = bcalloc(Op_newfile, 2, 0);
		ip_newfile->target_jmp() = ip_end;
		ip_newfile->target_endfile() = ip_endfile;
		ip_newfile->target_get_record() = ip_rec;
		ip_rec->target_newfile() = ip_newfile;
		ip_atexit = bcalloc(Op_atexit, 1, 0);
	} else {
		// Code parsed outside the main context has no input loop of its own, so these targets are
		// null.
		ip_endfile = ip_beginfile = ip_rec = ip_newfile = ip_atexit = nullptr;
	}

	// srcfiles is the head of a circular list. Libraries hold no program text, so the parse starts
	// with the first entry of another kind.
	current_source_entry = srcfiles->next;
	while (current_source_entry != srcfiles && current_source_entry->kind == SOURCE_LIBRARY)
		current_source_entry = current_source_entry->next;

	memset(rule_block, 0, sizeof(rule_block));
	reset_lexer();
	parsing_rule = RULE_MAIN;
	param_name_mode = 2;
	in_function = false;
	pending_comment = nullptr;
	program_comment = nullptr;
	trailing_comment = nullptr;
	seen_rule = false;

	int ret = yyparse();

	// A comment still pending has no following rule to attach to, so it goes to the end of the
	// program.
	if (do_pretty_print() && pending_comment != nullptr) {
		trailing_comment = pending_comment;
		pending_comment = nullptr;
	}

	INSTRUCTION *end_block = block_with_marker(rule_block[RULE_END], ip_end);
	INSTRUCTION *program;
	if (!in_main_context()) {
		// The end marker makes end_block non-null, so program is non-null too and the append is
		// valid even for an empty text.
		program = join(join(rule_block[RULE_BEGIN], rule_block[RULE_MAIN]), end_block);
		list_append(program, bcalloc(Op_stop, 1, 0));
	} else {
		INSTRUCTION *endfile = block_with_marker(rule_block[RULE_ENDFILE], ip_endfile);
		if (rule_block[RULE_ENDFILE] != nullptr)
			ip_rec->has_endfile() = 1;
		INSTRUCTION *beginfile = block_with_marker(rule_block[RULE_BEGINFILE], ip_beginfile);
		list_append(beginfile, bcalloc(Op_after_beginfile, 1, 0));
		// Kept separately because a parse in another context sets ip_beginfile to null.
		main_beginfile = ip_beginfile;
		list_append(endfile, bcalloc(Op_after_endfile, 1, 0));
		INSTRUCTION *lead = program_comment != nullptr ? list_create(program_comment) : nullptr;
		INSTRUCTION *trail = trailing_comment != nullptr ? list_create(trailing_comment) : nullptr;
		// An END rule alone is enough: it must see the input read to the end, even with no main
		// rule to apply to the records.
		bool reads_input = rule_block[RULE_MAIN] != nullptr || rule_block[RULE_END] != nullptr
			|| rule_block[RULE_BEGINFILE] != nullptr || rule_block[RULE_ENDFILE] != nullptr;
		if (!reads_input) {
			bcfree(ip_rec);
			bcfree(ip_newfile);
			ip_rec = ip_newfile = nullptr;
			program = join(join(join(lead, rule_block[RULE_BEGIN]), end_block), trail);
			list_append(program, ip_atexit);
			list_append(program, bcalloc(Op_stop, 1, 0));
			// The two file blocks are placed after Op_stop, so they are never reached by running
			// on from BEGIN and END, only by a jump to their markers.
			program = join(join(program, beginfile), endfile);
		} else {
			INSTRUCTION *main_block = rule_block[RULE_MAIN] != nullptr
				? rule_block[RULE_MAIN] : list_create(no_op());
			// Together with the jump below this forms the record loop: Op_get_record, the main
			// rules, then back to Op_get_record. Its way out is through ip_newfile, which leads to
			// the next file or, when none is left, to ip_end.
			list_prepend(main_block, ip_rec);
			INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
			jmp->target_jmp() = ip_rec;
			list_append(main_block, jmp);
			program = join(lead, rule_block[RULE_BEGIN]);
			program = program != nullptr ? list_append(program, ip_newfile) : list_create(ip_newfile);
			// Running order after BEGIN: open a file, BEGINFILE, record loop, ENDFILE, END, then
			// exit handling and stop. Op_newfile must stand directly before the BEGINFILE block
			// because control falls from one into the other.
			program = join(join(join(join(join(program, beginfile), main_block), endfile), end_block), trail);
			list_append(program, ip_atexit);
			list_append(program, bcalloc(Op_stop, 1, 0));
		}
	}
	*pcode = program->nexti;
	// The interpreter starts from the first instruction, so the list's header record is no longer
	// needed.
	bcfree(program);

	// After a failed parse definitions may be absent simply because reading stopped, so the
	// warnings are given only for a complete main program. The call is made regardless, as it also
	// frees the table.
	check_funcs(ret == 0 && in_main_context() && do_lint());

	if (do_posix() && !check_params_against_functions())
		error_count++;

	// The size follows the largest argument count noted in any parse so far, plus two: max_args 3
	// gives five pointers. A later parse may need more, so an existing array is resized, not
	// replaced.
	size_t want = static_cast<size_t>(max_args + 2) * sizeof(NODE *);
	args_array = static_cast<NODE **>(args_array == nullptr
		? emalloc(want, "parse_program", "args_array")
		: erealloc(args_array, want, "parse_program", "args_array"));

	// Many errors are only counted while the parse goes on, so yyparse can return 0 for a program
	// that must not run; both signs are checked.
	return ret != 0 || error_count != 0;
}
