// load.cpp: what surrounds the service table: library loading (refused
// here), unload hooks, exit callbacks, extension versions, plain names.
#include <cstdio>
#include <cstdlib>

#include "ext/ext.h"
#include "values/msg.h"
#include "values/symbol.h"

void load_extension(const char *)
{
	fatal("dynamic loading of library not supported");
}

void unload_extensions()
{
	if (srcfiles == nullptr)
		return;
	for (source_entry *s = srcfiles->next; s != srcfiles; s = s->next)
		if (s->kind == SOURCE_LIBRARY && s->unload_hook != nullptr)
			s->unload_hook();
}

// ---------------------------------------------------------------- exit callbacks

struct ext_exit_callback {
	ext_exit_callback *next;
	void (*callback)(void *data, int exit_status);
	void *data;
};

static ext_exit_callback *exit_callbacks;   // newest first

void api_awk_atexit(void *, void (*callback)(void *data, int exit_status), void *data)
{
	if (callback == nullptr)
		return;
	ext_exit_callback *p = static_cast<ext_exit_callback *>(emalloc(sizeof *p, "api_awk_atexit", "p"));
	p->callback = callback;
	p->data = data;
	p->next = exit_callbacks;
	exit_callbacks = p;
}

void run_exit_callbacks(int status)
{
	// Unlinked before the call: a callback that ends the run by a fatal
	// error comes back here, and must not run again.
	while (ext_exit_callback *p = exit_callbacks) {
		exit_callbacks = p->next;
		p->callback(p->data, status);
		free(p);
	}
}

// ---------------------------------------------------------------- versions

struct ext_version_info {
	const char *version;
	ext_version_info *next;
};

static ext_version_info *version_list;      // newest first

void register_ext_version(void *, const char *text)
{
	if (text == nullptr)
		return;
	ext_version_info *info = static_cast<ext_version_info *>(
		emalloc(sizeof *info, "register_ext_version", "info"));
	info->version = text;
	info->next = version_list;
	version_list = info;
}

void list_extension_versions()
{
	for (ext_version_info *p = version_list; p != nullptr; p = p->next)
		printf("%s\n", p->version);
}

// ---------------------------------------------------------------- names

static bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_plain_identifier(const char *name)
{
	if (!is_letter(*name) && *name != '_')
		return false;
	for (const char *p = name + 1; *p != '\0'; p++)
		if (!is_letter(*p) && !is_digit(*p) && *p != '_')
			return false;
	return true;
}
