// api.cpp: the extension service table, its services, and the
// conversions between values and the interface's tagged values.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ext/vornapi.h"
#include "ext/ext.h"
#include "bignum/mpfr.h"
#include "interp/eval.h"
#include "interp/interpret.h"
#include "io/field.h"
#include "io/io.h"
#include "regex/re.h"
#include "values/array.h"
#include "values/node.h"
#include "values/symbol.h"
#include "values/vars.h"
#include "values/msg.h"

// ---------------------------------------------------------------- type names

static const char *const type_names[] = {
	"AWK_UNDEFINED", "AWK_NUMBER", "AWK_STRING", "AWK_REGEX",
	"AWK_STRNUM", "AWK_ARRAY", "AWK_SCALAR", "AWK_VALUE_COOKIE",
};

// Guards the index into type_names, which must keep one entry per tag, in tag order, starting from
// zero.
static bool is_known_type(int32_t type) { return type >= AWK_UNDEFINED && type <= AWK_VALUE_COOKIE; }

const char *ext_value_type_name(int32_t type)
{
	if (is_known_type(type))
		return type_names[type];
	// One static buffer serves all unknown tags, so a second such call overwrites the text of the
	// first. The longest result, for a negative ten-digit number, takes 28 bytes with its NUL.
	static char buf[40];
	snprintf(buf, sizeof buf, "unknown type! (%d)", type);
	return buf;
}

// ---------------------------------------------------------------- scratch strings

// Texts that had no NUL of their own, copied for the extension; freed
// after the call.
static struct {
	char **strings;
	// Copies held now, which is also the next free slot in strings; capacity counts the slots
	// allocated.
	size_t count;
	size_t capacity;
} scopy;

// Makes a NUL-terminated copy and records it in scopy, which owns it. The caller must not free it,
// and the pointer dies at the next free_call_scratch_strings.
static char *scratch_copy(const NODE *node)
{
	// Room is made before the copy, so the slot exists when the pointer is stored. The capacity
	// goes 0, 8, 16, 32; the ninth copy of a call causes the second growth.
	if (scopy.count == scopy.capacity) {
		scopy.capacity = scopy.capacity == 0 ? 8 : scopy.capacity * 2;
		scopy.strings = static_cast<char **>(
			erealloc(scopy.strings, scopy.capacity * sizeof(char *), "assign_string", "scopy.strings"));
	}
	char *s = static_cast<char *>(emalloc(node->stlen + 1, "assign_string", "s"));
	memcpy(s, node->stptr, node->stlen);
	s[node->stlen] = '\0';
	scopy.strings[scopy.count++] = s;
	return s;
}

// Frees the copies but keeps the pointer array and its capacity for the next call. Any ext_value
// whose str came from scratch_copy is unusable afterwards.
void free_call_scratch_strings()
{
	for (size_t i = 0; i < scopy.count; i++)
		free(scopy.strings[i]);
	scopy.count = 0;
}

// ---------------------------------------------------------------- node to tagged value

static void assign_string(NODE *node, ext_value *value, int32_t type)
{
	value->val_type = type;
	// Looks one byte past the text, so that byte must be readable. For a field "ab" inside "ab cd"
	// it is a space, and the extension gets a separate copy of "ab" with a NUL.
	if (node->stptr[node->stlen] != '\0') {
		// only a text inside another one (a field in $0) lacks its NUL
		vorn_assert((node->flags & MALLOC) == 0);
		value->str = scratch_copy(node);
	} else {
		// The extension borrows the node's own text here, so the pointer is good only as long as
		// the node keeps that text.
		value->str = node->stptr;
	}
	value->len = node->stlen;
}

// Always fills in number as a double, even for big numbers, so an extension that ignores mp_value
// still gets an approximation. The mp_value pointer is borrowed from the node, not handed over.
static void assign_number(NODE *node, ext_value *value)
{
	value->val_type = AWK_NUMBER;
	switch (node->flags & (MPFN | MPZN)) {
	case MPFN:
		value->num_type = AWK_NUMBER_MPFR;
		value->number = value_double(node);
		value->mp_value = node->mpg_numbr;
		break;
	case MPZN:
		value->num_type = AWK_NUMBER_MPZ;
		value->number = mpz_get_d(node->mpg_i);
		value->mp_value = node->mpg_i;
		break;
	case 0:
		value->num_type = AWK_NUMBER_DOUBLE;
		value->number = node->number;
		value->mp_value = nullptr;
		break;
	// Both big-number bits at once: nothing tells which record the node really holds, so the run
	// ends.
	default:
		fatal("node_to_awk_value: detected invalid numeric flags combination `%s'; please file a bug report.",
		      value_flags_text(node->flags));
	}
}

// Unlike assign_string this never makes a scratch copy: the assertions demand that a regex owns
// its text and that the text ends in a NUL.
static void assign_regex(NODE *node, ext_value *value)
{
	vorn_assert((node->flags & MALLOC) != 0);
	vorn_assert(node->stptr[node->stlen] == '\0');
	value->val_type = AWK_REGEX;
	value->str = node->stptr;
	value->len = node->stlen;
}

// What a value is, by its STRING, NUMBER, USER_INPUT and REGEX flags.
enum value_class { CLASS_STRING, CLASS_NUMBER, CLASS_STRNUM, CLASS_REGEX, CLASS_NULL, CLASS_INVALID };

// Works on the exact combination of the four bits, so fixtype has to run first: text still marked
// STRING with USER_INPUT has no case here and would come out as CLASS_INVALID.
static value_class classify(const NODE *n)
{
	switch (n->flags & (STRING | NUMBER | USER_INPUT | REGEX)) {
	case STRING:
		return CLASS_STRING;
	case NUMBER:
		return CLASS_NUMBER;
	case NUMBER | USER_INPUT:
		return CLASS_STRNUM;
	case REGEX:
		return CLASS_REGEX;
	// Number and string together are legal for one node only, the shared null string. The test is
	// for that very node, not for equal contents.
	case NUMBER | STRING:
		return n == Nnull_string ? CLASS_NULL : CLASS_INVALID;
	default:
		return CLASS_INVALID;
	}
}

// The table follows the order of value_class and has no entry for CLASS_INVALID, so the caller
// must have ruled that class out first.
static int32_t class_type(value_class c)
{
	static const int32_t types[] = { AWK_STRING, AWK_NUMBER, AWK_STRNUM, AWK_REGEX, AWK_UNDEFINED };
	return types[c];
}

// Converts a plain value to the wanted type. Numbers and strings are forced; the other types must
// match what the value already is, apart from a number asked for as AWK_STRNUM. A refusal mostly
// leaves the value's actual type in val_type, so the extension can ask again.
static bool value_to_awk_value(NODE *n, ext_value *value, int32_t wanted)
{
	switch (wanted) {
	case AWK_NUMBER:
		// A regex is the one value that does not convert to a number; the caller learns its type
		// instead.
		if ((n->flags & REGEX) != 0) {
			value->val_type = AWK_REGEX;
			return false;
		}
		assign_number(force_number(n), value);
		return true;
	case AWK_STRING:
		assign_string(force_string(n), value, AWK_STRING);
		return true;
	case AWK_UNDEFINED:
	case AWK_REGEX:
	case AWK_STRNUM:
	case AWK_SCALAR:
		break;
	// Arrays, value cookies and unknown tags cannot be had from a plain value; here the result is
	// left untouched.
	default:
		return false;
	}

	// Settles whether input text counts as a number, which classify depends on.
	n = fixtype(n);
	vorn_assert(n->type == Node_val);
	value_class c = classify(n);
	if (c == CLASS_INVALID) {
		warning("node_to_awk_value detected invalid flags combination `%s'; please file a bug report.",
			value_flags_text(n->flags));
		value->val_type = AWK_UNDEFINED;
		return false;
	}

	// AWK_UNDEFINED as a request means "whatever it is", so each valid class succeeds; the default
	// case is the null string, reported as undefined.
	if (wanted == AWK_UNDEFINED) {
		switch (c) {
		case CLASS_STRING:
			assign_string(n, value, AWK_STRING);
			break;
		case CLASS_NUMBER:
			assign_number(n, value);
			break;
		case CLASS_STRNUM:
			assign_string(n, value, AWK_STRNUM);
			break;
		case CLASS_REGEX:
			assign_regex(n, value);
			break;
		default:
			value->val_type = AWK_UNDEFINED;
			break;
		}
		return true;
	}
	if (wanted == AWK_REGEX && c == CLASS_REGEX) {
		assign_regex(n, value);
		return true;
	}
	// A true number may be had as AWK_STRNUM through its text form. A plain string may not: it
	// falls through to the refusal below.
	if (wanted == AWK_STRNUM && c == CLASS_NUMBER) {
		assign_string(force_string(n), value, AWK_STRNUM);
		return true;
	}
	if (wanted == AWK_STRNUM && c == CLASS_STRNUM) {
		assign_string(n, value, AWK_STRNUM);
		return true;
	}
	// For example, a number asked for as AWK_REGEX returns false with val_type set to AWK_NUMBER.
	// A request for AWK_SCALAR always ends here, since a bare value has no variable behind it.
	value->val_type = class_type(c);
	return false;
}

// Sorts out variables, arrays and values, and leaves plain values to value_to_awk_value. Null
// arguments end the run; a type that does not fit only returns false.
bool node_to_awk_value(NODE *node, ext_value *value, int32_t wanted)
{
	if (node == nullptr)
		fatal("node_to_awk_value: received null node");
	if (value == nullptr)
		fatal("node_to_awk_value: received null val");

	switch (node->type) {
	case Node_var_new:
		value->val_type = AWK_UNDEFINED;
		return wanted == AWK_UNDEFINED;
	// The cookie is the array node itself, without a new reference. It is set even when the answer
	// is false because a scalar was wanted.
	case Node_var_array:
		value->val_type = AWK_ARRAY;
		value->cookie = node;
		return wanted == AWK_ARRAY || wanted == AWK_UNDEFINED;
	case Node_var:
		// A scalar cookie stands for the variable, not its present value, so api_sym_lookup_scalar
		// and api_sym_update_scalar can use it later without a lookup by name.
		if (wanted == AWK_SCALAR) {
			value->val_type = AWK_SCALAR;
			value->cookie = node;
			return true;
		}
		return value_to_awk_value(node->value, value, wanted);
	case Node_val:
		return value_to_awk_value(node, value, wanted);
	default:
		value->val_type = AWK_UNDEFINED;
		return false;
	}
}

// ---------------------------------------------------------------- tagged value to node

static NODE *number_to_node(const ext_value *value)
{
	switch (value->num_type) {
	case AWK_NUMBER_DOUBLE:
		return number_ops.make_number(value->number);
	case AWK_NUMBER_MPFR:
	case AWK_NUMBER_MPZ: {
		// Big-number nodes are accepted only while the interpreter itself runs with big numbers.
		if (!do_mpfr())
			fatal("awk_value_to_node: not in MPFR mode");
		// The number's record came from api_get_mpfr or api_get_mpz; the
		// node keeps it, and gives it back when the value goes.
		NODE *n = make_number_node(0);
		// The flag has to match the member that is set, because assign_number chooses by the flag
		// which record to read.
		if (value->num_type == AWK_NUMBER_MPFR) {
			n->mpg_numbr = static_cast<mpfr_ptr>(value->mp_value);
			n->flags |= MPFN;
		} else {
			n->mpg_i = static_cast<mpz_ptr>(value->mp_value);
			n->flags |= MPZN;
		}
		return n;
	}
	default:
		fatal("awk_value_to_node: invalid number type `%d'", value->num_type);
	}
}

// Turns an extension's value into a node whose reference the caller must store or unref. Arrays
// differ: the cookie itself comes back with no reference added. A null result means the tag or
// cookie was unusable, and callers must test for it.
NODE *awk_value_to_node(const ext_value *value)
{
	if (value == nullptr)
		fatal("awk_value_to_node: received null retval");

	switch (value->val_type) {
	case AWK_UNDEFINED:
		return dupnode(Nnull_string);
	case AWK_NUMBER:
		return number_to_node(value);
	case AWK_STRING:
		// The node takes over the extension's buffer, so the extension must not free or reuse it
		// after handing it in.
		return make_str_node(value->str, value->len, TEXT_ADOPTED);
	case AWK_REGEX:
		return make_typed_regex(value->str, value->len);
	case AWK_STRNUM: {
		NODE *n = make_str_node(value->str, value->len, TEXT_ADOPTED);
		// Only marks the text as input; whether it looks like a number is settled later, when
		// fixtype sees it.
		n->flags |= USER_INPUT;
		return n;
	}
	case AWK_ARRAY:
		return value->cookie;
	// Yields the variable's value at this moment, shared by one more reference; later assignments
	// to the variable do not show in it.
	case AWK_SCALAR:
		if (value->cookie == nullptr || value->cookie->type != Node_var)
			return nullptr;
		return dupnode(value->cookie->value);
	case AWK_VALUE_COOKIE:
		return value->cookie != nullptr ? dupnode(value->cookie) : nullptr;
	default:
		return nullptr;
	}
}

// ---------------------------------------------------------------- registration

static bool add_ext_func(ext_id_t, const char *name_space, const awk_ext_func_t *func)
{
	if (name_space == nullptr && func != nullptr)
		fatal("add_ext_func: received NULL name_space parameter");
	return false;   // nothing could ever call it here
}

static void api_register_input_parser(ext_id_t, input_parser_entry *parser)
{
	// A null parser is dropped without a message, and the service returns nothing, so the
	// extension cannot tell.
	if (parser != nullptr)
		register_input_parser(parser);
}

static void api_register_output_wrapper(ext_id_t, output_wrapper_entry *wrapper)
{
	if (wrapper != nullptr)
		register_output_wrapper(wrapper);
}

static void api_register_two_way_processor(ext_id_t, two_way_processor_entry *processor)
{
	if (processor != nullptr)
		register_output_processor(processor);
}

// ---------------------------------------------------------------- messages and ERRNO

static void api_fatal(ext_id_t, const char *format, ...)
{
	va_list args;
	va_start(args, format);
	VORN_HERE;
	err(true, "fatal: ", format, args);
	va_end(args);
}

static void api_warning(ext_id_t, const char *format, ...)
{
	va_list args;
	va_start(args, format);
	VORN_HERE;
	err(false, "warning: ", format, args);
	va_end(args);
}

static void api_lintwarn(ext_id_t, const char *format, ...)
{
	// When lint warnings are set to be fatal, an extension's lint warning ends the run too, with
	// the prefix changed to match.
	bool is_fatal = lint_func == report_fatal;
	va_list args;
	va_start(args, format);
	VORN_HERE;
	err(is_fatal, is_fatal ? "fatal: " : "warning: ", format, args);
	va_end(args);
}

static void api_nonfatal(ext_id_t, const char *format, ...)
{
	va_list args;
	va_start(args, format);
	VORN_HERE;
	// Goes on running as api_warning does; the prefix is the difference.
	err(false, "error: ", format, args);
	va_end(args);
}

static void api_update_ERRNO_int(ext_id_t, int code)
{
	set_ERRNO_from_errno(code);
}

static void api_update_ERRNO_string(ext_id_t, const char *text)
{
	// A null text leaves ERRNO as it was; emptying it is the job of api_unset_ERRNO.
	if (text != nullptr)
		set_ERRNO_text(text);
}

static void api_unset_ERRNO(ext_id_t)
{
	clear_ERRNO();
}

// Arguments exist only inside an extension function's call, and none can
// be called here.
static bool api_get_argument(ext_id_t, size_t, int32_t, ext_value *)
{
	return false;
}

static bool api_set_argument(ext_id_t, size_t, NODE *)
{
	return false;
}

// ---------------------------------------------------------------- variables

NODE *ns_lookup(const char *name_space, const char *name, char **full_name)
{
	vorn_assert(name_space != NULL);
	vorn_assert(name != NULL);
	size_t nlen = strlen(name);
	char *buf;
	// An empty namespace and "awk" both mean the global one, whose names are stored without a
	// prefix.
	if (*name_space != '\0' && strcmp(name_space, "awk") != 0) {
		// Two bytes for the colons and one for the NUL: "my" and "x" need 2 + 2 + 1 + 1 = 6 for
		// "my::x".
		size_t size = strlen(name_space) + 2 + nlen + 1;
		buf = static_cast<char *>(emalloc(size, "ns_lookup", "buf"));
		snprintf(buf, size, "%s::%s", name_space, name);
	} else {
		buf = static_cast<char *>(emalloc(nlen + 1, "ns_lookup", "buf"));
		memcpy(buf, name, nlen + 1);
	}
	NODE *n = lookup_name(buf);
	// The caller who asks for the full name owns it and must free it, also when the lookup found
	// nothing: api_sym_update then installs the new variable under it.
	if (full_name != nullptr)
		*full_name = buf;
	else
		free(buf);
	return n;
}

// The namespace may be empty but not null; the name must be a plain identifier, so a name already
// holding "::" is refused.
static bool valid_names(const char *name_space, const char *name)
{
	return name != nullptr && is_plain_identifier(name) && name_space != nullptr
	       && (*name_space == '\0' || is_plain_identifier(name_space));
}

static bool api_sym_lookup(ext_id_t, const char *name_space, const char *name, int32_t wanted,
			   ext_value *result)
{
	// Brings the built-in variables' nodes up to date before one of them is read.
	refresh_builtin_vars();
	if (!valid_names(name_space, name) || result == nullptr)
		return false;
	char *full_name;
	NODE *node = ns_lookup(name_space, name, &full_name);
	// The mark stays on the node because api_sym_update_scalar later sees only the cookie and has
	// no name to check for protection.
	if (node != nullptr && is_protected_var(full_name))
		node->flags |= NO_EXT_SET;
	free(full_name);
	if (node == nullptr)
		return false;
	return node_to_awk_value(node, result, wanted);
}

// The global array installed under a name takes over a fresh array's
// elements; the fresh node goes back to the free list.
static void adopt_array(NODE *array, NODE *from)
{
	// The copy below overwrites the whole node, so the three fields that belong to the installed
	// variable, not to the fresh array, are saved and put back.
	int32_t valref = array->valref;
	char *vname = array->vname;
	NODE *parent = array->parent;
	memcpy(static_cast<void *>(array), from, sizeof(NODE));
	array->valref = valref;
	array->vname = vname;
	array->parent = parent;
	if (array->xarray != nullptr)
		array->xarray->vname = vname;

	// Subarrays still name the old node as their parent. They must be redirected before that node
	// goes to the free list, or their parent links would lead to a reused node.
	size_t count = 0;
	NODE **list = assoc_list(array, "@unsorted", SORT_ASORTI, &count);
	for (size_t i = 0; i < count; i++) {
		NODE *val = list[2 * i + 1];
		if (val->type == Node_var_array && val->parent == from)
			val->parent = array;
		// The list holds index and value in turn. The indices carry a reference that must be given
		// back; the values do not.
		unref(list[2 * i]);
	}
	free(list);
	// Only the node itself is given up; the elements now belong to the installed array.
	push_free_node(from);
}

// An array that is nobody's element or variable yet: what api_create_array
// gave. Any other would end up in two places at once.
static bool is_fresh_array(const NODE *a)
{
	return a != nullptr && a->type == Node_var_array && a->vname == nullptr && a->parent == nullptr;
}

static bool install_variable(const char *full_name, ext_value *value)
{
	if (value->val_type == AWK_ARRAY) {
		if (!is_fresh_array(value->cookie))
			return false;
		NODE *array = install_by_name(full_name, Node_var_array);
		adopt_array(array, value->cookie);
		// The extension's cookie is switched to the installed node, since the one it passed in is
		// gone. It must use the updated cookie for further elements.
		value->cookie = array;
		return true;
	}
	// Converted before installing, so a value that cannot be converted leaves no new variable
	// behind.
	NODE *v = awk_value_to_node(value);
	if (v == nullptr)
		return false;
	NODE *var = install_by_name(full_name, Node_var);
	unref(var->value);
	var->value = v;
	return true;
}

static bool update_variable(NODE *node, const char *full_name, const ext_value *value)
{
	// The name check catches protected variables not marked yet; marking them here makes later
	// updates through a cookie fail as well.
	if ((node->flags & NO_EXT_SET) != 0 || is_protected_var(full_name)) {
		node->flags |= NO_EXT_SET;
		return false;
	}
	// An existing name never becomes an array here, and an array or function is never overwritten
	// by a scalar.
	if (value->val_type == AWK_ARRAY || (node->type != Node_var && node->type != Node_var_new))
		return false;
	// The old value is released only after the conversion worked, so a failure leaves the variable
	// unchanged.
	NODE *v = awk_value_to_node(value);
	if (v == nullptr)
		return false;
	unref(node->value);
	node->value = v;
	// A variable not used yet becomes a scalar only with a real value; storing AWK_UNDEFINED
	// leaves it open to become an array.
	if (node->type == Node_var_new && value->val_type != AWK_UNDEFINED)
		node->type = Node_var;
	return true;
}

static bool api_sym_update(ext_id_t, const char *name_space, const char *name, ext_value *value)
{
	if (!valid_names(name_space, name) || value == nullptr || !is_known_type(value->val_type))
		return false;
	char *full_name;
	NODE *node = ns_lookup(name_space, name, &full_name);
	// A null node means the name is new. Arrays are accepted only on this path, by
	// install_variable.
	bool done = node != nullptr ? update_variable(node, full_name, value) : install_variable(full_name, value);
	free(full_name);
	return done;
}

static bool api_sym_lookup_scalar(ext_id_t, NODE *cookie, int32_t wanted, ext_value *result)
{
	if (cookie == nullptr || cookie->type != Node_var || result == nullptr)
		return false;
	refresh_builtin_vars();
	return node_to_awk_value(cookie, result, wanted);
}

// Frees what a value node owns besides itself: text, wide text, big number.
static void release_value_contents(NODE *n)
{
	// The text is freed only if the node owns it and it is current. The flags are read here but
	// not cleared, so the caller must set new ones afterwards.
	if ((n->flags & (MALLOC | STRCUR)) == (MALLOC | STRCUR))
		free(n->stptr);
	n->stptr = nullptr;
	n->stlen = 0;
	if ((n->flags & (MPFN | MPZN)) != 0)
		mpg_free_value(n);
	if ((n->flags & WSTRCUR) != 0 && n->wstptr != nullptr)
		free(n->wstptr);
	n->wstptr = nullptr;
	n->wstlen = 0;
}

// A value only the variable holds becomes the new number or text itself.
static bool reuse_in_place(NODE *n, const ext_value *value)
{
	switch (value->val_type) {
	case AWK_NUMBER:
		// With big numbers the node would need another kind of record, so the caller builds a new
		// node instead.
		if (do_mpfr())
			return false;
		// Has to come before the flags are replaced, as the old flags tell what there is to free.
		release_value_contents(n);
		n->flags = MALLOC | NUMCUR | NUMBER;
		n->number = value->number;
		n->stfmt = -1;
		return true;
	case AWK_STRING:
	case AWK_STRNUM:
		release_value_contents(n);
		n->number = 0;
		n->flags = MALLOC | STRING | STRCUR;
		if (value->val_type == AWK_STRNUM)
			n->flags |= USER_INPUT;
		n->stfmt = -1;
		// The node now owns the extension's buffer. The NUL is written at value->len, so the
		// buffer must have at least len + 1 bytes.
		n->stptr = value->str;
		n->stptr[value->len] = '\0';
		n->stlen = value->len;
		n->round_mode = mp_round_letter;
		return true;
	default:
		return false;
	}
}

static bool api_sym_update_scalar(ext_id_t, NODE *cookie, ext_value *value)
{
	if (cookie == nullptr || cookie->type != Node_var || (cookie->flags & NO_EXT_SET) != 0
	    || value == nullptr || !is_known_type(value->val_type) || value->val_type == AWK_ARRAY)
		return false;
	// With a reference count of 1 no one else sees the node, and it can be changed without a new
	// allocation. With 2 or more the other holders would see their value change, so a new node
	// replaces it.
	NODE *old = cookie->value;
	if (old != nullptr && old->valref == 1 && reuse_in_place(old, value))
		return true;
	NODE *v = awk_value_to_node(value);
	if (v == nullptr)
		return false;
	unref(old);
	cookie->value = v;
	return true;
}

// ---------------------------------------------------------------- value cookies

static bool api_create_value(ext_id_t, ext_value *value, NODE **result)
{
	// Takes numbers, strings, regexes and strnums. The cookie holds a reference that the extension
	// keeps until it calls api_release_value.
	if (value == nullptr || result == nullptr || value->val_type < AWK_NUMBER || value->val_type > AWK_STRNUM)
		return false;
	*result = awk_value_to_node(value);
	return *result != nullptr;
}

static bool api_release_value(ext_id_t, NODE *cookie)
{
	if (cookie == nullptr)
		return false;
	unref(cookie);
	return true;
}

// ---------------------------------------------------------------- arrays

static bool is_array(const NODE *a)
{
	return a != nullptr && a->type == Node_var_array;
}

// SYMTAB and FUNCTAB hold the program's own symbols, not values: an
// extension reaches variables through the variable services instead.
static bool may_change(const NODE *a)
{
	// Reads the flags without a null test, so callers check is_array first.
	return (a->flags & NO_EXT_SET) == 0 && a != SYMTAB && a != FUNCTAB;
}

// AWK_UNDEFINED is allowed and stands for the null string. Passing here does not promise a node: a
// bad cookie still makes awk_value_to_node return null.
static bool is_subscript(const ext_value *index)
{
	return index != nullptr && is_known_type(index->val_type) && index->val_type != AWK_ARRAY;
}

void remove_element(NODE *array, NODE *subscript)
{
	if (array == nullptr)
		fatal("remove_element: received null array");
	if (subscript == nullptr)
		fatal("remove_element: received null subscript");
	// Removing a subscript that is not there does nothing. The reference to subscript stays with
	// the caller.
	NODE **lhs = array->kind_table->exists(array, subscript);
	if (lhs != nullptr && *lhs != nullptr)
		remove_array_element(array, subscript, *lhs);
}

static bool api_get_element_count(ext_id_t, NODE *array, size_t *count)
{
	if (!is_array(array) || count == nullptr)
		return false;
	*count = assoc_length(array);
	return true;
}

static bool api_get_array_element(ext_id_t, NODE *array, const ext_value *index, int32_t wanted,
				  ext_value *result)
{
	if (!is_array(array) || result == nullptr || !is_subscript(index))
		return false;
	NODE *subs = awk_value_to_node(index);
	if (subs == nullptr)
		return false;
	// Presence is tested first, so that merely reading never reaches assoc_lookup for a missing
	// subscript and cannot add an element.
	NODE **lhs = array->kind_table->exists(array, subs);
	NODE *element = lhs != nullptr && *lhs != nullptr ? *assoc_lookup(array, subs) : nullptr;
	unref(subs);
	return element != nullptr && node_to_awk_value(element, result, wanted);
}

// Whether the fresh array a may become an element of array: not when that
// would make an array its own ancestor.
static bool may_hold(const NODE *array, const NODE *a)
{
	if (!is_fresh_array(a))
		return false;
	// Walks from the target up through its parents. Say fresh array a holds subarray b: storing a
	// into b visits b, then a, and is refused. Storing a into itself fails at the first step.
	for (const NODE *p = array; p != nullptr; p = p->parent)
		if (p == a)
			return false;
	return true;
}

static bool api_set_array_element(ext_id_t, NODE *array, const ext_value *index, const ext_value *value)
{
	if (!is_array(array) || !may_change(array) || !is_subscript(index) || value == nullptr)
		return false;
	// Must come before the conversion, which passes an array cookie through unchecked.
	if (value->val_type == AWK_ARRAY && !may_hold(array, value->cookie))
		return false;
	NODE *subs = awk_value_to_node(index);
	if (subs == nullptr)
		return false;
	NODE *element = awk_value_to_node(value);
	if (element == nullptr) {
		unref(subs);
		return false;
	}
	// The parent and the name, a copy of the subscript's text, make the array no longer fresh, so
	// it cannot be stored a second time elsewhere.
	if (element->type == Node_var_array) {
		element->parent = array;
		NODE *t = force_string(subs);
		element->vname = estrdup(t->stptr, t->stlen);
	}
	// Yields the slot for the subscript, whose present contents are released before the new
	// element goes in.
	NODE **lhs = assoc_lookup(array, subs);
	NODE *old = *lhs;
	if (old->type == Node_var_array) {
		// References to the old subarray from running function calls are dealt with before its
		// memory goes.
		adjust_fcall_stack(old, 1);
		free_subarray(old);
	} else {
		unref(old);
	}
	*lhs = element;
	// Called only once the slot holds the new element.
	assoc_store(array, subs);
	unref(subs);
	return true;
}

static bool api_del_array_element(ext_id_t, NODE *array, const ext_value *index)
{
	if (!is_array(array) || !may_change(array) || !is_subscript(index))
		return false;
	NODE *subs = awk_value_to_node(index);
	if (subs == nullptr)
		return false;
	// A missing element still counts as success; false means unusable arguments or an array that
	// may not be changed.
	remove_element(array, subs);
	unref(subs);
	return true;
}

static NODE *api_create_array(ext_id_t)
{
	// The result has neither name nor parent, as is_fresh_array demands, until it is installed as
	// a variable or stored as an element.
	return new_array_node();
}

static bool api_clear_array(ext_id_t, NODE *array)
{
	if (!is_array(array) || !may_change(array))
		return false;
	adjust_fcall_stack(array, 0);
	assoc_clear(array);
	return true;
}

static bool api_flatten_array_typed(ext_id_t, NODE *array, ext_flat_array **data, int32_t index_type,
				    int32_t value_type)
{
	// An empty array gives false and leaves *data unset, so there is nothing to release.
	if (!is_array(array) || assoc_empty(array) || data == nullptr)
		return false;
	size_t count = assoc_length(array);
	// Header and elements share one zeroed block, so every element starts with no delete mark.
	ext_flat_array *flat = static_cast<ext_flat_array *>(ezalloc(
		sizeof(ext_flat_array) + count * sizeof(ext_flat_element), "api_flatten_array_typed", "*data"));
	// The list is kept in the result because its index nodes own the texts the elements point to;
	// api_release_flattened_array gives them back.
	NODE **list = assoc_list(array, "@unsorted", SORT_ASORTI);
	flat->array = array;
	flat->list = list;
	flat->count = count;
	for (size_t i = 0; i < count; i++) {
		ext_flat_element *e = &flat->elements[i];
		// Messages give the place in the list of pairs, not the element's number: the third
		// element, i = 2, is reported as 4.
		int pos = static_cast<int>(2 * i);
		// A failed conversion ends the run instead of returning false. Asking for AWK_NUMBER when
		// one value is a regex is enough.
		if (!node_to_awk_value(list[2 * i], &e->index, index_type))
			fatal("api_flatten_array_typed: could not convert index %d to %s", pos,
			      ext_value_type_name(index_type));
		if (!node_to_awk_value(list[2 * i + 1], &e->value, value_type))
			fatal("api_flatten_array_typed: could not convert value %d to %s", pos,
			      ext_value_type_name(value_type));
	}
	*data = flat;
	return true;
}

static bool api_release_flattened_array(ext_id_t, NODE *array, ext_flat_array *data)
{
	// The array must still have as many elements as when it was flattened. If it grew or shrank,
	// false comes back and nothing is freed. The check runs once, before deletions change the
	// length.
	if (!is_array(array) || data == nullptr || data->array != array || data->count != assoc_length(array)
	    || data->list == nullptr)
		return false;
	// On an array that may not change, delete marks are ignored but the memory is still released.
	bool deleting = may_change(array);
	for (size_t i = 0; i < data->count; i++) {
		NODE *index = data->list[2 * i];
		if ((data->elements[i].flags & AWK_ELEMENT_DELETE) != 0 && deleting)
			remove_element(array, index);
		// Only after the removal, which needs the index node as its subscript.
		unref(index);
	}
	free(data->list);
	free(data);
	return true;
}

// ---------------------------------------------------------------- big numbers

static void *api_get_mpfr(ext_id_t)
{
	// The extension holds this initialised record until it passes it back in a number value;
	// number_to_node then makes it the node's.
	mpfr_ptr p = new_mpfr_record();
	mpfr_init(p);
	return p;
}

static void *api_get_mpz(ext_id_t)
{
	mpz_ptr p = new_mpz_record();
	mpz_init(p);
	return p;
}

// ---------------------------------------------------------------- open files

static int redirection_kind(const char *file_type)
{
	// The text must match exactly: "|<" reads from a command, while "| <" gives redirect_none.
	static const struct {
		const char *text;
		int kind;
	} kinds[] = {
		{ ">", redirect_output }, { ">>", redirect_append }, { "<", redirect_input },
		{ "|>", redirect_pipe }, { "|<", redirect_pipein }, { "|&", redirect_twoway },
	};
	for (const auto &k : kinds)
		if (strcmp(file_type, k.text) == 0)
			return k.kind;
	return redirect_none;
}

// Runs the BEGINFILE rules now, up to their closing instruction, which
// stops the run for the time being.
static void run_beginfile_now()
{
	INSTRUCTION *end = main_beginfile;
	// Follows the rules' instruction chain to the closing instruction, which is altered below.
	while (end != nullptr && end->opcode != Op_after_beginfile)
		end = end->nexti;
	if (end == nullptr)
		fatal("cannot find end of BEGINFILE rule");

	// The rules run in the middle of another call, so the rule and source in force are put back
	// afterwards.
	int saved_rule = current_rule;
	const char *saved_source = current_source;
	{
		// Restores the opcode at the end of the block, also when an exception passes through;
		// otherwise the next BEGINFILE run would stop here too.
		struct restore_opcode {
			INSTRUCTION *i;
			~restore_opcode() { i->opcode = Op_after_beginfile; }
		} restore{end};
		end->opcode = Op_stop;
		(void) interpreter_entry(main_beginfile);
	}
	// Op_stop took the place of the closing instruction, so its work is done here by hand, after
	// the opcode is restored. It gets the address of current_input and may change it.
	after_beginfile(&current_input);
	current_rule = saved_rule;
	current_source = saved_source;
}

static bool api_get_file(ext_id_t, const char *name, size_t name_length, const char *file_type, int fd,
			 const awk_input_public **input, const output_record **output)
{
	if (input == nullptr || output == nullptr)
		return false;

	// No name means the main input. If none is open yet, the next file is opened and its BEGINFILE
	// rules run before the extension sees it.
	if (name == nullptr || name_length == 0) {
		if (current_input == nullptr) {
			if (nextfile(&current_input, false) < 0 || current_input == nullptr)
				return false;
			run_beginfile_now();
			if (current_input == nullptr)   // the rules skipped the file
				return false;
		}
		*input = &current_input->public_;
		*output = nullptr;
		return true;
	}

	if (file_type == nullptr)
		return false;
	// An unknown type is reported and refused before redirect could open anything.
	int kind = redirection_kind(file_type);
	if (kind == redirect_none) {
		warning("cannot open unrecognized file type `%s' for `%s'", file_type, name);
		return false;
	}
	int errflg = 0;
	redirection *rp = redirect(name, name_length, false, kind, &errflg, fd, false);
	if (rp == nullptr)
		return false;
	*input = rp->input != nullptr ? &rp->input->public_ : nullptr;
	*output = rp->output.fp != nullptr ? &rp->output : nullptr;
	// The side that does not exist is null, so the extension must test both pointers; a two-way
	// redirection can have both.
	return true;
}

// ---------------------------------------------------------------- the table

static ext_service_table api_service_table = {
	.major_version = 2,
	.minor_version = 0,
	// the libraries this build uses
	.gmp_major_version = __GNU_MP_VERSION,
	.gmp_minor_version = __GNU_MP_VERSION_MINOR,
	.mpfr_major_version = MPFR_VERSION_MAJOR,
	.mpfr_minor_version = MPFR_VERSION_MINOR,
	.flags = {},

	.add_ext_func = add_ext_func,
	.api_register_input_parser = api_register_input_parser,
	.api_register_output_wrapper = api_register_output_wrapper,
	.api_register_two_way_processor = api_register_two_way_processor,
	.api_awk_atexit = api_awk_atexit,
	.register_ext_version = register_ext_version,

	.api_fatal = api_fatal,
	.api_warning = api_warning,
	.api_lintwarn = api_lintwarn,
	.api_nonfatal = api_nonfatal,

	.api_update_ERRNO_int = api_update_ERRNO_int,
	.api_update_ERRNO_string = api_update_ERRNO_string,
	.api_unset_ERRNO = api_unset_ERRNO,

	.api_get_argument = api_get_argument,
	.api_set_argument = api_set_argument,

	.api_sym_lookup = api_sym_lookup,
	.api_sym_update = api_sym_update,
	.api_sym_lookup_scalar = api_sym_lookup_scalar,
	.api_sym_update_scalar = api_sym_update_scalar,

	.api_create_value = api_create_value,
	.api_release_value = api_release_value,

	.api_get_element_count = api_get_element_count,
	.api_get_array_element = api_get_array_element,
	.api_set_array_element = api_set_array_element,
	.api_del_array_element = api_del_array_element,
	.api_create_array = api_create_array,
	.api_clear_array = api_clear_array,
	.api_flatten_array_typed = api_flatten_array_typed,
	.api_release_flattened_array = api_release_flattened_array,

	.api_malloc = malloc,
	.api_calloc = calloc,
	.api_realloc = realloc,
	.api_free = free,

	.api_get_mpfr = api_get_mpfr,
	.api_get_mpz = api_get_mpz,

	.api_get_file = api_get_file,
};

const ext_service_table *service_table()
{
	return &api_service_table;
}

void fill_service_flags()
{
	// The table starts with all flags zero, so this must run after the options are known and
	// before an extension reads them.
	int32_t *f = api_service_table.flags;
	f[EXT_FLAG_LINT] = do_lint();
	f[EXT_FLAG_TRADITIONAL] = do_traditional();
	f[EXT_FLAG_PROFILE] = do_profile();
	f[EXT_FLAG_SANDBOX] = do_sandbox();
	f[EXT_FLAG_DEBUG] = do_debug();
	f[EXT_FLAG_MPFR] = do_mpfr();
}

void refresh_service_lint_flag()
{
	// Updates the lint entry alone, for when linting changes later; the other five keep what
	// fill_service_flags stored.
	api_service_table.flags[EXT_FLAG_LINT] = do_lint();
}
