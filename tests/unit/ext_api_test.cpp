// The extension interface, with this test binary as the extension: it
// calls the slots of the real service table. Most tests run vorn whole in
// a child process, reaching the running program the way an extension
// would: through an output wrapper it registered (called when the program
// opens "/dev/null" for output) and through exit callbacks. Whatever the
// program and the extension print goes to one stream and is compared
// exactly.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ext/ext.h"
#include "ext/vornapi.h"
#include "io/field.h"
#include "io/io.h"
#include "interp/interpret.h"
#include "values/symbol.h"
#include "unit_support.h"

namespace {

// Points at the live table, not a copy: FlagWordsFollowTheOptionWord refills the flags and reads
// them back through this same pointer.
const ext_service_table *api = service_table();
void *const ext_id = nullptr;   // the identifier no service looks at

// ---------------------------------------------------------------- the extension's side

// hook(n): the nth time the program opens "/dev/null" for output.
void (*hook)(int n);
// Counted per process. A run happens in a child of its own, so its first H reaches the hook with n
// = 1 whatever earlier tests did.
int hook_calls;

// Declining leaves the open to vorn itself, so the program goes on as if no wrapper were there.
// The close in H matters as much as the printf: without it the file would stay open, and a second
// H would not be a new open that is offered here again.
bool offered_output(const output_record *o)
{
	// The name test keeps other output files out of the count. The null test serves runs whose
	// callbacks are registered by prepare and which pass no hook.
	if (hook != nullptr && strcmp(o->name, "/dev/null") == 0)
		hook(++hook_calls);
	return false;
}

bool take_output(output_record *) { return false; }

// run_vorn registers this by address in the child, before the program starts, so it is in place
// when the first H is run.
output_wrapper_entry hook_wrapper = { "test hook", offered_output, take_output, nullptr };

// The program text that hands the extension its turn.
#define H "printf \"\" > \"/dev/null\"; close(\"/dev/null\")"

// A text the way extensions hand them over: malloc'd, vorn takes it.
ext_value text_value(int32_t type, const char *s)
{
	// Since vorn takes the buffer, a text value is good for one service call. The tests below
	// therefore build the key again before they use it a second time, while number values such as
	// five are handed over repeatedly.
	ext_value v{};
	v.val_type = type;
	v.len = strlen(s);
	// The length leaves out the terminator and the buffer holds it: " 42 " has len 4 and takes 5
	// bytes. The block must come from malloc, because vorn frees it through the same allocator,
	// which TypeNamesAndVersions checks.
	v.str = static_cast<char *>(malloc(v.len + 1));
	memcpy(v.str, s, v.len + 1);
	return v;
}

// The payload is marked as a plain double. Tests of other number kinds start from this and
// overwrite num_type, and mp_value where a record is needed.
ext_value number_value(double d)
{
	ext_value v{};
	v.val_type = AWK_NUMBER;
	v.num_type = AWK_NUMBER_DOUBLE;
	v.number = d;
	return v;
}

// Arrays, scalar variables and value cookies all travel in the cookie field, so the type word
// alone tells them apart. Nothing is allocated, and the caller must keep the node alive.
ext_value cookie_value(int32_t type, NODE *cookie)
{
	ext_value v{};
	v.val_type = type;
	v.cookie = cookie;
	return v;
}

// Lies outside the valid types 0 to 7, so a type word that still holds it cannot have been written
// by the call.
const int32_t UNTOUCHED = 99;

// "+TYPE(payload)" for a success, "-TYPE" for a failure, "~" when the type
// word was left alone.
std::string show(bool ok, const ext_value &v)
{
	// A failed call may still report the type the value really has. "-STRING" is such a refusal
	// with the actual type, while "~" means the request was turned down before any type was
	// stored.
	if (!ok && v.val_type == UNTOUCHED)
		return "~";
	const char *name = ext_value_type_name(v.val_type);
	std::string s = ok ? "+" : "-";
	// Drops the common prefix, so AWK_STRNUM is shown as STRNUM. The text for an unknown type has
	// no such prefix and is kept whole.
	s += strncmp(name, "AWK_", 4) == 0 ? name + 4 : name;
	// The payload is read after a success only; after a failure the fields may hold nothing
	// usable.
	if (!ok)
		return s;
	char buf[64];
	switch (v.val_type) {
	case AWK_STRING:
	case AWK_STRNUM:
	case AWK_REGEX:
		// Built from pointer and length, so the text shown is exactly as long as the service said
		// it is.
		s += "(" + std::string(v.str, v.len) + ")";
		break;
	case AWK_NUMBER:
		snprintf(buf, sizeof buf, "(%g)", v.number);
		s += buf;
		break;
	}
	return s;
}

// The node asked as each of the eight types in turn.
void value_row(const char *label, NODE *node)
{
	// The columns follow the type numbers: undefined, number, string, regex, strnum, array,
	// scalar, value cookie. Read the transcripts in that order: in "+STRING(abc) +NUMBER(0) ..."
	// the second entry is the answer to a request for a number.
	std::string line = label;
	for (int32_t wanted = AWK_UNDEFINED; wanted <= AWK_VALUE_COOKIE; wanted++) {
		// Made anew for each type asked, so neither the type nor the text of the previous answer
		// can show up in this column.
		ext_value v{};
		v.val_type = UNTOUCHED;
		bool ok = node_to_awk_value(node, &v, wanted);
		line += " " + show(ok, v);
	}
	printf("%s\n", line.c_str());
}

// The same through api_sym_lookup.
void variable_row(const char *name_space, const char *name)
{
	// Unlike value_row this asks by name, so it can also show what belongs to the variable and not
	// to its value: the same s gives +SCALAR here and -STRING in the seventh column of value_row.
	std::string line = std::string("var ") + name + ":";
	for (int32_t wanted = AWK_UNDEFINED; wanted <= AWK_VALUE_COOKIE; wanted++) {
		ext_value v{};
		v.val_type = UNTOUCHED;
		bool ok = api->api_sym_lookup(ext_id, name_space, name, wanted, &v);
		line += " " + show(ok, v);
	}
	printf("%s\n", line.c_str());
}

void say(const char *what, bool ok)
{
	printf("%s: %s\n", what, ok ? "true" : "false");
}

// data is the label given at registration, so the transcript shows which callback ran as well as
// the order.
void print_exit(void *data, int status)
{
	printf("exit callback %s, status %d\n", static_cast<const char *>(data), status);
}

// ---------------------------------------------------------------- the run

// The case's own directory, made by the parent process; the child that
// re-runs the test finds it in the environment.
const char *const dir_variable = "VORN_EXT_TEST_DIR";

// Fixture for the runs in a child process. The parent makes a directory, publishes it in the
// environment and removes it at the end; the child goes through SetUp again, finds the variable
// and uses the same directory without owning it.
class ExtRun : public ::testing::Test {
protected:
	std::string dir;

	void SetUp() override
	{
		// In this style googletest starts the test binary afresh for a death test and runs the
		// body again up to the statement in question. The child thus begins with clean globals,
		// and SetUp has to cope with being run in both processes.
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		if (const char *d = getenv(dir_variable)) {
			dir = d;
			return;
		}
		// A writable array, because mkdtemp replaces the X's in place.
		char tmpl[] = "/tmp/vorn_ext_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		// Set before the test body starts a child, since the child inherits the environment as it
		// is at that moment.
		setenv(dir_variable, tmpl, 1);
		// Reached only when the directory exists. If mkdtemp fails, the assertion returns first
		// and TearDown has nothing to remove.
		owner = true;
	}

	void TearDown() override
	{
		if (!owner)
			return;
		std::string cmd = "rm -rf '" + dir + "'";
		EXPECT_EQ(system(cmd.c_str()), 0);
		// Without this the next test in the same process would find the variable in SetUp and take
		// over a directory that has just been deleted.
		unsetenv(dir_variable);
	}

	void file(const char *name, const char *text)
	{
		// The child runs the test body again and so writes the file a second time. Mode "w"
		// truncates, and the text is the same, so the content vorn reads does not change.
		FILE *fp = fopen((dir + "/" + name).c_str(), "w");
		ASSERT_NE(fp, nullptr);
		fputs(text, fp);
		fclose(fp);
	}

private:
	bool owner = false;
};

// In the child: vorn with these words, in the case's directory, its
// standard output on standard error so that everything arrives in order;
// prepare, when given, runs just before vorn starts.
[[noreturn]] void run_vorn(const std::string &dir, void (*h)(int), void (*prepare)(),
                           std::vector<const char *> words)
{
	// Statuses 111 and 112 are not among those the tests expect, so a run that failed to start, or
	// that came back from vorn_main, cannot pass for a finished one.
	if (chdir(dir.c_str()) != 0)
		_exit(111);
	// The unit tests' environment made a main parse context; the run
	// makes its own.
	curr_ctxt = nullptr;
	ctxt_level = 0;
	// Must come before dup2: text still in the buffer would otherwise be written to the new
	// descriptor and end up in the transcript.
	fflush(stdout);
	// A death test matches its pattern against standard error alone, so what the program prints
	// has to be sent there to be compared at all.
	dup2(2, 1);
	// The hook and the wrapper are set before prepare and vorn_main, so no output file the program
	// opens can slip past them.
	hook = h;
	api->api_register_output_wrapper(ext_id, &hook_wrapper);
	if (prepare != nullptr)
		prepare();
	// The vector ends with the null pointer argv needs, and the count leaves it out: for one word
	// the vector holds three entries and argc is 2.
	std::vector<char *> argv;
	argv.push_back(const_cast<char *>("vorn"));
	for (const char *w : words)
		argv.push_back(const_cast<char *>(w));
	argv.push_back(nullptr);
	vorn_main(static_cast<int>(argv.size() - 1), argv.data());
	_exit(112);   // vorn_main ends the process itself
}

// The transcript is passed as a string matcher and so compared for equality; a bare string would
// be taken as a regular expression, in which the "(", "+" and "[" of the transcripts have other
// meanings. Callers put the words{...} argument in parentheses, because the preprocessor would
// split it at its commas.
#define EXPECT_RUN(hook_fn, prepare, words, status, transcript)                                   \
	EXPECT_EXIT(run_vorn(dir, hook_fn, prepare, words), ::testing::ExitedWithCode(status), \
		    ::testing::Matcher<const std::string &>(std::string(transcript)))

using words = std::vector<const char *>;

} // namespace

// ---------------------------------------------------------------- without a run

TEST(ExtApi, PlainIdentifiers)
{
	EXPECT_TRUE(is_plain_identifier("_a1"));
	EXPECT_TRUE(is_plain_identifier("Z"));
	EXPECT_FALSE(is_plain_identifier("1x"));
	EXPECT_FALSE(is_plain_identifier("a-b"));
	// A qualified name is refused as a whole, since the services take the namespace and the name
	// as separate arguments.
	EXPECT_FALSE(is_plain_identifier("a::b"));
	EXPECT_FALSE(is_plain_identifier(""));
}

TEST(ExtApi, TypeNamesAndVersions)
{
	// Listed by type number, so this also pins the values of the constants that value_row and
	// variable_row count through.
	const char *names[] = { "AWK_UNDEFINED", "AWK_NUMBER", "AWK_STRING", "AWK_REGEX",
				"AWK_STRNUM", "AWK_ARRAY", "AWK_SCALAR", "AWK_VALUE_COOKIE" };
	for (int32_t t = 0; t < 8; t++)
		EXPECT_STREQ(ext_value_type_name(t), names[t]);
	EXPECT_STREQ(ext_value_type_name(99), "unknown type! (99)");
	EXPECT_STREQ(ext_value_type_name(-1), "unknown type! (-1)");

	EXPECT_EQ(api->major_version, 2);
	EXPECT_EQ(api->minor_version, 0);
	// Compared with the macros of the GMP and MPFR headers this test is compiled with, so table
	// and test must be built against the same library versions.
	EXPECT_EQ(api->gmp_major_version, __GNU_MP_VERSION);
	EXPECT_EQ(api->gmp_minor_version, __GNU_MP_VERSION_MINOR);
	EXPECT_EQ(api->mpfr_major_version, MPFR_VERSION_MAJOR);
	EXPECT_EQ(api->mpfr_minor_version, MPFR_VERSION_MINOR);
	// Memory crosses the interface in both directions: a text allocated by the extension is freed
	// by vorn. Both sides therefore have to use the same pair of functions.
	EXPECT_EQ(api->api_malloc, &malloc);
	EXPECT_EQ(api->api_free, &free);
}

TEST(ExtApi, FlagWordsFollowTheOptionWord)
{
	uint32_t saved = option_flags;
	// The words are lint, traditional, profiling, sandbox, debugging, arbitrary precision. The
	// three options here set the first, fourth and sixth; the next group sets the second, third
	// and fifth, and clears the others, so a refill writes zeros as well as ones.
	option_flags = OPT_LINT_INVALID | OPT_SANDBOX | OPT_BIGNUM;
	fill_service_flags();
	EXPECT_EQ(std::vector<int32_t>(api->flags, api->flags + 6), (std::vector<int32_t>{ 1, 0, 0, 1, 0, 1 }));
	option_flags = OPT_POSIX | OPT_TRADITIONAL | OPT_PROFILE | OPT_PRETTY_PRINT | OPT_DEBUG;
	fill_service_flags();
	EXPECT_EQ(std::vector<int32_t>(api->flags, api->flags + 6), (std::vector<int32_t>{ 0, 1, 1, 0, 1, 0 }));
	// The option word no longer holds OPT_TRADITIONAL, yet its flag stays 1 below until
	// fill_service_flags runs.
	option_flags = OPT_LINT;
	refresh_service_lint_flag();
	EXPECT_EQ(api->flags[EXT_FLAG_LINT], 1);
	EXPECT_EQ(api->flags[EXT_FLAG_TRADITIONAL], 1);   // only the lint word is refreshed
	// The option word and the table are global to the test process, so both are put back for the
	// tests that follow.
	option_flags = saved;
	fill_service_flags();
}

// Checks three rules in one log: a null callback is accepted and skipped, the last registered runs
// first, and a second call with status 4 adds nothing because callbacks that have run are not run
// again.
TEST(ExtApi, ExitCallbacksRunNewestFirstAndOnce)
{
	// Static because the callback must be a plain function pointer: a lambda converts to one only
	// if it captures nothing, and it can still name a static.
	static std::string log;
	auto note = [](void *data, int status) {
		log += static_cast<const char *>(data) + std::string(" ") + std::to_string(status) + ";";
	};
	api->api_awk_atexit(ext_id, note, const_cast<char *>("first"));
	api->api_awk_atexit(ext_id, nullptr, const_cast<char *>("ignored"));
	api->api_awk_atexit(ext_id, note, const_cast<char *>("second"));
	run_exit_callbacks(3);
	EXPECT_EQ(log, "second 3;first 3;");
	run_exit_callbacks(4);
	EXPECT_EQ(log, "second 3;first 3;");
}

TEST(ExtApi, VersionsNewestFirst)
{
	api->register_ext_version(ext_id, "one 1.0");
	// A null version leaves no line and does not disturb the order of the other two.
	api->register_ext_version(ext_id, nullptr);
	api->register_ext_version(ext_id, "two 2.0");
	testing::internal::CaptureStdout();
	list_extension_versions();
	fflush(stdout);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "two 2.0\none 1.0\n");
}

TEST(ExtApi, ArgumentsAndFunctionsAreNotToBeHad)
{
	ext_value v{};
	EXPECT_FALSE(api->api_get_argument(ext_id, 0, AWK_UNDEFINED, &v));
	EXPECT_FALSE(api->api_set_argument(ext_id, 0, nullptr));
	// Stands in for a function description: only a non-null address is needed, since neither call
	// that gets it goes as far as registering something.
	int some_function = 0;
	auto *func = reinterpret_cast<const awk_ext_func_t *>(&some_function);
	EXPECT_FALSE(api->add_ext_func(ext_id, "", func));
	// With both arguments null the answer is a quiet false, while a null namespace together with a
	// function is fatal. The function is thus looked at before the namespace.
	EXPECT_FALSE(api->add_ext_func(ext_id, nullptr, nullptr));
	EXPECT_EXIT(api->add_ext_func(ext_id, nullptr, func), testing::ExitedWithCode(2),
		    "^vorn: fatal: add_ext_func: received NULL name_space parameter\n$");
}

TEST(ExtApi, TaggedValuesThatMakeNoNode)
{
	ext_value v = number_value(1);
	v.val_type = 99;
	EXPECT_EQ(awk_value_to_node(&v), nullptr);
	// A scalar cookie stands for a variable, not for a value, so it makes no node.
	v = cookie_value(AWK_SCALAR, nullptr);
	EXPECT_EQ(awk_value_to_node(&v), nullptr);
	EXPECT_EXIT(awk_value_to_node(nullptr), testing::ExitedWithCode(2),
		    "^vorn: fatal: awk_value_to_node: received null retval\n$");
	v = number_value(1);
	v.num_type = 7;
	EXPECT_EXIT(awk_value_to_node(&v), testing::ExitedWithCode(2),
		    "^vorn: fatal: awk_value_to_node: invalid number type `7'\n$");
	EXPECT_EXIT(node_to_awk_value(nullptr, &v, AWK_NUMBER), testing::ExitedWithCode(2),
		    "^vorn: fatal: node_to_awk_value: received null node\n$");
	EXPECT_EXIT(remove_element(nullptr, nullptr), testing::ExitedWithCode(2),
		    "^vorn: fatal: remove_element: received null array\n$");
	// Left zeroed on purpose: the null subscript must be noticed before the array is used.
	NODE some_array{};
	EXPECT_EXIT(remove_element(&some_array, nullptr), testing::ExitedWithCode(2),
		    "^vorn: fatal: remove_element: received null subscript\n$");
}

// -M is not in this build: the records and the node side of the
// conversions are tested with the mode's flag set by hand.
TEST(ExtApi, BigNumberRecords)
{
	// A new MPFR record comes initialized, as NaN at the default precision, and a new integer
	// record as 0, so an extension can assign to them straight away.
	mpfr_ptr f = static_cast<mpfr_ptr>(api->api_get_mpfr(ext_id));
	EXPECT_EQ(mpfr_get_prec(f), mpfr_get_default_prec());
	EXPECT_TRUE(mpfr_nan_p(f));
	mpfr_set_d(f, 2.5, MPFR_RNDN);
	mpz_ptr z = static_cast<mpz_ptr>(api->api_get_mpz(ext_id));
	EXPECT_EQ(mpz_sgn(z), 0);
	mpz_set_si(z, -7);

	ext_value v = number_value(0);
	v.num_type = AWK_NUMBER_MPZ;
	v.mp_value = z;
	// Outside the mode a big number is a fatal error, not a false return. The statement runs in a
	// child, so z is still unused here and can be converted below.
	EXPECT_EXIT(awk_value_to_node(&v), testing::ExitedWithCode(2),
		    "^vorn: fatal: awk_value_to_node: not in MPFR mode\n$");

	uint32_t saved = option_flags;
	// Switched on just for the two conversions and restored before the checks, so a failing
	// assertion cannot leave the mode set for later tests.
	option_flags |= OPT_BIGNUM;
	NODE *nz = awk_value_to_node(&v);
	v.num_type = AWK_NUMBER_MPFR;
	v.mp_value = f;
	NODE *nf = awk_value_to_node(&v);
	option_flags = saved;

	ASSERT_NE(nz, nullptr);
	EXPECT_EQ(nz->flags, MALLOC | NUMCUR | NUMBER | MPZN);
	EXPECT_EQ(static_cast<void *>(nz->mpg_i), static_cast<void *>(z));   // the node keeps the record
	EXPECT_EQ(nf->flags, MALLOC | NUMCUR | NUMBER | MPFN);
	EXPECT_EQ(static_cast<void *>(nf->mpg_numbr), static_cast<void *>(f));

	ext_value back{};
	// Both forms come back: number is the value as a double, -7, and mp_value is the node's own
	// record, not a copy. It may be used no longer than the node lives.
	ASSERT_TRUE(node_to_awk_value(nz, &back, AWK_NUMBER));
	EXPECT_EQ(back.num_type, AWK_NUMBER_MPZ);
	EXPECT_EQ(back.number, -7);
	EXPECT_EQ(back.mp_value, static_cast<void *>(z));
	ASSERT_TRUE(node_to_awk_value(nf, &back, AWK_UNDEFINED));
	EXPECT_EQ(back.num_type, AWK_NUMBER_MPFR);
	EXPECT_EQ(back.number, 2.5);
	EXPECT_EQ(back.mp_value, static_cast<void *>(f));

	// A number cannot be a big float and a big integer at once. The fatal end happens in a child,
	// so the parent has to take the extra flag off again before unref, which would otherwise meet
	// the same contradiction.
	nf->flags |= MPZN;
	EXPECT_EXIT(node_to_awk_value(nf, &back, AWK_NUMBER), testing::ExitedWithCode(2),
		    "^vorn: fatal: node_to_awk_value: detected invalid numeric flags combination "
		    "`MALLOC\\|NUMCUR\\|NUMBER\\|MPFN\\|MPZN'; please file a bug report\\.\n$");
	nf->flags &= ~MPZN;
	// The records went over to the nodes, so the test does not clear z and f itself.
	unref(nz);
	unref(nf);
}

// ---------------------------------------------------------------- whole runs

TEST_F(ExtRun, ValuesAsEachType)
{
	// The first field looks like a number and is shown as a strnum, the second is a plain string.
	file("data", "12 abc\n");
	// Called twice: from BEGIN for variables and bare nodes, then from the main rule, where a
	// record and its fields exist.
	auto h = [](int n) {
		if (n == 1) {
			variable_row("", "s");
			variable_row("", "a");
			variable_row("", "v");
			variable_row("", "f");
			value_row("value s:", lookup_name("s")->value);
			// As text the number goes through CONVFMT, so 3.14159 is shown as 3.14 in the string
			// and strnum columns while the number column keeps its digits.
			value_row("value n:", lookup_name("n")->value);
			value_row("value r:", lookup_name("r")->value);
			value_row("value null:", Nnull_string);
			// A node claiming to be both a string and a number. Asking for a number or a string
			// still works; the undefined, regex, strnum and scalar requests need the real type and
			// each warn, which makes four warnings. They precede the row because value_row prints
			// its line at the end.
			NODE *x = make_str_node("7", 1, 0);
			x->flags |= NUMCUR | NUMBER;
			x->number = 7;
			value_row("value bad:", x);
			unref(x);
			return;
		}
		NODE *f1 = *field_reference(1, nullptr);
		value_row("$1:", f1);
		ext_value v{};
		bool ok = node_to_awk_value(f1, &v, AWK_STRING);
		// The extension gets a text of its own with a terminator at v.len, so it can treat it as a
		// C string without reading on into the rest of the record.
		printf("$1 text is a copy: %s\n", ok && v.str != f1->stptr && v.str[v.len] == '\0' ? "yes" : "no");
		value_row("$2:", *field_reference(2, nullptr));
		free_call_scratch_strings();
	};
	EXPECT_RUN(h, nullptr,
		   (words{ "BEGIN { CONVFMT = \"%.2f\"; s = \"abc\"; n = 3.14159; r = @/a+b/; a[1]; "
			   "if (0) print v; " H "; print n \"\" }\n"
			   "{ " H " }\nfunction f() { }",
			   "data" }),
		   0,
		   "var s: +STRING(abc) +NUMBER(0) +STRING(abc) -STRING -STRING ~ +SCALAR ~\n"
		   "var a: +ARRAY -ARRAY -ARRAY -ARRAY -ARRAY +ARRAY -ARRAY -ARRAY\n"
		   "var v: +UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED\n"
		   "var f: -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED -UNDEFINED\n"
		   "value s: +STRING(abc) +NUMBER(0) +STRING(abc) -STRING -STRING ~ -STRING ~\n"
		   "value n: +NUMBER(3.14159) +NUMBER(3.14159) +STRING(3.14) -NUMBER +STRNUM(3.14) ~ -NUMBER ~\n"
		   "value r: +REGEX(a+b) -REGEX +STRING(a+b) +REGEX(a+b) -REGEX ~ -REGEX ~\n"
		   "value null: +UNDEFINED +NUMBER(0) +STRING() -UNDEFINED -UNDEFINED ~ -UNDEFINED ~\n"
		   "vorn: cmd. line:1: warning: node_to_awk_value detected invalid flags combination "
		   "`MALLOC|STRING|STRCUR|NUMCUR|NUMBER'; please file a bug report.\n"
		   "vorn: cmd. line:1: warning: node_to_awk_value detected invalid flags combination "
		   "`MALLOC|STRING|STRCUR|NUMCUR|NUMBER'; please file a bug report.\n"
		   "vorn: cmd. line:1: warning: node_to_awk_value detected invalid flags combination "
		   "`MALLOC|STRING|STRCUR|NUMCUR|NUMBER'; please file a bug report.\n"
		   "vorn: cmd. line:1: warning: node_to_awk_value detected invalid flags combination "
		   "`MALLOC|STRING|STRCUR|NUMCUR|NUMBER'; please file a bug report.\n"
		   "value bad: -UNDEFINED +NUMBER(7) +STRING(7) -UNDEFINED -UNDEFINED ~ -UNDEFINED ~\n"
		   "3.14\n"
		   "$1: +STRNUM(12) +NUMBER(12) +STRING(12) -STRNUM +STRNUM(12) ~ -STRNUM ~\n"
		   "$1 text is a copy: yes\n"
		   "$2: +STRING(abc) +NUMBER(0) +STRING(abc) -STRING -STRING ~ -STRING ~\n");
}

// Stores a value of each scalar kind from the hook and lets the program report with typeof what
// became of it, then does the same with one value shared through a cookie.
TEST_F(ExtRun, TaggedValuesBecomeVariables)
{
	auto h = [](int) {
		// The blanks stay part of the text, yet the variable compares equal to 42 and has the type
		// strnum.
		ext_value v = text_value(AWK_STRNUM, " 42 ");
		say("strnum", api->api_sym_update(ext_id, "", "sn", &v));
		v = text_value(AWK_REGEX, "x+y");
		say("regexp", api->api_sym_update(ext_id, "", "re", &v));
		v = number_value(2.5);
		say("number", api->api_sym_update(ext_id, "", "num", &v));
		v = text_value(AWK_STRING, "text");
		say("string", api->api_sym_update(ext_id, "", "str", &v));
		v = ext_value{};
		say("undefined", api->api_sym_update(ext_id, "", "und", &v));
		// The first number past the known types. The update fails and leaves str alone, so the
		// program still prints "text".
		v.val_type = 8;
		say("type 8", api->api_sym_update(ext_id, "", "str", &v));

		NODE *cookie = nullptr;
		v = text_value(AWK_STRING, "shared");
		say("value cookie made", api->api_create_value(ext_id, &v, &cookie));
		ext_value c = cookie_value(AWK_VALUE_COOKIE, cookie);
		say("cookie into c1", api->api_sym_update(ext_id, "", "c1", &c));
		say("cookie into c2", api->api_sym_update(ext_id, "", "c2", &c));
		// The variables hold the value on their own account: both still print "shared" after the
		// extension has given up its cookie.
		say("cookie released", api->api_release_value(ext_id, cookie));
		say("nothing released", api->api_release_value(ext_id, nullptr));
		NODE *none = nullptr;
		// An array and an undefined value are both refused as cookies; only a value that can be
		// copied into a variable qualifies.
		ext_value a = cookie_value(AWK_ARRAY, api->api_create_array(ext_id));
		say("value cookie of an array", api->api_create_value(ext_id, &a, &none));
		v = ext_value{};
		say("value cookie of nothing", api->api_create_value(ext_id, &v, &none));
	};
	EXPECT_RUN(h, nullptr,
		   (words{ "BEGIN { " H "; print typeof(sn), (sn == 42), typeof(re), typeof(num), num, "
			   "typeof(str), str, typeof(und), c1, c2 }" }),
		   0,
		   "strnum: true\nregexp: true\nnumber: true\nstring: true\nundefined: true\ntype 8: false\n"
		   "value cookie made: true\ncookie into c1: true\ncookie into c2: true\n"
		   "cookie released: true\nnothing released: false\n"
		   "value cookie of an array: false\nvalue cookie of nothing: false\n"
		   "strnum 1 regexp number 2.5 string text untyped shared shared\n");
}

TEST_F(ExtRun, VariablesByName)
{
	// Static so that the second call of the hook finds what the first one stored, and so that the
	// lambda needs no capture.
	static NODE *x_cookie, *x_value;
	auto h = [](int n) {
		ext_value v{};
		if (n == 2) {
			// the program now shares x's value: it is replaced, not changed
			ext_value s = text_value(AWK_STRING, "s2");
			say("x through its cookie again", api->api_sym_update_scalar(ext_id, x_cookie, &s));
			say("x has a new value node", x_cookie->value != x_value);
			return;
		}
		bool ok = api->api_sym_lookup(ext_id, "", "x", AWK_NUMBER, &v);
		printf("x: %s\n", show(ok, v).c_str());
		// The empty namespace and "awk" name the same global x; ns::x below is another name, and
		// nothing falls back from ns to the global one.
		ok = api->api_sym_lookup(ext_id, "awk", "x", AWK_NUMBER, &v);
		printf("awk::x: %s\n", show(ok, v).c_str());
		ok = api->api_sym_lookup(ext_id, "ns", "y", AWK_NUMBER, &v);
		printf("ns::y: %s\n", show(ok, v).c_str());
		say("ns::x", api->api_sym_lookup(ext_id, "ns", "x", AWK_NUMBER, &v));
		say("name 1x", api->api_sym_lookup(ext_id, "", "1x", AWK_NUMBER, &v));
		say("namespace a-b", api->api_sym_lookup(ext_id, "a-b", "x", AWK_NUMBER, &v));
		say("no namespace", api->api_sym_lookup(ext_id, nullptr, "x", AWK_NUMBER, &v));
		say("no result place", api->api_sym_lookup(ext_id, "", "x", AWK_NUMBER, nullptr));

		ext_value five = number_value(5);
		// The variable carries NO_EXT_SET, so it can be read but not set, and it keeps its 0.
		// Reaching it through a scalar cookie further down does not get round the mark.
		say("NR := 5", api->api_sym_update(ext_id, "", "NR", &five));
		ok = api->api_sym_lookup(ext_id, "", "NR", AWK_NUMBER, &v);
		printf("NR: %s, marked %s\n", show(ok, v).c_str(),
		       (lookup_name("NR")->flags & NO_EXT_SET) != 0 ? "yes" : "no");
		say("f := 5", api->api_sym_update(ext_id, "", "f", &five));
		// A variable that already holds a scalar cannot be turned into an array, and x goes on to
		// take a string afterwards.
		ext_value a = cookie_value(AWK_ARRAY, api->api_create_array(ext_id));
		say("x := an array", api->api_sym_update(ext_id, "", "x", &a));

		ext_value t = text_value(AWK_STRING, "new");
		say("x := new", api->api_sym_update(ext_id, "", "x", &t));
		// The program text has no variable of this name; the update creates it, and the program
		// reaches it through SYMTAB.
		ext_value seven = number_value(7);
		say("fresh := 7", api->api_sym_update(ext_id, "", "fresh", &seven));
		NODE *fresh = lookup_name("fresh");
		printf("fresh is a %s\n", fresh != nullptr && fresh->type == Node_var ? "Node_var" : "?");
		ext_value z = text_value(AWK_STRING, "zed");
		say("ns::z := zed", api->api_sym_update(ext_id, "ns", "z", &z));

		ok = api->api_sym_lookup(ext_id, "", "x", AWK_SCALAR, &v);
		printf("x as a scalar: %s\n", show(ok, v).c_str());
		// The cookie is the symbol itself, so it stays valid while values change. The value node
		// is noted as well, to tell an update in place from a replacement.
		x_cookie = v.cookie;
		x_value = x_cookie->value;
		ext_value nine = number_value(9);
		// Nobody else holds x's value here, so the node can be reused. Before the second call the
		// program runs keep[1] = x, which shares it; changing it in place would alter keep[1] too,
		// but the last line shows "s2 9".
		say("x := 9 through its cookie", api->api_sym_update_scalar(ext_id, x_cookie, &nine));
		say("in place", x_cookie->value == x_value);
		ok = api->api_sym_lookup_scalar(ext_id, x_cookie, AWK_NUMBER, &v);
		printf("x through its cookie: %s\n", show(ok, v).c_str());
		api->api_sym_lookup(ext_id, "", "NR", AWK_SCALAR, &v);
		say("NR := 5 through its cookie", api->api_sym_update_scalar(ext_id, v.cookie, &five));
		say("a cookie that is no variable", api->api_sym_update_scalar(ext_id, a.cookie, &five));
	};
	EXPECT_RUN(h, nullptr,
		   (words{ "BEGIN { x = 1; ns::y = 2; " H "; print x, NR, SYMTAB[\"fresh\"], SYMTAB[\"ns::z\"]; "
			   "keep[1] = x; " H "; print x, keep[1] }\n"
			   "function f() { }" }),
		   0,
		   "x: +NUMBER(1)\nawk::x: +NUMBER(1)\nns::y: +NUMBER(2)\nns::x: false\nname 1x: false\n"
		   "namespace a-b: false\nno namespace: false\nno result place: false\n"
		   "NR := 5: false\nNR: +NUMBER(0), marked yes\nf := 5: false\nx := an array: false\n"
		   "x := new: true\nfresh := 7: true\nfresh is a Node_var\nns::z := zed: true\n"
		   "x as a scalar: +SCALAR\nx := 9 through its cookie: true\nin place: true\n"
		   "x through its cookie: +NUMBER(9)\nNR := 5 through its cookie: false\n"
		   "a cookie that is no variable: false\n"
		   "9 0 7 zed\n"
		   "x through its cookie again: true\nx has a new value node: true\n"
		   "s2 9\n");
}

// The first call builds arrays and hangs them into the program's variables, the program walks
// them, and the second call flattens, thins out and clears the one it kept in made.
TEST_F(ExtRun, ArraysMadeByTheExtension)
{
	static NODE *made;
	auto h = [](int n) {
		ext_value v{};
		if (n == 1) {
			NODE *a = api->api_create_array(ext_id);
			ext_value k1 = text_value(AWK_STRING, "k1"), v1 = text_value(AWK_STRING, "v1");
			ext_value k2 = text_value(AWK_STRING, "k2"), v2 = number_value(2);
			// A number serves as an index by its text: the program and the flattened array both
			// show it as "3".
			ext_value k3 = number_value(3), v3 = text_value(AWK_STRING, "three");
			say("set k1", api->api_set_array_element(ext_id, a, &k1, &v1));
			say("set k2", api->api_set_array_element(ext_id, a, &k2, &v2));
			say("set 3", api->api_set_array_element(ext_id, a, &k3, &v3));
			size_t count = 0;
			say("count", api->api_get_element_count(ext_id, a, &count));
			printf("%zu elements\n", count);
			// Built again because k1 was given away with its text when the element was set.
			ext_value k = text_value(AWK_STRING, "k1");
			bool ok = api->api_get_array_element(ext_id, a, &k, AWK_STRING, &v);
			printf("a[k1]: %s\n", show(ok, v).c_str());
			k = text_value(AWK_STRING, "nosuch");
			say("a[nosuch]", api->api_get_array_element(ext_id, a, &k, AWK_STRING, &v));
			ext_value ak = cookie_value(AWK_ARRAY, a);
			say("an array as index", api->api_get_array_element(ext_id, a, &ak, AWK_STRING, &v));

			ext_value m = cookie_value(AWK_ARRAY, a);
			say("made := the array", api->api_sym_update(ext_id, "", "made", &m));
			// The update writes the global array back into m.cookie. From here on that node must
			// be used and not a, which was just the means to fill it.
			made = m.cookie;
			printf("the cookie names the global array: %s\n", made == lookup_name("made") ? "yes" : "no");

			NODE *outer = api->api_create_array(ext_id), *inner = api->api_create_array(ext_id);
			ext_value x = text_value(AWK_STRING, "x"), y = text_value(AWK_STRING, "y");
			api->api_set_array_element(ext_id, inner, &x, &y);
			ext_value s = text_value(AWK_STRING, "s"), in = cookie_value(AWK_ARRAY, inner);
			// Inner is stored while outer is still nameless. When outer becomes the global nest,
			// the parent link of the element has to move to the new node as well, and that is what
			// the "stale" check below is for.
			say("outer[s] := inner", api->api_set_array_element(ext_id, outer, &s, &in));
			ext_value o = cookie_value(AWK_ARRAY, outer);
			say("nest := outer", api->api_sym_update(ext_id, "", "nest", &o));
			s = text_value(AWK_STRING, "s");
			ok = api->api_get_array_element(ext_id, o.cookie, &s, AWK_ARRAY, &v);
			printf("nest[s]: %s, named %s, parent %s\n", show(ok, v).c_str(), v.cookie->vname,
			       v.cookie->parent == o.cookie ? "nest" : "stale");
			s = text_value(AWK_STRING, "again");
			// An array that already has a place cannot be put into a second one, and an array
			// cannot become its own element. Either would break the tree of one parent for each
			// array.
			say("nest[again] := made", api->api_set_array_element(ext_id, o.cookie, &s, &m));
			NODE *c = api->api_create_array(ext_id);
			ext_value cv = cookie_value(AWK_ARRAY, c);
			s = text_value(AWK_STRING, "self");
			say("c[self] := c", api->api_set_array_element(ext_id, c, &s, &cv));

			// The symbol table can be looked up like another array, but neither storing nor
			// clearing is allowed, so variables cannot be made or lost behind the interpreter.
			api->api_sym_lookup(ext_id, "", "SYMTAB", AWK_ARRAY, &v);
			s = text_value(AWK_STRING, "zz");
			ext_value one = number_value(1);
			say("SYMTAB[zz] := 1", api->api_set_array_element(ext_id, v.cookie, &s, &one));
			say("SYMTAB cleared", api->api_clear_array(ext_id, v.cookie));
			return;
		}
		ext_flat_array *flat = nullptr;
		// Index and value are both asked as strings, so the number 2 arrives as text and the loop
		// can print str for every element.
		say("flattened", api->api_flatten_array_typed(ext_id, made, &flat, AWK_STRING, AWK_STRING));
		for (size_t i = 0; i < flat->count; i++)
			printf("flat %s=%s\n", flat->elements[i].index.str, flat->elements[i].value.str);
		// Only a mark at this point. The element, k2, goes when the flattened array is released,
		// which brings the count from 3 to 2; flat must not be used after that.
		flat->elements[1].flags |= AWK_ELEMENT_DELETE;
		say("no place for the data", api->api_flatten_array_typed(ext_id, made, nullptr, AWK_STRING, AWK_STRING));
		say("released", api->api_release_flattened_array(ext_id, made, flat));
		size_t count = 0;
		api->api_get_element_count(ext_id, made, &count);
		printf("%zu elements\n", count);
		ext_value k = text_value(AWK_STRING, "k1");
		say("delete k1", api->api_del_array_element(ext_id, made, &k));
		ext_value ak = cookie_value(AWK_ARRAY, made);
		say("delete an array index", api->api_del_array_element(ext_id, made, &ak));
		api->api_get_element_count(ext_id, made, &count);
		printf("%zu elements\n", count);
		say("cleared", api->api_clear_array(ext_id, made));
		// An empty array gives false and no flattened data. Clearing kept the array itself: the
		// program still finds made and prints length 0.
		say("nothing to flatten", api->api_flatten_array_typed(ext_id, made, &flat, AWK_STRING, AWK_STRING));
	};
	EXPECT_RUN(h, nullptr,
		   (words{ "BEGIN { " H "; for (k in SYMTAB[\"made\"]) print \"for-in\", k, SYMTAB[\"made\"][k]; "
			   "print SYMTAB[\"nest\"][\"s\"][\"x\"]; " H "; print length(SYMTAB[\"made\"]) }" }),
		   0,
		   "set k1: true\nset k2: true\nset 3: true\ncount: true\n3 elements\na[k1]: +STRING(v1)\n"
		   "a[nosuch]: false\nan array as index: false\n"
		   "made := the array: true\nthe cookie names the global array: yes\n"
		   "outer[s] := inner: true\nnest := outer: true\nnest[s]: +ARRAY, named s, parent nest\n"
		   "nest[again] := made: false\nc[self] := c: false\n"
		   "SYMTAB[zz] := 1: false\nSYMTAB cleared: false\n"
		   "for-in k1 v1\nfor-in k2 2\nfor-in 3 three\n"
		   "y\n"
		   "flattened: true\nflat k1=v1\nflat k2=2\nflat 3=three\n"
		   "no place for the data: false\nreleased: true\n2 elements\n"
		   "delete k1: true\ndelete an array index: false\n1 elements\n"
		   "cleared: true\nnothing to flatten: false\n"
		   "0\n");
}

// Two callbacks, registered before the run as a library's start would.
void two_exit_callbacks()
{
	api->api_awk_atexit(ext_id, print_exit, const_cast<char *>("first"));
	api->api_awk_atexit(ext_id, print_exit, const_cast<char *>("second"));
}

// An ordinary exit, a fatal error of the interpreter and a fatal error raised by the extension all
// have to run the callbacks, newest first, with the status the process ends with.
TEST_F(ExtRun, ExitCallbacksAtEveryEnd)
{
	EXPECT_RUN(nullptr, two_exit_callbacks, (words{ "BEGIN { print \"run\"; exit 3 }" }), 3,
		   "run\nexit callback second, status 3\nexit callback first, status 3\n");
	EXPECT_RUN(nullptr, two_exit_callbacks, (words{ "BEGIN { x = 0; print 1 / x }" }), 2,
		   "vorn: cmd. line:1: fatal: division by zero attempted\n"
		   "exit callback second, status 2\nexit callback first, status 2\n");
	// api_fatal does not return to the hook, so the program's next statement is not executed.
	auto fatal_hook = [](int) { api->api_fatal(ext_id, "stopped at %d", 7); };
	EXPECT_RUN(fatal_hook, two_exit_callbacks, (words{ "BEGIN { " H "; print \"not reached\" }" }), 2,
		   "vorn: cmd. line:1: fatal: stopped at 7\n"
		   "exit callback second, status 2\nexit callback first, status 2\n");
}

TEST_F(ExtRun, FlattenedValuesThatDoNotConvert)
{
	// Flattens { k1: 1, k2: "two" } with the types given. A single element that does not convert
	// is fatal for the call as a whole, so no result is looked at.
	auto flatten_as = [](int32_t index_type, int32_t value_type) {
		NODE *a = api->api_create_array(ext_id);
		ext_value k1 = text_value(AWK_STRING, "k1"), v1 = number_value(1);
		ext_value k2 = text_value(AWK_STRING, "k2"), v2 = text_value(AWK_STRING, "two");
		api->api_set_array_element(ext_id, a, &k1, &v1);
		api->api_set_array_element(ext_id, a, &k2, &v2);
		ext_flat_array *flat;
		api->api_flatten_array_typed(ext_id, a, &flat, index_type, value_type);
	};
	// A static pointer lets the two hooks below call the helper and still be lambdas without
	// captures, as run_vorn requires.
	static void (*flatten)(int32_t, int32_t) = flatten_as;
	auto bad_index = [](int) { flatten(AWK_REGEX, AWK_STRING); };
	EXPECT_RUN(bad_index, two_exit_callbacks, (words{ "BEGIN { " H " }" }), 2,
		   "vorn: cmd. line:1: fatal: api_flatten_array_typed: could not convert index 0 to AWK_REGEX\n"
		   "exit callback second, status 2\nexit callback first, status 2\n");
	// the second element's value (a string) is no strnum: position 2
	auto bad_value = [](int) { flatten(AWK_STRING, AWK_STRNUM); };
	EXPECT_RUN(bad_value, nullptr, (words{ "BEGIN { " H " }" }), 2,
		   "vorn: cmd. line:1: fatal: api_flatten_array_typed: could not convert value 2 to AWK_STRNUM\n");
}

// Shows where each message call leads: a warning, an error that is not fatal and a lint warning
// let the program go on, and the lint warning turns fatal with status 2 under --lint=fatal.
TEST_F(ExtRun, MessagesAndErrno)
{
	auto h = [](int n) {
		if (n == 1) {
			api->api_warning(ext_id, "careful with %s", "this");
			api->api_nonfatal(ext_id, "that went wrong (%d)", 3);
			api->api_lintwarn(ext_id, "dubious");
			// Sets the message text and the number together; the program reads the number from
			// PROCINFO["errno"].
			api->api_update_ERRNO_int(ext_id, ENOENT);
		} else if (n == 2) {
			api->api_update_ERRNO_string(ext_id, "in our own words");
			// A null text is ignored: the program still prints the words set just before.
			api->api_update_ERRNO_string(ext_id, nullptr);
		} else {
			api->api_unset_ERRNO(ext_id);
		}
	};
	EXPECT_RUN(h, nullptr,
		   (words{ "BEGIN { " H "; print ERRNO, PROCINFO[\"errno\"]; " H "; print ERRNO; "
			   H "; print \"[\" ERRNO \"]\" }" }),
		   0,
		   "vorn: cmd. line:1: warning: careful with this\n"
		   "vorn: cmd. line:1: error: that went wrong (3)\n"
		   "vorn: cmd. line:1: warning: dubious\n"
		   "No such file or directory 2\nin our own words\n[]\n");
	auto lint_hook = [](int) { api->api_lintwarn(ext_id, "dubious"); };
	EXPECT_RUN(lint_hook, nullptr, (words{ "--lint=fatal", "BEGIN { " H "; print \"not reached\" }" }), 2,
		   "vorn: cmd. line:1: fatal: dubious\n");
}

// Run at exit, so it shows the flags after the program's own assignments to LINT and not just
// those from the command line.
void print_flags(void *, int)
{
	printf("flags");
	for (int i = 0; i < EXT_FLAG_COUNT; i++)
		printf(" %d", api->flags[i]);
	printf("\n");
}

void flags_at_exit()
{
	api->api_awk_atexit(ext_id, print_flags, nullptr);
}

// lint, traditional, profiling, sandbox, debugging, arbitrary precision
TEST_F(ExtRun, FlagWordsFollowTheRun)
{
	EXPECT_RUN(nullptr, flags_at_exit, (words{ "BEGIN { }" }), 0, "flags 0 0 0 0 0 0\n");
	EXPECT_RUN(nullptr, flags_at_exit, (words{ "--lint", "--sandbox", "--traditional", "BEGIN { }" }), 0,
		   "flags 1 1 0 1 0 0\n");
	EXPECT_RUN(nullptr, flags_at_exit, (words{ "BEGIN { LINT = 1 }" }), 0, "flags 1 0 0 0 0 0\n");
	EXPECT_RUN(nullptr, flags_at_exit, (words{ "--lint", "BEGIN { LINT = 0 }" }), 0,
		   "vorn: cmd. line:1: warning: turning off `--lint' due to assignment to `LINT'\n"
		   "flags 0 0 0 0 0 0\n");
}

void print_input(const char *what, bool ok, const awk_input_public *in, const output_record *out)
{
	// Names are read only after a success. The service fills the side that was opened and leaves
	// the other null, which is shown as "none".
	printf("%s: %s, input %s, output %s\n", what, ok ? "true" : "false",
	       ok && in != nullptr ? in->name : "none", ok && out != nullptr ? out->name : "none");
}

TEST_F(ExtRun, TheCurrentInput)
{
	file("d1", "one\n");
	file("d2", "two\n");
	auto h = [](int) {
		const awk_input_public *in = nullptr;
		const output_record *out = nullptr;
		// A null name asks for the main input. In BEGIN no file is open yet, so the call opens d1
		// and runs BEGINFILE, whose line comes first in the transcript. No record is lost, since
		// "record one" still follows; in END the input is used up and the call fails.
		bool ok = api->api_get_file(ext_id, nullptr, 0, "<", -1, &in, &out);
		print_input("current input", ok, in, out);
		// Asking again gives the file already open: BEGINFILE d1 is printed once.
		ok = api->api_get_file(ext_id, "", 0, "<", -1, &in, &out);
		print_input("again", ok, in, out);
	};
	EXPECT_RUN(h, nullptr,
		   (words{ "BEGIN { " H "; print \"BEGIN goes on\" }\n"
			   "BEGINFILE { print \"BEGINFILE\", FILENAME }\n"
			   "{ print \"record\", $0 }\n"
			   "ENDFILE { print \"ENDFILE\", FILENAME }\n"
			   "END { " H " }",
			   "d1", "d2" }),
		   0,
		   "BEGINFILE d1\ncurrent input: true, input d1, output none\n"
		   "again: true, input d1, output none\nBEGIN goes on\n"
		   "record one\nENDFILE d1\nBEGINFILE d2\nrecord two\nENDFILE d2\n"
		   "current input: false, input none, output none\nagain: false, input none, output none\n");
}

// Opens files from an exit callback, when the program is over, to show that the service needs no
// running program. Names are passed with their lengths: 3 for "out", 6 for "nosuch".
void open_files_at_exit()
{
	auto open_files = [](void *, int) {
		const awk_input_public *in = nullptr;
		const output_record *out = nullptr;
		bool ok = api->api_get_file(ext_id, "out", 3, ">", -1, &in, &out);
		print_input("> out", ok, in, out);
		if (ok && out != nullptr) {
			fputs("written\n", out->fp);
			// The text would otherwise stay in the output buffer, and the fopen further down would
			// read an empty file.
			fflush(out->fp);
		}
		ok = api->api_get_file(ext_id, "out", 3, "<", -1, &in, &out);
		print_input("< out", ok, in, out);
		ok = api->api_get_file(ext_id, "nosuch", 6, "<", -1, &in, &out);
		print_input("< nosuch", ok, in, out);
		// This kind and ">x" are not known to the service; the two calls after them use known
		// kinds but hand over a descriptor, which is refused. Each gives a warning and false, and
		// the callback carries on.
		ok = api->api_get_file(ext_id, "x", 1, "|", -1, &in, &out);
		print_input("| x", ok, in, out);
		ok = api->api_get_file(ext_id, "x", 1, ">x", -1, &in, &out);
		print_input(">x x", ok, in, out);
		ok = api->api_get_file(ext_id, "x", 1, "|&", 0, &in, &out);
		print_input("|& x with fd 0", ok, in, out);
		ok = api->api_get_file(ext_id, "x", 1, "|<", 0, &in, &out);
		print_input("|< x with fd 0", ok, in, out);
		// Starts out empty, so a file that cannot be opened or read prints nothing after "out
		// holds:".
		char buf[64] = "";
		FILE *fp = fopen("out", "r");
		if (fp != nullptr) {
			(void) !fgets(buf, sizeof buf, fp);
			fclose(fp);
		}
		printf("out holds: %s", buf);
	};
	api->api_awk_atexit(ext_id, open_files, nullptr);
}

TEST_F(ExtRun, FilesByName)
{
	EXPECT_RUN(nullptr, open_files_at_exit, (words{ "BEGIN { }" }), 0,
		   "> out: true, input none, output out\n"
		   "< out: true, input out, output none\n"
		   "< nosuch: false, input none, output none\n"
		   "vorn: warning: cannot open unrecognized file type `|' for `x'\n"
		   "| x: false, input none, output none\n"
		   "vorn: warning: cannot open unrecognized file type `>x' for `x'\n"
		   ">x x: false, input none, output none\n"
		   "vorn: warning: get_file socket creation not supported on this platform for `x' with fd 0\n"
		   "|& x with fd 0: false, input none, output none\n"
		   "vorn: warning: get_file cannot create pipe `x' with fd 0\n"
		   "|< x with fd 0: false, input none, output none\n"
		   "out holds: written\n");
}

TEST_F(ExtRun, RegisteredParsersAreOffered)
{
	file("d1", "one\n");
	auto h = [](int) {
		// Static because the entry is used after the hook has returned: the parser is asked when
		// the main input d1 is opened, the processor not before END.
		static input_parser_entry parser = {
			"test parser",
			[](const awk_input_public *in) {
				printf("input parser offered %s\n", in->name);
				// A refusal leaves d1 to vorn's own reader, so the record "one" is still printed.
				return false;
			},
			[](awk_input_public *) { return false; },
			nullptr,
		};
		static two_way_processor_entry processor = {
			"test processor",
			[](const char *name) {
				printf("two-way processor offered %s\n", name);
				return false;
			},
			[](const char *, awk_input_public *, output_record *) { return false; },
			nullptr,
		};
		// Null entries are dropped without a message, as the transcript shows.
		api->api_register_input_parser(ext_id, nullptr);
		api->api_register_output_wrapper(ext_id, nullptr);
		api->api_register_two_way_processor(ext_id, nullptr);
		api->api_register_input_parser(ext_id, &parser);
		api->api_register_two_way_processor(ext_id, &processor);
	};
	// When the processor declines, vorn has no way of its own to serve "|&", so the run ends with
	// a fatal error and status 2.
	EXPECT_RUN(h, nullptr, (words{ "BEGIN { " H " } { print } END { \"cat\" |& getline }", "d1" }), 2,
		   "input parser offered d1\none\ntwo-way processor offered cat\n"
		   "vorn: cmd. line:1: (FILENAME=d1 FNR=1) fatal: `|&' not supported\n");
}

void two_versions()
{
	api->register_ext_version(ext_id, "one 1.0");
	api->register_ext_version(ext_id, "two 2.0");
}

TEST_F(ExtRun, VersionsAfterTheVersionLine)
{
	EXPECT_EXIT(run_vorn(dir, nullptr, two_versions, words{ "--version" }), ::testing::ExitedWithCode(0),
		    "^ZEP Awk 5\\.0\\.0 \\([^)]*\\)\ntwo 2\\.0\none 1\\.0\nCopyright ");
}
