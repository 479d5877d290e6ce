// The execution hooks and the interpreter stack, on hand-built programs.
// Each test runs in a process of its own (ctest), so the hooks one test
// registers never reach another.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "interp/interpret.h"

namespace {

// A constant that is never freed: a reference count far above what a test uses.
NODE *constant(AWKNUM x)
{
	static std::vector<NODE *> keep;
	NODE *n = static_cast<NODE *>(calloc(1, sizeof(NODE)));
	n->type = Node_val;
	n->valref = 1000000;
	n->flags = MALLOC | NUMBER | NUMCUR;
	n->number = x;
	n->stfmt = -1;
	keep.push_back(n);
	return n;
}

// Instructions of a program, linked in order; `at(i)` is the i-th.
struct program {
	std::vector<INSTRUCTION *> code;

	INSTRUCTION *add(OPCODE op, NODE *mem = nullptr)
	{
		INSTRUCTION *i = static_cast<INSTRUCTION *>(calloc(2, sizeof(INSTRUCTION)));
		i->opcode = op;
		i->pool_size = 1;
		i->source_line = static_cast<int32_t>(code.size() + 1);
		i->memory() = mem;
		if (!code.empty())
			code.back()->nexti = i;
		code.push_back(i);
		return i;
	}
	INSTRUCTION *at(size_t i) const { return code[i]; }
	INSTRUCTION *start() const { return code[0]; }
};

std::vector<INSTRUCTION *> pre_seen;
std::vector<INSTRUCTION *> post_seen;

int counting_pre(INSTRUCTION **pc)
{
	pre_seen.push_back(*pc);
	return 1;
}

void counting_post(INSTRUCTION *pc)
{
	post_seen.push_back(pc);
}

// push 1; pop; jmp over a pop of an empty stack; no_op; stop.
program jumping_program()
{
	program p;
	NODE *one = constant(1);
	p.add(Op_push_i, one);                 // 0
	p.add(Op_pop);                         // 1
	INSTRUCTION *j = p.add(Op_jmp);        // 2
	p.add(Op_pop);                         // 3: skipped
	INSTRUCTION *target = p.add(Op_no_op); // 4
	p.add(Op_stop);                        // 5
	j->target_jmp() = target;
	return p;
}

} // namespace

TEST(InterpHooks, PlainLoopWithoutHooks)
{
	interpreter_init();
	EXPECT_EQ(interpreter_entry, &r_interpret);
	program p = jumping_program();
	EXPECT_EQ(interpreter_entry(p.start()), 0);
	EXPECT_TRUE(stack_empty());
	EXPECT_EQ(current_line, 6);
}

TEST(InterpHooks, PreAndPostHookSeeEveryInstruction)
{
	ASSERT_EQ(add_exec_hook(counting_pre, counting_post), 1);
	interpreter_init();
	EXPECT_EQ(interpreter_entry, &h_interpret);

	program p = jumping_program();
	EXPECT_EQ(interpreter_entry(p.start()), 0);
	std::vector<INSTRUCTION *> ran = { p.at(0), p.at(1), p.at(2), p.at(4), p.at(5) };
	EXPECT_EQ(pre_seen, ran);
	// Never after Op_stop.
	ran.pop_back();
	EXPECT_EQ(post_seen, ran);
	EXPECT_TRUE(stack_empty());
}

namespace {

// Answers 0 once, at the first Op_pop, after sending the loop to `detour`.
INSTRUCTION *detour = nullptr;
int redirects = 0;

int redirecting_pre(INSTRUCTION **pc)
{
	if ((*pc)->opcode == Op_pop && redirects == 0) {
		redirects++;
		*pc = detour;
		return 0;
	}
	return 1;
}

} // namespace

TEST(InterpHooks, ZeroAnswerRedispatches)
{
	// Registered second, so it runs first (slot 0); the counting hook in
	// slot 1 is skipped when it answers 0.
	ASSERT_EQ(add_exec_hook(counting_pre, counting_post), 1);
	ASSERT_EQ(add_exec_hook(redirecting_pre, nullptr), 1);
	interpreter_init();

	program p;
	NODE *one = constant(1);
	p.add(Op_push_i, one);                 // 0
	p.add(Op_pop);                         // 1: the hook turns this into ...
	INSTRUCTION *d = p.add(Op_pop);        // 2: ... this one
	p.add(Op_stop);                        // 3
	// The first Op_pop links past the detour, so only the detour pops.
	p.at(1)->nexti = p.at(3);
	detour = d;

	EXPECT_EQ(interpreter_entry(p.start()), 0);
	EXPECT_EQ(redirects, 1);
	std::vector<INSTRUCTION *> pre = { p.at(0), p.at(2), p.at(3) };
	EXPECT_EQ(pre_seen, pre);
	std::vector<INSTRUCTION *> post = { p.at(0), p.at(2) };
	EXPECT_EQ(post_seen, post);
	EXPECT_TRUE(stack_empty());
}

TEST(InterpHooks, LimitsRefused)
{
	EXPECT_EQ(add_exec_hook(nullptr, nullptr), 0);
	for (int i = 0; i < MAX_EXEC_HOOKS; i++)
		EXPECT_EQ(add_exec_hook(counting_pre, i == 0 ? counting_post : nullptr), 1) << i;
	EXPECT_EQ(add_exec_hook(counting_pre, nullptr), 0);
	// A second post-hook is refused even with room for pre-hooks.
	EXPECT_EQ(add_exec_hook(redirecting_pre, counting_post), 0);
}

TEST(InterpHooks, SecondPostHookRefused)
{
	EXPECT_EQ(add_exec_hook(counting_pre, counting_post), 1);
	EXPECT_EQ(add_exec_hook(counting_pre, counting_post), 0);
	EXPECT_EQ(add_exec_hook(counting_pre, nullptr), 1);
}

namespace {

void noisy_post(INSTRUCTION *pc)
{
	fprintf(stderr, "post %d\n", static_cast<int>(pc->opcode));
}

} // namespace

TEST(InterpHooksDeathTest, NoPostHookAfterFatal)
{
	ASSERT_EQ(add_exec_hook(counting_pre, noisy_post), 1);
	interpreter_init();
	program p;
	p.add(Op_push_i, constant(1));
	p.add(Op_push_i, constant(0));
	p.add(Op_quotient);
	p.add(Op_stop);
	// Two pushes ran (two post lines), the division did not finish.
	EXPECT_EXIT(interpreter_entry(p.start()), ::testing::ExitedWithCode(2),
	            "post 77\npost 77\n.*division by zero attempted\n$");
}

TEST(InterpStack, GrowsFromOneSlot)
{
	setenv("VORN_STACKSIZE", "1", 1);
	interpreter_init();
	program p;
	NODE *one = constant(1);
	for (int i = 0; i < 100; i++)
		p.add(Op_push_i, one);
	for (int i = 0; i < 100; i++)
		p.add(Op_plus);  // the last one adds to an empty stack: replaced below
	p.code.back()->opcode = Op_pop;
	p.add(Op_stop);
	long before = one->valref;
	EXPECT_EQ(interpreter_entry(p.start()), 0);
	EXPECT_TRUE(stack_empty());
	EXPECT_EQ(one->valref, before);
}
