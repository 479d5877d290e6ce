// vornapi.h: the extension service interface: the tagged value that
// crosses it, the table of services an extension would be handed, and the
// conversions between values and tagged values.
//
// No library can be loaded on this platform, so nothing outside vorn ever
// receives the table; service_table() gives it to vorn's own tests, which
// play the extension.
#ifndef VORN_EXT_VORNAPI_H
#define VORN_EXT_VORNAPI_H

#include "awk.h"

struct output_record;
struct awk_input_public;
struct input_parser_entry;
struct output_wrapper_entry;
struct two_way_processor_entry;

// ---------------------------------------------------------------- values

enum ext_valtype : int32_t {
	AWK_UNDEFINED = 0,
	AWK_NUMBER = 1,
	AWK_STRING = 2,
	AWK_REGEX = 3,
	AWK_STRNUM = 4,
	AWK_ARRAY = 5,
	AWK_SCALAR = 6,
	AWK_VALUE_COOKIE = 7,
};

enum ext_number_kind : int32_t {
	AWK_NUMBER_DOUBLE = 0,
	AWK_NUMBER_MPFR = 1,
	AWK_NUMBER_MPZ = 2,
};

// A type word, then text, a number or a cookie. Texts handed to vorn
// (strings, regexps, strnums) are malloc'd with room for a NUL after len
// bytes; vorn takes them over.
struct ext_value {
	int32_t val_type;       // an ext_valtype; other numbers are refused
	union {
		struct {
			char *str;
			size_t len;
		};
		struct {
			double number;
			int32_t num_type;   // an ext_number_kind
			void *mp_value;     // the MPFR float or GMP integer
		};
		NODE *cookie;           // array, scalar variable, or value with a reference
	};
};

// "AWK_UNDEFINED" .. "AWK_VALUE_COOKIE", or "unknown type! (N)" in a buffer
// the next such call reuses.
const char *ext_value_type_name(int32_t type);

// ---------------------------------------------------------------- flattened arrays

enum : uint32_t { AWK_ELEMENT_DELETE = 0x1 };  // remove it when the array is released

struct ext_flat_element {
	ext_flat_element *link;     // the extension's own; vorn never touches it
	uint32_t flags;
	ext_value index;
	ext_value value;
};

struct ext_flat_array {
	NODE *array;
	NODE **list;                // index and value nodes alternating
	size_t count;
	ext_flat_element elements[];
};

// ---------------------------------------------------------------- the table

// Every service gets the calling extension's identifier first; none uses it.
typedef void *ext_id_t;
typedef void (*ext_exit_func_t)(void *data, int exit_status);

enum {
	EXT_FLAG_LINT,
	EXT_FLAG_TRADITIONAL,
	EXT_FLAG_PROFILE,
	EXT_FLAG_SANDBOX,
	EXT_FLAG_DEBUG,
	EXT_FLAG_MPFR,
	EXT_FLAG_COUNT
};

struct ext_service_table {
	int32_t major_version, minor_version;
	int32_t gmp_major_version, gmp_minor_version;
	int32_t mpfr_major_version, mpfr_minor_version;
	int32_t flags[EXT_FLAG_COUNT];          // each 0 or 1

	bool (*add_ext_func)(ext_id_t id, const char *name_space, const awk_ext_func_t *func);
	void (*api_register_input_parser)(ext_id_t id, input_parser_entry *parser);
	void (*api_register_output_wrapper)(ext_id_t id, output_wrapper_entry *wrapper);
	void (*api_register_two_way_processor)(ext_id_t id, two_way_processor_entry *processor);
	void (*api_awk_atexit)(ext_id_t id, ext_exit_func_t callback, void *data);
	void (*register_ext_version)(ext_id_t id, const char *text);

	void (*api_fatal)(ext_id_t id, const char *format, ...) VORN_PRINTF(2, 3);
	void (*api_warning)(ext_id_t id, const char *format, ...) VORN_PRINTF(2, 3);
	void (*api_lintwarn)(ext_id_t id, const char *format, ...) VORN_PRINTF(2, 3);
	void (*api_nonfatal)(ext_id_t id, const char *format, ...) VORN_PRINTF(2, 3);

	void (*api_update_ERRNO_int)(ext_id_t id, int code);
	void (*api_update_ERRNO_string)(ext_id_t id, const char *text);
	void (*api_unset_ERRNO)(ext_id_t id);

	bool (*api_get_argument)(ext_id_t id, size_t count, int32_t wanted, ext_value *result);
	bool (*api_set_argument)(ext_id_t id, size_t count, NODE *array);

	bool (*api_sym_lookup)(ext_id_t id, const char *name_space, const char *name, int32_t wanted,
			       ext_value *result);
	bool (*api_sym_update)(ext_id_t id, const char *name_space, const char *name, ext_value *value);
	bool (*api_sym_lookup_scalar)(ext_id_t id, NODE *cookie, int32_t wanted, ext_value *result);
	bool (*api_sym_update_scalar)(ext_id_t id, NODE *cookie, ext_value *value);

	bool (*api_create_value)(ext_id_t id, ext_value *value, NODE **result);
	bool (*api_release_value)(ext_id_t id, NODE *cookie);

	bool (*api_get_element_count)(ext_id_t id, NODE *array, size_t *count);
	bool (*api_get_array_element)(ext_id_t id, NODE *array, const ext_value *index, int32_t wanted,
				      ext_value *result);
	bool (*api_set_array_element)(ext_id_t id, NODE *array, const ext_value *index, const ext_value *value);
	bool (*api_del_array_element)(ext_id_t id, NODE *array, const ext_value *index);
	NODE *(*api_create_array)(ext_id_t id);
	bool (*api_clear_array)(ext_id_t id, NODE *array);
	bool (*api_flatten_array_typed)(ext_id_t id, NODE *array, ext_flat_array **data, int32_t index_type,
					int32_t value_type);
	bool (*api_release_flattened_array)(ext_id_t id, NODE *array, ext_flat_array *data);

	void *(*api_malloc)(size_t size);
	void *(*api_calloc)(size_t count, size_t size);
	void *(*api_realloc)(void *ptr, size_t size);
	void (*api_free)(void *ptr);

	void *(*api_get_mpfr)(ext_id_t id);
	void *(*api_get_mpz)(ext_id_t id);

	bool (*api_get_file)(ext_id_t id, const char *name, size_t name_length, const char *file_type, int fd,
			     const awk_input_public **input, const output_record **output);
};

const ext_service_table *service_table();

// The six flag words from the final option word; main calls it after the
// options.
void fill_service_flags();
// Refreshes the lint word handed to extensions (after LINT changes).
void refresh_service_lint_flag();

// ---------------------------------------------------------------- conversions

// Fills *value with node as the wanted type; false when it cannot be had
// that way (the type word then says what the node is, where known).
bool node_to_awk_value(NODE *node, ext_value *value, int32_t wanted);
// A node for a tagged value (a value with one reference, or the array or
// value the cookie names); null for a type vorn does not know.
NODE *awk_value_to_node(const ext_value *value);
// Texts node_to_awk_value had to copy live until the end of the call.
void free_call_scratch_strings();

// ---------------------------------------------------------------- helpers of the services

// Drops array[subscript]: a subarray is freed, a value released.
void remove_element(NODE *array, NODE *subscript);
// The variable or function "name_space::name" ("awk" and "" mean none);
// *full_name, when asked for, gets the text looked up (malloc'd).
NODE *ns_lookup(const char *name_space, const char *name, char **full_name);

#endif
