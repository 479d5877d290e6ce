// random.cpp: rand and srand over the program's own generator: an additive
// lagged-Fibonacci table seeded by Park-Miller steps, behind a 512-entry
// shuffle table. The sequences are fixed, so a seed always gives the same
// numbers.
#include <ctime>

#include "interp/builtin.h"
#include "interp/interpret.h"
#include "values/msg.h"
#include "values/node.h"

namespace {

struct rng_type {
	int degree;
	int separation;
};

// Chosen by the size of the state buffer: 8, 32, 64, 128 and 256 bytes.
const rng_type rng_types[5] = { { 0, 0 }, { 7, 3 }, { 15, 1 }, { 31, 3 }, { 63, 1 } };
const int MAX_TYPES = 5;
const int SHUFFLE_SIZE = 512;

// Until the first set-up a type-3 table is current; nothing draws from it.
uint32_t initial_table[32] = { 5 * 0 + 3 };

uint32_t *state = &initial_table[1];
int rand_type = 3;
int rand_deg = 31;
int rand_sep = 3;
uint32_t *fptr = &initial_table[1 + 3];
uint32_t *rptr = &initial_table[1];
uint32_t *end_ptr = &initial_table[32];

uint32_t shuffle[SHUFFLE_SIZE];
uint32_t last_output;
bool refill;

// The awk-level state: 256 bytes, so type 4.
uint32_t rand_buffer[64];
bool rand_ready;
long save_seed = 1;

// One Park-Miller step, the word read as a signed 32-bit integer.
uint32_t good_rand(uint32_t word)
{
	int32_t x = static_cast<int32_t>(word);
	if (x == 0)
		return 520932930;
	int32_t hi = x / 127773;
	int32_t lo = x % 127773;
	int32_t t = 16807 * lo - 2836 * hi;
	if (t < 0)
		t += 2147483647;
	return static_cast<uint32_t>(t);
}

void save_header()
{
	state[-1] = rand_type == 0 ? 0 : static_cast<uint32_t>(MAX_TYPES * (rptr - state) + rand_type);
}

int type_for_size(long size)
{
	if (size < 32)
		return 0;
	if (size < 64)
		return 1;
	if (size < 128)
		return 2;
	if (size < 256)
		return 3;
	return 4;
}

void first_setup()
{
	if (rand_ready)
		return;
	rand_ready = true;
	rng_init_state(1, rand_buffer, sizeof(rand_buffer));
	rng_set_state(rand_buffer);
}

} // namespace

// The generator's steps, inline for rand(); rng_step and rng_next are
// the same steps for the rest of the program.
namespace {

inline uint32_t step_value()
{
	if (rand_type == 0) {
		uint32_t v = good_rand(state[0]) & 0x7fffffff;
		state[0] = v;
		return v;
	}
	*fptr += *rptr;
	uint32_t r = *fptr >> 1;
	if (++fptr >= end_ptr) {
		fptr = state;
		++rptr;
	} else if (++rptr >= end_ptr) {
		rptr = state;
	}
	return r;
}

inline uint32_t next_value()
{
	uint32_t k;
	if (refill) {
		for (int i = 0; i < SHUFFLE_SIZE; i++)
			shuffle[i] = step_value();
		k = step_value();
		refill = false;
	} else {
		k = last_output;
	}
	uint32_t n = step_value();
	uint32_t out = shuffle[k & (SHUFFLE_SIZE - 1)];
	shuffle[k & (SHUFFLE_SIZE - 1)] = n;
	last_output = out;
	return out;
}

} // namespace

uint32_t rng_step() { return step_value(); }
uint32_t rng_next() { return next_value(); }

void rng_seed(uint32_t seed)
{
	refill = true;
	state[0] = seed;
	int discard = 50;
	if (rand_type != 0) {
		for (int i = 1; i < rand_deg; i++)
			state[i] = good_rand(state[i - 1]);
		fptr = &state[rand_sep];
		rptr = &state[0];
		discard = 10 * rand_deg;
	}
	for (int i = 0; i < discard; i++)
		(void) rng_next();
}

void *rng_init_state(uint32_t seed, void *buffer, long size)
{
	uint32_t *ostate = &state[-1];
	save_header();
	if (size < 8) {
		fprintf(stderr, "random: not enough state (%ld bytes); ignored.\n", size);
		return nullptr;
	}
	rand_type = type_for_size(size);
	rand_deg = rng_types[rand_type].degree;
	rand_sep = rng_types[rand_type].separation;
	state = static_cast<uint32_t *>(buffer) + 1;
	end_ptr = &state[rand_deg];
	rng_seed(seed);
	save_header();
	return ostate;
}

void *rng_set_state(void *buffer)
{
	uint32_t *new_state = static_cast<uint32_t *>(buffer);
	uint32_t *ostate = &state[-1];
	save_header();
	rand_type = static_cast<int>(new_state[0] % MAX_TYPES);
	uint32_t rear = new_state[0] / MAX_TYPES;
	rand_deg = rng_types[rand_type].degree;
	rand_sep = rng_types[rand_type].separation;
	state = new_state + 1;
	if (rand_type != 0) {
		rptr = &state[rear];
		fptr = &state[(rear + static_cast<uint32_t>(rand_sep)) % static_cast<uint32_t>(rand_deg)];
	}
	end_ptr = &state[rand_deg];
	return ostate;
}

NODE *do_rand(int nargs)
{
	(void) nargs;
	first_setup();
	double r;
	do {
		uint32_t d1 = next_value();
		uint32_t d2 = next_value();
		// the sum rounds once; dividing by a power of two is exact
		r = (static_cast<double>(d2) * 2147483648.0 + static_cast<double>(d1)) / 4611686018427387904.0;
	} while (r == 1.0);
	return make_number_node(r);
}

NODE *do_srand(int nargs)
{
	long ret = save_seed;
	first_setup();
	if (nargs == 0) {
		save_seed = static_cast<long>(time(nullptr));
	} else {
		NODE *t = POP_SCALAR();
		if (do_lint() && (fixtype(t)->flags & NUMBER) == 0)
			lintwarn("srand: received non-numeric argument");
		double d = force_number(t)->number;
		DEREF(t);
		save_seed = double_to_int32(double_to_integer(d));
	}
	rng_seed(static_cast<uint32_t>(save_seed));
	return make_number_node(static_cast<double>(ret));
}
