// namespace.h: namespaces and qualified names ("ns::name").
#ifndef VORN_NAMESPACE_H
#define VORN_NAMESPACE_H

#include "awk.h"

extern const char default_namespace_name[];  // "awk"
extern const char *current_namespace;
extern bool namespace_used;
// Op_K_namespace records since the last rule or function, newest first.
extern INSTRUCTION *pending_namespaces;

bool check_qualified_name(const char *name);
char *qualify_name(const char *name, size_t len);
// Whether the current namespace is the default one (an identity test).
inline bool in_awk_namespace() { return current_namespace == default_namespace_name; }
// Make `name` current, releasing the previous one unless it is "awk".
void set_active_namespace(const char *name);
// The @namespace directive; `ns` is the FILE_TEXT token, `comment` its
// trailing comment. Reports its errors, records the directive.
void change_namespace(INSTRUCTION *ns, INSTRUCTION *comment);

#endif
