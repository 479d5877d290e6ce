// Built-in helpers a program cannot reach directly: the exact-bits mask,
// the non-decimal reader's end position, wait statuses, and the
// generator's smaller state types.
#include <gtest/gtest.h>

#include <cmath>
#include <sys/wait.h>

#include "interp/builtin.h"
#include "io/vornmisc.h"
#include "values/node.h"

namespace {

TEST(Builtins, KeepExactBits)
{
	EXPECT_EQ(keep_exact_bits(~uint64_t{0}), (uint64_t{1} << 53) - 1);
	EXPECT_EQ(keep_exact_bits(~uint64_t{1}), ((uint64_t{1} << 53) - 1) << 1);
	EXPECT_EQ(keep_exact_bits(~uint64_t{0} << 5), ((uint64_t{1} << 53) - 1) << 5);
	// from 2^11 up all 53 bits fit
	EXPECT_EQ(keep_exact_bits(~uint64_t{0} << 20), ~uint64_t{0} << 20);
	EXPECT_EQ(keep_exact_bits(uint64_t{1} << 62), uint64_t{1} << 62);
	EXPECT_EQ(keep_exact_bits(0), 0u);
}

TEST(Builtins, DoubleToInteger)
{
	EXPECT_EQ(double_to_integer(3.9), 3);
	EXPECT_EQ(double_to_integer(-3.9), -3);
	EXPECT_TRUE(std::signbit(double_to_integer(-0.5)));
	EXPECT_TRUE(std::isnan(double_to_integer(NAN)));
	EXPECT_EQ(double_to_integer(1e300), 1e300);
}

struct nondecimal_case {
	const char *text;
	size_t len;
	double value;
	size_t used;
};

TEST(Builtins, ParseNondecimal)
{
	const nondecimal_case cases[] = {
		{ "0x1Az", 5, 26, 4 },
		{ "0x", 2, 0, 0 },
		{ "0X", 2, 0, 0 },
		{ "017", 3, 15, 3 },
		{ "0179", 4, 179, 4 },
		{ "0178", 3, 15, 3 },   // the 8 lies past the length
		{ "0", 1, 0, 1 },
		{ "012.5", 5, 10, 3 },
		{ "12.5e1x", 6, 125, 6 },
		{ "1234", 2, 12, 2 },   // strtod stops at the length
		{ "", 0, 0, 0 },
	};
	for (const auto &c : cases) {
		char *end = nullptr;
		double v = parse_nondecimal(c.text, c.len, &end);
		EXPECT_EQ(v, c.value) << c.text;
		EXPECT_EQ(static_cast<size_t>(end - c.text), c.used) << c.text;
	}
	std::string big(100, '7');
	big[0] = '1';
	EXPECT_DOUBLE_EQ(parse_nondecimal(big.data(), big.size(), nullptr), strtod(big.c_str(), nullptr));
}

TEST(Builtins, NormalizeExitStatus)
{
	EXPECT_EQ(normalize_exit_status(3 << 8), 3);
	EXPECT_EQ(normalize_exit_status(0), 0);
	EXPECT_EQ(normalize_exit_status(9), 265);
	EXPECT_EQ(normalize_exit_status(15 | 0x80), 271);
}

TEST(Builtins, SmallGeneratorStates)
{
	// type 0: one word stepped by Park-Miller, masked to 31 bits
	uint32_t small[2] = { 0, 0 };
	uint32_t big[64];
	void *old = rng_init_state(1, small, sizeof(small));
	ASSERT_NE(old, nullptr);
	EXPECT_EQ(small[0], 0u);
	uint32_t v = rng_step();
	EXPECT_LT(v, 0x80000000u);
	rng_seed(0);
	EXPECT_EQ(rng_step(), small[1]);

	// a too small buffer changes nothing
	testing::internal::CaptureStderr();
	EXPECT_EQ(rng_init_state(1, big, 4), nullptr);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "random: not enough state (4 bytes); ignored.\n");

	// type 4 and back: the header records 5 x rear + type
	rng_init_state(1, big, sizeof(big));
	EXPECT_EQ(big[0] % 5, 4u);
	uint32_t a = rng_next();
	rng_set_state(small);
	rng_set_state(big);
	uint32_t b = rng_next();
	rng_init_state(1, big, sizeof(big));
	EXPECT_EQ(rng_next(), a);
	EXPECT_EQ(rng_next(), b);
}

} // namespace
