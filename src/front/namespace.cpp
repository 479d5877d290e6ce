// namespace.cpp: the current namespace and qualified names.
#include "front/namespace.h"

#include <cstdlib>
#include <cstring>

#include "front/keywords.h"
#include "front/lexer.h"
#include "front/source.h"
#include "ext/ext.h"
#include "values/symbol.h"
#include "values/msg.h"

// Keeps the current namespace and builds and checks names of the form ns::name. The lexer checks
// each word and qualifies plain names against current_namespace, which change_namespace replaces
// when a directive is accepted. Each accepted directive also adds a record to pending_namespaces,
// newest first.
const char default_namespace_name[] = "awk";
const char *current_namespace = default_namespace_name;
bool namespace_used;
INSTRUCTION *pending_namespaces;

bool check_qualified_name(const char *name)
{
	const char *colon = strchr(name, ':');
	if (colon == nullptr)
		return true;
	if (do_traditional() || do_posix()) {
		error_at_line(current_line, "identifier %s: qualified names not allowed in traditional / POSIX mode", name);
		return false;
	}
	// The tests run in this order so that colon[2] is read only once a second colon is known to be
	// there. "a::1" fails the next test and "a::b::c" the last.
	if (colon[1] != ':') {
		error_at_line(current_line, "identifier %s: namespace separator is two colons, not one", name);
		return false;
	}
	if (!is_name_start(static_cast<unsigned char>(colon[2]))) {
		error_at_line(current_line, "qualified identifier `%s' is badly formed", name);
		return false;
	}
	if (strchr(colon + 2, ':') != nullptr) {
		error_at_line(current_line, "identifier `%s': namespace separator can only appear once in a qualified name", name);
		return false;
	}
	return true;
}

// The caller owns the result and must free it, whichever path is taken. Upper-case names and
// function parameters stay bare; in namespace "ns", "x" becomes "ns::x", 6 bytes with the
// terminator.
char *qualify_name(const char *name, size_t len)
{
	if (memchr(name, ':', len) != nullptr || in_awk_namespace())
		return estrdup(name, len);
	char *plain = estrdup(name, len);
	if (is_upper_case_name(plain))
		return plain;
	NODE *p = lookup_name(plain);
	if (p != nullptr && p->type == Node_param_list)
		return plain;
	size_t nslen = strlen(current_namespace);
	size_t total = nslen + 2 + len + 1;
	char *buf = static_cast<char *>(emalloc(total, "qualify_name", "buf"));
	snprintf(buf, total, "%s::%s", current_namespace, plain);
	free(plain);
	return buf;
}

void set_active_namespace(const char *name)
{
	// Compared by address: the default is static, and anything else is heap memory owned by this
	// variable. Pass default_namespace_name itself or a fresh copy.
	if (current_namespace != default_namespace_name)
		free(const_cast<char *>(current_namespace));
	current_namespace = name;
}

void change_namespace(INSTRUCTION *ns, INSTRUCTION *comment)
{
	const char *name = ns->lextok();
	if (do_traditional() || do_posix()) {
		error_at_line(ns->source_line, "@namespace is a vorn extension");
		return;
	}
	if (!is_plain_identifier(name)) {
		error_at_line(ns->source_line, "namespace name `%s' must meet identifier naming rules", name);
		return;
	}
	if (keyword_index(name) >= 0) {
		error_at_line(ns->source_line, "using reserved identifier `%s' as a namespace is not allowed", name);
		return;
	}
	if (strcmp(name, current_namespace) != 0) {
		if (strcmp(name, default_namespace_name) == 0)
			set_active_namespace(default_namespace_name);
		else
			set_active_namespace(estrdup(name, strlen(name)));
	}
	INSTRUCTION *rec = bcalloc(Op_K_namespace, 1, ns->source_line);
	// The record needs its own copy, since the current name is freed at a later change.
	rec->ns_name() = estrdup(current_namespace, strlen(current_namespace));
	rec->comment = comment;
	rec->nexti = pending_namespaces;
	pending_namespaces = rec;
	namespace_used = true;
}
