// io.h: redirections (output files, pipes, input files and commands),
// close, fflush and the flushing and closing of all output.
#ifndef VORN_IO_H
#define VORN_IO_H

#include <sys/stat.h>
#include <sys/types.h>

#include "awk.h"
#include "values/vars.h"

// flags of a redirection
enum : uint32_t {
	RED_FILE        = 0x1,
	RED_PIPE        = 0x2,
	RED_READ        = 0x4,
	RED_WRITE       = 0x8,
	RED_APPEND      = 0x10,
	RED_NOBUF       = 0x20,
	RED_TEMP_CLOSED = 0x40,
	RED_EOF         = 0x80,
	RED_TWOWAY      = 0x100,
	RED_PTY         = 0x200,
	RED_SOCKET      = 0x400,
	RED_TCP         = 0x800,
};

// The output side of a redirection, as an output wrapper sees it.
struct output_record {
	const char *name;
	const char *mode;
	FILE *fp;
	bool redirected;
	void *opaque;
	size_t (*write)(const void *buf, size_t size, size_t count, FILE *fp, void *opaque);
	int (*flush)(FILE *fp, void *opaque);
	int (*error)(FILE *fp, void *opaque);
	int (*close)(FILE *fp, void *opaque);
};

// The operations a new redirection starts with; an output wrapper may
// replace them.
size_t default_output_write(const void *buf, size_t size, size_t count, FILE *fp, void *opaque);
int default_output_flush(FILE *fp, void *opaque);
int default_output_error(FILE *fp, void *opaque);

// True when the output goes to its stream through the C library alone, so
// that bytes may be put into the stream's buffer or, with that empty,
// written to its descriptor directly.
inline bool plain_output(const output_record &o)
{
	return o.write == default_output_write && o.flush == default_output_flush
	       && o.error == default_output_error;
}

struct redirection {
	uint32_t flags;
	char *name;
	FILE *input_stream;
	input_buffer *input;
	int pid;
	int status;
	redirection *prev;
	redirection *next;
	const char *mode;
	output_record output;
	size_t name_len;
	char *out_buffer;       // the stream's buffer, when vorn gave it one
};

// close modes
enum { CLOSE_BOTH = 0, CLOSE_WRITE_END = 1, CLOSE_READ_END = 2 };

redirection *redirect(const char *str, size_t len, bool not_string, int redirtype,
                      int *errflg, int extfd, bool failure_fatal);
redirection *redirect_node(NODE *redir_exp, int redirtype, int *errflg, bool failure_fatal);
redirection *find_redirection(const char *str, size_t len);
int close_redirection(redirection *rp, bool warn_at_exit, int how);
bool is_nonfatal_redirection(const char *str, size_t len);

// Gives standard output, before its first output, the buffer size
// output files get.
void use_stdout_buffer();

bool is_nonfatal_std_stream(FILE *fp);
bool flush_std_stream(FILE *fp);
// Ends the process by the broken-pipe signal, as a shell expects of a
// writer whose reader went away.
VORN_NORETURN void die_of_sigpipe();
int flush_all_streams();

// ---------------------------------------------------------------- redirections
// (helper "output": the list of redirections, close, flushing, the end)

int close_redirection_stream(redirection *rp, int how);
int close_input_pipe(redirection *rp);
// "RED_FILE|RED_WRITE" and the like, for the debugger and dumps.
const char *redirect_flags_to_string(uint32_t flags);
const char *input_flags_to_string(uint32_t flags);

// The registration lists of the extension interface, in registration order.
struct awk_input_public;
struct input_parser_entry {
	const char *name;
	bool (*can_take_file)(const awk_input_public *iobuf);
	bool (*take_control_of)(awk_input_public *iobuf);
	input_parser_entry *next;
};
struct output_wrapper_entry {
	const char *name;
	bool (*can_take_file)(const output_record *outbuf);
	bool (*take_control_of)(output_record *outbuf);
	output_wrapper_entry *next;
};
struct two_way_processor_entry {
	const char *name;
	bool (*can_take_two_way)(const char *name);
	bool (*take_control_of)(const char *name, awk_input_public *inbuf, output_record *outbuf);
	two_way_processor_entry *next;
};
extern input_parser_entry *input_parser_list;
extern output_wrapper_entry *output_wrapper_list;
extern two_way_processor_entry *two_way_processor_list;
void register_input_parser(input_parser_entry *ip);
void register_output_wrapper(output_wrapper_entry *wrapper);
void register_output_processor(two_way_processor_entry *processor);

// ---------------------------------------------------------------- main input
// The interpreter owns the current main input and passes its address.

// skipping: 1 when the closed input had no error, else 0. Otherwise 0: an
// input is open; 1: it ended and was closed (ENDFILE); above 1: a new file
// was opened (BEGINFILE); -1: no more input (END).
int nextfile(input_buffer **curfile, bool skipping);
void after_beginfile(input_buffer **curfile);
// True when a record was installed as $0 and no error code was set.
bool read_next_record(input_buffer *iop, int *errcode);
// getline from the main input: 1, 0, -1/-2 as numbers, or null when the
// current file is exhausted.
NODE *getline_main_input(int into_variable, input_buffer *iop);
NODE *do_getline_redir(int into_variable, int redirtype);
// The name the input was opened under.
const char *input_buffer_name(const input_buffer *iop);
// Closes every redirection and flushes the standard streams; answers the
// number of failures.
int close_all_io(bool *stdio_problem, bool *got_EPIPE);

// Run when a signal interrupted a blocked read, before the read is tried
// again: the profiler writes its pending profile there (a call up, through
// this pointer, because the profiler sits above this layer).
extern void (*read_interrupt_hook)();

// Assign hook of RS; also run when IGNORECASE changes.
void set_RS();

// Assign hooks of NR and FNR.
void set_NR();
void set_FNR();
// Update and assign hooks of RT: a record's terminator goes into RT when
// the program reads it.
void update_RT_var();
void set_RT_var();
// Start-up after the parse: read time-outs and the socket layer.
void init_io_settings();

// ---------------------------------------------------------------- input buffers
// (helper "input": records, the main input, special files, program search)

enum { INVALID_HANDLE = -1 };

// flags of an input_buffer
enum : uint32_t {
	IOP_IS_TTY   = 0x1,
	IOP_AT_EOF   = 0x2,
	IOP_CLOSED   = 0x4,
	IOP_AT_START = 0x8,
};

struct field_widths;

// The part of an input source an input parser sees.
struct awk_input_public {
	const char *name;
	int fd;
	void *opaque;
	int (*get_record)(char **out, awk_input_public *iobuf, int *errcode,
			  char **rt_start, size_t *rt_len, const field_widths **fw);
	ssize_t (*read_func)(int fd, void *buf, size_t n);
	void (*close_func)(awk_input_public *iobuf);
	struct stat file_status;
};

struct input_buffer {
	awk_input_public public_;
	char *buf;
	char *record_start;     // where the next record begins
	char *data_end;         // end of the valid data; null before the first read
	char *buffer_end;
	size_t read_size;
	size_t buffer_size;
	ssize_t last_count;
	size_t scan_offset;
	bool valid;
	int error_code;
	uint32_t flags;
	int pending_error;      // a read error held back until the bytes before it went out
};

// True while RS is "" (paragraph mode).
extern bool paragraph_mode;

input_buffer *iop_alloc(int fd, const char *name, int errcode);
input_buffer *iop_finish(input_buffer *iop);
// Length of the next record (>= 0), -1 at the end or on error, -2 when a
// retryable read failed and RETRY is set. *out is null for an empty record.
long get_a_record(char **out, input_buffer *iop, int *errcode, const field_widths **fw);
// 0, or 1 when closing the descriptor failed.
int close_input_buffer(input_buffer *iop);
// Offers the source to the registered input parsers; one that takes
// control makes it valid.
void select_input_parser(input_buffer *iop);
// PROCINFO[key1], PROCINFO[key2] or PROCINFO[key1 SUBSEP key2], or null.
NODE *in_PROCINFO(const char *pidx1, const char *pidx2, NODE **full_idx);

// (output) Closes one output file for now when descriptors run out.
bool close_one_file();

// Program-file search: the path found along AWKPATH (or AWKLIBPATH), or
// null with *errcode set; fills *sb.
char *find_source(const char *name, struct stat *sb, int *errcode, bool is_library);
// The descriptor a program source is read from, -1 when none.
int open_source_file(source_entry *s);

// Special file names and open modes.
int open_special_name(const char *name, const char *mode, bool real_open);
int open_file_or_special(const char *name, const char *mode);
int mode_to_open_flags(const char *mode);
const char *binary_mode_string(const char *mode);

#endif
