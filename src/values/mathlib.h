// mathlib.h: the math library's functions, mapped on first use. A run that
// takes no sine, logarithm, power or remainder never loads the library,
// which was a large part of the start-up of a short program.
#ifndef VORN_VALUES_MATHLIB_H
#define VORN_VALUES_MATHLIB_H

#include <cmath>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

struct math_functions {
	double (*atan2)(double, double);
	double (*cos)(double);
	double (*exp)(double);
	double (*fmod)(double, double);
	double (*log)(double);
	double (*pow)(double, double);
	double (*sin)(double);
};

// Each entry starts as a stub that loads the library, fills the table and
// answers; errno is what the library's own function leaves.
extern math_functions libm;

// sqrt without the library: the processor's instruction gives the same
// value, the default NaN for a negative argument included (the library
// only adds errno, which no caller reads).
inline double math_sqrt(double x)
{
#ifdef __SSE2__
	return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x)));
#else
	return std::sqrt(x);
#endif
}

#endif
