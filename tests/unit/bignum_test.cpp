// The -M helpers a program sees only through rounding: the exact float of
// an integer, the digit reader, the comparison of big values.
#include <gtest/gtest.h>

#include <cmath>

#include "bignum/mpfr.h"
#include "unit_support.h"

namespace {

TEST(Bignum, ExactFloatOfInteger)
{
	mpfr_t temp;
	mpfr_init2(temp, 64);
	mpz_t z;
	mpz_init_set_ui(z, 1);
	mpz_mul_2exp(z, z, 100);
	// 2^100 needs one bit; never below 64
	EXPECT_EQ(exact_float_of_integer(z, temp), temp);
	EXPECT_EQ(mpfr_get_prec(temp), 64);
	EXPECT_EQ(mpfr_cmp_z(temp, z), 0);
	// 2^100 + 1 needs all 101
	mpz_add_ui(z, z, 1);
	exact_float_of_integer(z, temp);
	EXPECT_EQ(mpfr_get_prec(temp), 101);
	EXPECT_EQ(mpfr_cmp_z(temp, z), 0);
	// 2^200 - 2^120: 80 bits after the trailing zeros go
	mpz_set_ui(z, 1);
	mpz_mul_2exp(z, z, 80);
	mpz_sub_ui(z, z, 1);
	mpz_mul_2exp(z, z, 120);
	exact_float_of_integer(z, temp);
	EXPECT_EQ(mpfr_get_prec(temp), 80);
	EXPECT_EQ(mpfr_cmp_z(temp, z), 0);
	mpz_set_si(z, -5);
	exact_float_of_integer(z, temp);
	EXPECT_EQ(mpfr_get_prec(temp), 64);
	EXPECT_EQ(mpfr_get_si(temp, MPFR_RNDN), -5);
	mpz_clear(z);
	mpfr_clear(temp);
}

TEST(Bignum, ReadDigits)
{
	mpz_t z;
	mpz_init(z);
	const char *end;
	const char *t = "017x";
	EXPECT_EQ(mpg_read_digits(z, t, 4, &end, 8), 0);
	EXPECT_EQ(mpz_get_si(z), 15);
	EXPECT_EQ(end, t + 3);
	// an 8 or 9 makes the whole run decimal
	t = "0198";
	EXPECT_EQ(mpg_read_digits(z, t, 4, &end, 8), 0);
	EXPECT_EQ(mpz_get_si(z), 198);
	EXPECT_EQ(end, t + 4);
	t = "0x1fg";
	EXPECT_EQ(mpg_read_digits(z, t, 5, &end, 16), 0);
	EXPECT_EQ(mpz_get_si(z), 31);
	EXPECT_EQ(end, t + 4);
	t = "12ab";
	EXPECT_EQ(mpg_read_digits(z, t, 4, &end, 10), 0);
	EXPECT_EQ(mpz_get_si(z), 12);
	EXPECT_EQ(end, t + 2);
	// no digit: nothing read
	t = "0x";
	EXPECT_EQ(mpg_read_digits(z, t, 2, &end, 16), -1);
	EXPECT_EQ(end, t);
	t = "12345678901234567890123456789";
	EXPECT_EQ(mpg_read_digits(z, t, strlen(t), &end, 10), 0);
	EXPECT_EQ(mpz_sizeinbase(z, 10), strlen(t));
	mpz_clear(z);
}

TEST(Bignum, CompareNaNAboveNumbers)
{
	NODE *nan = mpg_new_node(MPFN);
	mpfr_set_nan(nan->mpg_numbr);
	NODE *nan2 = mpg_new_node(MPFN);
	mpfr_set_nan(nan2->mpg_numbr);
	NODE *one = mpg_new_node(MPZN);
	mpz_set_ui(one->mpg_i, 1);
	NODE *half = mpg_new_node(MPFN);
	mpfr_set_d(half->mpg_numbr, 0.5, MPFR_RNDN);
	EXPECT_EQ(mpg_cmp(nan, nan2), 0);
	EXPECT_EQ(mpg_cmp(nan, one), 1);
	EXPECT_EQ(mpg_cmp(one, nan), -1);
	EXPECT_EQ(mpg_cmp(nan, half), 1);
	EXPECT_EQ(mpg_cmp(half, nan), -1);
	EXPECT_EQ(mpg_cmp(half, one), -1);
	EXPECT_EQ(mpg_cmp(one, half), 1);
	EXPECT_EQ(mpg_cmp(one, one), 0);
	// plain doubles compare as doubles
	NODE *a = num(2), *b = num(3);
	EXPECT_EQ(mpg_cmp(a, b), -1);
	for (NODE *n : { nan, nan2, one, half, a, b })
		unref(n);
}

} // namespace
