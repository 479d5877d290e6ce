// field.h: the current record, its fields and NF.
#ifndef VORN_IO_FIELD_H
#define VORN_IO_FIELD_H

#include "awk.h"

// The field number that asks for the whole record to be split.
enum : long { SPLIT_ALL = 2147483646 };

// The number of fields, -1 while the record is not split to its end.
extern long NF;
// False once a field or NF was assigned and $0 no longer agrees.
extern bool record_valid;

void rebuild_record();
void set_NF();

// Both store only once PROCINFO is filled (procinfo_filled): before, or
// in a run that never fills it, no one can read the element.
extern bool procinfo_filled;
void set_procinfo_string(const char *key, const char *value);
void set_procinfo_number(const char *key, AWKNUM value);

// ERRNO (and PROCINFO["errno"]) from a system error code, from a text, or
// cleared.
void set_ERRNO_from_errno(int code);
void set_ERRNO_text(const char *text);
void clear_ERRNO();

// The field array: index 0 is $0.
extern NODE **fields_arr;
// How many fields of the record are split so far.
extern long fields_parsed;
// The highest field number whose slot was handed out since the record came:
// slots above it are as the split left them.
extern long fields_handed_out;

NODE **field_reference_rest(long n, var_hook_t *assign);
// The slot of field n, splitting the record that far; *assign (when asked
// for) is the hook to call once the slot was assigned. A read of $0 or of
// a field already split is answered here.
inline NODE **field_reference(long n, var_hook_t *assign)
{
	if (assign == nullptr && n <= fields_parsed && (n > 0 || record_valid) && !do_lint()) {
		if (n > fields_handed_out)
			fields_handed_out = n;
		return &fields_arr[n];
	}
	return field_reference_rest(n, assign);
}
// Assign hooks handed out by field_reference: $0 was assigned, a field was.
void reset_record();
// Gives $0 a text of its own that no later CONVFMT or OFMT redoes.
void fix_field0_text();
void invalidate_field0();
// Start-up, after the built-in variables exist: $0 empty, the FS the first
// record splits by.
void init_fields();
// Assign hooks of FS, FIELDWIDTHS and FPAT.
void set_FS();
void set_FIELDWIDTHS();
void set_FPAT();
// "FS", "FIELDWIDTHS", "FPAT", or "API" while an input parser gives fields.
const char *current_field_split_name();

// ---------------------------------------------------------------- record side

// Field layout handed over by an input parser, or the FIELDWIDTHS table:
// nf entries of (skip, len); len UINT32_MAX takes the rest of the text.
struct field_widths {
	int use_chars;
	size_t nf;
	struct {
		uint32_t skip;
		uint32_t len;
	} fields[1];
};

// Installs a new input record as $0 (the text is copied).
void set_record(const char *buf, size_t len, const field_widths *fw);
// Installs $0 over the text where it lies, in an input buffer; buf[len] is
// overwritten with a NUL. The reader calls record_leaves_input before those
// bytes move, change or are freed.
void set_record_in_place(char *buf, size_t len);
void record_leaves_input();
// Forgets the current fields before $0 changes.
void purge_record();
// 3 while an input parser gives fields, else 0 FS, 1 FIELDWIDTHS, 2 FPAT.
int current_field_split_kind();

#endif
