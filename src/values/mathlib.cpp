// mathlib.cpp: loading the math library when a program first needs it.
#include "values/mathlib.h"

#include <cerrno>
#include <dlfcn.h>
#include <type_traits>

#include "values/msg.h"

// Overwrites every stub in libm, so the stub that called it then reaches the library's function
// through the same entry instead of itself, and later calls go straight there.
static void load_math_library()
{
	int saved = errno;   // the callers read errno after the call
	// The handle is not closed, as libm keeps pointers into the library.
	void *lib = dlopen(VORN_MATH_LIBRARY, RTLD_NOW | RTLD_LOCAL);
	if (lib == nullptr)
		fatal("cannot load the math library: %s", dlerror());
	// The cast takes its type from the slot, so one lambda serves entries of one and two
	// arguments.
	auto find = [lib](auto &slot, const char *name) {
		void *f = dlsym(lib, name);
		if (f == nullptr)
			fatal("cannot load the math library: %s", dlerror());
		slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(f);
	};
	find(libm.atan2, "atan2");
	find(libm.cos, "cos");
	find(libm.exp, "exp");
	find(libm.fmod, "fmod");
	find(libm.log, "log");
	find(libm.pow, "pow");
	find(libm.sin, "sin");
	errno = saved;
}

math_functions libm = {
	[](double y, double x) { load_math_library(); return libm.atan2(y, x); },
	[](double x) { load_math_library(); return libm.cos(x); },
	[](double x) { load_math_library(); return libm.exp(x); },
	[](double x, double y) { load_math_library(); return libm.fmod(x, y); },
	[](double x) { load_math_library(); return libm.log(x); },
	[](double x, double y) { load_math_library(); return libm.pow(x, y); },
	[](double x) { load_math_library(); return libm.sin(x); },
};
