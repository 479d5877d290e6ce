// io.h: redirections (output files, pipes, input files and commands),
// close, fflush and the flushing and closing of all output.
#ifndef VORN_IO_H
#define VORN_IO_H

#include "../awk.h"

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
};

// close modes
enum { CLOSE_BOTH = 0, CLOSE_WRITE_END = 1, CLOSE_READ_END = 2 };

redirection *redirect(const char *str, size_t len, bool not_string, int redirtype,
                      int *errflg, int extfd, bool failure_fatal);
redirection *redirect_node(NODE *redir_exp, int redirtype, int *errflg, bool failure_fatal);
redirection *find_redirection(const char *str, size_t len);
int close_redirection(redirection *rp, bool warn_at_exit, int how);
bool is_nonfatal_redirection(const char *str, size_t len);

bool is_nonfatal_std_stream(FILE *fp);
bool flush_std_stream(FILE *fp);
int flush_all_streams();

// Record counters kept by the record reader.
extern int64_t NR;
extern int64_t FNR;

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

// Assign hook of RS; also run when IGNORECASE changes.
void set_RS();

// Assign hooks of NR and FNR.
void set_NR();
void set_FNR();
// Start-up after the parse: read time-outs and the socket layer.
void init_io_settings();

#endif
