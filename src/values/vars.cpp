// vars.cpp: the built-in variables' nodes and the queries over their table.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "values/vars.h"

// Holds the global slots of the built-in variables' nodes and answers queries by walking
// builtin_var_table from its first row to the nameless last one. Name queries share one lookup,
// while the hook query compares function pointers. The refresh runs the update hooks, so it must
// come before reading a variable whose value lives in an internal counter.
NODE *ARGC_node, *ARGIND_node, *ARGV_node, *BINMODE_node, *CONVFMT_node,
	*ENVIRON_node, *ERRNO_node, *FIELDWIDTHS_node, *FILENAME_node,
	*FNR_node, *FS_node, *FPAT_node, *IGNORECASE_node, *LINT_node,
	*PREC_node, *NF_node, *NR_node, *OFMT_node, *OFS_node, *ORS_node,
	*PROCINFO_node, *RLENGTH_node, *ROUNDMODE_node, *RS_node,
	*RSTART_node, *RT_node, *SUBSEP_node, *TEXTDOMAIN_node;

int use_locale_numeric;
struct lconv saved_locale_conventions;

static const builtin_var_entry *find_builtin_var(const char *name)
{
	for (const builtin_var_entry *vp = builtin_var_table; vp->name != nullptr; vp++)
		if (strcmp(vp->name, name) == 0)
			return vp;
	return nullptr;
}

bool is_builtin_var(const char *name)
{
	const builtin_var_entry *vp = find_builtin_var(name);
	if (vp == nullptr)
		return false;
	// The answer for an extension row follows the compatibility modes in force at the time of the
	// call.
	return (vp->flags & EXTENSION_VAR) == 0 || !(do_posix() || do_traditional());
}

bool is_protected_var(const char *name)
{
	const builtin_var_entry *vp = find_builtin_var(name);
	return vp != nullptr && (vp->flags & API_SETTABLE) == 0;
}

const char *builtin_var_name(var_hook_t fn)
{
	// Without this test a null fn would match the first row that lacks either hook.
	if (fn == nullptr)
		return nullptr;
	for (const builtin_var_entry *vp = builtin_var_table; vp->name != nullptr; vp++)
		if (vp->update == fn || vp->assign == fn)
			return vp->name;
	return nullptr;
}

void refresh_builtin_vars()
{
	for (const builtin_var_entry *vp = builtin_var_table; vp->name != nullptr; vp++)
		if (vp->update != nullptr)
			vp->update();
}

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

long env_integer(const char *name)
{
	const char *v = getenv(name);
	if (v == nullptr || !is_digit(*v))
		return -1;
	long r = 0;
	for (; is_digit(*v); v++) {
		int d = *v - '0';
		// Tests before multiplying, since signed overflow is undefined. With a 64-bit long,
		// 922337203685477580 can still take a 7, but an 8 gives LONG_MAX.
		if (r > (LONG_MAX - d) / 10)
			return LONG_MAX;
		r = r * 10 + d;
	}
	return r;
}
