// unit_support.h: small makers and the diagnostics defaults the unit tests
// share.
#ifndef VORN_UNIT_SUPPORT_H
#define VORN_UNIT_SUPPORT_H

#include <cstring>
#include <string>

#include "awk.h"
#include "driver/main.h"
#include "values/vars.h"
#include "values/node.h"
#include "values/msg.h"

inline NODE *str(const char *s) { return make_string(s, strlen(s)); }
inline NODE *num(double d) { return make_number_node(d); }

// Text that came from input, so it may still turn out to be a number.
inline NODE *input(const char *s)
{
	NODE *n = str(s);
	n->flags |= USER_INPUT;
	return n;
}

// A bare variable such as the driver installs for a built-in one.
inline NODE *make_var(const char *name, NODE *value)
{
	NODE *v = get_zeroed_node();
	v->type = Node_var;
	v->vname = estrdup(name, strlen(name));
	v->value = value;
	return v;
}

inline void assign(NODE *var, NODE *value)
{
	unref(var->value);
	var->value = value;
}

// Messages as the driver leaves them before a run: no options, no program
// position, warnings for lint.
inline void reset_diagnostics()
{
	option_flags = 0;
	lint_func = report_warning;
	current_line = 0;
	current_source = nullptr;
	program_name = "vorn";
}

#endif
