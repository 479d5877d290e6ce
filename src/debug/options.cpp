// options.cpp: the debugger's output functions, its option table with the
// `option', `trace' and `save' commands, and the program's output file.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <readline/readline.h>

#include "debug/command.h"
#include "debug/options.h"
#include "debug/shell.h"
#include "io/vornmisc.h"
#include "values/msg.h"

// Holds the debugger's output side and its settings. Error lines go straight to out_fp, while
// gprintf gathers text until a line is complete and then counts screen lines, stopping for a
// prompt when the screen is full; a q makes each later call fail until initialize_pager starts a
// new listing. Settings live in plain variables that one table ties to names, setters and help,
// and showing, changing and saving all go through that table. The program's own output is a
// separate stream, which set_output moves between stdout and other targets.
FILE *out_fp;

void debugger_verror(const char *format, va_list args)
{
	fputs("error: ", out_fp);
	vfprintf(out_fp, format, args);
	fputc('\n', out_fp);
	fflush(out_fp);
}

void debugger_error(const char *format, ...)
{
	va_list args;
	va_start(args, format);
	debugger_verror(format, args);
	va_end(args);
}

// ---------------------------------------------------------------- paged output

static long screen_height = LONG_MAX;
static long screen_width = LONG_MAX;
static long pager_lines;
static bool pager_quit;         // q was the answer: the listing is over

static char *gprintf_buf;
static size_t gprintf_size;
static size_t gprintf_len;

// Paging needs a person at both ends: someone typing the commands and a terminal showing the
// output.
static bool paging(FILE *fp)
{
	return commands_from_terminal() && is_tty(fileno(fp));
}

void initialize_pager(FILE *fp)
{
	// These huge limits mean no paging and no folding. They stay when the output is no terminal,
	// or when the size reported is too small to use.
	screen_height = LONG_MAX;
	screen_width = LONG_MAX;
	if (paging(fp)) {
		int rows = 0, cols = 0;
		rl_reset_terminal(nullptr);
		rl_get_screen_size(&rows, &cols);
		if (rows >= 2)
			screen_height = rows;
		if (cols > 1)
			screen_width = cols;
	}
	pager_lines = 0;
	// Has to be reset for every listing, or a q given in the last one would silence the next. Text
	// left from an unfinished line is dropped as well.
	pager_quit = false;
	gprintf_len = 0;
}

static void pager_prompt(FILE *fp)
{
	if (paging(fp) && ask_yes_no("\t------[Enter] to continue or q [Enter] to quit------", 'q', fp))
		pager_quit = true;
	// The count starts again for the next screen whatever the answer was; without a terminal no
	// question is asked and the listing goes on.
	pager_lines = 0;
}

static bool put_piece(FILE *fp, const char *p, size_t len)
{
	return fwrite(p, 1, len, fp) == len;
}

// Writes the buffered lines, counting screen lines; false on a short write.
static bool flush_gprintf_lines(FILE *fp)
{
	const char *p = gprintf_buf;
	const char *end = gprintf_buf + gprintf_len;
	gprintf_len = 0;
	while (p < end) {
		// A newline is always found, because gprintf flushes only when the buffer ends with one.
		const char *nl = static_cast<const char *>(memchr(p, '\n', end - p));
		size_t len = static_cast<size_t>(nl - p) + 1;
		// A line wider than the screen takes several screen lines and is counted that way. With a
		// width of 80, a line of 201 bytes goes out as 80, 80 and 41 and counts as three.
		while (len > static_cast<size_t>(screen_width)) {
			if (pager_lines + 2 >= screen_height)
				pager_prompt(fp);
			size_t w = static_cast<size_t>(screen_width);
			if (pager_quit || !put_piece(fp, p, w))
				return false;
			p += w;
			len -= w;
			// With 24 rows the prompt comes after 22 lines, which leaves two rows for it and the
			// answer.
			if (++pager_lines + 2 >= screen_height)
				pager_prompt(fp);
		}
		if (pager_quit || !put_piece(fp, p, len))
			return false;
		p += len;
		if (++pager_lines + 2 >= screen_height)
			pager_prompt(fp);
	}
	// A q after the last line also ends the listing, though that line has been written.
	return !pager_quit;
}

int gprintf(FILE *fp, const char *format, ...)
{
	if (pager_quit)
		return -1;
	if (gprintf_buf == nullptr) {
		gprintf_size = 512;
		gprintf_buf = static_cast<char *>(emalloc(gprintf_size, "gprintf", "buf"));
		gprintf_len = 0;
	} else if (gprintf_size - gprintf_len < 256) {
		gprintf_size += 512;
		gprintf_buf = static_cast<char *>(erealloc(gprintf_buf, gprintf_size, "gprintf", "buf"));
	}

	int n;
	// vsnprintf reports the length it needs, and the text counts as complete only if that is less
	// than the space left. Otherwise the buffer is doubled and the text formatted again, with args
	// started anew because a pass uses it up.
	for (;;) {
		va_list args;
		va_start(args, format);
		n = vsnprintf(gprintf_buf + gprintf_len, gprintf_size - gprintf_len, format, args);
		va_end(args);
		if (n < 0)
			return -1;
		if (static_cast<size_t>(n) < gprintf_size - gprintf_len)
			break;
		gprintf_size *= 2;
		gprintf_buf = static_cast<char *>(erealloc(gprintf_buf, gprintf_size, "gprintf", "buf"));
	}
	// Without this test, an empty result in an empty buffer would make the newline check below
	// read in front of the buffer.
	if (n == 0)
		return 0;
	gprintf_len += static_cast<size_t>(n);
	// a line built by several calls goes out at once
	if (gprintf_buf[gprintf_len - 1] != '\n')
		return n;
	return flush_gprintf_lines(fp) ? n : -1;
}

// ---------------------------------------------------------------- options

int opt_history_size = 100;
int opt_listsize = 15;
int opt_save_history = 1;
int opt_save_options = 1;
int opt_trace;
char *opt_outfile;
char *debugger_prompt;

static void set_history_size(const char *value);
static void set_listsize(const char *value);
static void set_prompt(const char *value);
static void set_save_history(const char *value);
static void set_save_options(const char *value);
static void set_trace(const char *value);

// An entry has either a number or a text, never both, and print_option chooses the format by which
// pointer is set. The entry without a name ends every loop over the table.
const debug_option_entry debug_option_table[] = {
	{ "history_size", &opt_history_size, nullptr, set_history_size,
	  "set or show the number of lines to keep in history file." },
	{ "listsize", &opt_listsize, nullptr, set_listsize,
	  "set or show the list command window size." },
	{ "outfile", nullptr, &opt_outfile, set_output,
	  "set or show vorn output file." },
	{ "prompt", nullptr, &debugger_prompt, set_prompt,
	  "set or show debugger prompt." },
	{ "save_history", &opt_save_history, nullptr, set_save_history,
	  "(un)set or show saving of command history (value=on|off)." },
	{ "save_options", &opt_save_options, nullptr, set_save_options,
	  "(un)set or show saving of options (value=on|off)." },
	{ "trace", &opt_trace, nullptr, set_trace,
	  "(un)set or show instruction tracing (value=on|off)." },
	{ nullptr, nullptr, nullptr, nullptr, nullptr },
};

static char *copy_text(const char *text)
{
	return estrdup(text, strlen(text));
}

void init_debugger_options()
{
	// Copies on the heap, not the literals themselves, because the setters free the old text.
	debugger_prompt = copy_text("vorn> ");
	opt_outfile = copy_text("/dev/stdout");
}

int option_index(const char *name)
{
	for (int i = 0; debug_option_table[i].name != nullptr; i++)
		if (strcmp(debug_option_table[i].name, name) == 0)
			return i;
	return -1;
}

void list_option_help()
{
	for (int i = 0; debug_option_table[i].name != nullptr; i++)
		fprintf(out_fp, "\t%-15.15s - %s\n", debug_option_table[i].name, debug_option_table[i].help_txt);
}

// "name = value", after prefix: `option' lists these, ./.vornrc holds them
// as commands.
static void print_option(FILE *fp, const char *prefix, const debug_option_entry &o)
{
	if (o.str_val != nullptr)
		fprintf(fp, "%s%s = \"%s\"\n", prefix, o.name, *o.str_val);
	else
		fprintf(fp, "%s%s = %d\n", prefix, o.name, *o.num_val);
}

static void show_option(const debug_option_entry &o)
{
	print_option(out_fp, "", o);
}

int do_option(command_arg *arg, int)
{
	if (arg == nullptr) {
		for (int i = 0; debug_option_table[i].name != nullptr; i++)
			show_option(debug_option_table[i]);
		return 0;
	}
	int i = option_index(arg->a_string);
	// An unknown name ends the command without a word.
	if (i < 0)
		return 0;
	if (arg->next == nullptr)
		show_option(debug_option_table[i]);
	else
		debug_option_table[i].assign(arg->next->a_string);
	return 0;
}

// The whole text read as a number (base from its prefix); false when it
// is not one.
static bool read_number(const char *value, long *result)
{
	char *end;
	errno = 0;
	// Base 0 lets the prefix decide, so "0x10" is 16 and "010" is 8. The end test refuses text
	// such as "12abc", and the start test refuses text without digits.
	long n = strtol(value, &end, 0);
	if (errno != 0 || end == value || *end != '\0')
		return false;
	*result = n;
	return true;
}

static int parse_on_off(const char *value)
{
	if (strcmp(value, "on") == 0)
		return 1;
	if (strcmp(value, "off") == 0)
		return 0;
	long n;
	// A number other than 0 counts as on, so "2" gives 1. Text that is neither a word above nor a
	// number, such as "yes", gives 0.
	return read_number(value, &n) && n != 0 ? 1 : 0;
}

static void parse_positive_int(const char *value, int *option)
{
	long n;
	// A refused value leaves the option as it was. The upper bound keeps the cast to int exact.
	if (!read_number(value, &n) || n <= 0 || n > INT_MAX) {
		debugger_error("invalid number");
		return;
	}
	*option = static_cast<int>(n);
}

static void set_history_size(const char *value) { parse_positive_int(value, &opt_history_size); }
static void set_listsize(const char *value) { parse_positive_int(value, &opt_listsize); }
static void set_save_history(const char *value) { opt_save_history = parse_on_off(value); }
static void set_save_options(const char *value) { opt_save_options = parse_on_off(value); }
static void set_trace(const char *value) { opt_trace = parse_on_off(value); }

static void set_prompt(const char *value)
{
	free(debugger_prompt);
	debugger_prompt = copy_text(value);
}

int do_trace(command_arg *arg, int)
{
	opt_trace = arg != nullptr && arg->type == D_argument && arg->a_int == ARG_TRACE_ON;
	return 0;
}

int do_save(command_arg *, int)
{
	return 0;
}

// ---------------------------------------------------------------- the program's output

// A stream on a descriptor; the descriptor is closed again when none can
// be made.
static FILE *stream_on(int fd)
{
	if (fd < 0)
		return nullptr;
	FILE *fp = fdopen(fd, "w");
	if (fp == nullptr) {
		// close may change errno, and set_output reports the reason that fdopen failed.
		int e = errno;
		close(fd);
		errno = e;
	}
	return fp;
}

// /dev/fd/N: N in decimal, not negative; -1 when the name is no such name.
static int dev_fd_number(const char *name)
{
	if (strncmp(name, "/dev/fd/", 8) != 0)
		return -1;
	const char *digits = name + 8;
	char *end;
	errno = 0;
	long n = strtol(digits, &end, 10);
	// "/dev/fd/5" gives 5, while "/dev/fd/", "/dev/fd/5x" and "/dev/fd/-1" give -1.
	if (errno != 0 || end == digits || *end != '\0' || n < 0 || n > INT_MAX)
		return -1;
	return static_cast<int>(n);
}

static FILE *open_output(const char *name)
{
	int fd = open_dos_device(name, O_WRONLY);
	if (fd >= 0)
		return stream_on(fd);
	if (strncmp(name, "/dev/", 5) != 0)
		return fopen(name, "w");
	// These two answer the shared streams themselves, so their text stays in order with whatever
	// else is written there. set_output must not close them.
	if (strcmp(name, "/dev/stdout") == 0)
		return stdout;
	if (strcmp(name, "/dev/stderr") == 0)
		return stderr;
	int n = dev_fd_number(name);
	if (n >= 0)
		// a stream of its own, so that closing it leaves descriptor N open
		return stream_on(dup(n));
	// No O_CREAT here: under /dev/ a name has to exist already, unlike the plain files opened
	// above.
	return stream_on(open(name, O_WRONLY));
}

void set_output(const char *value)
{
	// The old target is given up before the new one is tried, so a failed open leaves the program
	// writing to stdout, and opt_outfile says so. A null or empty value does only this part.
	if (output_stream != stdout) {
		if (output_stream != stderr)
			fclose(output_stream);
		output_stream = stdout;
		output_is_tty = is_tty(fileno(stdout));
		free(opt_outfile);
		opt_outfile = copy_text("/dev/stdout");
	}
	if (value == nullptr || *value == '\0')
		return;

	// Cleared so that a failure that sets no errno is reported as unknown, not with a reason left
	// from earlier.
	errno = 0;
	FILE *fp = open_output(value);
	if (fp == nullptr) {
		int e = errno;
		debugger_error("could not open `%s' for writing (%s)", value, e != 0 ? strerror(e) : "reason unknown");
		fputs("sending output to stdout\n", out_fp);
		return;
	}
	output_stream = fp;
	free(opt_outfile);
	opt_outfile = copy_text(value);
	// A new stream is made unbuffered, so the program's output is in the file as soon as it is
	// written, even while the program is stopped. This has to be done before the first write to
	// it.
	if (fp != stdout && fp != stderr)
		setvbuf(fp, nullptr, _IONBF, 0);
	output_is_tty = is_tty(fileno(fp));
}

// ---------------------------------------------------------------- the options file

void write_options_file()
{
	// Not through a link someone planted, nor into a file of someone else's
	// (or a FIFO): only a regular file of ours is emptied and rewritten.
	int fd = open("./.vornrc", O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK, 0600);
	if (fd < 0)
		return;
	struct stat sb;
	// The file is opened without truncation, so nothing is lost when one of the tests fails. The
	// mode given to open applies only to a new file, which is why an existing one gets its mode
	// set here.
	if (fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != geteuid()
	    || fchmod(fd, 0600) != 0 || ftruncate(fd, 0) != 0) {
		close(fd);
		return;
	}
	FILE *fp = fdopen(fd, "w");
	if (fp == nullptr) {
		close(fd);
		return;
	}
	// Each line is an `option' command, so the file can be run like typed input.
	for (int i = 0; debug_option_table[i].name != nullptr; i++)
		print_option(fp, "option ", debug_option_table[i]);
	fclose(fp);
}
