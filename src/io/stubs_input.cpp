// Weak stand-ins (helper "input"): close_one_file until the output side
// lands, and the driver's variables and arg_assign, which live in main.cpp
// and so are missing from the unit-test link. Real definitions override.
#include "io.h"
#include "../driver/main.h"

#define WEAK __attribute__((weak))

WEAK bool close_one_file()
{
	return false;
}

WEAK NODE *RS_node, *RT_node, *ARGV_node, *ARGC_node, *ARGIND_node, *FIELDWIDTHS_node;

WEAK bool arg_assign(char *, bool)
{
	return false;
}
