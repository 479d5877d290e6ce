// main.cpp: vorn's entry: the start-up in its fixed order, the command
// line, the built-in variables, PROCINFO, ENVIRON and ARGV, the texts vorn
// prints about itself, the fatal signals and the end of the process.
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmp.h>
#include <mpfr.h>

#include "driver/main.h"
#include "bignum/mpfr.h"
#include "debug/debugger.h"
#include "ext/ext.h"
#include "ext/vornapi.h"
#include "front/codegen.h"
#include "front/keywords.h"
#include "front/lexer.h"
#include "front/namespace.h"
#include "front/source.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "io/field.h"
#include "io/io.h"
#include "io/vornmisc.h"
#include "profile/profile.h"
#include "regex/re.h"
#include "values/array.h"
#include "values/node.h"
#include "values/symbol.h"
#include "values/msg.h"

// Brings the interpreter up, runs the program and ends the process. vorn_main sets up locale,
// signals and tables, then parse_args records flags, queues the -v and -F items and collects
// program sources. Option conflicts are settled next, because the number format, the built-in
// variables and the queued assignments depend on them. Only then is the program parsed, the tables
// it can look at filled, and the program run, debugged or printed. Normal ends go through
// exit_program, so exit callbacks run before libraries are unloaded.
extern char **environ;

static const char version_banner[] = "ZEP Awk 5.0.0";
static const char version_number[] = "5.0.0";
static const char default_awkpath[] = ".;/dev/env/DJDIR/share/awk";
static const char default_awklibpath[] = "/dev/env/DJDIR/lib/vorn";

// ---------------------------------------------------------------- process state

uint32_t option_flags;
const char *program_name = "vorn";
FILE *output_stream;
bool output_is_tty;
// A copy of the command line as it was before option parsing, which can replace words of argv;
// PROCINFO["argv"] is made from it.
char **d_argv;
INSTRUCTION *program_start;
const char *dump_file_name = "awkvars.out";
const char *profile_file_name = "awkprof.out";

static char *extra_stack;

// Settings of the option loop that later steps read.
static int do_characters_as_bytes;
// Set to 'V' by --version and to 1 by -V; only whether it is zero matters.
static int do_version;
static int do_nostalgia;
static bool do_optimize = true;
static bool no_assignments;    // -E: ARGV words are never assignments
static bool stopped_early;     // an unknown option ended the options

// -v and -F, in command-line order.
enum { PRE_ASSIGN = 1, PRE_ASSIGN_FS = 2 };
// Items wait in a queue because the options are read before the variables and fields they change
// exist.
struct preassign {
	int kind;
	char *text;
};
static preassign *preassigns;
static long numassigns = -1;   // index of the last item
static long allocassigns;

// ---------------------------------------------------------------- built-in variables

const builtin_var_entry builtin_var_table[] = {
	{ &ARGC_node, "ARGC", nullptr, 0, nullptr, nullptr, false, SKIP_INSTALL },
	{ &ARGIND_node, "ARGIND", nullptr, 0, nullptr, nullptr, false, EXTENSION_VAR },
	{ &ARGV_node, "ARGV", nullptr, 0, nullptr, nullptr, false, SKIP_INSTALL },
	{ &BINMODE_node, "BINMODE", nullptr, 0, nullptr, set_BINMODE, false, EXTENSION_VAR },
	{ &CONVFMT_node, "CONVFMT", "%.6g", 0, nullptr, set_CONVFMT, true, 0 },
	{ &ENVIRON_node, "ENVIRON", nullptr, 0, nullptr, nullptr, false, SKIP_INSTALL },
	{ &ERRNO_node, "ERRNO", "", 0, nullptr, nullptr, false, EXTENSION_VAR },
	{ &FIELDWIDTHS_node, "FIELDWIDTHS", "", 0, nullptr, set_FIELDWIDTHS, false, EXTENSION_VAR },
	{ &FILENAME_node, "FILENAME", "", 0, nullptr, nullptr, false, 0 },
	{ &FNR_node, "FNR", nullptr, 0, update_FNR, set_FNR, true, 0 },
	{ &FS_node, "FS", " ", 0, nullptr, set_FS, false, 0 },
	{ &FPAT_node, "FPAT", "[^[:space:]]+", 0, nullptr, set_FPAT, false, EXTENSION_VAR },
	{ &IGNORECASE_node, "IGNORECASE", nullptr, 0, nullptr, set_IGNORECASE, false, EXTENSION_VAR },
	{ &LINT_node, "LINT", nullptr, 0, nullptr, set_LINT, false, EXTENSION_VAR },
	{ &PREC_node, "PREC", nullptr, 53, nullptr, set_PREC, false, EXTENSION_VAR },
	{ &NF_node, "NF", nullptr, -1, update_NF, set_NF, false, 0 },
	{ &NR_node, "NR", nullptr, 0, update_NR, set_NR, true, 0 },
	{ &OFMT_node, "OFMT", "%.6g", 0, nullptr, set_OFMT, true, 0 },
	{ &OFS_node, "OFS", " ", 0, nullptr, set_OFS, true, 0 },
	{ &ORS_node, "ORS", "\n", 0, nullptr, set_ORS, true, 0 },
	{ &PROCINFO_node, "PROCINFO", nullptr, 0, nullptr, nullptr, false,
	  SKIP_INSTALL | EXTENSION_VAR | API_SETTABLE },
	{ &RLENGTH_node, "RLENGTH", nullptr, 0, nullptr, nullptr, false, 0 },
	{ &ROUNDMODE_node, "ROUNDMODE", "N", 0, nullptr, set_ROUNDMODE, false, EXTENSION_VAR },
	{ &RS_node, "RS", "\n", 0, nullptr, set_RS, true, 0 },
	{ &RSTART_node, "RSTART", nullptr, 0, nullptr, nullptr, false, 0 },
	{ &RT_node, "RT", "", 0, update_RT_var, set_RT_var, false, EXTENSION_VAR },
	{ &SUBSEP_node, "SUBSEP", "\034", 0, nullptr, set_SUBSEP, true, 0 },
	{ &TEXTDOMAIN_node, "TEXTDOMAIN", "messages", 0, nullptr, set_TEXTDOMAIN, true, EXTENSION_VAR },
	{ nullptr, nullptr, nullptr, 0, nullptr, nullptr, false, 0 },
};

static void init_vars()
{
	for (const builtin_var_entry *vp = builtin_var_table; vp->name != nullptr; vp++) {
		// ARGC, ARGV, ENVIRON and PROCINFO are left out here; the start-up installs them itself,
		// as ARGC and ARGV need the end of the options first.
		if ((vp->flags & SKIP_INSTALL) != 0)
			continue;
		NODE *n = install_by_name(vp->name, Node_var);
		*vp->spec = n;
		unref(n->value);
		// A null string in the table means a numeric start value, so PREC starts as 53 and NF as
		// -1, while ERRNO starts as an empty string.
		if (vp->strval != nullptr)
			n->value = make_string(vp->strval, strlen(vp->strval));
		else
			n->value = number_ops.make_number(vp->numval);
		n->update_hook = vp->update;
		n->assign_hook = vp->assign;
		// Runs the hook once, as a later assignment in the program would; the entry decides
		// whether the start value needs that.
		if (vp->do_assign)
			vp->assign();
	}
}

// Takes over the caller's references: value becomes the element and subs is released at the end.
// Callers pass fresh nodes and must not use subs afterwards.
void array_store(NODE *array, NODE *subs, NODE *value)
{
	NODE **lhs = assoc_lookup(array, subs);
	// For a subscript that is already there the old value is released and replaced, so of two
	// environment entries with one name the later wins.
	unref(*lhs);
	*lhs = value;
	assoc_store(array, subs);
	unref(subs);
}

static NODE *make_text(const char *s)
{
	return make_string(s, strlen(s));
}

// The flag marks text from outside the program, which awk treats as a number when it looks like
// one: an operand 10 compares with 9 numerically.
static NODE *make_input_text(const char *s, size_t len)
{
	NODE *n = make_string(s, len);
	n->flags |= USER_INPUT;
	return n;
}

// ---------------------------------------------------------------- PROCINFO, ENVIRON, ARGV

// PROCINFO and ENVIRON are installed before the parse, which may name them;
// their elements (with FUNCTAB's built-ins and PROCINFO["identifiers"]) are
// made after it, in the same order, and only when something can look at
// them: a program that names none of these tables and calls nothing
// indirectly, run without the debugger, printer, profiler, lint or a
// variable dump, cannot.
static bool name_tables_visible()
{
	return name_tables_wanted || do_debug() || do_pretty_print() || do_profile()
	       || do_dump_vars() || do_lint();
}

static void fill_procinfo()
{
	// In traditional mode PROCINFO is not installed, so there is nothing to fill.
	if (PROCINFO_node == nullptr)
		return;
	procinfo_filled = true;

	char buf[100];
	set_procinfo_string("version", version_number);
	set_procinfo_string("strftime", "%a %b %e %H:%M:%S %Z %Y");
	set_procinfo_string("platform", "djgpp");
	snprintf(buf, sizeof buf, "ZEP MPFR %s", mpfr_get_version());
	set_procinfo_string("mpfr_version", buf);
	snprintf(buf, sizeof buf, "ZEP MP %s", gmp_version);
	set_procinfo_string("gmp_version", buf);
	// Fixed at the 32-bit library's limit so programs see one figure.
	set_procinfo_number("prec_max", 2147483391.0);
	set_procinfo_number("prec_min", 1);
	set_procinfo_number("pgrpid", getpgrp());
	set_procinfo_number("pid", getpid());
	set_procinfo_number("ppid", getppid());
	set_procinfo_number("uid", getuid());
	set_procinfo_number("euid", geteuid());
	set_procinfo_number("gid", getgid());
	set_procinfo_number("egid", getegid());
	set_procinfo_string("FS", current_field_split_name());

	// A nested array made by hand: its name and parent are set here before it is stored as an
	// element of PROCINFO.
	NODE *argv_array = new_array_node();
	argv_array->vname = estrdup("argv", 4);
	argv_array->parent = PROCINFO_node;
	for (long i = 0; d_argv[i] != nullptr; i++)
		array_store(argv_array, make_number(i), make_text(d_argv[i]));
	array_store(PROCINFO_node, make_text("argv"), argv_array);
}

// The element stays when it has a value; else the variable's own
// non-empty value, else the default. The environment itself is untouched.
static void env_default_path(const char *name, const char *def)
{
	NODE *subs = make_text(name);
	NODE **lhs = assoc_lookup(ENVIRON_node, subs);
	// An element that the lookup has just made has no value yet, so null is tested before the
	// length is asked for.
	if (*lhs == nullptr || force_string(*lhs)->stlen == 0) {
		const char *v = getenv(name);
		unref(*lhs);
		*lhs = make_text(v != nullptr && *v != '\0' ? v : def);
	}
	unref(subs);
}

static void fill_environ()
{
	for (char **e = environ; *e != nullptr; e++) {
		const char *entry = *e;
		// Only the first `=' separates: "A=b=c" gives A the value "b=c". An entry without one
		// becomes a name with an empty value.
		const char *eq = strchr(entry, '=');
		size_t namelen = eq != nullptr ? static_cast<size_t>(eq - entry) : strlen(entry);
		const char *val = eq != nullptr ? eq + 1 : "";
		array_store(ENVIRON_node, make_string(entry, namelen), make_input_text(val, strlen(val)));
	}
	// The defaults follow the loop, so a value from the environment is found and kept.
	env_default_path("AWKPATH", default_awkpath);
	env_default_path("AWKLIBPATH", default_awklibpath);
	// Comes after the filling, so that the stores above, which only repeat the environment, are
	// not affected by it.
	use_env_array_func(ENVIRON_node);
}

static void init_args(int argc0, int argc, const char *argv0, char **argv)
{
	ARGV_node = install_by_name("ARGV", Node_var_array);
	array_store(ARGV_node, make_number(0), make_input_text(argv0, strlen(argv0)));
	// j ends one past the last index: with two operands ARGV has the elements 0 to 2 and ARGC
	// becomes 3.
	long j = 1;
	for (int i = argc0; i < argc; i++, j++)
		array_store(ARGV_node, make_number(j), make_input_text(argv[i], strlen(argv[i])));

	ARGC_node = install_by_name("ARGC", Node_var);
	unref(ARGC_node->value);
	ARGC_node->value = number_ops.make_number(j);
}

// ---------------------------------------------------------------- assignments

static void add_preassign(int kind, const char *text)
{
	if (preassigns == nullptr) {
		allocassigns = 4;
		preassigns = static_cast<preassign *>(emalloc(allocassigns * sizeof(preassign),
							      "add_preassign", "preassigns"));
	} else if (numassigns + 1 >= allocassigns) {
		// Growth happens before the array would overflow: with room for 4 items, the fifth finds
		// numassigns at 3 and doubles the room to 8.
		allocassigns *= 2;
		preassigns = static_cast<preassign *>(erealloc(preassigns, allocassigns * sizeof(preassign),
							       "add_preassign", "preassigns"));
	}
	++numassigns;
	preassigns[numassigns].kind = kind;
	// The text is copied because arg_assign writes into it for a while and apply_preassigns frees
	// it.
	preassigns[numassigns].text = estrdup(text, strlen(text));
}

// Colons are let through for names such as ns::var; whether they stand in the right places is left
// to check_qualified_name.
static bool is_assignable_name(const char *name)
{
	if (!is_name_start(static_cast<unsigned char>(*name)))
		return false;
	for (const char *p = name + 1; *p != '\0'; p++)
		if (!is_name_char(static_cast<unsigned char>(*p)) && *p != ':')
			return false;
	return true;
}

// Puts back what arg_assign changed for the time of the assignment.
struct assign_scope {
	char *eq;
	int64_t fnr;
	const char *source;
	int line;

	// Cutting the word at the `=' lets arg be read as the name alone. The destructor undoes it on
	// each return, so a word that proves to be no assignment is whole again for use as a file
	// name.
	explicit assign_scope(char *at)
		: eq(at), fnr(FNR), source(current_source), line(current_line)
	{
		*eq = '\0';
		// Without a source, line or record number, a message about the assignment is not tied to
		// the place the program has reached.
		FNR = 0;
		current_source = nullptr;
		current_line = 0;
	}
	~assign_scope()
	{
		*eq = '=';
		FNR = fnr;
		current_source = source;
		current_line = line;
	}
};

// Carries out var=value, for a -v item when initing is true and for an operand otherwise. An
// operand that is no assignment gives false with the word unchanged; a malformed -v item ends the
// process.
bool arg_assign(char *arg, bool initing)
{
	char *eq = strchr(arg, '=');
	if (!initing) {
		if (no_assignments || eq == nullptr)
			return false;
	} else if (eq == nullptr) {
		fprintf(stderr, "%s: `%s' argument to `-v' not in `var=value' form\n\n", program_name, arg);
		usage(EXIT_FAILURE, stderr);
	}

	// eq is not null here, since usage does not return. From this line to the end of the function
	// arg holds only the name.
	assign_scope scope(eq);
	const char *value = eq + 1;

	if (!is_assignable_name(arg)) {
		if (initing)
			fatal("`%s' is not a legal variable name", arg);
		if (do_lint())
			lintwarn("`%s' is not a variable name, looking for file `%s=%s'", arg, arg, value);
		return false;
	}
	if (!check_qualified_name(arg))
		return false;
	if (keyword_index(arg) >= 0)
		fatal("cannot use vorn builtin `%s' as variable name", arg);
	// -v items are applied before the program is parsed, when its functions are not known yet; so
	// the test is made only for operands.
	if (!initing) {
		NODE *f = lookup_name(arg);
		if (f != nullptr && (f->type == Node_func || f->type == Node_ext_func))
			fatal("cannot use function `%s' as variable name", arg);
	}

	NODE *it;
	size_t len = strlen(value);
	// A value written as @/.../ becomes a regular expression. For "@/ab+/" the length is 6, so 3
	// bytes from offset 2 are copied: "ab+". The minimum of 3 admits the empty "@//" and keeps
	// relen from wrapping below zero.
	if (!do_traditional() && len >= 3 && value[0] == '@' && value[1] == '/' && value[len - 1] == '/') {
		size_t relen = len - 3;
		char *cp2 = static_cast<char *>(ezalloc(relen + 1, "arg_assign", "cp2"));
		memcpy(cp2, value + 2, relen);
		it = make_typed_regex(cp2, relen);
	} else {
		if (do_posix() && strchr(value, '\n') != nullptr)
			fatal("POSIX does not allow physical newlines in string values");
		// Escape sequences are processed as in a string constant, so -v 's=a\tb' holds a tab.
		it = make_str_node(value, len, SCAN_ESCAPES | DROP_BACKSLASH_NEWLINE);
		it->flags |= USER_INPUT;
		// The value's number is read with a period as decimal point, whatever the user's locale;
		// then the locale's numeric rules return.
		if (do_posix())
			setlocale(LC_NUMERIC, "C");
		number_ops.str2number(it);
		if (do_posix())
			setlocale(LC_NUMERIC, "");
	}

	// The name is copied because arg points into the caller's word, which gets its `=' back.
	NODE *var = install_variable(0, estrdup(arg, strlen(arg)), Node_var_new);
	if (var == nullptr) {
		unref(it);
		return false;
	}
	if (var->type == Node_var && var->update_hook != nullptr)
		var->update_hook();
	// A name without a scalar value of its own, or one that holds the shared null string, gets a
	// proper place for the value first.
	if (var->type != Node_var || var->value == Nnull_string)
		var = variable_lvalue(var, false);
	unref(var->value);
	var->value = it;
	// The hook must see the new value, so it runs after the store; this is how FS=: among the
	// operands takes effect.
	if (var->type == Node_var && var->assign_hook != nullptr)
		var->assign_hook();
	return true;
}

// Returns the number of -v items that failed.
static int apply_preassigns()
{
	// Items are applied in the order given, so the last of several settings of FS wins, be it from
	// -F or -v. A failed item is counted and the rest still run; vorn_main gives up after the
	// parse.
	int failures = 0;
	for (long i = 0; i <= numassigns; i++) {
		char *text = preassigns[i].text;
		if (preassigns[i].kind == PRE_ASSIGN) {
			if (!arg_assign(text, true))
				failures++;
		} else {
			const char *fs = text;
			// -Ft means a tab only in traditional mode without POSIX; otherwise FS becomes the
			// letter t. The second test is needed because POSIX mode turns the traditional flag on
			// too.
			if (strcmp(fs, "t") == 0) {
				if (do_lint())
					lintwarn("-Ft does not set FS to tab in POSIX awk");
				if (do_traditional() && !do_posix())
					fs = "\t";
			}
			unref(FS_node->value);
			FS_node->value = make_str_node(fs, strlen(fs), SCAN_ESCAPES);
			set_FS();
		}
		free(text);
	}
	free(preassigns);
	// The queue is back in its empty state, with -1 as the index of the last item.
	preassigns = nullptr;
	numassigns = -1;
	return failures;
}

// ---------------------------------------------------------------- the command line

static const char optlist[] = "+F:f:v:W;bcCd::D::e:E:ghi:l:L::nNo::Op::MPrSstVYZ:";

// Entries with a pointer in the third field store their value there and make getopt_long return 0;
// the others return the letter of the matching short option, so both forms share one case.
static const struct option optab[] = {
	{ "assign", required_argument, nullptr, 'v' },
	{ "bignum", no_argument, nullptr, 'M' },
	{ "characters-as-bytes", no_argument, &do_characters_as_bytes, 'b' },
	{ "copyright", no_argument, nullptr, 'C' },
	{ "debug", optional_argument, nullptr, 'D' },
	{ "dump-variables", optional_argument, nullptr, 'd' },
	{ "exec", required_argument, nullptr, 'E' },
	{ "field-separator", required_argument, nullptr, 'F' },
	{ "file", required_argument, nullptr, 'f' },
	{ "gen-pot", no_argument, nullptr, 'g' },
	{ "help", no_argument, nullptr, 'h' },
	{ "include", required_argument, nullptr, 'i' },
	{ "lint", optional_argument, nullptr, 'L' },
	{ "lint-old", no_argument, nullptr, 't' },
	{ "load", required_argument, nullptr, 'l' },
	{ "non-decimal-data", no_argument, nullptr, 'n' },
	{ "no-optimize", no_argument, nullptr, 's' },
	{ "nostalgia", no_argument, &do_nostalgia, 1 },
	{ "optimize", no_argument, nullptr, 'O' },
	{ "posix", no_argument, nullptr, 'P' },
	{ "pretty-print", optional_argument, nullptr, 'o' },
	{ "profile", optional_argument, nullptr, 'p' },
	{ "re-interval", no_argument, nullptr, 'r' },
	{ "sandbox", no_argument, nullptr, 'S' },
	{ "source", required_argument, nullptr, 'e' },
	{ "traditional", no_argument, nullptr, 'c' },
	{ "use-lc-numeric", no_argument, &use_locale_numeric, 1 },
	{ "version", no_argument, &do_version, 'V' },
	{ nullptr, 0, nullptr, '\0' },
};

// Whether the option letter needs an argument that can be missing.
static bool takes_argument(int letter)
{
	// strchr would find these marks in the option string although they are no options, and for 0
	// it would find the terminator.
	if (letter <= 0 || letter == ':' || letter == ';' || letter == '+')
		return false;
	const char *p = strchr(optlist, letter);
	return p != nullptr && (p[1] == ':' || p[1] == ';');
}

VORN_NORETURN static void missing_argument(int letter)
{
	fprintf(stderr, "%s: option requires an argument -- %c\n", program_name, letter);
	usage(EXIT_FAILURE, stderr);
}

// -W word at the start of a command-line word. The C library's parser
// answers '?' for a word that names no long option, so the word is looked
// up here first: an unknown one is reported and skipped (true), a known
// one is handed on as "--word" in its place.
static bool resolve_W_word(int argc, char **argv)
{
	if (optind >= argc)
		return false;
	char *arg = argv[optind];
	if (arg[0] != '-' || arg[1] != 'W')
		return false;
	const char *word;
	int words;
	// "-Wlint" takes up one command-line word and "-W lint" two; words says how many to pass over.
	if (arg[2] != '\0') {
		word = arg + 2;
		words = 1;
	} else if (optind + 1 < argc) {
		word = argv[optind + 1];
		words = 2;
	} else {
		return false;   // the parser reports the missing argument
	}

	// Only the part before `=' is compared, and as a prefix: "lint=fatal" is looked up by its
	// first 4 letters, and shortened names count as known. Whether a short form is ambiguous is
	// left to getopt_long.
	size_t n = strcspn(word, "=");
	bool known = false;
	if (n > 0)
		for (const struct option *o = optab; o->name != nullptr; o++)
			if (strncmp(o->name, word, n) == 0) {
				known = true;
				break;
			}
	if (!known) {
		fprintf(stderr, "%s: option `-W %s' unrecognized, ignored\n", argv[0], word);
		optind += words;
		return true;
	}

	size_t len = strlen(word);
	// Room for two dashes and the terminator. The word is not freed, because optarg, and names
	// kept from it such as the dump file, may point into it.
	char *longopt = static_cast<char *>(emalloc(len + 3, "resolve_W_word", "longopt"));
	longopt[0] = '-';
	longopt[1] = '-';
	memcpy(longopt + 2, word, len + 1);
	// In the two-word form this steps past the -W itself, so the parser goes on at the rewritten
	// second word and does not see the -W.
	optind += words - 1;
	argv[optind] = longopt;
	return false;
}

// A program file named by -f or -E: an attached argument loses its leading
// white space, and when nothing is left the next word names the file.
static void add_program_file(int c, int argc, char **argv)
{
	const char *name = optarg;
	// A separate word is optarg itself, as in "-f prog"; in "-fprog" or "--file=prog" optarg
	// points into the middle of the word instead.
	if (optarg != argv[optind - 1]) {
		while (*name == ' ' || *name == '\t' || *name == '\n' || *name == '\r'
		       || *name == '\f' || *name == '\v')
			name++;
		if (*name == '\0') {
			if (optind >= argc)
				missing_argument(c);
			// Moving optind on keeps the file name from being read as an option or operand again.
			name = argv[optind++];
		}
	}
	add_source(strcmp(name, "-") == 0 ? SOURCE_STDIN : SOURCE_FILE, name, srcfiles, nullptr, nullptr);
}

static void parse_args(int argc, char **argv)
{
	bool mid_word = false;   // the parser is inside a cluster of letters
	for (;;) {
		// Tested in each round, so getopt_long's own messages are on from the word after --posix.
		if (do_posix())
			opterr = 1;
		if (!mid_word && resolve_W_word(argc, argv))
			continue;
		// Cleared so that a value found later belongs to this call and not to an earlier option.
		optopt = 0;
		int old_optind = optind;
		// The `+' that starts optlist stops the parser at the first word that is no option, so the
		// program text and its operands stay in order.
		int c = getopt_long(argc, argv, optlist, optab, nullptr);
		if (c == -1)
			break;
		// In "-bc" optind does not move after the b, so the next round is still inside that word
		// and must not look for a -W there.
		mid_word = optind == old_optind;

		switch (c) {
		case 0:
			break;
		case 'b':
			do_characters_as_bytes = 1;
			break;
		case 'c':
			option_flags |= OPT_TRADITIONAL;
			break;
		case 'C':
			// Does not return, so the next case is not reached; the same holds for usage under -h.
			print_copyright();
		case 'd':
			option_flags |= OPT_DUMP_VARIABLES;
			if (optarg != nullptr && *optarg != '\0')
				dump_file_name = optarg;
			break;
		case 'D':
			option_flags |= OPT_DEBUG;
			if (optarg != nullptr && *optarg != '\0')
				debugger_command_file = optarg;
			break;
		case 'e':
			if (*optarg == '\0')
				warning("empty argument to `-e/--source' ignored");
			else
				add_source(SOURCE_TEXT, optarg, srcfiles, nullptr, nullptr);
			break;
		case 'E':
			// -E ends the options at once: what follows belongs to the program, and a var=value
			// among it stays an ordinary argument.
			no_assignments = true;
			add_program_file(c, argc, argv);
			return;
		case 'f':
			add_program_file(c, argc, argv);
			break;
		case 'F':
			add_preassign(PRE_ASSIGN_FS, optarg);
			break;
		case 'g':
			option_flags |= OPT_GEN_POT;
			break;
		case 'h':
			usage(EXIT_SUCCESS, stdout);
		case 'i':
			add_source(SOURCE_INCLUDE, optarg, srcfiles, nullptr, nullptr);
			break;
		case 'l':
			add_source(SOURCE_LIBRARY, optarg, srcfiles, nullptr, nullptr);
			break;
		case 'L':
			set_lint_option(optarg);
			break;
		case 'M':
			option_flags |= OPT_BIGNUM;
			break;
		case 'n':
			option_flags |= OPT_NON_DECIMAL_DATA;
			break;
		case 'N':
			use_locale_numeric = 1;
			break;
		case 'o':
			if (do_profile())
				warning("`--profile' overrides `--pretty-print'");
			option_flags |= OPT_PRETTY_PRINT;
			profile_file_name = optarg != nullptr ? optarg : "awkprof.out";
			set_prof_file(profile_file_name);
			break;
		case 'O':
			do_optimize = true;
			break;
		case 'p':
			if (do_pretty_print())
				warning("`--profile' overrides `--pretty-print'");
			// Profiling sets the pretty-print bit as well, so tests for printing cover both; what
			// tells them apart is the profile bit.
			option_flags |= OPT_PROFILE | OPT_PRETTY_PRINT;
			profile_file_name = optarg != nullptr ? optarg : "awkprof.out";
			set_prof_file(profile_file_name);
			break;
		case 'P':
			option_flags |= OPT_POSIX;
			break;
		case 'r':
			option_flags |= OPT_RE_INTERVAL;
			break;
		case 's':
			do_optimize = false;
			break;
		case 'S':
			option_flags |= OPT_SANDBOX;
			break;
		case 't':
			option_flags |= OPT_LINT_OLD;
			break;
		case 'v':
			add_preassign(PRE_ASSIGN, optarg);
			break;
		case 'V':
			do_version = 1;
			break;
		case 'W':
			fprintf(stderr, "%s: option `-W %s' unrecognized, ignored\n", argv[0], optarg);
			break;
		default:
			// '?' (unknown option, missing argument), or 'Y' and 'Z',
			// which the option string accepts and nothing handles.
			if (takes_argument(optopt))
				missing_argument(optopt);
			// In POSIX mode an unknown letter ends with the usage text, while the accepted but
			// unhandled letters are passed over.
			if (do_posix()) {
				if (optopt != 0)
					usage(EXIT_FAILURE, stderr);
				if (c != '?')
					break;
			}
			// Goes back to the word that was not understood, so it becomes the first operand. If
			// no program was given by an option, stopped_early makes vorn_main print the usage
			// text instead of taking that word as program text.
			optind = old_optind;
			stopped_early = true;
			return;
		}
	}
}

static void save_argv(int argc, char **argv)
{
	// One more slot than words, for the null that ends the loop in fill_procinfo.
	d_argv = static_cast<char **>(emalloc((argc + 1) * sizeof(char *), "save_argv", "d_argv"));
	for (int i = 0; i < argc; i++)
		d_argv[i] = estrdup(argv[i], strlen(argv[i]));
	d_argv[argc] = nullptr;
}

// ---------------------------------------------------------------- texts

VORN_NORETURN static void exit_after_write(FILE *fp, int status, bool pipe_signal)
{
	// errno is taken right after the flush. If an earlier write failed but the flush did not, the
	// reason is lost, and EIO stands in for it.
	int e = 0;
	if (fflush(fp) != 0)
		e = errno;
	if (ferror(fp)) {
		if (e == 0)
			e = EIO;
		// A reader that has gone away gets no message: the process dies of SIGPIPE if the caller
		// wants that, else it ends with a failure status.
		if (e == EPIPE) {
			if (pipe_signal) {
				die_of_sigpipe();
			} else {
				exit_program(EXIT_FAILURE);
			}
		}
		if (fp == stdout)
			warning("error writing standard output (%s)", strerror(e));
		else
			warning("error writing standard error (%s)", strerror(e));
		status = EXIT_FAILURE;
	}
	exit_program(status);
}

void usage(int status, FILE *fp)
{
	static const char *const std_options[] = {
		"\t-f progfile\t\t--file=progfile\n",
		"\t-F fs\t\t\t--field-separator=fs\n",
		"\t-v var=val\t\t--assign=var=val\n",
	};
	static const char *const ext_options[] = {
		"\t-b\t\t\t--characters-as-bytes\n",
		"\t-c\t\t\t--traditional\n",
		"\t-C\t\t\t--copyright\n",
		"\t-d[file]\t\t--dump-variables[=file]\n",
		"\t-D[file]\t\t--debug[=file]\n",
		"\t-e 'program-text'\t--source='program-text'\n",
		"\t-E file\t\t\t--exec=file\n",
		"\t-g\t\t\t--gen-pot\n",
		"\t-h\t\t\t--help\n",
		"\t-i includefile\t\t--include=includefile\n",
		"\t-l library\t\t--load=library\n",
		"\t-L[fatal|invalid]\t--lint[=fatal|invalid]\n",
		"\t-M\t\t\t--bignum\n",
		"\t-N\t\t\t--use-lc-numeric\n",
		"\t-n\t\t\t--non-decimal-data\n",
		"\t-o[file]\t\t--pretty-print[=file]\n",
		"\t-O\t\t\t--optimize\n",
		"\t-p[file]\t\t--profile[=file]\n",
		"\t-P\t\t\t--posix\n",
		"\t-r\t\t\t--re-interval\n",
		"\t-s\t\t\t--no-optimize\n",
		"\t-S\t\t\t--sandbox\n",
		"\t-t\t\t\t--lint-old\n",
		"\t-V\t\t\t--version\n",
	};
	const char quote = '\'';

	fprintf(fp, "Usage: %s [POSIX or ZEP style options] -f progfile [--] file ...\n", program_name);
	fprintf(fp, "Usage: %s [POSIX or ZEP style options] [--] %cprogram%c file ...\n",
		program_name, quote, quote);
	fputs("POSIX options:\t\tZEP long options: (standard)\n", fp);
	for (const char *line : std_options)
		fputs(line, fp);
	fputs("Short options:\t\tZEP long options: (extensions)\n", fp);
	for (const char *line : ext_options)
		fputs(line, fp);
	fputs("\n"
	      "To report a bug, please follow the steps in the node `Bugs' of the\n"
	      "info file `vorn.info', which is the section `Reporting Problems and\n"
	      "Bugs' of the printed manual; the same text is on the program's web\n"
	      "pages. Please send bug reports there, not to newsgroups or web forums.\n"
	      "\n", fp);
	fputs("vorn is a pattern scanning and processing language.\n"
	      "By default it reads standard input and writes standard output.\n\n", fp);
	fputs("Examples:\n\tvorn '{ sum += $1 }; END { print sum }' file\n"
	      "\tvorn -F: '{ print $1 }' /etc/passwd\n", fp);
	exit_after_write(fp, status, true);
}

void print_copyright()
{
	fputs("Copyright (C) the vorn developers.\n"
	      "\n"
	      "vorn is free software: you may use, share and change it under the\n"
	      "terms of the licence that comes with its source.\n"
	      "\n"
	      "vorn is distributed in the hope that it will be useful, but it comes\n"
	      "with NO WARRANTY of any kind, to the extent the law permits.\n", stdout);
	exit_after_write(stdout, EXIT_SUCCESS, false);
}

VORN_NORETURN static void print_version()
{
	printf("%s", version_banner);
	printf(" (ZEP MPFR %s, ZEP MP %s)", mpfr_get_version(), gmp_version);
	putchar('\n');
	// Needs the libraries to be loaded, which is why vorn_main handles the option late and not
	// while parsing.
	list_extension_versions();
	print_copyright();
}

// ---------------------------------------------------------------- signals and exit

void fatal_signal_handler(int sig)
{
	if (sig == SIGFPE)
		fatal("floating point exception");
	// Output still held in the streams is written before abort ends the process.
	if (sig == SIGSEGV) {
		message("fatal error: internal error");
		flush_all_streams();
		abort();
	}
	fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
}

// SIGSEGV runs on a stack of its own, so a stack overflow still reports.
// Static: its pages are not touched unless that signal comes.
static char alt_stack[65536];

static void install_fatal_signals()
{
	stack_t ss = {};
	ss.ss_sp = alt_stack;
	ss.ss_size = sizeof alt_stack;
	sigaltstack(&ss, nullptr);

	struct sigaction sa = {};
	sa.sa_handler = fatal_signal_handler;
	sigemptyset(&sa.sa_mask);
	sa.sa_flags = 0;
	sigaction(SIGFPE, &sa, nullptr);
	// Only SIGSEGV gets the separate stack; the ordinary one may be used up when it arrives.
	sa.sa_flags = SA_ONSTACK;
	sigaction(SIGSEGV, &sa, nullptr);
	// With the signal ignored, writing to a closed pipe fails with EPIPE, and the writing code can
	// choose what to do.
	signal(SIGPIPE, SIG_IGN);
}

void exit_program(int status)
{
	// Callbacks go first, so that one registered by a library still finds its code loaded.
	run_exit_callbacks(status);
	unload_extensions();
	exit(status);
}

// ---------------------------------------------------------------- start-up

static char *dup_text(const char *s)
{
	return s != nullptr ? estrdup(s, strlen(s)) : nullptr;
}

static void save_locale_conventions()
{
	// localeconv answers with storage that later locale calls may overwrite, so each string is
	// duplicated; the plain struct assignment would copy only the pointers. Null strings stay
	// null.
	const struct lconv *lc = localeconv();
	saved_locale_conventions = *lc;
	struct lconv &s = saved_locale_conventions;
	s.decimal_point = dup_text(lc->decimal_point);
	s.thousands_sep = dup_text(lc->thousands_sep);
	s.grouping = dup_text(lc->grouping);
	s.int_curr_symbol = dup_text(lc->int_curr_symbol);
	s.currency_symbol = dup_text(lc->currency_symbol);
	s.mon_decimal_point = dup_text(lc->mon_decimal_point);
	s.mon_thousands_sep = dup_text(lc->mon_thousands_sep);
	s.mon_grouping = dup_text(lc->mon_grouping);
	s.positive_sign = dup_text(lc->positive_sign);
	s.negative_sign = dup_text(lc->negative_sign);
}

static void init_locale()
{
	setlocale(LC_CTYPE, "");
	// Text is bytes: no multibyte character type or collation (collation
	// then stays "C", as the process started, without loading the other).
	if (MB_CUR_MAX > 1)
		setlocale(LC_CTYPE, "C");
	else
		setlocale(LC_COLLATE, "");
	// The user's numeric conventions are switched on just long enough to be recorded. "C" returns
	// afterwards, so that number constants are read with a period.
	setlocale(LC_NUMERIC, "");
	save_locale_conventions();
	setlocale(LC_NUMERIC, "C");
	setlocale(LC_TIME, "");
}

// A missing standard descriptor is parked on the null device.
static void check_standard_descriptors()
{
	struct stat sb;
	// Going upwards matters: open gives the lowest free descriptor, which is fd itself once the
	// lower ones are in use. The modes are reversed, so reading from a missing input or writing to
	// a missing output fails with an error.
	for (int fd = 0; fd <= 2; fd++)
		if (fstat(fd, &sb) < 0)
			(void) open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
}

static void check_option_consistency()
{
	if (do_nostalgia) {
		fputs("awk: bailing out near line 1\n", stderr);
		fflush(stderr);
		abort();
	}

	// The variable acts like --posix, so it is looked at before anything that depends on the mode.
	if (!do_posix() && getenv("POSIXLY_CORRECT") != nullptr) {
		option_flags |= OPT_POSIX;
		if (do_lint())
			lintwarn("environment variable `POSIXLY_CORRECT' set: turning on `--posix'");
	}
	// POSIX mode turns the traditional flag on, so tests for traditional mode cover both; the
	// warning comes only if both were asked for.
	if (do_posix()) {
		use_locale_numeric = 1;
		if (do_traditional())
			warning("`--posix' overrides `--traditional'");
		else
			option_flags |= OPT_TRADITIONAL;
	}

	// Placed after the POSIX step, so --posix cancels the option too.
	if (do_traditional() && do_non_decimal_data()) {
		option_flags &= ~OPT_NON_DECIMAL_DATA;
		warning("`--posix'/`--traditional' overrides `--non-decimal-data'");
	}

	if (do_characters_as_bytes) {
		if (do_posix())
			warning("`--posix' overrides `--characters-as-bytes'");
		setlocale(LC_ALL, "C");
	}

	if (do_lint() && is_setuid())
		warning("running %s setuid root may be a security problem", program_name);
}

static void set_standard_binary_modes()
{
	// BINMODE is a set of bits: 1 is for input, 2 for standard output and standard error, so 3
	// changes all of them.
	if ((BINMODE & 1) != 0 && set_binary_mode(fileno(stdin), BINARY_MODE) == -1)
		fatal("can't set binary mode on stdin (%s)", strerror(errno));
	if ((BINMODE & 2) != 0) {
		if (set_binary_mode(fileno(stdout), BINARY_MODE) == -1)
			fatal("can't set binary mode on stdout (%s)", strerror(errno));
		if (set_binary_mode(fileno(stderr), BINARY_MODE) == -1)
			fatal("can't set binary mode on stderr (%s)", strerror(errno));
	}
}

// Libraries are loaded; answers whether any program source was given.
static bool load_libraries_and_count_sources()
{
	// Libraries and included files do not count as the program: with only -i or -l given, the
	// first operand is still taken as program text.
	int sources = 0;
	for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next) {
		if (s->kind == SOURCE_LIBRARY)
			load_extension(s->full_path != nullptr ? s->full_path : s->name);
		else if (s->kind != SOURCE_INCLUDE)
			sources++;
	}
	return sources > 0;
}

static void init_null_string_value()
{
	if (do_mpfr()) {
		init_arbitrary_precision(53, "N");
		// Tested again after the initialisation, which may have turned the option off; then the
		// plain number below is used.
		if (do_mpfr()) {
			Nnull_string->mpg_i = new_mpz_record();
			mpz_init(Nnull_string->mpg_i);
			Nnull_string->flags = MALLOC | STRING | STRCUR | NUMCUR | NUMBER | MPZN;
			return;
		}
	}
	// The null string is at once a current string and a current number, so an unset variable works
	// as "" and as 0 without conversion.
	Nnull_string->number = 0;
	Nnull_string->flags = MALLOC | STRING | STRCUR | NUMCUR | NUMBER;
}

int vorn_main(int argc, char **argv)
{
	if (getenv("TIDYMEM") != nullptr)
		option_flags |= OPT_TIDY_MEMORY;

	// A copy keeps argv[0] as given for ARGV[0] in POSIX mode.
	program_name = program_name_from_path(estrdup(argv[0], strlen(argv[0])));
	fix_program_arguments(&argc, &argv);
	if (argc < 2)
		usage(EXIT_FAILURE, stderr);

	(void) getenv("VORN_LOCALE_DIR");   // no message catalogues here

	// In append mode, messages do not overwrite what other processes write to the same file. If
	// the flags cannot be read, nothing is changed.
	int errflags = fcntl(fileno(stderr), F_GETFL, 0);
	if (errflags >= 0 && (errflags & O_APPEND) == 0)
		(void) fcntl(fileno(stderr), F_SETFL, errflags | O_APPEND);

	init_locale();
	install_fatal_signals();
	extra_stack = static_cast<char *>(emalloc(16384, "main", "extra_stack"));
	init_null_string();
	check_standard_descriptors();

	register_array_types();
	init_name_tables();
	output_stream = stdout;
	push_context(new_context());

	// getopt_long's messages are switched off; parse_args reports missing arguments itself.
	opterr = 0;
	save_argv(argc, argv);
	parse_args(argc, argv);

	// Code that is to be printed should match the source, so printing switches the optimizer off
	// even after -O.
	if (do_pretty_print())
		do_optimize = false;
	optimizing = do_optimize;

	init_byte_to_wide_cache();
	init_casefold_table();

	check_option_consistency();

	// the debugger's hook must come first
	if (do_debug())
		init_debugger_hooks();
	if (do_profile())
		register_profile_hook();

	// Has to follow the options, which choose the kind of number, and precede init_vars, which
	// makes the first values with it.
	init_null_string_value();
	set_regex_syntax();

	init_vars();
	if (!do_traditional())
		PROCINFO_node = install_by_name("PROCINFO", Node_var_array);
	ENVIRON_node = install_by_name("ENVIRON", Node_var_array);
	init_fields();
	// Needs the variables and the fields, as -F and -v may run hooks such as set_FS at once.
	int failed_assigns = apply_preassigns();

	// Follows the assignments, so that -v BINMODE=3 counts.
	set_standard_binary_modes();
	output_is_tty = is_tty(fileno(stdout));
	if (!output_is_tty)
		use_stdout_buffer();

	fill_service_flags();
	bool have_program = load_libraries_and_count_sources();

	if (do_version)
		print_version();

	if (!have_program) {
		if (optind >= argc || stopped_early)
			usage(EXIT_FAILURE, stderr);
		// In "vorn 'program' file" the first operand is the program; stepping past it makes the
		// file ARGV[1].
		add_source(SOURCE_TEXT, argv[optind], srcfiles, nullptr, nullptr);
		optind++;
	}

	interpreter_init();
	init_args(optind, argc, do_posix() ? argv[0] : program_name, argv);

	// An assignment in POSIX mode may have left the user's numeric locale on, and the program's
	// constants must be read with a period.
	setlocale(LC_NUMERIC, "C");

	// The program is parsed even after a failed -v item, so its syntax errors are reported too
	// before the process ends.
	if (parse_program(&program_start, false) != 0 || failed_assigns > 0)
		exit(EXIT_FAILURE);
	if (do_gen_pot())
		exit(EXIT_SUCCESS);

	set_active_namespace(default_namespace_name);
	// Asked after the parse, since that is when it is known whether the program names one of these
	// tables.
	bool fill_tables = name_tables_visible();
	if (fill_tables) {
		fill_procinfo();
		fill_environ();
		install_builtin_names();
	}

	if (do_lint()) {
		shadow_funcs();
		if (do_lint() && program_start->nexti->opcode == Op_atexit)
			lintwarn("no program text at all!");
	}
	if (fill_tables)
		load_identifier_kinds();

	if (do_profile())
		install_profile_signals();

	// The parse is over, so from here on the user's decimal point may apply to the data.
	if (use_locale_numeric)
		setlocale(LC_NUMERIC, "");
	init_io_settings();
	output_stream = stdout;

	// Pretty-printing alone does not run the program; with profiling it runs first, and the
	// listing below follows.
	if (do_debug())
		(void) run_debugger();
	else if (!do_pretty_print() || do_profile())
		interpreter_entry(program_start);

	if (do_pretty_print()) {
		set_active_namespace(default_namespace_name);
		dump_program(program_start);
		print_functions();
	}
	if (do_dump_vars())
		write_variable_dump(dump_file_name);
	// Comes after the listing and the variable dump, which may still have numbers to convert.
	if (do_mpfr())
		free_mp_temporaries();
	if (do_tidy_mem())
		clear_name_tables();

	free(extra_stack);
	exit_program(exit_value);
}
