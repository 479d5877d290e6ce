// listing: a test-only tool. Runs vorn's start-up and parse on the same
// command line and prints the program list, one instruction a line: the
// opcode's name, then the variable or constant it works on. Functions
// follow, each after a "-- function NAME" line. Nothing is run. With
// --lines first, each line starts with the instruction's source line.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "awk.h"

// Pulls in the driver's source with main and parse_program renamed by macros, so that the driver's
// own start-up calls listing_parse_program at the point where it would parse. That function runs
// the real parse_program, prints the main instruction list, then finds functions through
// rule_list, and exits the process, so a successful parse does not go back to the driver.
// print_instruction chooses how to show the operand by opcode. main takes off --lines before it
// hands the command line to vorn_main.
int listing_parse_program(INSTRUCTION **pcode, bool from_eval);

// The driver itself, with its entry renamed and its parse routed through us.
#define main vorn_main
// In force for the include only: after the #undef, the call inside listing_parse_program reaches
// the real parser and not itself.
#define parse_program listing_parse_program
#include "driver/main.cpp"
#undef parse_program
#undef main

#include "front/keywords.h"
#include "interp/eval.h"
#include "values/symbol.h"

int parse_program(INSTRUCTION **pcode, bool from_eval);

static void print_constant(const NODE *n)
{
	// Compared by address before the flags are looked at, so this node prints as an empty string
	// even if it is also flagged as a number.
	if (n == Nnull_string) {
		fputs(" \"\"", stdout);
		return;
	}
	if ((n->flags & NUMBER) != 0 && (n->flags & (MPFN | MPZN)) == 0) {
		char buf[64];
		snprintf(buf, sizeof buf, "%.15g", n->number);
		// 0.1 survives fifteen digits and prints as 0.1; 0.1 + 0.2 does not, and prints as
		// 0.30000000000000004.
		if (strtod(buf, nullptr) != n->number)
			snprintf(buf, sizeof buf, "%.17g", n->number);
		printf(" %s", buf);
		return;
	}
	if ((n->flags & (STRING | STRCUR)) != 0) {
		putchar(' ');
		putchar('"');
		// Goes by stlen, so a zero byte does not end the text; a newline is escaped to keep one
		// instruction on one line.
		for (size_t i = 0; i < n->stlen; i++) {
			unsigned char c = static_cast<unsigned char>(n->stptr[i]);
			if (c == '\n')
				fputs("\\n", stdout);
			else if (c == '"' || c == '\\')
				printf("\\%c", c);
			else
				putchar(c);
		}
		putchar('"');
	}
}

static void print_name(const NODE *n)
{
	if (n != nullptr && n->vname != nullptr)
		printf(" %s", n->vname);
}

static void print_regexp(const NODE *n)
{
	if (n == nullptr)
		return;
	if (n->type == Node_regex && n->re_exp != nullptr)
		printf(" /%.*s/", static_cast<int>(n->re_exp->stlen), n->re_exp->stptr);
	else if (n->type == Node_val && (n->flags & REGEX) != 0)
		printf(" @/%.*s/", static_cast<int>(n->stlen), n->stptr);
}

static bool with_lines;

static void print_instruction(INSTRUCTION *ip)
{
	if (with_lines)
		printf("%d\t", static_cast<int>(ip->source_line));
	fputs(opcode_name(ip->opcode), stdout);
	switch (ip->opcode) {
	case Op_push:
	case Op_push_arg:
	case Op_push_arg_untyped:
	case Op_push_array:
	case Op_push_param:
	case Op_push_lhs:
	case Op_assign_concat:
	case Op_store_sub:
		print_name(ip->memory());
		break;
	case Op_store_var:
		print_name(ip->memory());
		if (ip->initval() != nullptr)
			print_constant(ip->initval());
		break;
	case Op_push_i:
	case Op_times_i:
	case Op_quotient_i:
	case Op_mod_i:
	case Op_plus_i:
	case Op_minus_i:
	case Op_exp_i:
		print_constant(ip->memory());
		break;
	case Op_match:
	case Op_match_rec:
	case Op_nomatch:
	case Op_push_re:
		print_regexp(ip->memory());
		break;
	case Op_func_call:
	case Op_indirect_func_call:
		printf(" %s", ip->func_name());
		break;
	case Op_K_namespace:
		printf(" %s", ip->ns_name());
		break;
	case Op_arrayfor_incr:
		print_name(ip->array_var());
		break;
	case Op_builtin: {
		const char *name = builtin_name(ip->builtin(), false);
		if (name != nullptr)
			printf(" %s", name);
		break;
	}
	default:
		break;
	}
	putchar('\n');
}

int listing_parse_program(INSTRUCTION **pcode, bool from_eval)
{
	// A failed parse goes back to the driver with nothing listed.
	int failed = parse_program(pcode, from_eval);
	if (failed != 0)
		return failed;
	for (INSTRUCTION *ip = *pcode; ip != nullptr; ip = ip->nexti)
		print_instruction(ip);
	for (INSTRUCTION *r = rule_list->nexti; r != nullptr && r != rule_list; r = r->nexti) {
		// A function's header lies directly before its rule_list entry in memory; entries with
		// another opcode there are skipped.
		INSTRUCTION *h = r - 1;
		if (h->opcode != Op_func)
			continue;
		printf("-- function %s\n", h->func_body()->vname);
		for (INSTRUCTION *ip = h; ip != nullptr; ip = ip->nexti) {
			print_instruction(ip);
			// Tested after printing, so the function's last instruction is listed too.
			if (ip == h->lastrule_inst())
				break;
		}
	}
	fflush(stdout);
	exit(EXIT_SUCCESS);
}

int main(int argc, char **argv)
{
	if (argc > 1 && strcmp(argv[1], "--lines") == 0) {
		with_lines = true;
		// Moves the program name over the option: "listing --lines -f x" becomes "listing -f x".
		argv[1] = argv[0];
		argv++;
		argc--;
	}
	return vorn_main(argc, argv);
}
