// Arrays: kind selection, the str/int/cint kinds and their traversal
// orders, delete, copy, SUBSEP joins, array names, sorted orders, asort
// and asorti, ENVIRON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "values/array.h"
#include "values/node.h"
#include "values/symbol.h"
#include "values/msg.h"
#include "interp/interpret.h"
#include "interp/eval.h"
#include "values/vars.h"
#include "unit_support.h"

namespace {

// As main does at start-up, before anything compiles: instructions come
// from the current parse context, so every unit test gets the main one.
class MainContext : public ::testing::Environment {
public:
	// Does nothing when a context is already current. ContextsSaveTheProgramPosition relies on a
	// single context lying below it, since it expects ctxt_level 2 after one push.
	void SetUp() override
	{
		if (curr_ctxt == nullptr)
			push_context(new_context());
	}
};
// The initializer runs before main, so the environment is registered before the tests start. gtest
// takes ownership of the object, so it must not be deleted here.
const ::testing::Environment *const main_context_env = ::testing::AddGlobalTestEnvironment(new MainContext);

// Reads the node that force_string returns rather than the argument, and takes the length from
// stlen, so a text with zero bytes in it is not cut short.
std::string text(NODE *n)
{
	n = force_string(n);
	return std::string(n->stptr, n->stlen);
}

NODE *new_named_array(const char *name)
{
	NODE *a = new_array_node();
	a->vname = estrdup(name, strlen(name));
	return a;
}

// a[subs] = value (value defaults to the untouched element)
void put(NODE *a, NODE *subs, NODE *value = nullptr)
{
	// assoc_lookup gives the address of the element's slot and creates the element if it is
	// missing, so a put without a value still adds a subscript.
	NODE **lhs = assoc_lookup(a, subs);
	if (value != nullptr) {
		// The slot already holds a node, even for a new element, so that reference is released
		// before the slot takes over the caller's reference to value.
		unref(*lhs);
		*lhs = value;
		// Comes after the slot is filled, because a kind with a side effect on store has to see
		// the new value: the env kind exports it at this point.
		assoc_store(a, subs);
	}
	// Consumes the caller's reference to the subscript, which is why tests can pass a fresh str(),
	// num() or input() straight in. A subscript needed afterwards must be read before the call.
	DEREF(subs);
}

// Looks up without creating, so a missing element gives null and leaves the length alone. The
// subscript is consumed; the result still belongs to the array and must not be released by the
// caller.
NODE *get(NODE *a, NODE *subs)
{
	NODE *r = in_array(a, subs);
	DEREF(subs);
	return r;
}

void del(NODE *a, NODE *subs)
{
	// do_delete takes its subscripts from the interpreter stack; the 1 tells it how many were
	// pushed.
	PUSH(subs);
	do_delete(a, 1);
}

// The indices of a for-in walk, each followed by a blank.
std::string walk(NODE *a, const char *order = "@unsorted")
{
	size_t n;
	// The caller owns both the returned list and a reference to each index in it, hence the DEREF
	// in the loop and the free after it.
	NODE **list = assoc_list(a, order, SORT_FOR_IN, &n);
	std::string s;
	for (size_t i = 0; i < n; i++) {
		s += text(list[i]) + " ";
		DEREF(list[i]);
	}
	free(list);
	return s;
}

// The values in a for-in walk.
std::string walk_values(NODE *a, const char *order)
{
	size_t n;
	NODE **list = assoc_list(a, order, SORT_FOR_IN, &n);
	std::string s;
	for (size_t i = 0; i < n; i++) {
		// The value is borrowed from the array, so only the index is released, and not before the
		// lookup that needs it.
		NODE *v = in_array(a, list[i]);
		s += text(v) + " ";
		DEREF(list[i]);
	}
	free(list);
	return s;
}

// Returns the array stored at a[sub], first replacing whatever scalar is there. It fills the slot
// without calling assoc_store, which matters for arrays whose kind acts on a store.
NODE *subarray(NODE *a, const char *sub)
{
	NODE *s = str(sub);
	NODE **lhs = assoc_lookup(a, s);
	if ((*lhs)->type != Node_var_array) {
		unref(*lhs);
		NODE *r = new_array_node();
		r->vname = estrdup(sub, strlen(sub));
		// Names such as a["x"]["y"] are built by following parent upwards, and asort uses the
		// nesting to refuse overlapping arguments.
		r->parent = a;
		*lhs = r;
	}
	DEREF(s);
	return *lhs;
}

// The interpreter's state is global and shared by the tests in a process, so the fixture sets it
// up once and then puts back, before each test, the settings that tests are free to change.
class Arrays : public ::testing::Test {
protected:
	void SetUp() override
	{
		option_flags = 0;
		program_name = "vorn";
		IGNORECASE = 0;
		// Nnull_string doubles as the mark that the one-time part has run. CONVFMT_node and
		// SUBSEP_node have to be made here because the setters below dereference them.
		if (Nnull_string == nullptr) {
			init_null_string();
			init_casefold_table();
			CONVFMT_node = make_var("CONVFMT", str("%.6g"));
			SUBSEP_node = make_var("SUBSEP", str("\034"));
			// Cleared before the kinds are registered, so that settings in the caller's
			// environment cannot change the table sizes and walk orders the tests spell out.
			unsetenv("NHAT");
			unsetenv("AWK_HASH");
			unsetenv("STR_CHAIN_MAX");
			unsetenv("INT_CHAIN_MAX");
			register_array_types();
			interpreter_init();
			init_name_tables();
		}
		set_convfmt("%.6g");
		set_subsep("\034");
		// StrTraversalOrder finishes with alt_str_hash installed, so the default hash has to be
		// put back here.
		str_hash_func = str_hash;
	}

	// Swaps the value node and then calls set_CONVFMT, so that the interpreter takes up the new
	// format as it would after an assignment.
	void set_convfmt(const char *f)
	{
		unref(CONVFMT_node->value);
		CONVFMT_node->value = str(f);
		set_CONVFMT();
	}

	// Takes over the reference to v. Accepting a node rather than text lets a test give SUBSEP a
	// numeric value.
	void set_subsep(NODE *v)
	{
		unref(SUBSEP_node->value);
		SUBSEP_node->value = v;
		set_SUBSEP();
	}
	void set_subsep(const char *s) { set_subsep(str(s)); }

	// Re-reads the cint settings with NHAT set to value (null: back to
	// the default).
	void set_nhat(const char *value)
	{
		// Starts from 10 so that the outcome does not depend on an earlier call. A value that is
		// not accepted, such as 1 or 32, then leaves NHAT at 10.
		setenv("NHAT", "10", 1);
		cint_array_func.init(nullptr, nullptr);
		if (value != nullptr) {
			setenv("NHAT", value, 1);
			cint_array_func.init(nullptr, nullptr);
		}
		unsetenv("NHAT");
	}
};

// ---------------------------------------------------------------- kind selection

TEST_F(Arrays, FirstSubscriptChoosesTheKind)
{
	// Canonical integers from 0 to 2147483647 select cint and negative ones select int, whether
	// given as number or text. The rest select str: fractions, texts such as "01" that are not how
	// the integer prints, and integers above 2147483647.
	struct Case {
		NODE *subs;
		const char *kind;
	} cases[] = {
		{num(1), "cint"}, {num(0), "cint"}, {input("7"), "cint"}, {num(-1), "int"},
		{str("-1"), "int"}, {str("x"), "str"}, {num(1.5), "str"}, {str("01"), "str"},
		{str(""), "str"}, {input("4294967297"), "str"}, {num(2147483647), "cint"},
		{num(2147483648.0), "str"},
	};
	for (Case &c : cases) {
		NODE *a = new_named_array("a");
		// Taken before put, which releases the subscript.
		std::string what = text(c.subs);
		put(a, c.subs);
		EXPECT_STREQ(a->kind_table->name, c.kind) << what;
		EXPECT_EQ(assoc_length(a), 1u);
		// Clearing returns the array to the null kind, so the next subscript would choose a kind
		// afresh.
		assoc_clear(a);
		EXPECT_STREQ(a->kind_table->name, "null");
	}
}

TEST_F(Arrays, DeletingTheLastElementMakesTheArrayUntyped)
{
	NODE *a = new_named_array("a");
	put(a, num(1), num(1));
	EXPECT_STREQ(a->kind_table->name, "cint");
	del(a, num(1));
	EXPECT_STREQ(a->kind_table->name, "null");
	EXPECT_TRUE(assoc_empty(a));
	// Here the first subscript is "x", so the array becomes str and the later 5 is kept by its
	// text instead of moving the array to cint.
	put(a, str("x"));
	put(a, num(5));
	EXPECT_STREQ(a->kind_table->name, "str");
	EXPECT_EQ(walk(a), "5 x ");
}

TEST_F(Arrays, IntCanHold)
{
	struct Case {
		const char *text;
		bool user_input;
		bool ok;
	} cases[] = {
		{"-1", false, true}, {"0", false, true}, {"2147483647", false, true},
		{"-2147483648", false, true}, {"2147483648", false, false},
		{"4294967297", true, false}, {"-01", false, false}, {"01", false, false},
		{"-0", false, false}, {"1.0", false, false}, {"+1", false, false},
		{"1e3", false, false}, {" 1", false, false}, {"", false, false},
		{"-", false, false}, {"12x", false, false}, {"9", true, true},
	};
	for (const Case &c : cases) {
		NODE *s = c.user_input ? input(c.text) : str(c.text);
		EXPECT_EQ(int_can_hold(nullptr, s) != nullptr, c.ok) << c.text;
		if (c.ok) {
			// A successful check also leaves its mark on the node: the numeric value is filled in
			// and flagged as a current integer, so later code need not parse the text again.
			EXPECT_TRUE((s->flags & (NUMCUR | NUMINT)) == (NUMCUR | NUMINT)) << c.text;
			EXPECT_EQ(s->number, strtod(c.text, nullptr));
		}
		DEREF(s);
	}
	// a computed -1.0 is the integer -1; a number with a non-canonical text is not
	NODE *n = num(-1.0);
	EXPECT_NE(int_can_hold(nullptr, n), nullptr);
	DEREF(n);
	// Once forced, this node has the number 1, but its text is "1.0" and not "1". The text
	// decides, because as subscripts "1.0" and "1" are different elements.
	NODE *t = input("1.0");
	force_number(t);
	EXPECT_EQ(int_can_hold(nullptr, t), nullptr);
	DEREF(t);
	EXPECT_EQ(int_can_hold(nullptr, Nnull_string), nullptr);
}

// "4294967297" must not alias 1 on a 64-bit long.
TEST_F(Arrays, BigIntegerTextStaysAString)
{
	// 4294967297 is 2^32 + 1, so cutting it to 32 bits would give 1. The first subscript makes the
	// array str in one pass and int in the other, so both lookup paths are tried.
	for (NODE *first : {input("4294967297"), num(-1)}) {
		NODE *a = new_named_array("a");
		put(a, first);
		put(a, input("4294967297"), str("x"));
		put(a, num(1), str("y"));
		EXPECT_EQ(text(get(a, input("4294967297"))), "x");
		EXPECT_EQ(text(get(a, num(1))), "y");
		assoc_clear(a);
	}
}

// ---------------------------------------------------------------- str kind

TEST_F(Arrays, StrHashes)
{
	uint32_t code;
	alt_str_hash("", 0, 13, &code);
	EXPECT_EQ(code, 0x63619C9Eu);
	// Bytes are hashed as signed values: 0x80 counts as -128, which is 0xFFFFFF80 as an unsigned
	// code. Treating it as 128 would change the walk order of such keys.
	str_hash("\x80", 1, 13, &code);
	EXPECT_EQ(code, static_cast<uint32_t>(-128));
	// The code is built as h = h * 65599 + byte, so "ab" gives 97 * 65599 + 98 = 6363201.
	str_hash("ab", 2, 13, &code);
	EXPECT_EQ(code, 97u * 65599u + 98u);
	// the unrolled part and the rest agree with the plain formula
	const char *long_text = "abcdefghijklmnopqrstuvwxyz\xff\x80";
	// Goes through signed char and int32_t so that the last two bytes are sign-extended, whatever
	// the signedness of plain char on the platform.
	uint32_t h = 0;
	for (const char *p = long_text; *p != '\0'; p++)
		h = h * 65599u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
	str_hash(long_text, strlen(long_text), 1021, &code);
	EXPECT_EQ(code, h);
	// The return value is the chain number, the code modulo the table size; the full code is
	// optional and a null pointer skips it.
	EXPECT_EQ(str_hash(long_text, strlen(long_text), 1021, nullptr), h % 1021);
}

TEST_F(Arrays, StrTraversalOrder)
{
	const char *keys[] = {"a", "b", "c", "d", "e", "f", "g", "h"};
	for (int qmx = 0; qmx < 2; qmx++) {
		str_hash_func = qmx ? alt_str_hash : str_hash;
		NODE *a = new_named_array("a");
		for (int i = 0; i < 8; i++)
			put(a, input(keys[i]), num(i + 1));
		// A one-byte key hashes to its byte value. With 13 chains, h (104) falls in chain 0 and a
		// to g (97 to 103) in chains 6 to 12, and chains are walked upwards, so h comes first.
		EXPECT_EQ(walk(a), qmx ? "f b e h c g a d " : "h a b c d e f g ");
		for (int i = 0; i < 8; i++)
			EXPECT_EQ(get(a, str(keys[i]))->number, i + 1);
		assoc_clear(a);
	}
}

TEST_F(Arrays, EnvironOrder)
{
	NODE *env = new_named_array("ENVIRON");
	for (const char *k : {"A", "B", "C", "AWKPATH", "AWKLIBPATH"})
		put(env, str(k), str("1"));
	// A, B and C (65, 66 and 67) take chains 0, 1 and 2 of 13. AWKPATH was put after B yet comes
	// out before it, because a chain is walked from its newest entry.
	EXPECT_EQ(walk(env), "A AWKPATH B AWKLIBPATH C ");
	assoc_clear(env);
}

TEST_F(Arrays, StrGrowthTo127Chains)
{
	for (int n : {38, 39}) {
		NODE *a = new_named_array("a");
		for (int i = 1; i <= n; i++)
			put(a, str(("k" + std::to_string(i)).c_str()));
		// The table grows when elements divided by chains, in whole numbers, exceeds 2: 38 / 13 is
		// 2 and stays, 39 / 13 is 3 and moves to 127 chains.
		EXPECT_EQ(a->array_size, n == 38 ? 13u : 127u);
		std::string w = walk(a);
		size_t cut = 0;
		// Moves cut just past the fourth blank, so that the first four indices of the walk are
		// compared.
		for (int i = 0; i < 4; i++)
			cut = w.find(' ', cut) + 1;
		// With 13 chains these four share chain 0, newest first. For "k1" the code is 107 * 65599
		// + 49 = 7019142, which is 13 * 539934. With 127 chains the same keys spread differently,
		// hence the other order.
		EXPECT_EQ(w.substr(0, cut), n == 38 ? "k33 k24 k15 k1 " : "k20 k21 k22 k23 ");
		for (int i = 1; i <= n; i++)
			EXPECT_NE(get(a, str(("k" + std::to_string(i)).c_str())), nullptr);
		assoc_clear(a);
	}
}

TEST_F(Arrays, ChainMaxFromTheEnvironment)
{
	setenv("STR_CHAIN_MAX", "1", 1);
	setenv("INT_CHAIN_MAX", "1", 1);
	// Calling init makes a kind read its chain limit from the environment again; setenv alone
	// would change nothing.
	str_array_func.init(nullptr, nullptr);
	int_array_func.init(nullptr, nullptr);
	NODE *s = new_named_array("s");
	NODE *i = new_named_array("i");
	for (int k = 1; k <= 25; k++) {
		put(s, str(("k" + std::to_string(k)).c_str()));
		put(i, num(-k));
	}
	// With a limit of 1, 25 / 13 is 1 and the table stays, while the 26th element gives 2 and
	// makes it grow.
	EXPECT_EQ(s->array_size, 13u);
	EXPECT_EQ(i->array_size, 13u);
	put(s, str("k26"));
	put(i, num(-26));
	EXPECT_EQ(s->array_size, 127u);
	EXPECT_EQ(i->array_size, 127u);
	assoc_clear(s);
	assoc_clear(i);
	// The limits outlast this test, so they are set back to 2 through the environment before the
	// variables are removed. The growth tests expect the step at 39 elements, which needs that
	// limit.
	setenv("STR_CHAIN_MAX", "2", 1);
	setenv("INT_CHAIN_MAX", "2", 1);
	str_array_func.init(nullptr, nullptr);
	int_array_func.init(nullptr, nullptr);
	unsetenv("STR_CHAIN_MAX");
	unsetenv("INT_CHAIN_MAX");
}

TEST_F(Arrays, StrSubscriptsKeepTheirText)
{
	NODE *a = new_named_array("a");
	put(a, str(""), str("empty"));
	put(a, num(0.1), str("tenth"));
	// A numeric subscript is turned into text when the element is made. 0.1 was stored as "0.1"
	// under "%.6g", so the new format neither renames it nor makes it reachable as "0.10".
	set_convfmt("%.2f");
	EXPECT_EQ(text(get(a, str(""))), "empty");
	EXPECT_EQ(text(get(a, str("0.1"))), "tenth");
	EXPECT_EQ(get(a, str("0.10")), nullptr);
	EXPECT_EQ(walk(a, "@ind_str_asc"), " 0.1 ");
	assoc_clear(a);
}

// Subscripts of every length up to past the pooled block sizes and around
// the longest text a bucket holds itself, plain and with a number, survive
// deletes and re-insertion among each other.
TEST_F(Arrays, StrSubscriptsOfEveryLength)
{
	NODE *a = new_named_array("a");
	std::vector<int> lengths;
	for (int i = 0; i <= 300; i++)
		lengths.push_back(i);
	for (int i = 8189; i <= 8194; i++)
		lengths.push_back(i);
	// The text is i copies of one letter, so two keys differ in length even where i % 26 repeats
	// the letter.
	auto key = [](int i) { return std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26)); };
	// Mixes string keys with numeric ones: multiples of 3 and the lengths above 300 become strings
	// of that length, the others become numbers such as 1.5 or 100.5, whose texts are short.
	auto sub = [&](int i) {
		return i % 3 == 0 || i > 300 ? make_string(key(i).data(), key(i).size()) : num(i + 0.5);
	};
	auto name = [&](int i) {
		NODE *n = sub(i);
		std::string t = text(n);
		DEREF(n);
		return t;
	};
	// The first round leaves gaps at the even entries. The second puts those back among the
	// survivors, overwrites the odd ones and deletes the even ones again, so storage is reused
	// before the check.
	for (int round = 0; round < 2; round++) {
		for (int i : lengths)
			put(a, sub(i), num(i));
		for (int i : lengths)
			if (i % 2 == 0)
				del(a, sub(i));
	}
	std::vector<std::string> got, want;
	for (int i : lengths) {
		NODE *v = get(a, sub(i));
		if (i % 2 == 0)
			EXPECT_EQ(v, nullptr) << i;
		else if (v == nullptr)
			ADD_FAILURE() << i;
		else
			EXPECT_EQ(v->number, i) << i;
		if (i % 2 != 0)
			want.push_back(name(i));
	}
	size_t n;
	NODE **list = assoc_list(a, "@unsorted", SORT_FOR_IN, &n);
	// Must hold before the comparison below can mean anything; a deleted entry that was still
	// listed would show up here.
	ASSERT_EQ(n, want.size());
	for (size_t i = 0; i < n; i++) {
		got.push_back(text(list[i]));
		DEREF(list[i]);
	}
	free(list);
	// The unsorted walk follows the hash, so both sides are sorted and compared by content.
	std::sort(got.begin(), got.end());
	std::sort(want.begin(), want.end());
	EXPECT_EQ(got, want);
	assoc_clear(a);
}

TEST_F(Arrays, Environ)
{
	NODE *env = new_named_array("ENVIRON");
	put(env, str("HOME"), str("/h"));
	// Switches an array that already has elements over to the env kind; from here on, stores and
	// deletes through it reach the process environment.
	use_env_array_func(env);
	EXPECT_STREQ(env->kind_table->name, "env");
	put(env, str("VORN_T1"), str("bar"));
	EXPECT_STREQ(getenv("VORN_T1"), "bar");
	put(env, str("VORN_T2"), num(5));
	// A number is exported with an empty value and not as the text 5.
	EXPECT_STREQ(getenv("VORN_T2"), "");
	del(env, str("VORN_T1"));
	EXPECT_EQ(getenv("VORN_T1"), nullptr);
	// a subarray element is not exported and does not crash
	NODE *sub = subarray(env, "VORN_T3");
	put(sub, str("Y"), num(1));
	// subarray() has filled the slot without a store, so the store is made by hand to see what the
	// env kind does with an element that is an array.
	assoc_store(env, str("VORN_T3"));
	EXPECT_EQ(getenv("VORN_T3"), nullptr);

	char **saved = environ;
	// Clearing the array below empties the whole process environment, so the entries are first
	// copied as strings of their own for putting back later.
	std::vector<std::string> copy;
	for (char **e = saved; *e != nullptr; e++)
		copy.push_back(*e);
	assoc_clear(env);
	// An emptied environment may show as a null environ or as a list with no entries; both count.
	EXPECT_EQ(environ == nullptr || *environ == nullptr, true);
	// Unlike the other kinds, env survives a clear. Falling back to null would make later stores
	// choose an ordinary kind and stop reaching the environment.
	EXPECT_STREQ(env->kind_table->name, "env");
	for (const std::string &e : copy)
		putenv(strdup(e.c_str()));

	NODE *penv = new_named_array("ENVIRON");
	// With these options set the array keeps its ordinary kind, and stores into it no longer
	// change the process environment.
	option_flags = OPT_POSIX | OPT_TRADITIONAL;
	put(penv, str("X"), str("1"));
	use_env_array_func(penv);
	EXPECT_STREQ(penv->kind_table->name, "str");
	put(penv, str("VORN_T4"), str("bar"));
	EXPECT_EQ(getenv("VORN_T4"), nullptr);
	assoc_clear(penv);
}

// ---------------------------------------------------------------- int kind

TEST_F(Arrays, IntTraversalOrder)
{
	NODE *a = new_named_array("a");
	for (double k : {-1, -2, -3, 5, 7})
		put(a, num(k));
	EXPECT_STREQ(a->kind_table->name, "int");
	EXPECT_EQ(walk(a), "7 5 -1 -3 -2 ");
	assoc_clear(a);

	for (double k : {-1, 0, 7, 15})
		put(a, num(k));
	EXPECT_EQ(walk(a), "15 0 7 -1 ");
	del(a, num(0));
	// Removing 0 also moves 15 from the front to behind 7, because the gap is refilled from the
	// head of the chain. A delete can therefore reorder the survivors, though lookups must still
	// find them.
	EXPECT_EQ(walk(a), "7 15 -1 ");
	EXPECT_EQ(get(a, num(0)), nullptr);
	for (double k : {-1, 7, 15})
		EXPECT_NE(get(a, num(k)), nullptr);
	assoc_clear(a);
}

TEST_F(Arrays, IntSameElementForEveryIntegerForm)
{
	NODE *a = new_named_array("a");
	put(a, num(-1), str("v"));
	EXPECT_EQ(text(get(a, str("-1"))), "v");
	EXPECT_EQ(text(get(a, num(-1.0))), "v");
	// None of these is the way its integer prints, so they are string subscripts and go to the
	// auxiliary array in xarray. They count towards the length: 3 there plus the integer -1 makes
	// 4.
	for (const char *t : {"-01", "1.0", "+1"})
		put(a, str(t));
	EXPECT_NE(a->xarray, nullptr);
	EXPECT_EQ(a->xarray->table_size, 3u);
	EXPECT_EQ(assoc_length(a), 4u);
	put(a, num(2147483647));
	// One past the largest 32-bit integer, so this goes to the auxiliary array as well, while
	// 2147483647 stays in the integer table.
	put(a, num(2147483648.0));
	EXPECT_EQ(a->xarray->table_size, 4u);
	assoc_clear(a);

	// losing the last integer leaves a str array
	put(a, num(-1));
	put(a, str("x"), str("X"));
	del(a, num(-1));
	EXPECT_STREQ(a->kind_table->name, "str");
	EXPECT_EQ(a->xarray, nullptr);
	EXPECT_EQ(text(get(a, str("x"))), "X");
	assoc_clear(a);
}

TEST_F(Arrays, IntBucketsAndGrowth)
{
	NODE *a = new_named_array("a");
	for (int i = 1; i <= 38; i++)
		put(a, num(-i), num(i));
	// The same step as for str: 38 / 13 is 2 and fits the limit, 39 / 13 is 3 and grows the table.
	EXPECT_EQ(a->array_size, 13u);
	put(a, num(-39), num(39));
	EXPECT_EQ(a->array_size, 127u);
	for (int i = 1; i <= 39; i++)
		EXPECT_EQ(get(a, num(-i))->number, i);
	// delete in an order that empties heads and refills from them
	for (int i = 1; i <= 39; i += 2)
		del(a, num(-i));
	for (int i = 1; i <= 39; i++) {
		NODE *v = get(a, num(-i));
		if (i % 2 == 1)
			EXPECT_EQ(v, nullptr);
		else
			EXPECT_EQ(v->number, i);
	}
	// 39 elements less the 20 odd ones.
	EXPECT_EQ(assoc_length(a), 19u);
	assoc_clear(a);
}

TEST_F(Arrays, IntCopyWithAuxiliaryArray)
{
	NODE *a = new_named_array("a");
	put(a, num(-1), num(1));
	put(a, str("x"), str("X"));
	NODE *b = new_named_array("b");
	// The copy has to be deep, auxiliary array included: the lines below change b without touching
	// a, and then clear a without touching b.
	assoc_copy(a, b);
	EXPECT_STREQ(b->kind_table->name, "int");
	EXPECT_EQ(assoc_length(b), 2u);
	EXPECT_EQ(text(get(b, str("x"))), "X");
	put(b, str("x"), str("changed"));
	put(b, str("y"));
	EXPECT_EQ(text(get(a, str("x"))), "X");
	EXPECT_EQ(get(a, str("y")), nullptr);
	EXPECT_EQ(assoc_length(b), 3u);
	assoc_clear(a);
	EXPECT_EQ(text(get(b, num(-1))), "1");
	assoc_clear(b);
}

// ---------------------------------------------------------------- cint kind

TEST_F(Arrays, CintAuxiliaryFirst)
{
	NODE *a = new_named_array("a");
	put(a, num(3));
	put(a, num(1));
	put(a, str("x"));
	put(a, num(2));
	put(a, num(-5));
	EXPECT_STREQ(a->kind_table->name, "cint");
	// Subscripts cint cannot hold sit in the auxiliary array, which is walked before the integers.
	// Since "x" opened that array it is of kind str, so -5 is stored there as text.
	EXPECT_EQ(walk(a), "x -5 1 2 3 ");
	// deleting every cint element leaves a str array
	for (double k : {1, 2, 3})
		del(a, num(k));
	EXPECT_STREQ(a->kind_table->name, "str");
	EXPECT_EQ(walk(a, "@ind_str_asc"), "-5 x ");
	assoc_clear(a);

	put(a, num(4));
	put(a, num(-3));
	// Here the auxiliary array is opened by -3 and so becomes int: it chooses its kind by its
	// first subscript, just as a top-level array does.
	EXPECT_STREQ(a->xarray->kind_table->name, "int");
	assoc_clear(a);
}

TEST_F(Arrays, CintThreshold)
{
	NODE *a = new_named_array("a");
	size_t caps[] = {32, 1056, 2080};
	double keys[] = {1, 1000000, 2000000};
	for (int i = 0; i < 3; i++) {
		// Keys far apart need blocks of their own: capacity starts at 32 and gains 1024 for each
		// of the next two, reaching 2080.
		put(a, num(keys[i]));
		EXPECT_EQ(a->array_capacity, caps[i]);
		EXPECT_EQ(a->xarray, nullptr);
	}
	// With 2080 slots for three elements the array is past THRESHOLD (2048), so instead of opening
	// another block it puts this key in the auxiliary array, and the walk then lists it first.
	put(a, num(4000000));
	ASSERT_NE(a->xarray, nullptr);
	EXPECT_STREQ(a->xarray->kind_table->name, "int");
	EXPECT_EQ(walk(a), "4000000 1 1000000 2000000 ");
	for (double k : {1, 1000000, 2000000, 4000000})
		EXPECT_NE(get(a, num(k)), nullptr);
	EXPECT_EQ(walk(a, "@ind_num_asc"), "1 1000000 2000000 4000000 ");
	assoc_clear(a);

	// With the default, 500000 no longer fits the limit and is walked first from the auxiliary
	// array. NHAT 20 raises the limit so far that the five keys stay together in ascending order.
	for (const char *nhat : {(const char *) nullptr, "20"}) {
		set_nhat(nhat);
		for (int i = 1; i <= 5; i++)
			put(a, num(i * 100000));
		EXPECT_EQ(walk(a), nhat ? "100000 200000 300000 400000 500000 " : "500000 100000 200000 300000 400000 ");
		assoc_clear(a);
	}
	// NHAT and THRESHOLD are globals that outlast the test, so the default is restored for the
	// tests that follow.
	set_nhat(nullptr);
}

TEST_F(Arrays, CintNhatSettings)
{
	// THRESHOLD is 2 to the power NHAT + 1: 2 gives 8, 10 gives 2048 and 29 gives 2^30. Values 30
	// and 31 are lowered to 29, while 1 and 32 leave the default of 10.
	struct Case {
		const char *value;
		int nhat;
		long threshold;
	} cases[] = {{"1", 10, 2048}, {"32", 10, 2048}, {"30", 29, 1L << 30}, {"31", 29, 1L << 30}, {"2", 2, 8}};
	for (const Case &c : cases) {
		set_nhat(c.value);
		EXPECT_EQ(NHAT, c.nhat) << c.value;
		EXPECT_EQ(THRESHOLD, c.threshold) << c.value;
		set_nhat(nullptr);
	}
	EXPECT_EQ(NHAT, 10);
}

TEST_F(Arrays, CintGroupsAndOrders)
{
	NODE *a = new_named_array("a");
	// The keys lie on both sides of powers of two (1023 and 1024, 2047 and 2048), where an element
	// changes groups, and are put out of order to show that the walk does not follow insertion.
	double keys[] = {1024, 0, 1, 5000, 70000, 1023, 2047, 3000000, 2048};
	for (double k : keys)
		put(a, num(k), num(k * 2));
	EXPECT_EQ(a->xarray, nullptr);
	EXPECT_EQ(walk(a), "0 1 1023 1024 2047 2048 5000 70000 3000000 ");
	EXPECT_EQ(walk(a, "@ind_num_desc"), "3000000 70000 5000 2048 2047 1024 1023 1 0 ");
	// As text, 3000000 comes before 5000 and 70000 because the first differing character decides.
	EXPECT_EQ(walk(a, "@ind_str_asc"), "0 1 1023 1024 2047 2048 3000000 5000 70000 ");
	for (double k : keys)
		EXPECT_EQ(get(a, num(k))->number, k * 2);
	NODE *b = new_named_array("b");
	assoc_copy(a, b);
	for (double k : keys) {
		del(a, num(k));
		EXPECT_EQ(get(a, num(k)), nullptr);
	}
	EXPECT_STREQ(a->kind_table->name, "null");
	EXPECT_EQ(a->array_capacity, 0u);
	EXPECT_EQ(walk(b), "0 1 1023 1024 2047 2048 5000 70000 3000000 ");
	assoc_clear(b);
}

TEST_F(Arrays, DeleteLoopLeavesFirstIndex)
{
	NODE *a = new_named_array("a");
	for (double k : {3, 1, 2})
		put(a, num(k));
	NODE *var = num(99);
	// Takes the address of the loop variable because its node is replaced: 99 gives way to the
	// first index of the walk. That is 1 and not 3, which was put first.
	do_delete_loop(a, &var);
	EXPECT_EQ(text(var), "1");
	EXPECT_TRUE(assoc_empty(a));
	// With nothing to walk, the variable keeps its former value.
	do_delete_loop(a, &var);
	EXPECT_EQ(text(var), "1");
	DEREF(var);
}

// ---------------------------------------------------------------- sorted orders

TEST_F(Arrays, IndexOrders)
{
	// 10 and 9 are held by cint, while "x" and -5 land in the auxiliary array, so the sorted
	// orders have to merge both parts.
	NODE *a = new_named_array("a");
	put(a, num(10));
	put(a, num(9));
	put(a, str("x"));
	put(a, num(-5));
	struct Case {
		const char *order, *result;
	} cases[] = {
		{"@unsorted", "x -5 9 10 "}, {"@ind_num_asc", "-5 x 9 10 "},
		{"@ind_num_desc", "10 9 x -5 "}, {"@ind_str_asc", "-5 10 9 x "},
		{"@ind_str_desc", "x 9 10 -5 "},
	};
	// In numeric order "x" counts as 0 and so falls between -5 and 9. In string order "10"
	// precedes "9" because '1' is less than '9'.
	for (const Case &c : cases)
		EXPECT_EQ(walk(a, c.order), c.result) << c.order;
	assoc_clear(a);
}

TEST_F(Arrays, ValueOrders)
{
	NODE *a = new_named_array("a");
	put(a, str("p"), num(5));
	put(a, str("q"), str("abc"));
	NODE *r = subarray(a, "r");
	put(r, str("s"), num(1));
	put(a, str("t"));
	// Ascending type order is unassigned, number, string, subarray.
	EXPECT_EQ(walk(a, "@val_type_asc"), "t p q r ");
	EXPECT_EQ(walk(a, "@val_type_desc"), "r q p t ");
	// Each entry takes two characters, so this skips the first three and checks just that the
	// subarray comes last.
	EXPECT_EQ(walk(a, "@val_str_asc").substr(6), "r ");
	EXPECT_EQ(walk(a, "@val_num_desc").substr(0, 2), "r ");
	assoc_clear(a);

	NODE *v = new_named_array("v");
	const char *words[] = {"1.0", "01", "1"};
	for (int i = 0; i < 3; i++)
		put(v, num(i + 1), input(words[i]));
	// The three values are equal as numbers, so their texts break the tie: "01", then "1", then
	// "1.0".
	EXPECT_EQ(walk_values(v, "@val_num_asc"), "01 1 1.0 ");
	EXPECT_EQ(walk_values(v, "@val_str_desc"), "1.0 1 01 ");
	assoc_clear(v);
}

TEST_F(Arrays, IgnoreCaseStringOrder)
{
	NODE *a = new_named_array("a");
	for (const char *k : {"B", "a", "A"})
		put(a, str(k));
	IGNORECASE = 1;
	// Ignoring case, "A" and "a" are equal and their bytes settle the order, with "B" after both.
	// With case counted, "B" (66) comes before "a" (97).
	EXPECT_EQ(walk(a, "@ind_str_asc"), "A a B ");
	IGNORECASE = 0;
	EXPECT_EQ(walk(a, "@ind_str_asc"), "A B a ");
	assoc_clear(a);
	EXPECT_LT(cmp_string_bytes("", 0, "a", 1), 0);
	EXPECT_EQ(cmp_string_bytes("", 0, "", 0), 0);
	EXPECT_LT(cmp_string_bytes("ab", 2, "abc", 3), 0);
	// Bytes compare as unsigned, so 0xE9 (233) is above 'z' (122); as a signed char it would be
	// negative and sort first.
	EXPECT_GT(cmp_string_bytes("\xe9", 1, "z", 1), 0);
}

TEST_F(Arrays, BadSortOrders)
{
	NODE *a = new_named_array("a");
	put(a, num(1));
	// EXPECT_EXIT runs the statement in a child process, so the fatal exit ends that child and the
	// array here is left as it was. The blank makes this name invalid; the next one is well formed
	// but names no function.
	EXPECT_EXIT(walk(a, "no such"), ::testing::ExitedWithCode(2),
		    "fatal: `no such' is invalid as a function name");
	EXPECT_EXIT(walk(a, "nosuch"), ::testing::ExitedWithCode(2),
		    "fatal: sort comparison function `nosuch' is not defined");
	assoc_clear(a);
}

// ---------------------------------------------------------------- asort, asorti

TEST_F(Arrays, AsortAndAsorti)
{
	NODE *a = new_named_array("a");
	put(a, str("x"), str("b"));
	put(a, str("y"), str("a"));
	put(a, str("z"), num(10));
	NODE *d = new_named_array("d");
	// Arguments are pushed in source order, source array first, and the count is passed to the
	// call. The result is a node with the number of elements, which the caller releases.
	PUSH(a);
	PUSH(d);
	NODE *n = do_asort(2);
	EXPECT_EQ(n->number, 3);
	DEREF(n);
	// Without an order argument numbers sort before strings, so 10 precedes "a" and "b".
	EXPECT_EQ(text(get(d, num(1))), "10");
	EXPECT_EQ(text(get(d, num(2))), "a");
	EXPECT_EQ(text(get(d, num(3))), "b");
	EXPECT_EQ(assoc_length(a), 3u);

	NODE *e = new_named_array("e");
	PUSH(a);
	PUSH(e);
	PUSH(str("@ind_str_desc"));
	n = do_asorti(3);
	EXPECT_EQ(n->number, 3);
	DEREF(n);
	// asorti stores the source's indices as values, here in descending order because of the third
	// argument.
	EXPECT_EQ(text(get(e, num(1))), "z");
	EXPECT_EQ(text(get(e, num(2))), "y");
	EXPECT_EQ(text(get(e, num(3))), "x");

	// in place
	PUSH(a);
	// With one argument the sorted result replaces the source, so the indices x, y and z give way
	// to 1, 2 and 3 while the array keeps its name.
	n = do_asort(1);
	DEREF(n);
	EXPECT_EQ(walk_values(a, "@ind_num_asc"), "10 a b ");
	EXPECT_STREQ(a->vname, "a");

	// an empty source empties a distinct destination
	NODE *empty = new_named_array("empty");
	PUSH(empty);
	// e still holds three elements from above, so this shows that old contents do not survive a
	// sort that yields nothing.
	PUSH(e);
	n = do_asorti(2);
	EXPECT_EQ(n->number, 0);
	DEREF(n);
	EXPECT_TRUE(assoc_empty(e));
	assoc_clear(a);
	assoc_clear(d);
}

TEST_F(Arrays, AsortCopiesSubarraysUnderTheResult)
{
	NODE *a = new_named_array("a");
	NODE *s = subarray(a, "k");
	put(s, str("in"), num(1));
	put(a, str("j"), num(7));
	NODE *d = new_named_array("d");
	PUSH(a);
	PUSH(d);
	DEREF(do_asort(2));
	NODE *copy = get(d, num(2));
	ASSERT_EQ(copy->type, Node_var_array);
	// The copied subarray has to point at its new owner. Were parent still a, the name below would
	// come out with the wrong array in front.
	EXPECT_EQ(copy->parent, d);
	EXPECT_STREQ(make_aname(copy), "d[\"2\"]");
	EXPECT_EQ(text(get(copy, str("in"))), "1");

	PUSH(a);
	DEREF(do_asort(1));
	copy = get(a, num(2));
	ASSERT_EQ(copy->type, Node_var_array);
	// Sorting in place also has to leave parent pointing at a itself, the array that stays.
	EXPECT_EQ(copy->parent, a);
	assoc_clear(a);
	assoc_clear(d);
}

TEST_F(Arrays, AsortArgumentErrors)
{
	NODE *a = new_named_array("a");
	NODE *s = subarray(a, "1");
	put(s, num(1), num(1));
	// One array lies inside the other here, so replacing the destination would alter the source
	// while it is being read. Both directions are refused.
	EXPECT_EXIT({ PUSH(a); PUSH(s); do_asort(2); }, ::testing::ExitedWithCode(2),
		    "fatal: asort: cannot use a subarray of first arg for second arg");
	EXPECT_EXIT({ PUSH(s); PUSH(a); do_asorti(2); }, ::testing::ExitedWithCode(2),
		    "fatal: asorti: cannot use a subarray of second arg for first arg");
	EXPECT_EXIT({ PUSH(num(1)); do_asort(1); }, ::testing::ExitedWithCode(2),
		    "fatal: asort: first argument not an array");
	EXPECT_EXIT({ PUSH(a); PUSH(num(1)); do_asorti(2); }, ::testing::ExitedWithCode(2),
		    "fatal: asorti: second argument not an array");
	assoc_clear(a);
}

// ---------------------------------------------------------------- subscripts, names, delete

TEST_F(Arrays, ConcatWithSubsep)
{
	set_subsep(":");
	PUSH(num(1));
	PUSH(num(2));
	// The first argument is how many values to take from the stack, the second whether SUBSEP goes
	// between them.
	NODE *r = concat_exp(2, true);
	EXPECT_EQ(text(r), "1:2");
	DEREF(r);

	// Set before SUBSEP, whose number 0.5 is turned into text by this format and so appears as
	// 0.50.
	set_convfmt("%.2f");
	set_subsep(num(0.5));
	PUSH(str("x"));
	PUSH(str("y"));
	r = concat_exp(2, true);
	EXPECT_EQ(text(r), "x0.50y");
	DEREF(r);

	// longer than the argument buffer
	std::string want;
	for (int i = 0; i < 300; i++) {
		PUSH(num(i % 10));
		want += std::to_string(i % 10);
	}
	r = concat_exp(300, false);
	EXPECT_EQ(text(r), want);
	DEREF(r);

	// A single value gets no separator but is still turned into text by CONVFMT.
	PUSH(num(3.5));
	r = concat_exp(1, true);
	EXPECT_EQ(text(r), "3.50");
	DEREF(r);
}

TEST_F(Arrays, ConcatOfAnArrayIsFatal)
{
	NODE *a = new_named_array("a");
	NODE *s = subarray(a, "x");
	EXPECT_EXIT({ PUSH(num(1)); PUSH(s); concat_exp(2, true); }, ::testing::ExitedWithCode(2),
		    "fatal: attempt to use array `a\\[\"x\"\\]' in a scalar context");
	assoc_clear(a);
}

TEST_F(Arrays, Names)
{
	NODE *a = new_named_array("a");
	NODE *x = subarray(a, "x");
	NODE *y = subarray(x, "y");
	EXPECT_STREQ(make_aname(y), "a[\"x\"][\"y\"]");
	EXPECT_STREQ(array_vname(x), "a[\"x\"]");
	EXPECT_STREQ(array_vname(a), "a");

	// Builds two nested parameters by hand: x was passed y, which was passed a. target_array names
	// the real array in both, while passed_array records the step in between that the printed name
	// follows.
	NODE *ry = get_zeroed_node();
	ry->type = Node_array_ref;
	ry->target_array = a;
	ry->passed_array = a;
	// vname points at a literal here, not at a heap copy as in new_named_array, so it must not be
	// freed with the node.
	ry->vname = const_cast<char *>("y");
	NODE *rx = get_zeroed_node();
	rx->type = Node_array_ref;
	rx->target_array = a;
	rx->passed_array = ry;
	rx->vname = const_cast<char *>("x");
	EXPECT_STREQ(array_vname(rx), "x (from y, from a)");
	EXPECT_STREQ(array_vname(ry), "y (from a)");
	push_free_node(rx);
	push_free_node(ry);
	assoc_clear(a);
}

TEST_F(Arrays, DeleteErrors)
{
	NODE *a = new_named_array("a");
	put(a, num(1), num(5));
	// Stands for delete a[1][2] where a[1] is a scalar, so the second subscript has no array to
	// apply to.
	EXPECT_EXIT({ PUSH(num(1)); PUSH(num(2)); do_delete(a, 2); }, ::testing::ExitedWithCode(2),
		    "fatal: attempt to use scalar `a\\[\"1\"\\]' as an array");
	NODE *b = new_named_array("b");
	EXPECT_EXIT({ PUSH(b); do_delete(a, 1); }, ::testing::ExitedWithCode(2),
		    "fatal: attempt to use array `b' in a scalar context");

	// a missing element: nothing happens, lint says so
	option_flags = OPT_LINT;
	// Sends lint messages to the plain warning function, so that the delete reports and returns
	// and the test can go on to check the length.
	lint_func = report_warning;
	testing::internal::CaptureStderr();
	del(a, str("nope"));
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("warning: delete: index `nope' not in array `a'"), std::string::npos) << err;
	option_flags = 0;
	EXPECT_EQ(assoc_length(a), 1u);
	assoc_clear(a);
}

TEST_F(Arrays, DeleteNested)
{
	NODE *a = new_named_array("a");
	NODE *x = subarray(a, "x");
	put(x, str("y"), num(1));
	put(x, str("z"), num(2));
	// Subscripts are pushed from the outermost inwards, and the count says how deep to go.
	PUSH(str("x"));
	PUSH(str("y"));
	do_delete(a, 2);
	EXPECT_EQ(assoc_length(x), 1u);
	PUSH(str("x"));
	PUSH(str("z"));
	do_delete(a, 2);
	// the emptied subarray stays in its parent
	EXPECT_EQ(assoc_length(a), 1u);
	EXPECT_TRUE(assoc_empty(x));
	del(a, str("x"));
	EXPECT_TRUE(assoc_empty(a));
}

// A parameter that refers to a subarray of a deleted array becomes an
// empty array of its own; one that refers to the array itself stays.
TEST_F(Arrays, DeleteRepairsFrameParameters)
{
	NODE *a = new_named_array("a");
	NODE *x = subarray(a, "x");
	put(x, str("y"), num(1));

	NODE *func = get_zeroed_node();
	func->type = Node_func;
	// Must match the number of entries in slots, as that is how many parameters the frame has.
	func->param_cnt = 2;
	NODE *p = get_zeroed_node();
	p->type = Node_array_ref;
	p->target_array = x;
	p->passed_array = x;
	p->vname = const_cast<char *>("p");
	NODE *q = get_zeroed_node();
	q->type = Node_array_ref;
	q->target_array = a;
	q->passed_array = a;
	q->vname = const_cast<char *>("q");
	NODE *slots[2] = {p, q};
	NODE *frame = get_zeroed_node();
	frame->type = Node_frame;
	frame->func_node = func;
	frame->stack = slots;
	// frame->stack points at the local slots, so the former frame has to be back in place before
	// this function returns.
	NODE *saved = current_frame;
	current_frame = frame;

	// A count of 0 deletes the whole array, x included. p refers to x and would be left pointing
	// at an array that is gone, while q refers to a, which lives on empty.
	do_delete(a, 0);
	EXPECT_EQ(p->type, Node_var_array);
	EXPECT_STREQ(p->kind_table->name, "null");
	EXPECT_STREQ(p->vname, "p");
	EXPECT_EQ(q->type, Node_array_ref);
	EXPECT_EQ(q->target_array, a);
	put(p, str("new"), num(1));
	EXPECT_EQ(assoc_length(p), 1u);
	EXPECT_EQ(assoc_length(a), 0u);

	current_frame = saved;
	assoc_clear(p);
}

TEST_F(Arrays, ForceToArray)
{
	NODE *v = get_zeroed_node();
	v->type = Node_var_new;
	v->vname = estrdup("u", 1);
	// An untyped variable turns into an array in place: the same node comes back, so pointers to
	// it remain good.
	EXPECT_EQ(force_to_array(v, true), v);
	EXPECT_EQ(v->type, Node_var_array);
	EXPECT_STREQ(v->kind_table->name, "null");

	NODE *s = make_var("s", num(1));
	// The second argument makes a scalar fatal. With false the node is handed back and the caller
	// has to check its type.
	EXPECT_EQ(force_to_array(s, false), s);
	EXPECT_EXIT(force_to_array(s, true), ::testing::ExitedWithCode(2),
		    "fatal: attempt to use scalar `s' as an array");
	NODE *val = num(1);
	EXPECT_EXIT(force_to_array(val, true), ::testing::ExitedWithCode(2),
		    "fatal: attempt to use a scalar value as array");
	DEREF(val);
}

// ---------------------------------------------------------------- name tables

TEST_F(Arrays, LookupOrder)
{
	NODE *x = install_by_name("tx", Node_var);
	EXPECT_EQ(lookup_name("tx"), x);
	// The "awk::" prefix names the same symbol as the bare name; a single colon is not taken as a
	// namespace separator.
	EXPECT_EQ(lookup_name("awk::tx"), x);
	EXPECT_EQ(lookup_name("awk:tx"), nullptr);
	EXPECT_EQ(lookup_name("SYMTAB"), SYMTAB);
	// SYMTAB disappears from lookups in traditional mode, where a program may use the name for
	// itself.
	option_flags = OPT_TRADITIONAL;
	EXPECT_EQ(lookup_name("SYMTAB"), nullptr);
	option_flags = 0;

	// a plain value in SYMTAB is no symbol
	put(SYMTAB, str("tplain"), num(3));
	EXPECT_EQ(lookup_name("tplain"), nullptr);
	del(SYMTAB, str("tplain"));
	discard_symbol(x);
	EXPECT_EQ(lookup_name("tx"), nullptr);
}

TEST_F(Arrays, ParametersWithTheSameName)
{
	char *names[] = {estrdup("p", 1), estrdup("q", 1), estrdup("p", 1)};
	NODE *f = install_by_name("tf", Node_func);
	f->param_cnt = 3;
	f->fparms = make_params(names, 3);
	install_params(f);
	EXPECT_EQ(lookup_name("p"), &f->fparms[0]);
	// Both parameters share one entry in the name table: the first is found by name and the later
	// one hangs off it through dup_next.
	EXPECT_EQ(f->fparms[0].dup_next, &f->fparms[2]);
	EXPECT_EQ(lookup_name("q"), &f->fparms[1]);
	EXPECT_TRUE(check_params_against_functions());
	// Takes the parameter names out of the lookup table but leaves the function itself installed.
	remove_params(f);
	EXPECT_TRUE(assoc_empty(param_name_table));
	EXPECT_EQ(lookup_name("p"), nullptr);
	EXPECT_EQ(lookup_name("tf"), f);

	// tf is still installed as a function at this point, which is what makes it an illegal
	// parameter name for tg.
	char *bad[] = {estrdup("tf", 2)};
	NODE *g = install_by_name("tg", Node_func);
	g->param_cnt = 1;
	g->fparms = make_params(bad, 1);
	testing::internal::CaptureStderr();
	EXPECT_FALSE(check_params_against_functions());
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("error: function `tg': can't use function `tf' as a parameter name"), std::string::npos) << err;
	// Removed because FUNCTAB is shared: IdentifierKinds expects f to be the only user function
	// listed.
	del(FUNCTAB, str("tg"));
	del(FUNCTAB, str("tf"));
}

TEST_F(Arrays, IdentifierKinds)
{
	NODE *f = install_by_name("f", Node_func);
	install_by_name("length", Node_builtin_func);
	install_by_name("NR", Node_var);
	install_by_name("ENVIRON", Node_var_array);
	install_by_name("unused", Node_var_new);
	// Replaced for this test so that the identifiers go into a fresh array, and put back at the
	// end.
	NODE *saved = PROCINFO_node;
	PROCINFO_node = new_named_array("PROCINFO");
	load_identifier_kinds();
	NODE *ids = get(PROCINFO_node, str("identifiers"));
	ASSERT_NE(ids, nullptr);
	ASSERT_EQ(ids->type, Node_var_array);
	EXPECT_EQ(ids->parent, PROCINFO_node);
	struct Case {
		const char *name, *kind;
	} cases[] = {
		{"f", "user"}, {"length", "builtin"}, {"SYMTAB", "array"}, {"FUNCTAB", "array"},
		{"NR", "scalar"}, {"ENVIRON", "array"}, {"unused", "untyped"},
	};
	for (const Case &c : cases) {
		NODE *v = get(ids, str(c.name));
		ASSERT_NE(v, nullptr) << c.name;
		EXPECT_EQ(text(v), c.kind) << c.name;
	}
	// a second fill replaces the first
	load_identifier_kinds();
	EXPECT_EQ(assoc_length(PROCINFO_node), 1u);

	NODE **funcs = list_functions(true);
	EXPECT_EQ(funcs[0], f);
	// The list ends with a null pointer and leaves out the builtin "length", although that is in
	// FUNCTAB too.
	EXPECT_EQ(funcs[1], nullptr);
	free(funcs);

	assoc_clear(PROCINFO_node);
	PROCINFO_node = saved;
	for (const char *n : {"f", "length"})
		del(FUNCTAB, str(n));
	for (const char *n : {"NR", "ENVIRON", "unused"})
		discard_symbol(lookup_name(n));
}

// ---------------------------------------------------------------- instructions and contexts

TEST_F(Arrays, InstructionPools)
{
	// A fresh context brings its own empty pools, so the block counts below do not depend on what
	// was allocated before.
	parse_context *ctxt = new_context();
	push_context(ctxt);
	INSTRUCTION *first = bcalloc(Op_rule, 4, 7);
	EXPECT_EQ(first->pool_size, 4);
	EXPECT_EQ(first->opcode, Op_rule);
	EXPECT_EQ(first->source_line, 7);
	// With the first request this makes 31 groups of four, 124 instructions, which still fit in
	// one block. The 32nd opens a second block, which goes to the head of the list.
	for (int i = 1; i < 31; i++)
		bcalloc(Op_func, 4, 40000);
	// Pools are indexed by group size less one, so groups of four are in pool[3].
	EXPECT_EQ(pools->pool[3].block_list->next, nullptr);
	INSTRUCTION *next_block = bcalloc(Op_func, 4, 1);
	EXPECT_NE(pools->pool[3].block_list->next, nullptr);
	EXPECT_EQ(next_block, pools->pool[3].block_list->i);

	INSTRUCTION *one = bcalloc(Op_push_i, 1, 1);
	one->memory() = num(3);
	INSTRUCTION *two = bcalloc(Op_no_op, 1, 1);
	bcfree(two);
	EXPECT_EQ(two->opcode, Op_illegal);
	// A freed instruction is handed out again first; the next request then goes on with fresh
	// ones, right behind it in the block.
	EXPECT_EQ(bcalloc(Op_pop, 1, 1), two);
	EXPECT_EQ(bcalloc(Op_pop, 1, 1), two + 1);

	// The context is popped before it is freed, so the current context never points at released
	// memory.
	pop_context();
	EXPECT_TRUE(in_main_context());
	free_context(ctxt, false);
	EXPECT_EXIT(pop_context(), ::testing::ExitedWithCode(2), "fatal: can not pop main context");
}

TEST_F(Arrays, ContextsSaveTheProgramPosition)
{
	current_line = 12;
	current_source = "prog.awk";
	parse_context *ctxt = new_context();
	// Set before the push, so that names installed while this context is current are recorded in
	// symbol_list.
	ctxt->install_func = record_context_symbol;
	push_context(ctxt);
	EXPECT_EQ(ctxt_level, 2);
	EXPECT_FALSE(in_main_context());
	EXPECT_EQ(current_line, 0);
	// A new rule list is empty, so its last instruction is the list head itself.
	EXPECT_EQ(rule_list->lasti(), rule_list);
	NODE *v = install_by_name("ctxvar", Node_var);
	EXPECT_EQ(symbol_list->dup_next->value, v);
	pop_context();
	EXPECT_EQ(current_line, 12);
	EXPECT_STREQ(current_source, "prog.awk");
	// Freeing the context also removes the symbols recorded in it, so ctxvar can no longer be
	// looked up.
	free_context(ctxt, false);
	EXPECT_EQ(lookup_name("ctxvar"), nullptr);
	// SetUp does not reset the program position, so it is cleared here for the tests that follow.
	current_line = 0;
	current_source = nullptr;
}

}  // namespace
