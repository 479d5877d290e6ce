// dump.cpp: the compiled program instruction by instruction: `dump' of the
// main program and every function, and the trace of each instruction as it
// runs.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bignum/mpfr.h"
#include "debug/command.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "front/keywords.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "io/field.h"
#include "profile/pretty.h"
#include "values/msg.h"
#include "values/symbol.h"
#include "values/vars.h"

// The function whose parameters the operands name: the one being dumped,
// or the running one in the trace.
static NODE *func_of_params;

static const char *flag_text(long v)
{
	return v != 0 ? "true" : "false";
}

// A parameter node holds an index, and its name is looked up in func_of_params, which must be set
// beforehand. With param_index 1 and param_cnt 2 the answer is fparms[1].vname; without a
// function, or with an index out of range, it is the node's own vname.
static const char *param_name(NODE *p)
{
	NODE *f = func_of_params;
	if (f != nullptr && p->param_index >= 0 && p->param_index < f->param_cnt)
		return f->fparms[p->param_index].vname;
	return p->vname;
}

// Writes one operand without ending the line, so that the caller can append its own fields and the
// newline.
static void print_memory(NODE *m, print_func_t print_func, FILE *fp)
{
	switch (m->type) {
	case Node_val:
		// The shared null string is recognised by its address before any flag is looked at, so it
		// shows under its own name. Among the flags NUMBER wins over STRING: a value with both is
		// shown as a number. MPFN and MPZN are tested before the plain number because their values
		// are held in mpg_numbr and mpg_i.
		if (m == Nnull_string)
			print_func(fp, "Nnull_string");
		else if ((m->flags & NUMBER) != 0 && (m->flags & MPFN) != 0)
			print_func(fp, "%s", mpg_format_message("%R*g", mp_rounding(), m->mpg_numbr));
		else if ((m->flags & NUMBER) != 0 && (m->flags & MPZN) != 0)
			print_func(fp, "%s", mpg_format_message("%Zd", m->mpg_i));
		else if ((m->flags & NUMBER) != 0)
			print_func(fp, "%g", m->number);
		else if ((m->flags & REGEX) != 0)
			print_func(fp, "@/%.*s/", static_cast<int>(m->stlen), m->stptr);
		else if ((m->flags & STRING) != 0)
			print_string_literal(print_func, fp, m->stptr, m->stlen, '"', false);
		else
			print_func(fp, "-?-");
		// The flags follow whatever form was chosen above, so a number that also has a string
		// value can still be recognised.
		print_func(fp, " [%s]", value_flags_text(m->flags));
		break;
	case Node_regex:
		// The length is given as the precision, so printing stops at stlen characters.
		print_func(fp, "/%.*s/", static_cast<int>(m->re_exp->stlen), m->re_exp->stptr);
		break;
	// Nothing is written for a dynamic regex; the caller still ends the line.
	case Node_dynregex:
		break;
	case Node_param_list:
		print_func(fp, "%s", param_name(m));
		break;
	case Node_var:
	case Node_var_new:
	case Node_var_array:
		print_func(fp, "%s", m->vname);
		break;
	default:
		print_func(fp, "?");
		break;
	}
}

static void dump_instruction_list(INSTRUCTION *pc, print_func_t print_func, FILE *fp, bool in_dump);

// " [comment = %p]\n" and the comment itself, or the line's end.
static void end_with_comment(INSTRUCTION *pc, print_func_t print_func, FILE *fp, bool in_dump)
{
	// The caller leaves its line open: this function ends it in both cases, and the comment then
	// gets a line of its own as an instruction.
	if (pc->comment == nullptr) {
		print_func(fp, "\n");
		return;
	}
	print_func(fp, " [comment = %p]\n", static_cast<void *>(pc->comment));
	dump_instruction(pc->comment, print_func, fp, in_dump);
}

// A rule's or function's namespace changes, or the line's end.
static void end_with_namespaces(INSTRUCTION *pc, print_func_t print_func, FILE *fp, bool in_dump)
{
	INSTRUCTION *ns = pc->ns_list();
	if (ns == nullptr) {
		print_func(fp, "\n");
		return;
	}
	print_func(fp, "[ns_list = %p]\n", static_cast<void *>(ns));
	// The namespace changes are chained through nexti, and each is printed as a full instruction
	// line.
	for (; ns != nullptr; ns = ns->nexti)
		dump_instruction(ns, print_func, fp, in_dump);
}

static const char *source_name(INSTRUCTION *pc)
{
	// Program text without a source file is labelled as coming from the command line.
	return pc->source_file() != nullptr ? pc->source_file() : "cmd. line";
}

// Writes one instruction in three steps: a heading for some opcodes, the prefix with line, address
// and opcode, then the operands by opcode. With in_dump false it serves the trace, which leaves
// out the rule and function headings. Every case of the switch must end its line itself, since
// nothing is written after it.
void dump_instruction(INSTRUCTION *pc, print_func_t print_func, FILE *fp, bool in_dump)
{
	if (in_dump && pc->opcode == Op_rule) {
		print_func(fp, "\n\t# %s\n\n", rule_kind_names[pc->in_rule()]);
	} else if (in_dump && pc->opcode == Op_func) {
		NODE *f = pc->func_body();
		// This outlasts the call: the instructions dumped after this one find their parameter
		// names through it, until another function's heading replaces it.
		func_of_params = f;
		print_func(fp, "\n\t# Function: %s (", f->vname);
		// The comma goes before each parameter but the first, so two parameters a and b give "a,
		// b" and a function without any gives nothing.
		for (int i = 0; i < f->param_cnt; i++)
			print_func(fp, i == 0 ? "%s" : ", %s", f->fparms[i].vname);
		print_func(fp, ")\n\n");
	} else if (pc->opcode == Op_newfile) {
		// Unlike the two headings above, this blank line appears in the trace as well.
		print_func(fp, "\n");
	}

	// the prefix; continuation lines are padded to its width
	char prefix[96];
	// An instruction without a source line gets six blanks in place of the six-column number. The
	// opcode name is both padded and cut to 20 characters, which keeps the operands aligned.
	if (pc->source_line >= 1)
		snprintf(prefix, sizeof prefix, "[%6d:%p] %-20.20s: ", static_cast<int>(pc->source_line),
			 static_cast<void *>(pc), opcode_name(pc->opcode));
	else
		snprintf(prefix, sizeof prefix, "[      :%p] %-20.20s: ", static_cast<void *>(pc), opcode_name(pc->opcode));
	print_func(fp, "%s", prefix);
	// Measured rather than fixed, because the length of a %p address varies. With a 14-character
	// address and a line number of up to six digits the prefix is 46 characters wide.
	int width = static_cast<int>(strlen(prefix));

	// In the trace the names come from the running function. A dump must not do this: it can be
	// asked for while the program is stopped in one function and is printing another. Before the
	// program runs there is no frame to ask.
	if (!in_dump && prog_running)
		func_of_params = current_frame->func_node;

	switch (pc->opcode) {
	case Op_times_i: case Op_quotient_i: case Op_mod_i: case Op_plus_i:
	case Op_minus_i: case Op_exp_i: case Op_assign_concat: case Op_match:
	case Op_match_rec: case Op_nomatch: case Op_push: case Op_push_arg:
	case Op_push_arg_untyped: case Op_push_i: case Op_push_re:
	case Op_push_array: case Op_push_param:
		print_memory(pc->memory(), print_func, fp);
		print_func(fp, "\n");
		break;
	case Op_concat:
		// CSUBSEP is the one flag named here; any other value leaves the brackets empty.
		print_func(fp, "[expr_count = %ld] [concat_flag = %s]\n", pc->expr_count(),
			   (pc->concat_flag() & CSUBSEP) != 0 ? "CSUBSEP" : "");
		break;
	case Op_line_range:
		print_func(fp, "[triggered = %ld] [target_jmp = %p]\n", pc->triggered(),
			   static_cast<void *>(pc->target_jmp()));
		break;
	case Op_cond_pair:
		print_func(fp, "[line_range = %p] [target_jmp = %p]\n", static_cast<void *>(pc->line_range()),
			   static_cast<void *>(pc->target_jmp()));
		break;
	case Op_subscript: case Op_sub_array:
		print_func(fp, "[sub_count = %ld]\n", pc->sub_count());
		break;
	case Op_store_var:
		print_memory(pc->memory(), print_func, fp);
		// The initial value is optional and is printed as an operand of its own, with its flags.
		if (pc->initval() != nullptr) {
			print_func(fp, " = ");
			print_memory(pc->initval(), print_func, fp);
		}
		print_func(fp, "\n");
		break;
	case Op_store_sub:
		print_memory(pc->memory(), print_func, fp);
		// This opcode keeps its subscript count in expr_count, whereas Op_subscript and
		// Op_sub_array use sub_count.
		print_func(fp, " [sub_count = %ld]\n", pc->expr_count());
		break;
	case Op_and: case Op_or: case Op_K_break: case Op_K_continue: case Op_K_next:
	case Op_jmp: case Op_jmp_true: case Op_jmp_false: case Op_arrayfor_init:
		print_func(fp, "[target_jmp = %p]\n", static_cast<void *>(pc->target_jmp()));
		break;
	case Op_rule:
		print_func(fp, "[in_rule = %s] [source_file = %s]", rule_kind_names[pc->in_rule()], source_name(pc));
		// The line is still open here; the call ends it, with or without a namespace list.
		end_with_namespaces(pc, print_func, fp, in_dump);
		break;
	case Op_func:
		print_func(fp, "[param_cnt = %d] [source_file = %s]", pc->func_body()->param_cnt, source_name(pc));
		end_with_namespaces(pc, print_func, fp, in_dump);
		break;
	case Op_K_case:
		print_func(fp, "[target_jmp = %p] [match_exp = %s]", static_cast<void *>(pc->target_jmp()),
			   flag_text(pc->match_exp()));
		end_with_comment(pc, print_func, fp, in_dump);
		break;
	case Op_K_default:
		print_func(fp, "[stmt_start = %p] [stmt_end = %p]", static_cast<void *>(pc->stmt_start()),
			   static_cast<void *>(pc->stmt_end()));
		end_with_comment(pc, print_func, fp, in_dump);
		break;
	case Op_K_print: case Op_K_printf:
		print_func(fp, "[expr_count = %ld] [redir_type = \"%s\"]\n", pc->expr_count(),
			   redir2str(static_cast<int>(pc->redir_type())));
		break;
	case Op_K_print_rec:
		print_func(fp, "[redir_type = \"%s\"]\n", redir2str(static_cast<int>(pc->redir_type())));
		break;
	case Op_K_exit:
		print_func(fp, "[target_end = %p] [target_atexit = %p]\n", static_cast<void *>(pc->target_end()),
			   static_cast<void *>(pc->target_atexit()));
		break;
	case Op_K_delete: case Op_in_array:
		print_func(fp, "[expr_count = %ld]\n", pc->expr_count());
		break;
	case Op_K_getline_redir:
		print_func(fp, "[into_var = %s] [redir_type = \"%s\"]\n", flag_text(pc->into_var()),
			   redir2str(static_cast<int>(pc->redir_type())));
		break;
	case Op_K_getline:
		print_func(fp, "[into_var = %s]\n", flag_text(pc->into_var()));
		// An empty string printed in a field of the prefix's width indents the second line, so its
		// fields start under those of the first.
		print_func(fp, "%*s[target_beginfile = %p] [target_endfile = %p]\n", width, "",
			   static_cast<void *>(pc->target_beginfile()), static_cast<void *>(pc->target_endfile_k()));
		break;
	case Op_K_nextfile:
		print_func(fp, "[target_newfile = %p] [target_endfile = %p]\n", static_cast<void *>(pc->target_newfile()),
			   static_cast<void *>(pc->target_endfile()));
		break;
	case Op_K_namespace:
		print_func(fp, "[namespace = %s]", pc->ns_name());
		// The line is put together from optional parts, so its newline comes after them. The
		// comment's own line can follow only then.
		if (pc->nexti != nullptr)
			print_func(fp, "[nexti = %p]", static_cast<void *>(pc->nexti));
		if (pc->comment != nullptr)
			print_func(fp, "[comment = %p]", static_cast<void *>(pc->comment));
		print_func(fp, "\n");
		if (pc->comment != nullptr)
			dump_instruction(pc->comment, print_func, fp, in_dump);
		break;
	case Op_builtin: {
		// A builtin whose function has no known name is shown as "?".
		const char *name = builtin_name(pc->builtin(), false);
		print_func(fp, "%s [arg_count = %ld]\n", name != nullptr ? name : "?", pc->expr_count());
		break;
	}
	case Op_sub_builtin: {
		// The row with a zero flag ends the table and must stay last.
		static const flagtab sub_flag_names[] = {
			{ GSUB, "GSUB" }, { GENSUB, "GENSUB" }, { LITERAL, "LITERAL" }, { 0, nullptr },
		};
		long flags = pc->sub_flags();
		// GSUB is tested first, then GENSUB; with neither set the call is a plain sub. Flags GSUB
		// and LITERAL together are thus headed gsub, while sub_flags still shows both.
		const char *name = (flags & GSUB) != 0 ? "gsub" : (flags & GENSUB) != 0 ? "gensub" : "sub";
		print_func(fp, "%s [arg_count = %ld] [sub_flags = %s]\n", name, pc->expr_count(),
			   genflags2str(static_cast<uint32_t>(flags), sub_flag_names));
		break;
	}
	case Op_ext_builtin:
		// The name is held by the instruction that directly follows in memory, pc[1], not by one
		// reached through nexti. The two must therefore stay adjacent.
		print_func(fp, "%s [arg_count = %ld]\n", pc[1].d.name != nullptr ? pc[1].d.name : "?", pc->expr_count());
		break;
	case Op_func_call: case Op_indirect_func_call:
		print_func(fp, "[func_name = %s] [arg_count = %ld]\n", pc->func_name(), pc->arg_count());
		break;
	case Op_push_lhs:
		print_memory(pc->memory(), print_func, fp);
		print_func(fp, " [do_reference = %s]\n", flag_text(pc->do_reference()));
		break;
	case Op_subscript_lhs:
		print_func(fp, "[sub_count = %ld] [do_reference = %s]\n", pc->sub_count(), flag_text(pc->do_reference()));
		break;
	case Op_field_spec_lhs:
		print_func(fp, "[target_assign = %p] [do_reference = %s]\n", static_cast<void *>(pc->target_assign()),
			   flag_text(pc->do_reference()));
		break;
	case Op_get_record:
		print_func(fp, "[target_newfile = %p]\n", static_cast<void *>(pc->target_newfile()));
		break;
	case Op_newfile:
		print_func(fp, "[target_jmp = %p] [target_endfile = %p]\n", static_cast<void *>(pc->target_jmp()),
			   static_cast<void *>(pc->target_endfile()));
		print_func(fp, "%*s[target_get_record = %p]\n", width, "", static_cast<void *>(pc->target_get_record()));
		break;
	case Op_arrayfor_incr: {
		// Inside a function the array may be a parameter, whose name has to come from the
		// function's parameter list.
		NODE *v = pc->array_var();
		print_func(fp, "[array_var = %s] [target_jmp = %p]\n",
			   v->type == Node_param_list ? param_name(v) : v->vname, static_cast<void *>(pc->target_jmp()));
		break;
	}
	case Op_var_update: {
		// The instruction holds just the update routine, so the variable's name is looked up from
		// it: a routine found under NR is shown as update_NR(), an unknown one as update_?().
		const char *name = builtin_var_name(pc->update_var());
		print_func(fp, "[update_%s()]\n", name != nullptr ? name : "?");
		break;
	}
	case Op_var_assign: {
		const char *name = builtin_var_name(pc->assign_var());
		print_func(fp, "[set_%s()]", name != nullptr ? name : "?");
		// The context is itself an opcode, printed by name; zero means there is none.
		if (pc->assign_ctxt() != 0)
			print_func(fp, " [assign_ctxt = %s]", opcode_name(static_cast<int>(pc->assign_ctxt())));
		print_func(fp, "\n");
		break;
	}
	case Op_field_assign:
		// Only reset_record is compared: every other routine is shown as invalidate_field0(), so a
		// third kind of field assignment would need its own test.
		print_func(fp, "[%s]\n", pc->assign_var() == reset_record ? "reset_record()" : "invalidate_field0()");
		break;
	case Op_comment:
		print_memory(pc->memory(), print_func, fp);
		// Whatever is not an end-of-line comment is shown as a block comment.
		print_func(fp, " [comment_type = %s]\n", pc->comment_kind() == EOL_COMMENT ? "EOL" : "BLOCK");
		break;
	case Op_exec_count:
		print_func(fp, "[exec_count = %ld]\n", pc->exec_count());
		break;
	case Op_lint: {
		long t = pc->lint_type();
		// Types 1 and 2 have their own names and any other value falls to the last one.
		print_func(fp, "[lint_type = %s]\n", t == 1 ? "LINT_assign_in_cond" : t == 2 ? "LINT_no_effect" : "LINT_illegal");
		break;
	}
	case Op_K_do:
		print_func(fp, "[doloop_cond = %p] [target_break = %p]", static_cast<void *>(pc->doloop_cond()),
			   static_cast<void *>(pc->target_break()));
		end_with_comment(pc, print_func, fp, in_dump);
		break;
	case Op_K_for:
		print_func(fp, "[forloop_cond = %p] ", static_cast<void *>(pc->forloop_cond()));
		// A for loop adds its condition to the same line, then shares the body, break and continue
		// fields with the array loop.
		[[fallthrough]];
	case Op_K_arrayfor:
		print_func(fp, "[forloop_body = %p] ", static_cast<void *>(pc->forloop_body()));
		print_func(fp, "[target_break = %p] [target_continue = %p]", static_cast<void *>(pc->target_break()),
			   static_cast<void *>(pc->target_continue()));
		end_with_comment(pc, print_func, fp, in_dump);
		break;
	case Op_K_while:
		print_func(fp, "[while_body = %p] [target_break = %p]\n", static_cast<void *>(pc->while_body()),
			   static_cast<void *>(pc->target_break()));
		break;
	case Op_K_switch: {
		INSTRUCTION *end = pc->switch_end();
		print_func(fp, "[switch_start = %p] [switch_end = %p]\n", static_cast<void *>(pc->switch_start()),
			   static_cast<void *>(end));
		// The comment at the end of a switch hangs on its switch_end instruction, so it is fetched
		// from there and shown together with the switch's own.
		INSTRUCTION *end_comment = end != nullptr ? end->comment : nullptr;
		// The second line appears if either comment exists; the missing one is then printed as a
		// null pointer, and only the existing ones are dumped.
		if (pc->comment != nullptr || end_comment != nullptr) {
			print_func(fp, "%*s[start_comment = %p] [end_comment = %p]\n", width, "",
				   static_cast<void *>(pc->comment), static_cast<void *>(end_comment));
			if (pc->comment != nullptr)
				dump_instruction(pc->comment, print_func, fp, in_dump);
			if (end_comment != nullptr)
				dump_instruction(end_comment, print_func, fp, in_dump);
		}
		break;
	}
	case Op_K_if: {
		INSTRUCTION *e = pc->branch_else();
		// The else branch may be null, so lasti is read only when there is one.
		print_func(fp, "[branch_if = %p] [branch_else = %p] [branch_else->lasti = %p]\n",
			   static_cast<void *>(pc->branch_if()), static_cast<void *>(e),
			   static_cast<void *>(e != nullptr ? e->lasti() : nullptr));
		break;
	}
	case Op_K_else:
		print_func(fp, "[branch_end = %p]\n", static_cast<void *>(pc->branch_end()));
		break;
	// Opcodes without operands to show just end their line. A newly added opcode also lands here
	// until it gets a case.
	default:
		print_func(fp, "\n");
		break;
	}
}

// The opcodes whose line already names their comment.
static bool comment_written(const INSTRUCTION *pc)
{
	// Must agree with the cases of dump_instruction that print the comment themselves. An opcode
	// missing here has its comment dumped twice; one listed without such a case never shows its
	// comment.
	switch (pc->opcode) {
	case Op_K_case: case Op_K_default: case Op_K_do: case Op_K_for:
	case Op_K_arrayfor: case Op_K_switch: case Op_K_namespace:
		return true;
	default:
		return false;
	}
}

static void dump_instruction_list(INSTRUCTION *pc, print_func_t print_func, FILE *fp, bool in_dump)
{
	// Follows nexti, the order of the linked code, until null; an empty list prints nothing.
	for (; pc != nullptr; pc = pc->nexti) {
		dump_instruction(pc, print_func, fp, in_dump);
		// A comment is not part of the nexti chain walked here but hangs on its instruction, so it
		// is dumped right behind it.
		if (pc->comment != nullptr && !comment_written(pc))
			dump_instruction(pc->comment, print_func, fp, in_dump);
	}
}

// Bundles the output function with its stream, so that both pass through the single data pointer
// of foreach_func.
struct dump_target {
	print_func_t print_func;
	FILE *fp;
};

// Callback for foreach_func; data must point to a dump_target that lives until the walk is over.
static int print_function_code(NODE *func, void *data)
{
	const dump_target *t = static_cast<const dump_target *>(data);
	dump_instruction_list(func->code, t->print_func, t->fp, true);
	return 0;
}

int do_dump(command_arg *arg, int)
{
	// By default the dump goes to the debugger's own output through gprintf; a file name replaces
	// both members, as the stream and its print function belong together.
	dump_target t{ gprintf, out_fp };
	if (arg != nullptr && arg->type == D_string) {
		t.fp = fopen(arg->a_string, "w");
		if (t.fp == nullptr) {
			debugger_error("could not open `%s' for writing (%s)", arg->a_string, strerror(errno));
			// Zero means that execution does not resume, so a failed open leaves the debugger at
			// its command loop. Nothing has been printed or changed yet.
			return 0;
		}
		t.print_func = fprintf;
	} else {
		// The pager is set up only for the debugger's output and before the first line is written;
		// a dump to a file runs through without it.
		initialize_pager(out_fp);
	}
	// Clears what an earlier dump or trace left, so that the main program's operands are not named
	// after some function's parameters.
	func_of_params = nullptr;
	dump_instruction_list(program_start, t.print_func, t.fp, true);
	NODE **funcs = list_functions(true);
	(void) foreach_func(funcs, print_function_code, &t);
	// Only the array of the list is released; the function nodes remain in use by the program.
	free(funcs);
	// The last function dumped must not lend its parameter names to later output.
	func_of_params = nullptr;
	// Just the file opened above is closed; out_fp is still needed for the commands that follow.
	if (t.fp != out_fp)
		fclose(t.fp);
	return 0;
}
