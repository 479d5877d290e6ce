// stepping.cpp: the debugger's execution hooks (whether the program stops
// before an instruction, what `finish' reports after one), the stop
// checks of the stepping commands, the commands that resume execution, and
// the report of a stop.
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "debug/breakpoints.h"
#include "debug/command.h"
#include "debug/inspect.h"
#include "debug/listing.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "debug/stepping.h"
#include "front/dump.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "values/msg.h"
#include "values/symbol.h"

// Decides before each instruction of the debugged program whether to stop there, and reports the
// stop. A stepping command stores its check function and its reference point (call depth, line,
// file) in `stop'; debug_pre_execute consults watchpoints, breakpoints and that function, in this
// order. On a stop it calls next_command, which forgets the old command and reads new ones.
// debug_post_execute handles what shows only after an instruction has run: the value returned
// under `finish', or a jump that makes `finish' or `until' pointless.
stop_state stop;
INSTRUCTION *cur_pc;

// Set from the last Op_rule passed in the main context; it indexes rule_kind_names in the stop
// report.
static int cur_rule_kind;
// Between the target of a special variable's or a field's assignment and
// its hook the program must not stop.
static bool in_special_assign;

void reset_stop_state()
{
	stop = stop_state{};
}

// Equal pointers settle it without a text comparison, so two null names match; a null name and a
// real one do not.
static bool same_source(const char *a, const char *b)
{
	return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
}

// ---------------------------------------------------------------- the report

// The source entry of the running file becomes the default of `list' and
// `break'.
static void follow_source(const char *name)
{
	// The list is circular and srcfiles is its head, so the walk ends when it gets back there.
	for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
		if (!same_source(s->name, name) || (s->kind != SOURCE_FILE && s->kind != SOURCE_INCLUDE))
			continue;
		if (s != cur_srcfile) {
			// The descriptor of the file left behind is closed here and set to -1, so it is not
			// taken for an open one later.
			if (cur_srcfile != nullptr && cur_srcfile->fd >= 0) {
				close(cur_srcfile->fd);
				cur_srcfile->fd = -1;
			}
			cur_srcfile = s;
		}
		return;
	}
}

int next_command()
{
	// Kept between calls so that the "Stopping in" line appears only when the rule kind differs
	// from the one last announced.
	static int last_rule_kind;
	// Without a current source there is no position to show: the command is dropped and no prompt
	// is given.
	if (current_source == nullptr) {
		stop.command = 0;
		stop.check_func = nullptr;
		return 0;
	}

	// A breakpoint goes before a watchpoint. If neither is found, the stop is reported as the end
	// of a plain step.
	breakpoint *b = stop.break_point != 0 ? find_breakpoint(stop.break_point) : nullptr;
	watch_item *w = b == nullptr && stop.watch_point != 0 ? find_item(&watch_list, stop.watch_point) : nullptr;
	bool silent = b != nullptr ? b->silent : w != nullptr && w->silent;
	if (!silent) {
		if (cur_rule_kind != last_rule_kind) {
			fprintf(out_fp, "Stopping in %s ...\n", rule_kind_names[cur_rule_kind]);
			last_rule_kind = cur_rule_kind;
		}
		if (b != nullptr) {
			fprintf(out_fp, "Breakpoint %d, ", b->number);
		} else if (w != nullptr) {
			fprintf(out_fp, "Watchpoint %d: ", w->number);
			print_watch_expression(w);
			print_watch_change(w);
		}
		// The flag is cleared only when the position is written, so a silent stop leaves it set
		// for the next stop that is reported.
		if (stop.print_frame) {
			print_frame_position(current_frame->func_node, current_source, current_line);
			fputc('\n', out_fp);
			stop.print_frame = false;
		}
		(void) print_lines(current_source, current_line, 1);
		for (watch_item *d = display_list.prev; d != &display_list; d = d->prev)
			show_display_item(d);
	}

	long first = current_line - opt_listsize / 2;
	last_listed_line = first > 0 ? first : 0;
	follow_source(current_source);
	// Cleared before commands are read, so what a handler sets survives. `continue' sets neither
	// field, and the program then runs without a stepping check.
	stop.command = 0;
	stop.check_func = nullptr;

	// A true answer from the stop's own command list resumes the program without a prompt.
	if ((b != nullptr || w != nullptr) && run_stop_commands(b, w))
		return 1;
	return zzparse() == 0 ? 1 : 0;
}

// ---------------------------------------------------------------- stop checks

// Every candidate stop counts down; the last one stops.
static bool count_down()
{
	// The value before the decrement is compared: `step 3' sees 3, 2 and 1 and stops at the third
	// candidate. The count has to start at 1 or more to match.
	return stop.repeat_count-- == 1;
}

// The reference line moves along with the program, so the many instructions of one line count as
// one candidate.
static bool check_line_change()
{
	if (current_line == stop.sourceline)
		return false;
	stop.sourceline = current_line;
	return count_down();
}

// Entered or left a function: the new frame is the reference now.
static bool changed_frame()
{
	// The new depth becomes the reference even when the count is not used up, and print_frame
	// stays set until the stop that finally comes.
	stop.fcall_count = fcall_count;
	stop.sourceline = current_line;
	stop.source = current_source;
	stop.print_frame = true;
	return count_down();
}

static bool same_frame_step()
{
	if (!same_source(current_source, stop.source)) {
		stop.source = current_source;
		stop.sourceline = current_line;
		return count_down();
	}
	return check_line_change();
}

// Any change of call depth is a candidate, so `step' stops inside a called function as well as
// after a return.
static bool check_step(INSTRUCTION **)
{
	if (fcall_count != stop.fcall_count)
		return changed_frame();
	return same_frame_step();
}

// A greater depth is a call made from the line and is run through; a smaller one means the
// function has returned to its caller.
static bool check_next(INSTRUCTION **)
{
	if (fcall_count < stop.fcall_count)
		return changed_frame();
	if (fcall_count > stop.fcall_count)
		return false;
	return same_frame_step();
}

// Counts instructions, not lines, but only those that debug_pre_execute lets through: the ones
// without a source line return before this check.
static bool check_stepi(INSTRUCTION **)
{
	return count_down();
}

static bool check_nexti(INSTRUCTION **)
{
	if (fcall_count < stop.fcall_count) {
		stop.print_frame = true;
		stop.fcall_count = fcall_count;
		return count_down();
	}
	if (fcall_count > stop.fcall_count)
		return false;
	return count_down();
}

// The target depth is that of the chosen frame's caller, so the first instruction checked there
// stops. The repeat count plays no part.
static bool check_finish(INSTRUCTION **)
{
	if (fcall_count != stop.fcall_count)
		return false;
	stop.print_frame = true;
	return true;
}

static bool check_until(INSTRUCTION **pi)
{
	// Leaving the frame ends `until' even if its target was not reached.
	if (fcall_count < stop.fcall_count) {
		stop.print_frame = true;
		return true;
	}
	if (fcall_count > stop.fcall_count)
		return false;
	if (stop.pc != nullptr && stop.pc == *pi)
		return true;
	// Only a later line counts, so a jump back to the head of a loop does not stop. With a
	// location given, sourceline is 0 and this test is off.
	return stop.sourceline > 0 && same_source(current_source, stop.source) && current_line > stop.sourceline;
}

// Deeper frames are sent to their final return one after the other.
static bool check_return(INSTRUCTION **pi)
{
	vorn_assert(fcall_count >= stop.fcall_count);
	if (fcall_count == stop.fcall_count) {
		stop.print_frame = true;
		return true;
	}
	NODE *func = current_frame->func_node;
	vorn_assert(func != nullptr);
	*pi = func->code->lastrule_inst();
	// *pi has been moved to the function's final return. debug_pre_execute then answers 0, and the
	// loop starts over there; once the pc is that return, nothing differs and it runs.
	return false;
}

// ---------------------------------------------------------------- the hooks

// Debugger code (a condition, eval) runs outside the main context: statements
// that would leave it are refused, and planted breakpoints are passed.
static int police_debugger_code(INSTRUCTION **pi)
{
	INSTRUCTION *pc = *pi;
	switch (pc->opcode) {
	case Op_K_exit:
	case Op_K_getline:
	case Op_K_next:
	case Op_K_nextfile:
		debugger_error("`%s' not allowed in current context; statement ignored",
			       opcode_operator_text(pc->opcode));
		// what the statement would have taken or given, so that the
		// code after it finds the stack as it expects
		if (pc->opcode == Op_K_exit) {
			DEREF(POP_SCALAR());
		} else if (pc->opcode == Op_K_getline) {
			// The target of `getline var' has its address on the stack; it is taken off before the
			// 0 that stands for the result is pushed.
			if (pc->into_var())
				(void) POP_ADDRESS();
			PUSH(make_number_node(0.0));
		}
		*pi = pc->nexti;
		return 0;
	case Op_K_return_from_eval:
		// a return typed inside eval; the final one ends the code
		if (pc->nexti == nullptr)
			return 1;
		debugger_error("`return' not allowed in current context; statement ignored");
		DEREF(POP_SCALAR());
		*pi = pc->nexti;
		return 0;
	case Op_breakpoint:
		*pi = pc->nexti;
		return 0;
	default:
		return 1;
	}
}

// Accepts null and nodes of other types, so the callers need not test what an instruction carries.
static bool has_assign_hook(const NODE *var)
{
	return var != nullptr && var->type == Node_var && var->assign_hook != nullptr;
}

// The instruction after the breakpoint that stopped last, until the next check that gets as far as
// the breakpoint test.
static INSTRUCTION *resumed_pc;

// Answers 1 when the instruction at *pi is to run, and 0 when *pi was changed or has to be looked
// at again. Instructions that are no place to stop leave through the switch; the rest are tested
// for one cause after another, so that each visit gives at most one report.
int debug_pre_execute(INSTRUCTION **pi)
{
	INSTRUCTION *pc = *pi;
	if (!in_main_context())
		return police_debugger_code(pi);

	cur_pc = pc;
	// The numbers hold for one instruction only; `continue N' relies on this to tell whether the
	// present stop is at a breakpoint.
	stop.break_point = 0;
	stop.watch_point = 0;
	cur_frame = 0;

	if (opt_trace && pc->opcode != Op_breakpoint && stop.command != D_return)
		dump_instruction(pc, fprintf, out_fp, false);

	switch (pc->opcode) {
	case Op_rule:
		cur_rule_kind = static_cast<int>(pc->in_rule());
		return 1;
	case Op_push_lhs:
		if (has_assign_hook(pc->memory())) {
			in_special_assign = true;
			return 1;
		}
		break;
	case Op_arrayfor_incr:
		// `for (NR in a)' assigns NR in each turn, so it has the same gap between the store and
		// the hook as a plain assignment.
		if (has_assign_hook(pc->array_var())) {
			in_special_assign = true;
			return 1;
		}
		break;
	case Op_field_spec_lhs:
		in_special_assign = true;
		return 1;
	// The hook's own instruction ends the gap; a stop is possible again from the next one.
	case Op_var_assign:
	case Op_field_assign:
		in_special_assign = false;
		return 1;
	case Op_var_update:
	case Op_func:
		return 1;
	case Op_arrayfor_final:
		// the end of a loop over a special variable skips its hook
		in_special_assign = false;
		if (pc->source_line < 1)
			return 1;
		break;
	case Op_breakpoint:
		break;
	default:
		if (pc->source_line < 1)
			return 1;
		break;
	}
	if (in_special_assign)
		return 1;
	vorn_assert(current_line > 0);

	// While `return' unwinds frames, watchpoints and breakpoints do not stop the program; only
	// check_return decides.
	bool returning = stop.command == D_return;
	if (!returning) {
		watch_item *w = changed_watchpoint();
		if (w != nullptr) {
			stop.print_frame = true;
			stop.watch_point = w->number;
			(void) next_command();
			if (stop.command == D_return)
				*pi = stop.pc;
			else if (cur_pc->opcode == Op_breakpoint)
				cur_pc = cur_pc->nexti;
			// At a breakpoint cur_pc was moved on but *pi was not, so this gives 0 and the loop
			// comes back to the breakpoint, which is then tested in its turn.
			return cur_pc == *pi;
		}
	}

	// the instruction a breakpoint stop resumes at was looked at already:
	// a stepi after the stop counts it once
	bool resumed = pc == resumed_pc;
	// Cleared whether it matched or not, so the exemption covers a single instruction.
	resumed_pc = nullptr;
	bool stopped = false;
	if (pc->opcode == Op_breakpoint) {
		// never run: the loop has no meaning for it, also while a
		// `return' passes by
		*pi = pc->nexti;
		breakpoint *b = static_cast<breakpoint *>(pc->break_pt());
		if (!returning && breakpoint_fires(b)) {
			stop.print_frame = true;
			stop.break_point = b->number;
			(void) next_command();
			stopped = true;
			resumed_pc = *pi;
		}
	}
	if (!stopped && !resumed && stop.check_func != nullptr && stop.check_func(pi)) {
		(void) next_command();
		stopped = true;
	}
	if (stopped && stop.command == D_return)
		*pi = stop.pc;
	// Gives 0 for a breakpoint that was passed and for a jump made by `return': the loop must
	// fetch the new pc first.
	return cur_pc == *pi;
}

void debug_post_execute(INSTRUCTION *pc)
{
	if (!in_main_context())
		return;
	switch (pc->opcode) {
	case Op_K_exit:
	case Op_K_next:
	case Op_K_nextfile:
		if (stop.command == D_finish) {
			fprintf(out_fp, "'finish' not meaningful with non-local jump '%s'\n", opcode_operator_text(pc->opcode));
			stop.print_ret = false;
		} else if (stop.command == D_until) {
			fprintf(out_fp, "'until' not meaningful with non-local jump '%s'\n", opcode_operator_text(pc->opcode));
		} else {
			break;
		}
		// The frame the command was measured against is of no use after such a jump, so the
		// program goes on as after `continue'.
		stop.print_frame = false;
		stop.command = 0;
		stop.check_func = nullptr;
		break;
	case Op_K_return:
		// The return has already run: the depth is the caller's again and the value is on top of
		// the stack. check_finish stops at a following instruction.
		if (stop.command == D_finish && fcall_count == stop.fcall_count && stop.print_ret) {
			fputs("Returned value = ", out_fp);
			print_value_line(fprintf, out_fp, TOP());
			stop.print_ret = false;
		}
		break;
	default:
		break;
	}
}

// ---------------------------------------------------------------- commands

static bool check_program_running(command_arg *arg, int cmd)
{
	if (!require_running())
		return false;
	stop.repeat_count = arg != nullptr && arg->type == D_int ? arg->a_int : 1;
	stop.command = cmd;
	return true;
}

static int start_step(command_arg *arg, int cmd, bool (*check)(INSTRUCTION **))
{
	if (!check_program_running(arg, cmd))
		return 0;
	stop.check_func = check;
	stop.fcall_count = fcall_count;
	stop.source = current_source;
	stop.sourceline = current_line;
	return 1;
}

int do_step(command_arg *arg, int)
{
	return start_step(arg, D_step, check_step);
}

int do_next(command_arg *arg, int)
{
	return start_step(arg, D_next, check_next);
}

int do_stepi(command_arg *arg, int)
{
	if (!check_program_running(arg, D_stepi))
		return 0;
	stop.check_func = check_stepi;
	return 1;
}

int do_nexti(command_arg *arg, int)
{
	if (!check_program_running(arg, D_nexti))
		return 0;
	stop.check_func = check_nexti;
	stop.fcall_count = fcall_count;
	return 1;
}

int do_continue(command_arg *arg, int)
{
	if (!require_running())
		return 0;
	if (arg == nullptr || arg->type != D_int)
		return 1;
	if (stop.break_point == 0) {
		fputs("Not stopped at any breakpoint; argument ignored.\n", out_fp);
		return 1;
	}
	// The breakpoint may have been deleted at the prompt since it stopped the program.
	breakpoint *b = find_breakpoint(stop.break_point);
	if (b == nullptr) {
		debugger_error("invalid breakpoint number %d.", stop.break_point);
		return 0;
	}
	b->flags |= BREAK_IGNORING;
	b->ignore_count = arg->a_int;
	fprintf(out_fp, "Will ignore next %ld crossings of breakpoint %d.\n", b->ignore_count, b->number);
	return 1;
}

int do_finish(command_arg *, int)
{
	if (!require_running())
		return 0;
	// Frames are numbered outwards from 0, so the outermost one has the call depth as its number.
	if (cur_frame == fcall_count) {
		fputs("'finish' not meaningful in the outermost frame main()\n", out_fp);
		return 0;
	}
	// The depth of the chosen frame's caller: at depth 3 with frame 1 selected, 3 - 1 - 1 = 1.
	stop.fcall_count = fcall_count - cur_frame - 1;
	vorn_assert(stop.fcall_count >= 0);
	fputs("Run till return from ", out_fp);
	print_numbered_frame(cur_frame);
	stop.print_ret = true;
	stop.check_func = check_finish;
	stop.command = D_finish;
	return 1;
}

// The first instruction after the function's Op_func with a line, not a
// breakpoint.
static INSTRUCTION *function_entry(NODE *func)
{
	INSTRUCTION *code = func->code;
	for (INSTRUCTION *ip = code->nexti; ip != nullptr; ip = ip->nexti) {
		if (ip->source_line > 0 && ip->opcode != Op_breakpoint)
			return ip;
		// The function ends here; without this the walk could run on past its code.
		if (ip == code->lastrule_inst())
			break;
	}
	return nullptr;
}

int do_until(command_arg *arg, int)
{
	if (!require_running())
		return 0;
	// Both targets are cleared first, so that check_until does not stop at one left from an
	// earlier command.
	stop.sourceline = 0;
	stop.pc = nullptr;
	if (arg == nullptr) {
		stop.source = current_source;
		stop.sourceline = current_line;
	} else {
		source_entry *s = location_file(&arg);
		if (s == nullptr)
			return 0;
		if (arg != nullptr && arg->type == D_int) {
			long line = arg->a_int;
			if (!check_line(s, line))
				return 0;
			INSTRUCTION *rule = rule_at_line(s->name, line);
			if (rule == nullptr) {
				debugger_error("invalid source line %ld in file `%s'", line, s->name);
				return 0;
			}
			stop.pc = line_position(rule, line);
			if (stop.pc == nullptr) {
				fprintf(out_fp, "Can't find specified location %ld in file `%s'\n", line, s->name);
				return 0;
			}
		} else if (arg != nullptr && arg->type == D_func) {
			stop.pc = function_entry(arg->a_node);
			if (stop.pc == nullptr) {
				fprintf(out_fp, "Can't find specified location in function `%s'\n", arg->a_node->vname);
				return 0;
			}
		} else {
			return 0;
		}
	}
	stop.check_func = check_until;
	// The depth of the selected frame itself, not of its caller: at depth 3 with frame 1 selected,
	// 2.
	stop.fcall_count = fcall_count - cur_frame;
	stop.command = D_until;
	return 1;
}

int do_return(command_arg *arg, int)
{
	if (!require_running())
		return 0;
	NODE *func = find_frame(cur_frame)->func_node;
	if (func == nullptr) {
		fputs("'return' not meaningful in the outermost frame main()\n", out_fp);
		return 0;
	}
	stop.fcall_count = fcall_count - cur_frame - 1;
	vorn_assert(stop.fcall_count >= 0);
	// The jump itself is made by debug_pre_execute once next_command is back; this only names the
	// function's final return.
	stop.pc = func->code->lastrule_inst();
	vorn_assert(stop.pc->opcode == Op_K_return);
	stop.check_func = check_return;
	stop.command = D_return;
	// The final return finds its value on the stack, so one is pushed in either case; without an
	// argument it is the null string.
	PUSH(dupnode(arg != nullptr && arg->type == D_node ? arg->a_node : Nnull_string));
	return 1;
}
