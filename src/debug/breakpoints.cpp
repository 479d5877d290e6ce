// breakpoints.cpp: breakpoints planted into the instruction lists,
// watchpoints and displays, their conditions (compiled in a parse context
// of their own) and command lists, with the commands that make and change
// them.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "debug/breakpoints.h"
#include "debug/command.h"
#include "debug/inspect.h"
#include "debug/listing.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "debug/stepping.h"
#include "front/codegen.h"
#include "front/dump.h"
#include "front/lexer.h"
#include "front/source.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "io/field.h"
#include "values/array.h"
#include "values/msg.h"
#include "values/symbol.h"

// Plants stops in compiled rules as extra Op_breakpoint instructions and compares watched values
// with remembered ones; a stop may be guarded by a compiled condition and followed by a command
// list. Breakpoints, watchpoints and displays sit on three circular lists headed by these records,
// where next leads to the newest entry and prev to the oldest. init_breakpoint_lists has to run
// before the lists are used. breakpoint_fires and changed_watchpoint decide whether to stop, and
// run_stop_commands runs the commands of the item that stopped. Deletion works together with it,
// so that a list can delete its own item while running.
breakpoint breakpoint_list;
watch_item watch_list;
watch_item display_list;

// The main context's rule chain: conditions are parsed in contexts of
// their own, whose chains hold nothing of the program.
static INSTRUCTION *program_rules;

// Links the head to itself, which is what the loops here take as an empty list. Command lists
// inside zeroed records need this too, since null links are not an empty ring.
template<typename T> static void ring_init(T *head)
{
	head->next = head->prev = head;
}

// The old first entry's prev is set before head->next is overwritten, as it is reached through
// that pointer. On an empty ring the old first entry is the head itself, so both of its links end
// at x.
template<typename T> static void ring_push_front(T *head, T *x)
{
	x->next = head->next;
	x->prev = head;
	head->next->prev = x;
	head->next = x;
}

// Leaves x linked to itself, so its neighbours can no longer be reached from it and a second
// unlink would change nothing.
template<typename T> static void ring_unlink(T *x)
{
	x->prev->next = x->next;
	x->next->prev = x->prev;
	x->next = x->prev = x;
}

void init_breakpoint_lists()
{
	ring_init(&breakpoint_list);
	ring_init(&watch_list);
	ring_init(&display_list);
	// Taken while rule_list still names the main context's chain; rule_at_line searches this copy
	// even after a condition has pushed a context of its own.
	program_rules = rule_list;
}

// Equal pointers settle the common case and that of two nulls; a single null matches no name.
static bool same_file(const char *a, const char *b)
{
	return a == b || (a != nullptr && b != nullptr && strcmp(a, b) == 0);
}

breakpoint *find_breakpoint(int number)
{
	for (breakpoint *b = breakpoint_list.next; b != &breakpoint_list; b = b->next)
		if (b->number == number)
			return b;
	return nullptr;
}

// The walk starts past the head, whose own number field is the counter of the list and would
// otherwise match the latest number given out.
watch_item *find_item(watch_item *list, int number)
{
	for (watch_item *w = list->next; w != list; w = w->next)
		if (w->number == number)
			return w;
	return nullptr;
}

// Finds what kind of item a number means: D_break, D_watch, or 0 for none. With `any' set it picks
// the latest item instead and stores its number. Both kinds draw on one counter, so the larger
// number is the later one: with newest breakpoint 3 and newest watchpoint 5 the answer is D_watch
// and 5. Displays have a counter of their own and are not considered.
int classify_item_number(int *number, bool any)
{
	if (any) {
		int b = breakpoint_list.next != &breakpoint_list ? breakpoint_list.next->number : 0;
		int w = watch_list.next != &watch_list ? watch_list.next->number : 0;
		if (b == 0 && w == 0)
			return 0;
		*number = b > w ? b : w;
		return b > w ? D_break : D_watch;
	}
	if (find_breakpoint(*number) != nullptr)
		return D_break;
	if (find_item(&watch_list, *number) != nullptr)
		return D_watch;
	return 0;
}

// ---------------------------------------------------------------- command lists

static void free_commands(attached_command *list)
{
	// The successor is saved before the record goes. The ring is made empty again afterwards, so
	// the same item can collect a new list.
	for (attached_command *c = list->next, *next; c != list; c = next) {
		next = c->next;
		free(c->text);
		free_cmdarg(c->args);
		free(c);
	}
	ring_init(list);
}

// The list being collected by `commands', and its item.
static attached_command *open_list;
// At most one of these two is set, and open_list then points into that record.
static breakpoint *open_breakpoint;
static watch_item *open_watchpoint;

// A command list may delete its own item: the record then stays until the
// list has run.
static const void *list_owner;
// Set by delete_breakpoint or delete_item when the item is list_owner; it leaves the final free to
// run_stop_commands.
static bool owner_deleted;

// Collects a command list across several calls: D_commands opens it, D_end closes it, and other
// commands are appended while it is open. The result is 0 except when D_end closes a list that is
// being read from a string.
int do_commands(command_arg *arg, int cmd)
{
	switch (cmd) {
	case D_commands: {
		int num = arg != nullptr ? static_cast<int>(arg->a_int) : 0;
		// Without an argument the latest breakpoint or watchpoint is meant. A number that names
		// nothing leaves open_list null, and the commands that follow are then dropped one by one
		// further down.
		int kind = classify_item_number(&num, arg == nullptr);
		open_breakpoint = kind == D_break ? find_breakpoint(num) : nullptr;
		open_watchpoint = kind == D_watch ? find_item(&watch_list, num) : nullptr;
		open_list = open_breakpoint != nullptr ? &open_breakpoint->commands
			: open_watchpoint != nullptr ? &open_watchpoint->commands : nullptr;
		// Opening a list discards the commands the item had, so a list closed at once leaves the
		// item without any.
		if (open_list != nullptr)
			free_commands(open_list);
		return 0;
	}
	case D_end:
		open_list = nullptr;
		open_breakpoint = nullptr;
		open_watchpoint = nullptr;
		// a restored list is read by a loop of its own, which ends here
		return read_a_line == read_cmd_from_string ? 1 : 0;
	case D_silent:
		// The flag is set and the command is still appended below, so that listings show it;
		// run_attached_commands passes over it.
		if (open_breakpoint != nullptr)
			open_breakpoint->silent = true;
		else if (open_watchpoint != nullptr)
			open_watchpoint->silent = true;
		break;
	default:
		break;
	}
	// the line as typed comes first; the list takes the rest
	if (open_list == nullptr) {
		free_cmdarg(arg);
		return 0;
	}
	attached_command *c = static_cast<attached_command *>(emalloc(sizeof(attached_command), "do_commands", "c"));
	c->type = cmd;
	// The typed text and the remaining arguments now belong to the record, so just the argument
	// node that carried the text is freed.
	c->text = arg->a_string;
	c->args = arg->next;
	free(arg);
	// Linking in front of the head means at the tail of the ring, so the commands run in the order
	// they were typed.
	c->next = open_list;
	c->prev = open_list->prev;
	open_list->prev->next = c;
	open_list->prev = c;
	return 0;
}

// Runs the commands in order until a handler returns nonzero; the rest of the list is then left
// out and the caller gets true. c->next is read after the handler returns, so the records have to
// survive a handler that deletes their own item.
static bool run_attached_commands(attached_command *list)
{
	for (attached_command *c = list->next; c != list; c = c->next) {
		if (c->type == D_silent)
			continue;
		command_handler_t handler = command_handler(c->type);
		if (handler != nullptr && handler(c->args, c->type) != 0)
			return true;
	}
	return false;
}

static void free_condition(item_condition *c);
static void free_breakpoint(breakpoint *b);
static void free_item(watch_item *w);

// Expects one of b and w to be set, and b is taken when it is. Returns whether a command ended the
// list early with a nonzero result.
bool run_stop_commands(breakpoint *b, watch_item *w)
{
	// From here until the list has run, deleting this item unlinks it and releases its condition
	// but keeps the record and its commands.
	list_owner = b != nullptr ? static_cast<const void *>(b) : w;
	owner_deleted = false;
	bool resumed = run_attached_commands(b != nullptr ? &b->commands : &w->commands);
	list_owner = nullptr;
	// The delete functions have done everything but the last step, so only the command list and
	// the record remain to be freed.
	if (owner_deleted) {
		owner_deleted = false;
		if (b != nullptr)
			free_breakpoint(b);
		else
			free_item(w);
	} else if (b != nullptr && (b->flags & BREAK_TEMPORARY) != 0) {
		// A temporary breakpoint goes after its commands have run. The else keeps one that was
		// already deleted by its own list from being deleted twice, and list_owner is null by now,
		// so the record is freed at once.
		delete_breakpoint(b);
	}
	return resumed;
}

// ---------------------------------------------------------------- conditions

// Names a condition installs did not exist before: the condition is
// refused, and the names go with its context.
static void undefined_symbol_hook(NODE *symbol)
{
	debugger_error("No symbol `%s' in current context", symbol->vname);
	error_count++;
	record_context_symbol(symbol);
}

// Also works for an item without a condition. The cleared code pointer is what condition_triggered
// reads as "unconditional".
static void free_condition(item_condition *c)
{
	if (c->ctxt != nullptr)
		free_code_context(c->ctxt, false);
	free(c->expr);
	c->code = nullptr;
	c->ctxt = nullptr;
	c->expr = nullptr;
}

// A pattern rule with the default action, alone: Op_rule ... Op_K_print_rec,
// the rule's end, the end of the END part, Op_stop. The action becomes
// "push 1, jump to the stop" and the END part's no-op "push 0", so the code
// leaves the pattern's truth on the stack. Anything else is refused.
static bool make_condition_code(INSTRUCTION *code)
{
	if (code == nullptr || code->opcode != Op_rule || code->in_rule() != RULE_MAIN)
		return false;
	// The default print must be the whole action, directly followed by the rule's end. A condition
	// such as x > 3 has this shape, while x > 3 { print x } is turned down.
	INSTRUCTION *action = code->firsti();
	INSTRUCTION *end = code->lastrule_inst();
	if (action == nullptr || action->opcode != Op_K_print_rec || action->nexti != end)
		return false;
	INSTRUCTION *last = end->nexti;
	if (last == nullptr || last->opcode != Op_no_op || last->nexti == nullptr
	    || last->nexti->opcode != Op_stop)
		return false;
	INSTRUCTION *stop_ip = last->nexti;

	action->opcode = Op_push_i;
	action->memory() = make_number_node(1.0);
	// Exactly one value gets pushed. A true pattern pushes 1 and jumps to the stop, past the END
	// part; a false one goes on to the rule's end and pushes 0. Without the jump a true pattern
	// would push both.
	INSTRUCTION *jmp = bcalloc(Op_jmp, 1, 0);
	jmp->target_jmp() = stop_ip;
	// Control does not pass this way, but the link keeps the instruction chain whole from the jump
	// to the rule's end.
	jmp->nexti = end;
	action->nexti = jmp;
	last->opcode = Op_push_i;
	last->memory() = make_number_node(0.0);
	return true;
}

// Gives an item the condition in text, or removes its condition when text is null. Returns 0 when
// that worked and -1 when the type is neither kind, the item does not exist or the text is
// refused.
int parse_condition(int type, int number, const char *text)
{
	item_condition *cndn;
	NODE *func = nullptr;
	if (type == D_break) {
		breakpoint *b = find_breakpoint(number);
		if (b == nullptr)
			return -1;
		cndn = &b->cndn;
		// Inside a function the condition may use the parameters, so the function whose lines hold
		// the breakpoint is looked up.
		INSTRUCTION *rule = rule_at_line(b->src, b->bpi->source_line);
		if (rule != nullptr && rule->opcode == Op_func)
			func = rule->func_body();
	} else if (type == D_watch) {
		watch_item *w = find_item(&watch_list, number);
		if (w == nullptr)
			return -1;
		cndn = &w->cndn;
		// A watchpoint has no place in the program, so the parameters are those of the selected
		// frame, which exists just while the program runs.
		if (prog_running)
			func = find_frame(cur_frame)->func_node;
	} else {
		return -1;
	}

	if (text == nullptr) {
		free_condition(cndn);
		return 0;
	}

	// The parameters are installed for this parse alone; they are taken out again below whether it
	// succeeds or fails, and before the context is popped.
	if (func != nullptr)
		install_params(func);
	parse_context *ctxt = new_context();
	ctxt->install_func = undefined_symbol_hook;
	push_context(ctxt);
	(void) add_source(SOURCE_TEXT, text, srcfiles, nullptr, nullptr);
	// the code must compile to its plain shape, without counters
	uint32_t saved_flags = option_flags;
	option_flags &= ~(debugger_code_cleared_flags | uint32_t{OPT_PRETTY_PRINT} | uint32_t{OPT_PROFILE});
	INSTRUCTION *code = nullptr;
	bool ok = parse_program(&code, false) == 0 && make_condition_code(code);
	option_flags = saved_flags;
	if (func != nullptr)
		remove_params(func);
	pop_context();
	if (!ok) {
		free_code_context(ctxt, false);
		return -1;
	}
	// The former condition is released only once its replacement is ready, so a refused text
	// leaves the item with the condition it had.
	free_condition(cndn);
	cndn->code = code;
	cndn->ctxt = ctxt;
	cndn->expr = estrdup(text, strlen(text));
	return 0;
}

// An item without a condition counts as triggered. Otherwise the code runs in its own context, and
// a missing result counts as false.
static bool condition_triggered(item_condition *cndn)
{
	if (cndn->code == nullptr)
		return true;
	push_context(cndn->ctxt);
	NODE *r = execute_code(cndn->code);
	pop_context();
	if (r == nullptr)
		return false;
	// The result is the 1 or 0 that make_condition_code planted, but it may be a double, an MPFR
	// float or a GMP integer, and each is compared with zero in its own way. The truth is worked
	// out before DEREF, which may free the value.
	r = force_number(r);
	bool truth;
	if ((r->flags & MPFN) != 0)
		truth = mpfr_zero_p(r->mpg_numbr) == 0;
	else if ((r->flags & MPZN) != 0)
		truth = mpz_sgn(r->mpg_i) != 0;
	else
		truth = r->number != 0.0;
	DEREF(r);
	return truth;
}

// Text that is missing or not a string reaches parse_condition as null and so removes the
// condition. A number that names no breakpoint or watchpoint changes nothing.
int do_condition(command_arg *arg, int)
{
	int number = static_cast<int>(arg->a_int);
	int type = classify_item_number(&number, false);
	if (type == 0)
		return 0;
	command_arg *text = arg->next;
	(void) parse_condition(type, number, text != nullptr && text->type == D_string ? text->a_string : nullptr);
	return 0;
}

// ---------------------------------------------------------------- positions

INSTRUCTION *rule_at_line(const char *src, long line)
{
	for (INSTRUCTION *r = program_rules->nexti; r != nullptr && r != program_rules; r = r->nexti) {
		// The chain runs through the instruction that follows each rule's header, so the header
		// with the file and line range lies one before it.
		INSTRUCTION *h = r - 1;
		if (!same_file(h->source_file(), src))
			continue;
		if (line == 0 ? h->first_line() > 0 : line >= h->first_line() && line <= h->last_line())
			return h;
	}
	return nullptr;
}

bool breakpoint_at_line(const char *src, long line)
{
	for (breakpoint *b = breakpoint_list.prev; b != &breakpoint_list; b = b->prev)
		if (b->bpi->source_line == line && same_file(b->src, src))
			return true;
	return false;
}

static bool skipped(const INSTRUCTION *ip, bool skip_breakpoints)
{
	return skip_breakpoints && ip->opcode == Op_breakpoint;
}

// The first instruction of the range first..last whose line is at least
// `line'.
static INSTRUCTION *first_at_line(INSTRUCTION *first, INSTRUCTION *last, long line, bool skip_breakpoints)
{
	for (INSTRUCTION *ip = first; ip != nullptr; ip = ip->nexti) {
		if (ip->source_line >= line && !skipped(ip, skip_breakpoints))
			return ip;
		// The end is tested after the instruction itself, so the last one of the range can still
		// be the answer.
		if (ip == last)
			break;
	}
	return nullptr;
}

// The first instruction of the rule at or after `line', with its
// predecessor. A case's statements lie after all the case values, so
// they are searched when their case is met: the next case value may sit
// on a later line than the statements.
static INSTRUCTION *find_line_position(INSTRUCTION *rule, long line, INSTRUCTION **prevp,
				       bool skip_breakpoints)
{
	INSTRUCTION *last = rule->lastrule_inst();
	INSTRUCTION *prev = rule;
	for (INSTRUCTION *ip = rule->nexti; ip != nullptr; prev = ip, ip = ip->nexti) {
		if (ip->opcode == Op_K_case) {
			// Looks through this case's statements first, before the walk reaches later case
			// values.
			INSTRUCTION *target = first_at_line(ip->target_jmp(), ip->stmt_end(), line, skip_breakpoints);
			if (target != nullptr) {
				// The breakpoint will be spliced in through its predecessor's nexti, so the walk
				// goes on to the target to find the instruction linked to it, which need not be
				// the case instruction.
				for (; ip != nullptr && ip != target; ip = ip->nexti)
					prev = ip;
				if (ip == nullptr)
					return nullptr;
				*prevp = prev;
				return target;
			}
		}
		if (ip->source_line >= line && !skipped(ip, skip_breakpoints)) {
			*prevp = prev;
			return ip;
		}
		if (ip == last)
			break;
	}
	return nullptr;
}

// Planted breakpoints are passed over, so the caller gets an instruction of the program itself.
INSTRUCTION *line_position(INSTRUCTION *rule, long line)
{
	INSTRUCTION *prev;
	return find_line_position(rule, line, &prev, true);
}

// ---------------------------------------------------------------- breakpoints

static breakpoint *mk_breakpoint()
{
	// The record comes zeroed, which already means no condition, no hits and no ignore count; only
	// the command ring and the enabled flag need setting.
	breakpoint *b = static_cast<breakpoint *>(ezalloc(sizeof(breakpoint), "mk_breakpoint", "b"));
	ring_init(&b->commands);
	b->flags = BREAK_ENABLED;
	return b;
}

static void note_breakpoint(const breakpoint *b, const char *src, int line)
{
	bool enabled = (b->flags & BREAK_ENABLED) != 0;
	if ((b->flags & BREAK_IGNORING) != 0)
		fprintf(out_fp, enabled ? "Note: breakpoint %d (enabled, ignore next %ld hits), also set at %s:%d"
			: "Note: breakpoint %d (disabled, ignore next %ld hits), also set at %s:%d",
			b->number, b->ignore_count, src, line);
	else
		fprintf(out_fp, enabled ? "Note: breakpoint %d (enabled), also set at %s:%d"
			: "Note: breakpoint %d (disabled), also set at %s:%d", b->number, src, line);
}

// The jumps of the rule that go to ip go to bp instead, so that a
// breakpoint before a loop's condition or a case's first statement is met
// on every way in, not only by falling through.
static void retarget_jumps(INSTRUCTION *rule, INSTRUCTION *ip, INSTRUCTION *bp)
{
	INSTRUCTION *last = rule->lastrule_inst();
	for (INSTRUCTION *p = rule->nexti; p != nullptr; p = p->nexti) {
		switch (p->opcode) {
		case Op_and: case Op_or: case Op_K_break: case Op_K_continue:
		case Op_jmp: case Op_jmp_true: case Op_jmp_false: case Op_arrayfor_init:
		case Op_arrayfor_incr: case Op_line_range: case Op_cond_pair: case Op_K_case:
			// Only the opcodes listed here are rewritten. A new kind of jump has to be added, or
			// it would go straight to ip and miss the breakpoint.
			if (p->target_jmp() == ip)
				p->target_jmp() = bp;
			break;
		default:
			break;
		}
		if (p == last)
			break;
	}
}

// Plants a breakpoint of the rule before ip, whose predecessor is prevp; a
// newer breakpoint at a position goes after the older ones.
static breakpoint *add_breakpoint(INSTRUCTION *rule, INSTRUCTION *prevp, INSTRUCTION *ip, const char *src,
				  bool silent)
{
	if (ip->opcode == Op_breakpoint) {
		int line = ip->source_line;
		// Steps over the breakpoints already planted here, noting each one unless silent, and over
		// no-ops left by deleted ones, until ip is the program's own instruction and prevp the
		// entry before it.
		for (;;) {
			if (ip->opcode == Op_breakpoint && !silent)
				note_breakpoint(static_cast<breakpoint *>(ip->break_pt()), src, line);
			prevp = ip;
			ip = ip->nexti;
			// a deleted breakpoint left a no-op without a line
			if ((ip->opcode == Op_breakpoint && ip->source_line == line)
			    || (ip->opcode == Op_no_op && ip->source_line == 0))
				continue;
			break;
		}
		// A breakpoint copies the line of the instruction it precedes, so the instruction reached
		// here must have the same line.
		vorn_assert(ip->source_line == line);
	}

	INSTRUCTION *bp = bcalloc(Op_breakpoint, 1, ip->source_line);
	breakpoint *b = mk_breakpoint();
	b->src = src;
	// The counter in the head of watch_list serves breakpoints too, which gives both kinds one run
	// of numbers.
	b->number = ++watch_list.number;
	ring_push_front(&breakpoint_list, b);
	bp->break_pt() = b;
	b->bpi = bp;
	prevp->nexti = bp;
	bp->nexti = ip;
	// With older breakpoints here the jumps already lead to the first of them, and control falls
	// through to this one: jump, first breakpoint, second breakpoint, ip.
	retarget_jumps(rule, ip, bp);
	if (!silent)
		fprintf(out_fp, "Breakpoint %d set at file `%s', line %d\n", b->number, src, static_cast<int>(ip->source_line));
	return b;
}

// Existing breakpoints are not skipped in the search, so add_breakpoint can report them and line
// up behind them. Null means the rule has no instruction at or after the line.
static breakpoint *break_at_line(INSTRUCTION *rule, long line, bool silent)
{
	INSTRUCTION *prev;
	INSTRUCTION *ip = find_line_position(rule, line, &prev, false);
	if (ip == nullptr)
		return nullptr;
	return add_breakpoint(rule, prev, ip, rule->source_file(), silent);
}

// The last step of a deletion: the instruction, the condition and the ring links must have been
// dealt with by delete_breakpoint.
static void free_breakpoint(breakpoint *b)
{
	free_commands(&b->commands);
	free(b);
}

void delete_breakpoint(breakpoint *b)
{
	INSTRUCTION *bp = b->bpi;
	bp->opcode = Op_no_op;
	bp->break_pt() = nullptr;
	bp->source_line = 0;
	free_condition(&b->cndn);
	ring_unlink(b);
	// While the breakpoint's own commands run, the record holds the list being walked, so
	// run_stop_commands frees it later.
	if (b == list_owner)
		owner_deleted = true;
	else
		free_breakpoint(b);
}

// A leading string argument is taken as a file name and *arg moves past it; otherwise the current
// source file is meant and *arg stays. Callers check for null.
source_entry *location_file(command_arg **arg)
{
	command_arg *a = *arg;
	if (a == nullptr || a->type != D_string)
		return cur_srcfile;
	*arg = a->next;
	return lookup_source_entry(a->a_string);
}

// Lines count from 1 up to and including line_count; anything else is reported here, so callers
// just return.
bool check_line(source_entry *s, long line)
{
	if (line >= 1 && line <= s->line_count)
		return true;
	debugger_error("line number %ld in file `%s' out of range", line, s->name);
	return false;
}

// break or tbreak without a location: the next line of the selected frame.
static breakpoint *break_here()
{
	if (!require_running())
		return nullptr;
	const char *src;
	INSTRUCTION *pos = frame_position(cur_frame, &src);
	INSTRUCTION *rule = rule_at_line(src, pos->source_line);
	breakpoint *b = nullptr;
	// Nothing is planted when the frame stands on the rule's last instruction.
	if (rule != nullptr && pos != rule->lastrule_inst()) {
		INSTRUCTION *prev = rule;
		INSTRUCTION *ip = rule->nexti;
		// The instructions are linked forward only, so the predecessor has to be found by walking
		// from the start of the rule.
		for (; ip != nullptr && ip != pos; ip = ip->nexti)
			prev = ip;
		if (ip != nullptr && ip->opcode != Op_breakpoint) {
			// An instruction without a line cannot carry the breakpoint's position, so the next
			// one in the rule that has a line is taken, and none if the rule ends first. An
			// existing breakpoint is left for add_breakpoint to step over.
			while (ip != nullptr && ip->source_line <= 0) {
				prev = ip;
				ip = ip == rule->lastrule_inst() ? nullptr : ip->nexti;
			}
		}
		if (ip != nullptr)
			b = add_breakpoint(rule, prev, ip, rule->source_file(), false);
	}
	if (b == nullptr) {
		fprintf(out_fp, "Can't set breakpoint in file `%s'\n", src);
		return nullptr;
	}
	// In the innermost frame the breakpoint lies right where the program stands, so one crossing
	// is ignored. With a count of 1, breakpoint_fires lowers it to 0, clears the flag and returns
	// false; the crossing after that can stop.
	if (cur_frame == 0) {
		b->flags |= BREAK_IGNORING;
		b->ignore_count = 1;
	}
	return b;
}

// Handles three forms: no location, a function, or a line, the last two with an optional file
// before them and a condition after. Problems are reported on the way, and the result is 0 in
// every case.
static int set_breakpoint(command_arg *arg, bool temporary)
{
	breakpoint *b = nullptr;
	if (arg == nullptr) {
		b = break_here();
		if (b != nullptr && temporary)
			b->flags |= BREAK_TEMPORARY;
		return 0;
	}

	source_entry *s = location_file(&arg);
	if (s == nullptr || arg == nullptr)
		return 0;

	const char *where = s->name;
	long line = 0;
	if (arg->type == D_func) {
		NODE *func = arg->a_node;
		INSTRUCTION *code = func->code;
		// The function's own code serves as the rule, so no search by line is needed to find it.
		b = break_at_line(code, code->source_line, false);
		if (b == nullptr) {
			fprintf(out_fp, "Can't set breakpoint in function `%s'\n", func->vname);
			return 0;
		}
	} else if (arg->type == D_int) {
		line = arg->a_int;
		if (!check_line(s, line))
			return 0;
		INSTRUCTION *rule = rule_at_line(s->name, line);
		if (rule == nullptr)
			fputs("Can't find rule!!!\n", out_fp);
		else
			b = break_at_line(rule, line, false);
		if (b == nullptr) {
			fprintf(out_fp, "Can't set breakpoint at `%s':%ld\n", s->name, line);
			return 0;
		}
	} else {
		return 0;
	}
	if (temporary)
		b->flags |= BREAK_TEMPORARY;

	command_arg *cond = arg->next;
	// A refused condition does not undo the breakpoint; it stays planted without one, and the user
	// is told.
	if (cond != nullptr && cond->type == D_string && parse_condition(D_break, b->number, cond->a_string) != 0)
		fprintf(out_fp, "breakpoint %d set at file `%s', line %d is unconditional\n",
			b->number, where, static_cast<int>(b->bpi->source_line));
	return 0;
}

int do_break(command_arg *arg, int)
{
	return set_breakpoint(arg, false);
}

int do_tbreak(command_arg *arg, int)
{
	return set_breakpoint(arg, true);
}

// Decides whether reaching b stops the program. Ignored crossings are counted before the condition
// is looked at, so it is not evaluated for them. With an ignore count of 2 the first two crossings
// return false, the second clears the flag, and the third is judged by the condition.
bool breakpoint_fires(breakpoint *b)
{
	if ((b->flags & BREAK_ENABLED) == 0)
		return false;
	if ((b->flags & BREAK_IGNORING) != 0) {
		if (--b->ignore_count < 1)
			b->flags &= ~BREAK_IGNORING;
		return false;
	}
	if (!condition_triggered(&b->cndn))
		return false;
	b->hit_count++;
	// A breakpoint enabled for one stop turns itself off now but stays in the list, so it can be
	// enabled again.
	if ((b->flags & BREAK_ONCE) != 0)
		b->flags &= ~(BREAK_ENABLED | BREAK_ONCE);
	// A breakpoint whose number is not positive has its hit counted but does not report a stop.
	return b->number > 0;
}

// "Deleted breakpoint 1, 2" as they go.
struct deleted_report {
	// Chooses between the opening words and a comma, and tells end() whether anything was printed.
	int count = 0;
	void add(breakpoint *b)
	{
		// The number is printed first because delete_breakpoint may free the record.
		fprintf(out_fp, count++ == 0 ? "Deleted breakpoint %d" : ", %d", b->number);
		delete_breakpoint(b);
	}
	// Ends the line if one was begun; false lets the caller say that nothing was found.
	bool end()
	{
		if (count > 0)
			fputc('\n', out_fp);
		return count > 0;
	}
};

// Deletes the breakpoints at a function's entry, at a given line, or at the selected frame's line
// when no location is given.
int do_clear(command_arg *arg, int)
{
	deleted_report deleted;
	source_entry *s = location_file(&arg);
	if (s == nullptr)
		return 0;

	if (arg != nullptr && arg->type == D_func) {
		NODE *func = arg->a_node;
		INSTRUCTION *code = func->code;
		for (INSTRUCTION *ip = code->nexti, *next; ip != nullptr; ip = next) {
			next = ip == code->lastrule_inst() ? nullptr : ip->nexti;
			// Entries without a line, such as the no-ops left by deleted breakpoints, do not end
			// the search.
			if (ip->source_line <= 0)
				continue;
			// The first other instruction with a line begins the function's real code, so
			// breakpoints further inside are kept.
			if (ip->opcode != Op_breakpoint)
				break;
			deleted.add(static_cast<breakpoint *>(ip->break_pt()));
		}
		if (!deleted.end())
			fprintf(out_fp, "No breakpoint(s) at entry to function `%s'\n", func->vname);
		return 0;
	}

	const char *src = s->name;
	long line;
	if (arg == nullptr) {
		if (!require_running())
			return 0;
		// This also replaces src with the frame's own file, which may differ from the current
		// source file.
		line = frame_position(cur_frame, &src)->source_line;
	} else if (arg->type == D_int) {
		line = arg->a_int;
		if (!check_line(s, line))
			return 0;
	} else {
		return 0;
	}
	INSTRUCTION *rule = rule_at_line(src, line);
	for (INSTRUCTION *ip = rule != nullptr ? rule->nexti : nullptr; ip != nullptr; ip = ip->nexti) {
		if (ip->opcode == Op_breakpoint && ip->source_line == line)
			deleted.add(static_cast<breakpoint *>(ip->break_pt()));
		if (ip == rule->lastrule_inst())
			break;
	}
	if (!deleted.end())
		fprintf(out_fp, "No breakpoint at file `%s', line #%ld\n", src, line);
	return 0;
}

// Applies fn to the breakpoints the numbers and ranges name (all without
// any); a single number without a breakpoint is an error.
template<typename F> static void for_breakpoints(command_arg *arg, F fn)
{
	if (arg == nullptr) {
		for (breakpoint *b = breakpoint_list.prev, *prev; b != &breakpoint_list; b = prev) {
			// The neighbour is saved first because fn may delete b.
			prev = b->prev;
			fn(b);
		}
		return;
	}
	for (; arg != nullptr; arg = arg->next) {
		if (arg->type == D_range) {
			// A range takes two arguments, its start and then its end. The end is cut to the
			// highest number given out: 2 to 1000 with the counter at 7 tries 2 to 7. Numbers
			// without a breakpoint are passed over quietly.
			long last = arg->next != nullptr ? arg->next->a_int : arg->a_int;
			if (last > watch_list.number)
				last = watch_list.number;
			for (long n = arg->a_int; n <= last; n++) {
				breakpoint *b = find_breakpoint(static_cast<int>(n));
				if (b != nullptr)
					fn(b);
			}
			// Moves past the end of the range, which would otherwise be taken as a single number
			// as well.
			if (arg->next != nullptr)
				arg = arg->next;
		} else if (arg->type == D_int) {
			breakpoint *b = arg->a_int >= 1 ? find_breakpoint(static_cast<int>(arg->a_int)) : nullptr;
			if (b == nullptr)
				debugger_error("invalid breakpoint number");
			else
				fn(b);
		}
	}
}

int do_delete_breakpoint(command_arg *arg, int)
{
	// Asks just when everything would go, there is something to delete and a terminal can answer.
	if (arg == nullptr && input_from_tty && breakpoint_list.next != &breakpoint_list
	    && !ask_yes_no("Delete all breakpoints? (y or n) ", 'y', out_fp))
		return 0;
	for_breakpoints(arg, [](breakpoint *b) { delete_breakpoint(b); });
	return 0;
}

void delete_all_breakpoints()
{
	// Each deletion unlinks the first entry, so the head is read afresh until the ring is empty.
	while (breakpoint_list.next != &breakpoint_list)
		delete_breakpoint(breakpoint_list.next);
}

int do_disable_breakpoint(command_arg *arg, int)
{
	for_breakpoints(arg, [](breakpoint *b) { b->flags &= ~BREAK_ENABLED; });
	return 0;
}

int do_enable_breakpoint(command_arg *arg, int)
{
	uint16_t added = 0;
	if (arg != nullptr && arg->type == D_argument) {
		added = arg->a_int == ARG_ONCE ? BREAK_ONCE : arg->a_int == ARG_DEL ? BREAK_TEMPORARY : 0;
		arg = arg->next;
	}
	for_breakpoints(arg, [added](breakpoint *b) {
		// The former marks go first, so a plain enable turns a temporary breakpoint into a
		// permanent one.
		b->flags &= ~(BREAK_ONCE | BREAK_TEMPORARY);
		b->flags |= BREAK_ENABLED | added;
	});
	return 0;
}

int do_ignore_breakpoint(command_arg *arg, int)
{
	if (arg == nullptr || arg->type != D_int || arg->next == nullptr || arg->next->type != D_int)
		return 0;
	breakpoint *b = arg->a_int >= 1 ? find_breakpoint(static_cast<int>(arg->a_int)) : nullptr;
	if (b == nullptr) {
		debugger_error("invalid breakpoint number");
		return 0;
	}
	// A count of zero or less cancels the ignoring, and the next crossing is judged as usual.
	b->ignore_count = arg->next->a_int;
	if (b->ignore_count > 0) {
		b->flags |= BREAK_IGNORING;
		fprintf(out_fp, "Will ignore next %ld crossing(s) of breakpoint %d.\n", b->ignore_count, b->number);
	} else {
		b->flags &= ~BREAK_IGNORING;
		fprintf(out_fp, "Will stop next time breakpoint %d is reached.\n", b->number);
	}
	return 0;
}

// ---------------------------------------------------------------- watch and display items

static long field_number(NODE *n)
{
	return static_cast<long>(double_to_int64(force_number(n)->number));
}

long watch_field_number(const watch_item *w)
{
	return field_number(w->symbol);
}

// Makes an item at the front of the list, numbered by the list's own head. A non-null pname marks
// a parameter; a field gets no name, as it is printed by its number.
static watch_item *add_item(watch_item *list, int kind, NODE *symbol, const char *pname)
{
	watch_item *w = static_cast<watch_item *>(ezalloc(sizeof(watch_item), "add_item", "w"));
	ring_init(&w->commands);
	w->number = ++list->number;
	w->symbol = symbol;
	if (pname != nullptr) {
		w->flags |= ITEM_PARAM;
		w->sname = estrdup(pname, strlen(pname));
		// The call depth of the selected frame: with fcall_count 5 and cur_frame 2 it is 3. Later
		// checks compare this with the current depth to tell whether the parameter's call is the
		// one in view or has returned.
		w->fcall_count = fcall_count - cur_frame;
	} else if (kind != D_field) {
		w->sname = estrdup(symbol->vname, strlen(symbol->vname));
	}
	if (kind == D_field)
		w->flags |= ITEM_FIELD;
	else if (kind == D_subscript)
		w->flags |= ITEM_ELEMENT;
	ring_push_front(list, w);
	return w;
}

// A name that can be watched or displayed as kind says; else the error.
static bool item_symbol_fits(NODE *symbol, const char *name, int kind)
{
	if (symbol->type == Node_func || symbol->type == Node_builtin_func || symbol->type == Node_ext_func) {
		debugger_error("`%s' is a function", name);
		return false;
	}
	// An untyped variable is accepted, since it may still become an array.
	if (kind == D_subscript && symbol->type != Node_var_array && symbol->type != Node_var_new) {
		fprintf(out_fp, "`%s' is not an array\n", name);
		return false;
	}
	return true;
}

// Adds a variable, array element or field to the list; null means it was refused or the argument
// is of another kind. The item has no remembered value yet, which do_watch sets afterwards.
static watch_item *do_add_item(watch_item *list, command_arg *arg)
{
	watch_item *w;
	command_arg *next = arg->next;
	switch (arg->type) {
	case D_variable:
	case D_subscript: {
		const char *pname;
		NODE *symbol = resolve_symbol(arg->a_string, &pname);
		if (symbol == nullptr || !item_symbol_fits(symbol, arg->a_string, arg->type))
			return nullptr;
		w = add_item(list, arg->type, symbol, pname);
		if (arg->type == D_subscript) {
			long n = arg->a_count > 0 ? arg->a_count : 1;
			w->subs = static_cast<NODE **>(emalloc(n * sizeof(NODE *), "do_add_item", "subs"));
			// num_subs grows with each stored subscript, so later walks stay within the slots that
			// were filled. The loop leaves next at the argument after the subscripts, which may be
			// a condition.
			for (long i = 0; i < n && next != nullptr; i++, next = next->next)
				w->subs[w->num_subs++] = dupnode(force_string(next->a_node));
		}
		break;
	}
	case D_field:
		// The item holds its own reference to the field number, which delete_item gives back.
		w = add_item(list, D_field, dupnode(arg->a_node), nullptr);
		break;
	default:
		return nullptr;
	}
	// Only watchpoints take a condition. If it is refused, the watchpoint stays without one.
	if (list == &watch_list && next != nullptr && next->type == D_string
	    && parse_condition(D_watch, w->number, next->a_string) != 0)
		fprintf(out_fp, "watchpoint %d is unconditional\n", w->number);
	return w;
}

// Follows the subscripts from the item's symbol. An absent element or an untyped variable on the
// way gives 0 with a null value; a scalar that still has to be subscripted gives -1. For
// a["x"]["y"], a missing a["x"] is the first case and a["x"] = 3 the second.
static int walk_subscripts(watch_item *w, NODE **value)
{
	NODE *t = w->symbol;
	*value = nullptr;
	for (int i = 0; i < w->num_subs; i++) {
		if (t->type == Node_var_new)
			return 0;
		if (t->type != Node_var_array)
			return -1;
		t = in_array(t, w->subs[i]);
		if (t == nullptr)
			return 0;
	}
	*value = t;
	return 0;
}

// The watched value now: an array, a scalar, or null (untyped, absent).
static NODE *watched_value(watch_item *w)
{
	if ((w->flags & ITEM_ELEMENT) != 0) {
		NODE *v;
		// A scalar in the middle of the path counts as an absent element here, without an error.
		return walk_subscripts(w, &v) == 0 ? v : nullptr;
	}
	if ((w->flags & ITEM_FIELD) != 0)
		return *field_reference(field_number(w->symbol), nullptr);
	switch (w->symbol->type) {
	case Node_var_array:
		return w->symbol;
	case Node_var_new:
		return nullptr;
	case Node_var:
		return w->symbol->value;
	case Node_val:
		return w->symbol;
	default:
		fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
	}
}

// Remembers v as the value to compare with: an array by its element count, a scalar by a reference
// of its own. The flag tells which one cur_value holds. The previous value is not released, so it
// must have been moved to old_value or not been set.
static void set_current_value(watch_item *w, NODE *v)
{
	if (v != nullptr && v->type == Node_var_array) {
		w->flags |= ITEM_CURRENT_ARRAY;
		w->cur_value.count = static_cast<long>(assoc_length(v));
	} else {
		w->flags &= ~ITEM_CURRENT_ARRAY;
		w->cur_value.node = v != nullptr ? dupnode(v) : nullptr;
	}
}

// Sets the first value of a new watchpoint, and unlike watched_value it reports a path or field
// that cannot be watched. On -1 nothing was stored and the caller deletes the item.
int init_watch_value(watch_item *w)
{
	if ((w->flags & ITEM_ELEMENT) != 0) {
		NODE *v;
		if (walk_subscripts(w, &v) < 0) {
			debugger_error("attempt to use scalar value as array");
			return -1;
		}
		set_current_value(w, v);
		return 0;
	}
	if ((w->flags & ITEM_FIELD) != 0) {
		long n = field_number(w->symbol);
		if (n < 0) {
			debugger_error("attempt to access field %ld", n);
			return -1;
		}
		set_current_value(w, *field_reference(n, nullptr));
		return 0;
	}
	set_current_value(w, watched_value(w));
	return 0;
}

static bool value_changed(const watch_item *w, NODE *v)
{
	// An array differs when it is no longer an array or its length is another one. Replacing one
	// of 3 elements leaves the count at 3 and is not seen as a change.
	if ((w->flags & ITEM_CURRENT_ARRAY) != 0)
		return v == nullptr || v->type != Node_var_array
			|| static_cast<long>(assoc_length(v)) != w->cur_value.count;
	NODE *cur = w->cur_value.node;
	// With a null on either side the two are equal only if both are null, so a variable gaining
	// its first value counts as a change.
	if (cur == nullptr || v == nullptr)
		return cur != v;
	if (v->type == Node_var_array)
		return true;
	return cmp_nodes(cur, v, true) != 0;
}

// Returns the oldest watchpoint whose value changed, after moving its remembered value on, or
// null. The ones after it are not looked at until the next call.
watch_item *changed_watchpoint()
{
	for (watch_item *w = watch_list.prev; w != &watch_list; w = w->prev) {
		// A parameter is compared only while its own call is the innermost one.
		if ((w->flags & ITEM_PARAM) != 0 && w->fcall_count != fcall_count)
			continue;
		// The condition comes before the comparison. While it is false the remembered value stays,
		// so a change made meanwhile is reported once the condition holds, if the value still
		// differs.
		if (!condition_triggered(&w->cndn))
			continue;
		NODE *v = watched_value(w);
		if (!value_changed(w, v))
			continue;
		// old_value is about to be overwritten, so its reference is given back first; a remembered
		// array is just a count and holds none.
		if ((w->flags & ITEM_OLD_ARRAY) == 0 && w->old_value.node != nullptr)
			DEREF(w->old_value.node);
		// The reference moves from cur_value to old_value without a new one, and set_current_value
		// then takes one for the new value.
		w->old_value = w->cur_value;
		w->flags &= ~ITEM_OLD_ARRAY;
		if ((w->flags & ITEM_CURRENT_ARRAY) != 0)
			w->flags |= ITEM_OLD_ARRAY;
		set_current_value(w, v);
		// An item whose number is not positive is brought up to date, but the search goes on.
		if (w->number > 0)
			return w;
	}
	return nullptr;
}

void print_watch_expression(watch_item *w)
{
	if ((w->flags & ITEM_ELEMENT) != 0) {
		fputs(w->sname, out_fp);
		for (int i = 0; i < w->num_subs; i++)
			fprintf(out_fp, "[\"%.*s\"]", static_cast<int>(w->subs[i]->stlen), w->subs[i]->stptr);
		fputc('\n', out_fp);
	} else if ((w->flags & ITEM_FIELD) != 0) {
		fprintf(out_fp, "$%ld\n", field_number(w->symbol));
	} else {
		fprintf(out_fp, "%s\n", w->sname);
	}
}

static void print_item_value(const watch_item *w, item_value v, bool is_count)
{
	if (is_count)
		fprintf(out_fp, "array, %ld elements\n", v.count);
	else if (v.node == nullptr)
		fputs((w->flags & ITEM_ELEMENT) != 0 ? "element not in array\n" : "untyped variable\n", out_fp);
	else
		print_value_line(fprintf, out_fp, v.node);
}

void print_watch_change(watch_item *w)
{
	fputs("  Old value: ", out_fp);
	print_item_value(w, w->old_value, (w->flags & ITEM_OLD_ARRAY) != 0);
	fputs("  New value: ", out_fp);
	print_item_value(w, w->cur_value, (w->flags & ITEM_CURRENT_ARRAY) != 0);
}

// ---------------------------------------------------------------- info

// "\tcommands:\n" and a line per command; an eval's statements follow it.
static void list_commands(attached_command *list)
{
	if (list->next == list)
		return;
	gprintf(out_fp, "\tcommands:\n");
	for (attached_command *c = list->next; c != list; c = c->next) {
		gprintf(out_fp, "\t%s\n", c->text);
		if (c->type != D_eval || c->args == nullptr || c->args->type != D_string)
			continue;
		const char *text = c->args->a_string;
		// Prints what lies between the first opening and the last closing brace, without the
		// braces themselves, so inner blocks stay whole.
		const char *open = strchr(text, '{');
		const char *close = strrchr(text, '}');
		if (open != nullptr && close != nullptr && close > open)
			gprintf(out_fp, "%.*s", static_cast<int>(close - open - 1), open + 1);
	}
}

static void list_condition_and_commands(item_condition *cndn, attached_command *commands)
{
	if (cndn->expr != nullptr)
		gprintf(out_fp, "\tstop condition: %s\n", cndn->expr);
	list_commands(commands);
}

void list_breakpoints()
{
	// A negative result from gprintf ends the listing, here and for each entry below.
	if (gprintf(out_fp, "Number  Disp  Enabled  Location\n\n") < 0)
		return;
	for (breakpoint *b = breakpoint_list.prev; b != &breakpoint_list; b = b->prev) {
		// A breakpoint marked for one stop shows as "dis" even if it is temporary too.
		const char *disp = (b->flags & BREAK_ONCE) != 0 ? "dis"
			: (b->flags & BREAK_TEMPORARY) != 0 ? "del" : "keep";
		if (gprintf(out_fp, "%-6d  %-4.4s  %-7.7s  file %s, line #%d\n", b->number, disp,
			    (b->flags & BREAK_ENABLED) != 0 ? "yes" : "no", b->src, static_cast<int>(b->bpi->source_line)) < 0)
			return;
		if (b->hit_count > 0)
			gprintf(out_fp, "\tno of hits = %ld\n", b->hit_count);
		if ((b->flags & BREAK_IGNORING) != 0)
			gprintf(out_fp, "\tignore next %ld hit(s)\n", b->ignore_count);
		list_condition_and_commands(&b->cndn, &b->commands);
	}
}

void list_items(watch_item *list)
{
	if (gprintf(out_fp, list == &watch_list ? "Watch variables:\n\n" : "Auto-display variables:\n\n") < 0)
		return;
	for (watch_item *w = list->prev; w != list; w = w->prev) {
		int n;
		if ((w->flags & ITEM_ELEMENT) != 0) {
			n = gprintf(out_fp, "%d:\t%s", w->number, w->sname);
			for (int i = 0; i < w->num_subs; i++)
				gprintf(out_fp, "[\"%.*s\"]", static_cast<int>(w->subs[i]->stlen), w->subs[i]->stptr);
			gprintf(out_fp, "\n");
		} else if ((w->flags & ITEM_FIELD) != 0) {
			n = gprintf(out_fp, "%d:\t$%ld\n", w->number, field_number(w->symbol));
		} else {
			n = gprintf(out_fp, "%d:\t%s\n", w->number, w->sname);
		}
		if (n < 0)
			return;
		list_condition_and_commands(&w->cndn, &w->commands);
	}
}

int do_watch(command_arg *arg, int)
{
	watch_item *w = do_add_item(&watch_list, arg);
	if (w == nullptr)
		return 0;
	// The item is already in the list at this point, so one that cannot be watched has to be
	// deleted again; its number stays used.
	if (init_watch_value(w) != 0) {
		delete_item(w);
		return 0;
	}
	fprintf(out_fp, "Watchpoint %d: ", w->number);
	print_watch_expression(w);
	return 0;
}

void show_display_item(watch_item *w)
{
	// A parameter is shown just while the selected frame has the depth recorded for it.
	if ((w->flags & ITEM_PARAM) != 0 && w->fcall_count != fcall_count - cur_frame)
		return;
	if ((w->flags & ITEM_FIELD) != 0) {
		fprintf(out_fp, "%d: ", w->number);
		show_field(field_number(w->symbol));
		return;
	}
	if ((w->flags & ITEM_ELEMENT) == 0) {
		fprintf(out_fp, "%d: %s = ", w->number, w->sname);
		show_symbol_value(w->symbol, (w->flags & ITEM_PARAM) != 0);
		return;
	}
	// Walks the subscripts itself instead of using walk_subscripts, so that the message can name
	// the subscript that is missing.
	NODE *t = w->symbol;
	for (int i = 0; i < w->num_subs; i++) {
		NODE *sub = w->subs[i];
		NODE *e = t->type == Node_var_array ? in_array(t, sub) : nullptr;
		if (e == nullptr) {
			fprintf(out_fp, "%d: [\"%.*s\"] not in array `%s'\n", w->number,
				static_cast<int>(sub->stlen), sub->stptr, w->sname);
			return;
		}
		bool last = i == w->num_subs - 1;
		// An array under the last subscript is shown by its size; one before that is where the
		// next subscript is looked up.
		if (e->type == Node_var_array) {
			if (last) {
				fprintf(out_fp, "%d: %s = ", w->number, w->sname);
				fprintf(out_fp, "array, %ld elements\n", static_cast<long>(assoc_length(e)));
				return;
			}
			t = e;
			continue;
		}
		// A scalar with subscripts still to follow prints nothing.
		if (!last)
			return;
		fprintf(out_fp, "%d: %s[\"%.*s\"] = ", w->number, w->sname, static_cast<int>(sub->stlen), sub->stptr);
		print_value_line(fprintf, out_fp, e);
	}
}

int do_display(command_arg *arg, int)
{
	if (arg == nullptr) {
		for (watch_item *w = display_list.prev; w != &display_list; w = w->prev)
			show_display_item(w);
		return 0;
	}
	watch_item *w = do_add_item(&display_list, arg);
	if (w != nullptr)
		show_display_item(w);
	return 0;
}

// The last step of a deletion, after delete_item has released the values, names and condition.
static void free_item(watch_item *w)
{
	free_commands(&w->commands);
	free(w);
}

// Gives back what the item holds: a field's number node or an element's subscripts, then the
// remembered scalars. A variable's symbol is not released, as add_item stored it without taking a
// reference.
void delete_item(watch_item *w)
{
	if ((w->flags & ITEM_FIELD) != 0) {
		DEREF(w->symbol);
	} else if ((w->flags & ITEM_ELEMENT) != 0) {
		for (int i = 0; i < w->num_subs; i++)
			DEREF(w->subs[i]);
		free(w->subs);
	}
	if ((w->flags & ITEM_CURRENT_ARRAY) == 0 && w->cur_value.node != nullptr)
		DEREF(w->cur_value.node);
	if ((w->flags & ITEM_OLD_ARRAY) == 0 && w->old_value.node != nullptr)
		DEREF(w->old_value.node);
	free_condition(&w->cndn);
	free(w->sname);
	ring_unlink(w);
	// As with breakpoints, an item deleted by its own command list keeps its record until
	// run_stop_commands frees it.
	if (w == list_owner)
		owner_deleted = true;
	else
		free_item(w);
}

// Deletes the items named by numbers and ranges, or the whole list without arguments. A range is
// cut to the list's counter and passes over missing numbers, while a missing single number is an
// error. Items are looked up by number each time, so deletions do not upset the loop.
static void delete_item_by_number(watch_item *list, command_arg *arg)
{
	if (arg == nullptr) {
		while (list->next != list)
			delete_item(list->next);
		return;
	}
	for (; arg != nullptr; arg = arg->next) {
		if (arg->type == D_range) {
			long last = arg->next != nullptr ? arg->next->a_int : arg->a_int;
			if (last > list->number)
				last = list->number;
			for (long n = arg->a_int; n <= last; n++) {
				watch_item *w = n >= 1 ? find_item(list, static_cast<int>(n)) : nullptr;
				if (w != nullptr)
					delete_item(w);
			}
			if (arg->next != nullptr)
				arg = arg->next;
		} else if (arg->type == D_int) {
			watch_item *w = arg->a_int >= 1 ? find_item(list, static_cast<int>(arg->a_int)) : nullptr;
			if (w != nullptr)
				delete_item(w);
			else if (list == &display_list)
				debugger_error("No display item numbered %ld", arg->a_int);
			else
				debugger_error("No watch item numbered %ld", arg->a_int);
		}
	}
}

int do_unwatch(command_arg *arg, int)
{
	delete_item_by_number(&watch_list, arg);
	return 0;
}

int do_undisplay(command_arg *arg, int)
{
	delete_item_by_number(&display_list, arg);
	return 0;
}

void delete_param_items()
{
	static const struct {
		watch_item *list;
		const char *text;
	} lists[] = {
		{ &watch_list, "Watchpoint %d deleted because parameter is out of scope.\n" },
		{ &display_list, "Display %d deleted because parameter is out of scope.\n" },
	};
	for (const auto &l : lists) {
		for (watch_item *w = l.list->prev, *prev; w != l.list; w = prev) {
			prev = w->prev;
			// A recorded depth above the current one means the call has returned. An item from
			// depth 3 stays while fcall_count is 3 or more and goes when it drops to 2.
			if ((w->flags & ITEM_PARAM) == 0 || w->fcall_count <= fcall_count)
				continue;
			fprintf(out_fp, l.text, w->number);
			delete_item(w);
		}
	}
}

// ---------------------------------------------------------------- restart

breakpoint *restore_breakpoint(const char *src, long line)
{
	// Plants the breakpoint silently; null when no rule covers the line or nothing in the rule
	// lies at or after it.
	INSTRUCTION *rule = rule_at_line(src, line);
	return rule != nullptr ? break_at_line(rule, line, true) : nullptr;
}

// Adds an item without its remembered value and not tied to a call. On success the item takes over
// the subs array, which delete_item later frees; when the symbol does not fit, the result is null
// and subs is left to the caller.
watch_item *restore_item(watch_item *list, int kind, NODE *symbol, NODE **subs, int num_subs)
{
	if (kind != D_field && !item_symbol_fits(symbol, symbol->vname, kind))
		return nullptr;
	watch_item *w = add_item(list, kind, symbol, nullptr);
	w->subs = subs;
	w->num_subs = num_subs;
	return w;
}
