// The interpreter loop on hand-built programs: in-place updates, appending,
// calls with deep recursion, returns and the surplus-argument path.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "interp/interpret.h"
#include "values/node.h"
#include "io/field.h"
#include "unit_support.h"

namespace {

// Runs small instruction chains, built by hand, through interpreter_entry and then looks at the
// variables and the stack. Each test makes its variables, fills a program whose add() links
// instructions in the order they are added, sets jump and call targets by hand, and starts the
// loop at code[0]. Results are read from the variable nodes the chain stored into. The fixture
// prepares the null string and the interpreter before the first test body, which variable() and
// the loop rely on.
struct program {
	std::vector<INSTRUCTION *> code;
	bool linking = true;

	INSTRUCTION *add(OPCODE op, NODE *mem = nullptr)
	{
		// The memory is zeroed, so nexti stays null at the end of a chain until a later add()
		// links it.
		INSTRUCTION *i = static_cast<INSTRUCTION *>(calloc(4, sizeof(INSTRUCTION)));
		i->opcode = op;
		i->pool_size = 1;
		i->memory() = mem;
		// After cut() the previous instruction keeps a null nexti, so control cannot fall through
		// to this one. The flag goes up again below, so a cut holds for one add().
		if (linking && !code.empty())
			code.back()->nexti = i;
		linking = true;
		code.push_back(i);
		return i;
	}
	// The next instruction starts a new chain (it is reached by a jump).
	void cut() { linking = false; }
};

NODE *variable(const char *name)
{
	// The value is a reference to the shared null string, so init_null_string() must have run. A
	// test may use the variable unassigned, as AppendingBuildsTheString does with n and s.
	NODE *v = get_zeroed_node();
	v->type = Node_var;
	v->vname = strdup(name);
	v->value = dupnode(Nnull_string);
	return v;
}


class InterpLoop : public ::testing::Test {
protected:
	void SetUp() override
	{
		// The guard matters when several tests share a process: the globals are set up once and
		// stay.
		static bool once = false;
		if (!once) {
			once = true;
			init_null_string();
			interpreter_init();
			// No record layer here: $0 is a placeholder.
			static NODE *record[1];
			if (fields_arr == nullptr) {
				record[0] = make_string("", 0);
				fields_arr = record;
			}
		}
	}
};

} // namespace

TEST_F(InterpLoop, IncrementsAndCompoundAssignment)
{
	// x = 1; y = x; x++; ++x; x += 10
	NODE *x = variable("x"), *y = variable("y");
	program p;
	// With an initval the store takes its value from the instruction, so nothing is pushed before
	// it.
	p.add(Op_store_var, x)->initval() = num(1);
	p.add(Op_push, x);
	p.add(Op_store_var, y);
	p.add(Op_push_lhs, x);
	p.add(Op_postincrement);
	p.add(Op_pop);
	p.add(Op_push_lhs, x);
	p.add(Op_preincrement);
	p.add(Op_pop);
	// x is 3 after the two increments, and 3 + 10 gives 13. y was stored before them and stays at
	// 1.
	p.add(Op_push_i, num(10));
	p.add(Op_push_lhs, x);
	p.add(Op_assign_plus);
	p.add(Op_pop);
	p.add(Op_stop);
	EXPECT_EQ(interpreter_entry(p.code[0]), 0);
	EXPECT_EQ(x->value->number, 13);
	EXPECT_EQ(force_number(y->value)->number, 1);
	EXPECT_TRUE(stack_empty());
}

TEST_F(InterpLoop, SharedValueIsNotChangedInPlace)
{
	// x = 5; y = x; x++ leaves y at 5
	NODE *x = variable("x"), *y = variable("y");
	program p;
	p.add(Op_push_i, num(2));
	p.add(Op_push_i, num(3));
	p.add(Op_plus);
	p.add(Op_store_var, x);
	p.add(Op_push, x);
	p.add(Op_store_var, y);
	p.add(Op_push_lhs, x);
	p.add(Op_postincrement);
	p.add(Op_store_var, y);  // y = x++ : y gets the old 5
	p.add(Op_stop);
	interpreter_entry(p.code[0]);
	EXPECT_EQ(x->value->number, 6);
	EXPECT_EQ(y->value->number, 5);
}

TEST_F(InterpLoop, AppendingBuildsTheString)
{
	// while (n++ < 3000) s = s "xy"
	NODE *n = variable("n"), *s = variable("s");
	program p;
	INSTRUCTION *top = p.add(Op_push_lhs, n);
	p.add(Op_postincrement);
	p.add(Op_push_i, num(3000));
	p.add(Op_less);
	INSTRUCTION *jf = p.add(Op_jmp_false);
	p.add(Op_push_i, str("xy"));
	p.add(Op_assign_concat, s);
	// The test n++ < 3000 holds for n from 0 to 2999, so the append runs 3000 times and s ends
	// with 6000 bytes.
	p.add(Op_jmp)->target_jmp() = top;
	p.cut();
	jf->target_jmp() = p.add(Op_stop);
	interpreter_entry(p.code[0]);
	ASSERT_EQ(s->value->stlen, 6000u);
	EXPECT_EQ(strncmp(s->value->stptr, "xyxy", 4), 0);
	EXPECT_EQ(s->value->stptr[6000], '\0');
	EXPECT_TRUE(stack_empty());
}

TEST_F(InterpLoop, AppendingToASharedValueCopies)
{
	// t = "a"; s = t; s = s "b"
	NODE *s = variable("s"), *t = variable("t");
	program p;
	p.add(Op_push_i, str("a"));
	p.add(Op_store_var, t);
	p.add(Op_push, t);
	p.add(Op_store_var, s);
	p.add(Op_push_i, str("b"));
	p.add(Op_assign_concat, s);
	p.add(Op_stop);
	interpreter_entry(p.code[0]);
	EXPECT_STREQ(s->value->stptr, "ab");
	EXPECT_STREQ(t->value->stptr, "a");
}

namespace {

// function f(n) { if (n) return 1 + f(n - 1); return 0 }
NODE *recursive_function()
{
	NODE *f = get_zeroed_node();
	f->type = Node_func;
	f->vname = strdup("f");
	f->param_cnt = 1;
	NODE *parms = static_cast<NODE *>(calloc(1, sizeof(NODE)));
	parms[0].type = Node_param_list;
	parms[0].param_index = 0;
	parms[0].vname = strdup("n");
	f->fparms = parms;

	program b;
	INSTRUCTION *head = b.add(Op_func);
	b.add(Op_push, &parms[0]);
	INSTRUCTION *jf = b.add(Op_jmp_false);
	// This 1 waits on the stack for Op_plus until the inner call returns, so each level of
	// recursion leaves one operand pending.
	b.add(Op_push_i, num(1));
	b.add(Op_push, &parms[0]);
	b.add(Op_minus_i, num(1));
	INSTRUCTION *call = b.add(Op_func_call);
	call->func_body() = f;
	call->arg_count() = 1;
	b.add(Op_plus);
	b.add(Op_K_return);
	b.cut();
	jf->target_jmp() = b.add(Op_push_i, num(0));
	b.add(Op_K_return);
	f->code = head;
	return f;
}

} // namespace

TEST_F(InterpLoop, DeepRecursionUsesHeapFrames)
{
	NODE *f = recursive_function();
	NODE *r = variable("r");
	program p;
	// f(50000) nests 50001 calls. The innermost returns 0 and each of the others adds 1, so the
	// result equals the argument.
	p.add(Op_push_i, num(50000));
	INSTRUCTION *call = p.add(Op_func_call);
	call->func_body() = f;
	call->arg_count() = 1;
	p.add(Op_store_var, r);
	p.add(Op_stop);
	EXPECT_EQ(interpreter_entry(p.code[0]), 0);
	EXPECT_EQ(r->value->number, 50000);
	EXPECT_TRUE(stack_empty());
}

TEST_F(InterpLoop, SurplusArgumentsAreDropped)
{
	NODE *f = recursive_function();
	NODE *r = variable("r");
	program p;
	// 3 fills the declared parameter and 7 is the surplus. A result of 3 shows that the last
	// argument pushed is the one dropped.
	p.add(Op_push_i, num(3));
	p.add(Op_push_i, num(7));
	INSTRUCTION *call = p.add(Op_func_call);
	call->func_body() = f;
	call->arg_count() = 2;
	p.add(Op_store_var, r);
	p.add(Op_stop);
	testing::internal::CaptureStderr();
	interpreter_entry(p.code[0]);
	std::string err = testing::internal::GetCapturedStderr();
	EXPECT_NE(err.find("function `f' called with more arguments than declared"), std::string::npos) << err;
	EXPECT_EQ(r->value->number, 3);
	EXPECT_TRUE(stack_empty());
}

TEST_F(InterpLoop, UnwindPassesOverLvalues)
{
	NODE *x = variable("x");
	// The middle entry is an address between two values, so unwinding has to tell the two kinds
	// apart.
	PUSH(dupnode(x->value));
	PUSH_ADDRESS(&x->value);
	PUSH(make_number_node(4));
	EXPECT_EQ(unwind_stack(0), nullptr);
	EXPECT_TRUE(stack_empty());
}
