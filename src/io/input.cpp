// input.cpp: input buffers and the record scanners, NR/FNR, read time-outs,
// the main input (the ARGV walk, nextfile, plain getline), special file
// names and open modes, and the program-file search.
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/io.h"
#include "io/field.h"
#include "io/vornmisc.h"
#include "values/vars.h"
#include "values/stack.h"
#include "regex/re.h"
#include "values/array.h"
#include "values/node.h"
#include "bignum/mpfr.h"
#include "values/msg.h"

// get_a_record leaves both counters alone. read_next_record and getline_main_input advance them
// after a record arrived, and nextfile sets FNR back to 0 when it takes up a file operand.
int64_t NR;
int64_t FNR;
bool paragraph_mode;

// ---------------------------------------------------------------- scanners

// Where a scanner found the record and its terminator.
struct recm {
	// rt_start stays null and rt_len 0 when no terminator was found. Otherwise the terminator
	// begins exactly at start + len, which lets get_a_record rebuild rt_start after the buffer
	// moved.
	char *start;
	size_t len;
	char *rt_start;
	size_t rt_len;
};

// How far the scan of one record got between two reads: nothing seen, inside the leading newlines
// of paragraph mode, inside the record, or inside the newline run that ends it.
enum scan_state { SCAN_START, SCAN_LEADER, SCAN_DATA, SCAN_TERM };
// TERM_AT_END: the terminator touches the end of the data, so the next read could lengthen it.
// TERM_NEAR_END: it ends earlier, but so close to the end that a longer match is still possible.
enum scan_answer { RECORD_FOUND, NEED_MORE, TERM_AT_END, TERM_NEAR_END };

// A scanner is called again with the same rm and state after more data was read. It resumes from
// iop->scan_offset, which counts from record_start and so survives a move of the buffer.
typedef scan_answer (*scanner_t)(input_buffer *iop, recm *rm, scan_state *state);

static scan_answer scan_single_char(input_buffer *iop, recm *rm, scan_state *state);
static scan_answer scan_paragraph(input_buffer *iop, recm *rm, scan_state *state);
static scan_answer scan_regexp_rs(input_buffer *iop, recm *rm, scan_state *state);

static scanner_t record_scanner = scan_single_char;
// The scanner whose terminator RT last took, null after an empty RT. The fast path of
// read_next_record relies on it.
static scanner_t last_rt_scanner;
static NODE *RS_text;
// RS_pattern is only an alias for one of the two compiled forms, so it is never freed itself.
static compiled_regex *RS_re_yes_case, *RS_re_no_case, *RS_pattern;

static bool read_can_timeout;
static long read_default_timeout;
// In milliseconds, as poll takes it; 0 or less means no limit.
static long read_timeout;

static scan_answer scan_single_char(input_buffer *iop, recm *rm, scan_state *state)
{
	memset(rm, 0, sizeof(*rm));
	// In traditional mode a longer RS arrives here too, and just its first byte counts.
	const char rs = RS_text->stptr[0];
	*iop->data_end = rs;
	rm->start = iop->record_start;
	char *bp = iop->record_start;
	if (*state == SCAN_DATA)
		bp += iop->scan_offset;
	// The search includes the byte at data_end, where RS was planted, so memchr cannot return
	// null. The buffer keeps one spare byte for this.
	bp = static_cast<char *>(memchr(bp, rs, static_cast<size_t>(iop->data_end - bp) + 1));
	rm->len = static_cast<size_t>(bp - rm->start);
	// A hit at data_end itself is the planted byte, not a terminator.
	if (bp < iop->data_end) {
		rm->rt_start = bp;
		rm->rt_len = 1;
		*state = SCAN_START;
		return RECORD_FOUND;
	}
	*state = SCAN_DATA;
	// With "ab" in the buffer and RS a newline, len and scan_offset are 2. After "c\n" was read,
	// the search goes on at "c", finds the newline at offset 3, and the record is "abc".
	iop->scan_offset = rm->len;
	return NEED_MORE;
}

// Records are parted by two or more newlines, and newlines before the first text are dropped. For
// "\n\na\nb\n\n\nc", record_start moves up by 2, the record is "a\nb" with len 3, rt_len is 3, and
// the next record starts at "c".
static scan_answer scan_paragraph(input_buffer *iop, recm *rm, scan_state *state)
{
	char *const end = iop->data_end;
	*end = '\n';
	// In SCAN_TERM the len and rt_start of the call before are still needed, so rm must not be
	// cleared then.
	if (*state == SCAN_START || *state == SCAN_LEADER)
		memset(rm, 0, sizeof(*rm));
	rm->start = iop->record_start;
	char *bp = iop->record_start;
	if (*state != SCAN_START)
		bp += iop->scan_offset;

	if (*state != SCAN_TERM) {
		if (*state != SCAN_DATA) {
			while (bp < end && *bp == '\n')
				bp++;
			// Nothing but newlines so far. If the input ends here, rm is still all zero and
			// get_a_record answers -1 rather than an empty record.
			if (bp >= end) {
				*state = SCAN_LEADER;
				iop->scan_offset = static_cast<size_t>(bp - iop->record_start);
				return NEED_MORE;
			}
			// The leading newlines now belong neither to the record nor to RT.
			iop->record_start = rm->start = bp;
		}
		// a terminator seen at the end of the data last time was only data
		rm->rt_start = nullptr;
		rm->rt_len = 0;
		for (;;) {
			bp = static_cast<char *>(memchr(bp, '\n', static_cast<size_t>(end - bp) + 1));
			// The newline is the last byte read or the planted one, so it is not yet known whether
			// a second follows. A real one is noted as terminator in case the input ends: "a\n"
			// gives the record "a" with RT "\n". If more data comes, scan_offset points at it and
			// it is judged again.
			if (bp + 1 >= end) {
				rm->len = static_cast<size_t>(bp - iop->record_start);
				iop->scan_offset = rm->len;
				if (bp < end) {
					rm->rt_start = bp;
					rm->rt_len = 1;
				}
				*state = SCAN_DATA;
				return NEED_MORE;
			}
			// A single newline is part of the record.
			if (bp[1] != '\n') {
				bp++;
				continue;
			}
			*state = SCAN_TERM;
			rm->len = static_cast<size_t>(bp - iop->record_start);
			rm->rt_start = bp;
			break;
		}
	}

	// The test against end keeps the planted newline out of the count.
	while (bp < end && *bp == '\n')
		bp++;
	rm->rt_len = static_cast<size_t>(bp - rm->rt_start);
	iop->scan_offset = static_cast<size_t>(bp - iop->record_start);
	// A run that reaches the end of the data may go on in the next read, and RT must hold all of
	// it.
	return bp < end ? RECORD_FOUND : TERM_AT_END;
}

static scan_answer scan_regexp_rs(input_buffer *iop, recm *rm, scan_state *state)
{
	memset(rm, 0, sizeof(*rm));
	rm->start = iop->record_start;
	char *bp = iop->record_start;
	if (*state == SCAN_DATA)
		bp += iop->scan_offset;
	// A start-of-line anchor in RS may match only at the beginning of the input. get_a_record
	// drops IOP_AT_START after the first scan.
	int flags = RE_NEED_START | ((iop->flags & IOP_AT_START) != 0 ? 0 : RE_NO_BOL);
	for (;;) {
		size_t avail = static_cast<size_t>(iop->data_end - bp);
		// Without a match the state stays as it was, so after a read the search starts again from
		// the same place. With RS "END" and the data ending in "EN", a resume at the old end would
		// miss the terminator.
		if (regex_search(RS_pattern, bp, 0, avail, flags) < 0) {
			rm->len = static_cast<size_t>(iop->data_end - iop->record_start);
			return NEED_MORE;
		}
		long s = subpat_start(RS_pattern, 0);
		long e = subpat_end(RS_pattern, 0);
		if (s == e) {
			// an empty match separates nothing: look again one byte on
			bp += s + 1;
			flags = RE_NEED_START | RE_NO_BOL;
			*state = SCAN_DATA;
			iop->scan_offset = static_cast<size_t>(bp - iop->record_start);
			// An empty match at the very end puts bp one past data_end. Another search from there
			// would make avail wrap round to a huge size.
			if (bp >= iop->data_end) {
				rm->len = static_cast<size_t>(iop->data_end - iop->record_start);
				return NEED_MORE;
			}
			continue;
		}
		// s and e count from bp, not from record_start, and bp may have moved past empty matches.
		rm->len = static_cast<size_t>(bp + s - iop->record_start);
		rm->rt_start = bp + s;
		rm->rt_len = static_cast<size_t>(e - s);
		*state = SCAN_START;
		if (bp + e < iop->data_end) {
			// Fewer bytes follow the match than RS has characters, so a pattern that can match
			// longer may do so once more data is there. With an RS of 6 characters and 3 bytes
			// left, the caller is asked to read on.
			if (RS_pattern->maybe_long && static_cast<size_t>(iop->data_end - (bp + e)) < RS_text->stlen)
				return TERM_NEAR_END;
			return RECORD_FOUND;
		}
		// A yes ends the record without another read, which on a terminal or a pipe could block.
		if (rs_matched_fixed_text(RS_text->stptr, RS_text->stlen, RS_pattern, bp))
			return RECORD_FOUND;
		return TERM_AT_END;
	}
}

// ---------------------------------------------------------------- PROCINFO lookups

NODE *in_PROCINFO(const char *pidx1, const char *pidx2, NODE **full_idx)
{
	// One key node is kept and rewritten for callers that pass no full_idx, so a lookup need not
	// build a new node.
	static NODE *own_idx;
	if (PROCINFO_node == nullptr || (pidx1 == nullptr && pidx2 == nullptr))
		return nullptr;
	// A caller that passes full_idx owns the key built here and can give it to in_array again
	// without composing it anew, as set_read_timeout does.
	if (full_idx == nullptr)
		full_idx = &own_idx;

	const char *one = pidx1 != nullptr ? pidx1 : pidx2;
	size_t len;
	NODE *subsep = nullptr;
	// With both parts the key is pidx1, SUBSEP, pidx2, the same text that PROCINFO[a, b] uses in a
	// program.
	if (pidx1 != nullptr && pidx2 != nullptr) {
		subsep = force_string(SUBSEP_node->value);
		len = strlen(pidx1) + subsep->stlen + strlen(pidx2);
	} else {
		len = strlen(one);
	}

	NODE *sub = *full_idx;
	if (sub == nullptr) {
		sub = make_string("", 0);
		*full_idx = sub;
	}
	// The text is changed in place below, so no one else may hold a reference to this node.
	vorn_assert(sub->valref == 1);
	if (sub->stlen != len) {
		sub->stptr = static_cast<char *>(erealloc(sub->stptr, len + 1, "in_PROCINFO", "sub->stptr"));
		sub->stlen = len;
	}
	if (subsep != nullptr)
		snprintf(sub->stptr, len + 1, "%s%.*s%s", pidx1, static_cast<int>(subsep->stlen),
			 subsep->stptr, pidx2);
	else
		memcpy(sub->stptr, one, len + 1);
	// The wide text and any numeric flags belong to the key's former text and must not outlive it.
	free_wstr(sub);
	sub->flags = MALLOC | STRING | STRCUR;
	sub->stfmt = -1;
	return in_array(PROCINFO_node, sub);
}

// A value as a signed integer, truncated toward zero.
static int64_t value_to_int64(NODE *v)
{
	return value_int64(force_number(v), mp_rounding());
}

// iop_alloc looks at this when a buffer is made, so a hook set later does not reach buffers that
// already read through plain read.
void (*read_interrupt_hook)() = nullptr;

// A read that may time out, and, with read_interrupt_hook set, one that a
// signal interrupts while it waits: the hook runs and the read starts over
// (a time-out then counts again from the start).
static ssize_t timed_read(int fd, void *buf, size_t len)
{
	for (;;) {
		errno = 0;
		if (read_timeout > 0 || read_interrupt_hook != nullptr) {
			struct pollfd p = { fd, POLLIN, 0 };
			// poll takes an int, and -1 waits without limit. That case arises when only the hook
			// led here.
			int timeout = read_timeout <= 0 ? -1
			              : read_timeout > INT_MAX ? INT_MAX : static_cast<int>(read_timeout);
			int r = poll(&p, 1, timeout);
			if (r < 0 && errno == EINTR && read_interrupt_hook != nullptr) {
				read_interrupt_hook();
				continue;
			}
			if (r < 0)
				return -1;
			// A time-out is reported as EAGAIN, which retryable knows. With RETRY set for the
			// file, get_a_record then answers -2 instead of ending the input.
			if (r == 0) {
				errno = EAGAIN;
				return -1;
			}
		}
		ssize_t n = read(fd, buf, len);
		// The signal can also come after poll returned, while read itself waits.
		if (n < 0 && errno == EINTR && read_interrupt_hook != nullptr) {
			read_interrupt_hook();
			continue;
		}
		return n;
	}
}

static void set_read_timeout(input_buffer *iop)
{
	if (PROCINFO_node != nullptr) {
		static char *last_name;
		static NODE *full_idx;
		const char *name = iop->public_.name;
		NODE *val;
		// The composed key is kept with the name it was built for, so repeated reads from one file
		// cost a lookup and two string walks at most, not a new key.
		if (full_idx != nullptr && last_name != nullptr && strcmp(name, last_name) == 0) {
			val = in_array(PROCINFO_node, full_idx);
		} else {
			val = in_PROCINFO(name, "READ_TIMEOUT", &full_idx);
			free(last_name);
			last_name = estrdup(name, strlen(name));
		}
		// A missing element means no time-out. The default from the environment counts only when
		// there is no PROCINFO.
		read_timeout = val != nullptr ? static_cast<long>(value_to_int64(val)) : 0;
	} else {
		read_timeout = read_default_timeout;
	}
	// Only plain read is replaced, so a read function that an input parser installed stays. There
	// is no need to switch back: with no time-out and no hook, timed_read goes straight to read.
	if (read_timeout > 0 && iop->public_.read_func == read)
		iop->public_.read_func = timed_read;
}

// ---------------------------------------------------------------- input buffers

input_buffer *iop_alloc(int fd, const char *name, int errcode)
{
	// A buffer is made even when the open failed, so that the name and errcode reach iop_finish
	// and after_beginfile.
	input_buffer *iop = static_cast<input_buffer *>(ezalloc(sizeof(input_buffer), "iop_alloc", "iop"));
	iop->public_.fd = fd;
	// our own copy: FILENAME may be reassigned while the file is read
	iop->public_.name = estrdup(name, strlen(name));
	iop->public_.read_func = read_interrupt_hook != nullptr ? timed_read : read;
	iop->valid = false;
	iop->error_code = errcode;
	if (fd != INVALID_HANDLE)
		(void) fstat(fd, &iop->public_.file_status);
	return iop;
}

input_buffer *iop_finish(input_buffer *iop)
{
	int fd = iop->public_.fd;
	// The error code stays as iop_alloc stored it, and valid stays false.
	if (fd == INVALID_HANDLE)
		return iop;
	bool is_dir;
	if (file_is_readable(&iop->public_.file_status, &is_dir)) {
		iop->valid = true;
	} else if (is_dir) {
		// The descriptor of a directory stays open and valid stays false: an input parser may
		// still take it over, and after_beginfile skips it otherwise.
		iop->error_code = EISDIR;
		return iop;
	} else {
		iop->error_code = EIO;
		// Only a descriptor that is really open is closed.
		if (fcntl(fd, F_GETFL) >= 0)
			close(fd);
		iop->public_.fd = INVALID_HANDLE;
		return iop;
	}
	if (is_tty(fd))
		iop->flags |= IOP_IS_TTY;
	iop->read_size = optimal_buffer_size(fd, &iop->public_.file_status);
	if (do_lint() && S_ISREG(iop->public_.file_status.st_mode) && iop->public_.file_status.st_size == 0)
		lintwarn("data file `%s' is empty", iop->public_.name);
	errno = 0;
	iop->error_code = 0;
	iop->scan_offset = 0;
	iop->last_count = 0;
	// One byte more than a read fills: the scanners plant their stop byte at data_end, and
	// set_record_in_place may put its NUL there.
	iop->buffer_size = iop->read_size + 1;
	iop->buf = static_cast<char *>(emalloc(iop->buffer_size, "iop_finish", "iop->buf"));
	iop->record_start = iop->buf;
	// Null means nothing was read yet; no_data_left tests for it before it compares pointers.
	iop->data_end = nullptr;
	iop->buffer_end = iop->buf + iop->buffer_size;
	iop->flags |= IOP_AT_START;
	return iop;
}

// Doubles the part that holds data and keeps the spare byte: 513 becomes 512 * 2 + 1 = 1025.
// Pointers into the old buffer are stale afterwards, so the caller must set those in its recm
// again.
static void grow_iop_buffer(input_buffer *iop)
{
	size_t valid = static_cast<size_t>(iop->data_end - iop->record_start);
	size_t newsize = (iop->buffer_size - 1) * 2 + 1;
	// A size that did not grow has wrapped round.
	if (newsize <= iop->buffer_size)
		fatal("could not allocate more input memory");
	if (newsize - valid < iop->read_size) {
		newsize += iop->read_size + 1;
		if (newsize <= iop->buffer_size)
			fatal("could not allocate more input memory");
	}
	// realloc may move the block, so the position is kept as an offset and turned back into a
	// pointer.
	size_t offset = static_cast<size_t>(iop->record_start - iop->buf);
	iop->buf = static_cast<char *>(erealloc(iop->buf, newsize, "grow_iop_buffer", "iop->buf"));
	iop->record_start = iop->buf + offset;
	iop->data_end = iop->record_start + valid;
	iop->buffer_end = iop->buf + newsize;
	iop->buffer_size = newsize;
}

static inline bool at_eof(const input_buffer *iop)
{
	return (iop->flags & IOP_AT_EOF) != 0;
}

static inline bool no_data_left(const input_buffer *iop)
{
	return iop->data_end == nullptr || iop->data_end <= iop->record_start;
}

// The mere presence of PROCINFO[name, "RETRY"] is enough; its value is not looked at.
static bool retryable(input_buffer *iop, int code)
{
	return (code == EAGAIN || code == EINTR) && PROCINFO_node != nullptr
	       && in_PROCINFO(iop->public_.name, "RETRY", nullptr) != nullptr;
}

// RT after a record the fast path read: that one character, put into RT
// only when the program looks (update_RT_var).
static bool rt_pending;
// A copy of the character, because its place in the buffer is overwritten or reused before RT may
// be looked at.
static char rt_pending_char;

static void set_RT(const char *text, size_t len)
{
	// A value set outright must not be replaced later by an older pending character.
	rt_pending = false;
	unref(RT_node->value);
	RT_node->value = make_string(text, len);
}

static void set_RT_to_null()
{
	rt_pending = false;
	if (RT_node->value != Nnull_string) {
		unref(RT_node->value);
		RT_node->value = dupnode(Nnull_string);
	}
}

// RT after a record ended by the one-character RS at *rt: most records end
// the same way, so the value is rebuilt only when it changed.
static inline void update_RT_single(const char *rt)
{
	const NODE *v = RT_node->value;
	if (!(v->stlen == 1 && (v->flags & STRCUR) != 0 && v->stptr[0] == rt[0]))
		set_RT(rt, 1);
}

void update_RT_var()
{
	if (rt_pending) {
		// Cleared here because update_RT_single skips set_RT when RT already holds that character.
		rt_pending = false;
		update_RT_single(&rt_pending_char);
	}
}

void set_RT_var()
{
	// Drops the pending character, so that the next update_RT_var does not write over the value RT
	// has now.
	rt_pending = false;
}

static void update_RT(const recm &rm)
{
	rt_pending = false;
	if (rm.rt_len == 0) {
		set_RT_to_null();
		last_rt_scanner = nullptr;
		return;
	}
	vorn_assert(rm.rt_start != nullptr);
	NODE *v = RT_node->value;
	// The first terminator under another scanner is stored afresh. From then on the cheaper
	// comparisons below, and the fast path of read_next_record, may be used.
	if (last_rt_scanner != record_scanner) {
		last_rt_scanner = record_scanner;
		set_RT(rm.rt_start, rm.rt_len);
	} else if (record_scanner == scan_single_char) {
		update_RT_single(rm.rt_start);
	} else if (record_scanner == scan_paragraph) {
		// RT's own string is reused if it is long enough, consists of newlines and has no second
		// holder. Going from 3 newlines to 2 just writes a NUL at index 2 and shortens stlen; a
		// longer run needs a new string.
		bool newlines = (v->flags & (STRCUR | MALLOC)) == (STRCUR | MALLOC) && v->stlen >= rm.rt_len
				&& v->valref == 1;
		for (size_t i = 0; newlines && i < rm.rt_len; i++)
			newlines = v->stptr[i] == '\n';
		if (newlines) {
			v->stlen = rm.rt_len;
			v->stptr[rm.rt_len] = '\0';
			free_wstr(v);
		} else {
			set_RT(rm.rt_start, rm.rt_len);
		}
	} else {
		set_RT(rm.rt_start, rm.rt_len);
	}
}

// The input buffer $0 lies in, when read_next_record left it there.
static const input_buffer *record_iop;

// Before iop's buffer moves, changes or goes, $0 takes a copy of its text.
static inline void buffer_about_to_change(const input_buffer *iop)
{
	if (iop == record_iop) {
		record_iop = nullptr;
		record_leaves_input();
	}
}

// Returns the record's length, -1 at the end or on an error (*errcode tells which), or -2 when the
// read may be tried again. *out points into the buffer and holds until the next read from iop or
// its close; it is null for an empty record.
long get_a_record(char **out, input_buffer *iop, int *errcode, const field_widths **fw)
{
	// The steps below may refill, shift or reallocate the buffer, and $0 may still lie in it.
	buffer_about_to_change(iop);
	// an error that came after part of a record: that part went out first
	if (iop->pending_error != 0 && no_data_left(iop)) {
		*errcode = iop->pending_error;
		// The error is reported once.
		iop->pending_error = 0;
		return -1;
	}
	if (at_eof(iop) && no_data_left(iop))
		return -1;

	// An input parser delivers whole records and their terminators itself, so the buffer and the
	// scanners are bypassed.
	if (iop->public_.get_record != nullptr) {
		if (read_can_timeout)
			set_read_timeout(iop);
		char *rt_start = nullptr;
		size_t rt_len = 0;
		int rc = iop->public_.get_record(out, &iop->public_, errcode, &rt_start, &rt_len, fw);
		if (rc == -1) {
			iop->flags |= IOP_AT_EOF;
			return -1;
		}
		if (rt_len == 0)
			set_RT_to_null();
		else
			set_RT(rt_start, rt_len);
		return rc;
	}

	const int fd = iop->public_.fd;
	if (no_data_left(iop)) {
		// the time-out is looked up for each read, not for each record
		if (read_can_timeout)
			set_read_timeout(iop);
		ssize_t count = iop->public_.read_func(fd, iop->buf, iop->read_size);
		iop->last_count = count;
		if (count == 0) {
			iop->flags |= IOP_AT_EOF;
			return -1;
		}
		if (count < 0) {
			*errcode = errno;
			iop->last_count = 0;
			// The end-of-file flag is left off here, so that the caller can come back for more.
			if (retryable(iop, *errcode))
				return -2;
			iop->flags |= IOP_AT_EOF;
			return -1;
		}
		iop->record_start = iop->buf;
		iop->data_end = iop->buf + count;
	}

	recm rm;
	// The state lasts for one call only. After a -2 return, the next call scans the kept bytes
	// again from record_start.
	scan_state state = SCAN_START;
	for (;;) {
		scan_answer ret = record_scanner(iop, &rm, &state);
		iop->flags &= ~IOP_AT_START;
		if (ret == RECORD_FOUND)
			break;
		// When the bytes from record_start on are as many as the whole file holds, no read can
		// lengthen the match.
		if (ret == TERM_NEAR_END
		    && static_cast<off_t>(iop->data_end - iop->record_start) == iop->public_.file_status.st_size)
			break;

		size_t datalen = static_cast<size_t>(iop->data_end - iop->record_start);
		// The unfinished record slides to the front, so the room in front of it is used before the
		// buffer has to grow.
		if (iop->record_start != iop->buf) {
			memmove(iop->buf, iop->record_start, datalen);
			iop->record_start = iop->buf;
			iop->data_end = iop->buf + datalen;
		}
		// The move made the pointers in rm stale, and the paragraph scanner still needs rt_start
		// when it resumes inside a terminator.
		rm.start = iop->record_start;
		if (rm.rt_start != nullptr)
			rm.rt_start = iop->record_start + rm.len;

		// The last byte is held back for the scanners' stop byte.
		size_t room = static_cast<size_t>(iop->buffer_end - iop->data_end) - 1;
		size_t amount = room < iop->read_size ? room : iop->read_size;
		if (amount < iop->read_size) {
			grow_iop_buffer(iop);
			rm.start = iop->record_start;
			if (rm.rt_start != nullptr)
				rm.rt_start = iop->record_start + rm.len;
			room = static_cast<size_t>(iop->buffer_end - iop->data_end) - 1;
			amount = room < iop->read_size ? room : iop->read_size;
		}
		// A buffer that has grown is filled in whole multiples of read_size: with a read_size of
		// 512 and 2000 bytes of room, amount goes from 512 to 1024 and ends at 1536.
		while (amount + iop->read_size < room)
			amount += iop->read_size;
		if (amount > INT_MAX)
			amount = INT_MAX;

		if (read_can_timeout)
			set_read_timeout(iop);
		ssize_t count = iop->public_.read_func(fd, iop->data_end, amount);
		iop->last_count = count;
		if (count < 0) {
			int code = errno;
			if (retryable(iop, code)) {
				*errcode = code;
				iop->last_count = 0;
				return -2;
			}
			iop->flags |= IOP_AT_EOF;
			// If 3 bytes of a record came before the error, this call delivers them as a record of
			// length 3, and the next one returns -1 with the error.
			if (iop->data_end == iop->record_start)
				*errcode = code;
			else
				iop->pending_error = code; // the bytes before it go out first
			break;
		}
		if (count == 0) {
			// After TERM_NEAR_END there are still bytes behind the terminator. Setting the flag
			// would let nextfile close the file before they were delivered as records.
			if (ret != TERM_NEAR_END)
				iop->flags |= IOP_AT_EOF;
			break;
		}
		iop->data_end += count;
	}

	if (!do_traditional())
		update_RT(rm);

	// An empty record is still a record when a terminator ended it: "\n\n" with RS a newline gives
	// two of them. Only no text, no terminator and the end of the file together mean -1.
	if (rm.len == 0) {
		*out = nullptr;
		iop->record_start += rm.rt_len;
		return rm.rt_len == 0 && at_eof(iop) ? -1 : 0;
	}
	vorn_assert(rm.start != nullptr);
	*out = rm.start;
	iop->record_start += rm.len + rm.rt_len;
	return static_cast<long>(rm.len);
}

bool read_next_record(input_buffer *iop, int *errcode)
{
	// The common case: a one-character RS and a whole record already in the
	// buffer. This is what get_a_record does for it, without the scanner
	// call and the buffer bookkeeping around it.
	if (record_scanner == scan_single_char && iop->public_.get_record == nullptr
	    && (iop->flags & IOP_CLOSED) == 0 && !no_data_left(iop)
	    && (last_rt_scanner == scan_single_char || do_traditional())) {
		char *start = iop->record_start;
		char *nl = static_cast<char *>(memchr(start, RS_text->stptr[0],
						       static_cast<size_t>(iop->data_end - start)));
		// Here the search stops before data_end, so a hit is a real terminator. Without one,
		// get_a_record takes over from the same record_start.
		if (nl != nullptr) {
			iop->flags &= ~IOP_AT_START;
			if (!do_traditional()) {
				// Saved before set_record_in_place puts its NUL over this very byte.
				rt_pending_char = *nl;
				rt_pending = true;
			}
			size_t len = static_cast<size_t>(nl - start);
			iop->record_start = nl + 1;
			NR++;
			FNR++;
			// no copy: the buffer stays as it is until the next read from it
			set_record_in_place(start, len);
			// From now on get_a_record and close_input_buffer make $0 take its copy before they
			// touch this buffer.
			record_iop = iop;
			return *errcode <= 0;
		}
	}
	// A pending error keeps an exhausted buffer going for one more call, which reports it.
	if ((at_eof(iop) && no_data_left(iop) && iop->pending_error == 0) || (iop->flags & IOP_CLOSED) != 0)
		return false;
	char *rec = nullptr;
	const field_widths *fw = nullptr;
	long rc = get_a_record(&rec, iop, errcode, &fw);
	// Both -1 and -2 end up here; *errcode is what is left to tell an error from the end.
	if (rc < 0)
		return false;
	NR++;
	FNR++;
	set_record(rec, static_cast<size_t>(rc), fw);
	return *errcode <= 0;
}

int close_input_buffer(input_buffer *iop)
{
	if (iop == nullptr)
		return 0;
	// This must come before the buffer is freed below, since $0 may lie in it.
	buffer_about_to_change(iop);
	errno = 0;
	iop->data_end = nullptr;
	iop->flags &= ~IOP_AT_EOF;
	iop->flags |= IOP_CLOSED;
	if (iop->public_.close_func != nullptr)
		iop->public_.close_func(&iop->public_);

	int ret = 0;
	// Read after close_func ran, so a parser that sets fd to INVALID_HANDLE keeps the descriptor
	// from being closed here.
	int fd = iop->public_.fd;
	if (fd != INVALID_HANDLE) {
		// If descriptor 0, 1 or 2 were simply closed, the next open would get its number and pass
		// for a standard stream.
		if (fd == fileno(stdin) || fd == fileno(stdout) || fd == fileno(stderr)) {
			// a standard descriptor stays taken, parked on the null device
			int nfd = open_dos_device("/dev/null", O_RDWR);
			if (nfd < 0)
				nfd = open("/dev/null", O_RDWR);
			ret = nfd < 0 ? -1 : dup2(nfd, fd);
			if (ret != -1 && nfd != fd)
				close(nfd);
		} else {
			ret = close(fd);
		}
		if (ret == -1)
			warning("close of fd %d (`%s') failed (%s)", fd, iop->public_.name, strerror(errno));
	}
	free(iop->buf);
	free(const_cast<char *>(iop->public_.name));
	free(iop);
	return ret == -1 ? 1 : 0;
}

const char *input_buffer_name(const input_buffer *iop)
{
	return iop->public_.name;
}

// ---------------------------------------------------------------- RS, NR, FNR

void set_RS()
{
	static NODE *save_rs;
	static bool warned;
	if (RS_node == nullptr)
		return; // IGNORECASE before the built-in variables exist
	NODE *v = RS_node->value;
	NODE *rs = force_string(v);
	// When the value had to be converted, force_string gave a node of its own, which is released
	// or kept here. Otherwise a reference is taken with dupnode.
	bool fresh = rs != v;
	// With the text of RS unchanged, only IGNORECASE can have changed, and both patterns are
	// compiled already.
	if (save_rs != nullptr && save_rs->stlen == rs->stlen && memcmp(save_rs->stptr, rs->stptr, rs->stlen) == 0) {
		if (RS_pattern != nullptr)
			RS_pattern = IGNORECASE ? RS_re_no_case : RS_re_yes_case;
		if (fresh)
			DEREF(rs);
	} else {
		unref(save_rs);
		save_rs = fresh ? rs : dupnode(rs);
		paragraph_mode = false;
		RS_text = save_rs;
		regex_free(RS_re_yes_case);
		regex_free(RS_re_no_case);
		RS_re_yes_case = RS_re_no_case = RS_pattern = nullptr;
		// An empty RS reads paragraphs, "\n" uses the one-character scanner, and "ab" is a regular
		// expression, except in traditional mode, where it acts as "a".
		if (RS_text->stlen == 0) {
			paragraph_mode = true;
			record_scanner = scan_paragraph;
		} else if (RS_text->stlen > 1 && !do_traditional()) {
			RS_re_yes_case = make_regexp(RS_text->stptr, RS_text->stlen, false, true, true);
			RS_re_no_case = make_regexp(RS_text->stptr, RS_text->stlen, true, true, true);
			RS_pattern = IGNORECASE ? RS_re_no_case : RS_re_yes_case;
			record_scanner = scan_regexp_rs;
			if (do_lint() && !warned) {
				warned = true;
				lintwarn("multicharacter value of `RS' is a vorn extension");
			}
		} else {
			record_scanner = scan_single_char;
		}
	}
	// paragraph mode changes how FS splits; IGNORECASE reaches FPAT too
	int kind = current_field_split_kind();
	if (kind == 0)
		set_FS();
	else if (kind == 2)
		set_FPAT();
}

// A big number assigned to NR or FNR keeps its carry beyond the native counter.
static int64_t counter_value(NODE *var)
{
	NODE *v = force_number(var->value);
	if ((v->flags & (MPFN | MPZN)) != 0)
		return mpg_store_counter(var);
	return double_to_int64(v->number);
}

void set_NR()
{
	NR = counter_value(NR_node);
}

void set_FNR()
{
	FNR = counter_value(FNR_node);
}

// ---------------------------------------------------------------- main input

// Sandbox mode: the file operands as the command line gave them.
static char **sandbox_operands;
// One more than the highest index held. Slot 0 is never filled.
static long sandbox_count;

// Null when the program deleted the element; the walk then passes over it.
static NODE *argv_element(long i)
{
	NODE *sub = make_number(static_cast<AWKNUM>(i));
	(void) force_string(sub);
	NODE *arg = in_array(ARGV_node, sub);
	unref(sub);
	if (arg != nullptr && arg->type == Node_var_array)
		fatal("attempt to use array `ARGV[\"%ld\"]' in a scalar context", i);
	return arg;
}

static void snapshot_operands()
{
	long argc = static_cast<long>(value_to_int64(ARGC_node->value));
	if (argc < 1)
		argc = 1;
	sandbox_count = argc;
	sandbox_operands = static_cast<char **>(ezalloc(static_cast<size_t>(argc) * sizeof(char *),
							"snapshot_operands", "sandbox_operands"));
	for (long i = 1; i < argc; i++) {
		NODE *arg = argv_element(i);
		// Slots left null match no name in from_command_line.
		if (arg == nullptr || (arg->flags & STRCUR) == 0)
			continue;
		sandbox_operands[i] = estrdup(arg->stptr, arg->stlen);
	}
}

// The text must match at the same index: the name from ARGV[1] assigned to ARGV[2] is refused
// unless it stood there at the start.
static bool from_command_line(long i, const NODE *name)
{
	if (i >= sandbox_count || sandbox_operands[i] == nullptr)
		return false;
	const char *t = sandbox_operands[i];
	return strlen(t) == name->stlen && memcmp(t, name->stptr, name->stlen) == 0;
}

void init_io_settings()
{
	init_socket_layer();
	long t = env_integer("VORN_READ_TIMEOUT");
	if (t > 0) {
		read_default_timeout = t;
		read_can_timeout = true;
	}
	// The program can add a READ_TIMEOUT element at any moment, so the lookup must stay switched
	// on.
	if (PROCINFO_node != nullptr)
		read_can_timeout = true;
	// Needs ARGV filled, and has to run before the program can change it.
	if (do_sandbox() && ARGV_node != nullptr)
		snapshot_operands();
}

// Moves the main input on. Returns 0 while the current file has more, 1 once it was closed, -1
// when no input is left, and the next ARGV index after opening one. That index is at least 2
// (ARGV[1] gives 2), so it cannot be mistaken for the others. With skipping set, 0 means the file
// skipped had an error.
int nextfile(input_buffer **curfile, bool skipping)
{
	static long argv_index = 1;
	static bool saw_file;
	input_buffer *iop = *curfile;

	if (skipping) {
		int code = 0;
		if (iop != nullptr) {
			// Fetched first, because closing frees iop.
			code = iop->error_code;
			(void) close_input_buffer(iop);
			*curfile = nullptr;
		}
		return code == 0 ? 1 : 0;
	}

	if (iop != nullptr) {
		if (!at_eof(iop))
			return 0;
		vorn_assert(iop->public_.fd != INVALID_HANDLE);
		(void) close_input_buffer(iop);
		*curfile = nullptr;
		return 1;
	}

	// ARGC is read anew in each round, since the program or an assignment operand may change it.
	// argv_index keeps its place between calls.
	for (; argv_index < static_cast<long>(value_to_int64(ARGC_node->value)); argv_index++) {
		NODE *arg = argv_element(argv_index);
		if (arg == nullptr)
			continue;
		// a number alone is a name too: ARGV[1] = 5 opens "5"
		NODE *name = force_string(arg);
		if (name->stlen == 0) {
			if (name != arg)
				DEREF(name);
			continue;
		}
		// name is a reference of our own from here on: it is released after an assignment operand,
		// or handed over to FILENAME.
		if (name == arg)
			name = dupnode(arg);
		if (!do_traditional()) {
			unref(ARGIND_node->value);
			ARGIND_node->value = make_number(static_cast<AWKNUM>(argv_index));
		}
		// An operand such as x=1 takes effect when the walk reaches it, after the files before it
		// were read. It does not count as a file for saw_file.
		if (arg_assign(name->stptr, false)) {
			DEREF(name);
			continue;
		}
		if (do_sandbox() && !from_command_line(argv_index, name))
			fatal("cannot open file `%s' for reading (%s)", name->stptr, strerror(EPERM));

		saw_file = true;
		unref(FILENAME_node->value);
		FILENAME_node->value = name;
		FNR = 0;
		if (do_mpfr())
			mpg_reset_fnr_carry();
		errno = 0;
		const char *mode = binary_mode_string("r");
		int fd = open_file_or_special(name->stptr, mode);
		// Out of descriptors: two files are closed to make room, then the open is tried once more.
		if (fd == INVALID_HANDLE && errno == EMFILE) {
			close_one_file();
			close_one_file();
			fd = open_file_or_special(name->stptr, mode);
		}
		int errcode = fd == INVALID_HANDLE ? errno : 0;
		if (!do_traditional())
			set_ERRNO_from_errno(errcode);
		// A failed open still yields a buffer and counts as the current file. after_beginfile
		// decides what becomes of it.
		iop = iop_finish(iop_alloc(fd, name->stptr, errcode));
		if (iop->public_.fd == INVALID_HANDLE) {
			if (iop->error_code == 0)
				iop->error_code = errcode;
		} else if (iop->valid) {
			iop->error_code = 0;
		}
		if (!do_traditional() && iop->error_code != 0)
			set_ERRNO_from_errno(iop->error_code);
		*curfile = iop;
		return static_cast<int>(++argv_index);
	}

	// No operand named a file, even if some were assignments, so standard input is read. saw_file
	// makes sure this happens once.
	if (!saw_file) {
		saw_file = true;
		errno = 0;
		if (!do_traditional())
			clear_ERRNO();
		unref(FILENAME_node->value);
		FILENAME_node->value = make_string("-", 1);
		FILENAME_node->value->flags |= USER_INPUT;
		iop = iop_finish(iop_alloc(fileno(stdin), "-", 0));
		if (iop->public_.fd == INVALID_HANDLE) {
			int code = iop->error_code != 0 ? iop->error_code : errno;
			clear_ERRNO();
			(void) close_input_buffer(iop);
			*curfile = nullptr;
			fatal("cannot open file `%s' for reading (%s)", "-", strerror(code));
		}
		*curfile = iop;
		return static_cast<int>(++argv_index);
	}
	return -1;
}

void select_input_parser(input_buffer *iop)
{
	input_parser_entry *found = nullptr;
	for (input_parser_entry *ip = input_parser_list; ip != nullptr; ip = ip->next) {
		if (!ip->can_take_file(&iop->public_))
			continue;
		// The parsers are all asked before one gets control, so that two that claim the same file
		// are noticed.
		if (found != nullptr)
			fatal("input parser `%s' conflicts with previously installed input parser `%s'",
			      ip->name, found->name);
		found = ip;
	}
	if (found == nullptr)
		return;
	// Success makes the buffer valid even if iop_finish had turned it down, as with a directory.
	if (!found->take_control_of(&iop->public_))
		warning("input parser `%s' failed to open `%s'", found->name, iop->public_.name);
	else
		iop->valid = true;
}

// Has to run before the first read of a file from nextfile. It gives input parsers their chance,
// and only then does a failed open turn into a skipped directory or a fatal error.
void after_beginfile(input_buffer **curfile)
{
	input_buffer *iop = *curfile;
	vorn_assert(iop != nullptr);
	if (iop->public_.get_record == nullptr)
		select_input_parser(iop);
	if (iop->valid)
		return;
	int code = iop->error_code;
	const char *name = iop->public_.name;
	// The messages need the name after close_input_buffer has freed the buffer's copy.
	char *fname = estrdup(name, strlen(name));
	errno = 0;
	set_ERRNO_from_errno(code);
	(void) close_input_buffer(iop);
	*curfile = nullptr;
	if (code == EISDIR && !do_traditional()) {
		warning("command line argument `%s' is a directory: skipped", fname);
		free(fname);
		return;
	}
	fatal("cannot open file `%s' for reading (%s)", fname, strerror(code));
}

NODE *getline_main_input(int into_variable, input_buffer *iop)
{
	if (iop == nullptr) {
		// The address of the variable was pushed by the caller and has to leave the stack although
		// nothing is stored.
		if (into_variable)
			(void) POP_ADDRESS();
		return make_number(0);
	}
	char *s = nullptr;
	const field_widths *fw = nullptr;
	int errcode = 0;
	long cnt = get_a_record(&s, iop, &errcode, into_variable ? nullptr : &fw);
	if (errcode != 0) {
		if (!do_traditional() && errcode != -1)
			set_ERRNO_from_errno(errcode);
		if (into_variable)
			(void) POP_ADDRESS();
		// Keeps -2 for a read that may be tried again; other errors give -1.
		return make_number(static_cast<AWKNUM>(cnt < 0 ? cnt : -1));
	}
	// Null means that this file has ended. The address, if any, is still on the stack then, unlike
	// on the other ways out.
	if (cnt == -1)
		return nullptr;
	NR++;
	FNR++;
	if (!into_variable) {
		set_record(s, static_cast<size_t>(cnt), fw);
	} else {
		NODE **lhs = POP_ADDRESS();
		unref(*lhs);
		*lhs = make_string(s != nullptr ? s : "", static_cast<size_t>(cnt));
		(*lhs)->flags |= USER_INPUT;
	}
	return make_number(1);
}

// ---------------------------------------------------------------- special files

int mode_to_open_flags(const char *mode)
{
	const char *next = mode + 1;
	// The b may stand before the plus: "rb+" gives O_RDWR just as "r+" does.
	if (*next == 'b')
		next++;
	int flags;
	switch (mode[0]) {
	case 'r':
		flags = (*next == '+' || *next == 'w') ? O_RDWR : O_RDONLY;
		break;
	case 'w':
		flags = ((*next == '+' || *next == 'r') ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
		break;
	case 'a':
		flags = (*next == '+' ? O_RDWR : O_WRONLY) | O_APPEND | O_CREAT;
		break;
	default:
		fatal("internal error line %d, file: %s", __LINE__, __FILE_NAME__);
	}
	// a "b" would add the binary flag, which is 0 on this host
	return flags;
}

// Bit 1 of BINMODE governs reading, bit 2 writing and appending. Modes other than the three plain
// ones come back unchanged.
const char *binary_mode_string(const char *mode)
{
	if (strcmp(mode, "r") == 0)
		return (BINMODE & 1) != 0 ? "rb" : mode;
	if (strcmp(mode, "w") == 0)
		return (BINMODE & 2) != 0 ? "wb" : mode;
	if (strcmp(mode, "a") == 0)
		return (BINMODE & 2) != 0 ? "ab" : mode;
	return mode;
}

// "/dev/fd/N": N when it is all digits and an open descriptor.
static int dev_fd_number(const char *digits)
{
	if (*digits == '\0')
		return -1;
	long n = 0;
	for (const char *p = digits; *p != '\0'; p++) {
		if (*p < '0' || *p > '9')
			return -1;
		n = n * 10 + (*p - '0');
		// Tested after each digit, so a long row of digits is refused before n runs out of range.
		if (n > INT_MAX)
			return -1;
	}
	struct stat sb;
	// fstat fails for a descriptor that is not open.
	if (fstat(static_cast<int>(n), &sb) != 0)
		return -1;
	return static_cast<int>(n);
}

// Answers -1 for a name that is not special, unless real_open asks for an ordinary open. Standard
// and /dev/fd descriptors are handed out as they are, not duplicated, so closing the result closes
// the original.
int open_special_name(const char *name, const char *mode, bool real_open)
{
	if (strcmp(name, "-") == 0)
		return mode[0] == 'r' ? fileno(stdin) : fileno(stdout);
	int flags = mode_to_open_flags(mode);
	if (!do_posix()) {
		int fd = open_dos_device(name, flags);
		if (fd >= 0) {
			set_close_on_exec(fd, name, "file", "");
			return fd;
		}
	}
	if (strncmp(name, "/dev/", 5) == 0) {
		const char *cp = name + 5;
		// Only pure reading or pure writing matches the standard names; a read-write mode falls
		// through.
		int acc = flags & O_ACCMODE;
		// in POSIX mode too: never a truncating open of a file of that name
		if (acc == O_WRONLY && strcmp(cp, "stdout") == 0)
			return fileno(stdout);
		if (acc == O_WRONLY && strcmp(cp, "stderr") == 0)
			return fileno(stderr);
		if (!do_posix()) {
			if (acc == O_RDONLY && strcmp(cp, "stdin") == 0)
				return fileno(stdin);
			if (!do_traditional() && strncmp(cp, "fd/", 3) == 0) {
				int fd = dev_fd_number(cp + 3);
				if (fd >= 0)
					return fd;
			}
		}
	}
	if (real_open)
		return open(name, flags, 0666);
	return -1;
}

int open_file_or_special(const char *name, const char *mode)
{
	int fd = open_special_name(name, mode, false);
	if (fd != -1)
		return fd;
	fd = open(name, mode_to_open_flags(mode), 0666);
	// The standard descriptors have to stay open for child processes.
	if (fd > fileno(stderr))
		set_close_on_exec(fd, name, "file", "");
	return fd;
}

// ---------------------------------------------------------------- program-file search

struct search_path {
	const char *envname;
	const char *default_path;
	// Null until the first search, then a list ended by a null pointer.
	char **awkpath;
	// Length of the longest entry, by which do_find_source sizes one buffer that fits them all.
	size_t longest_prefix;
};

static search_path pi_awkpath = { "AWKPATH", ".;/dev/env/DJDIR/share/awk", nullptr, 0 };
static search_path pi_awklibpath = { "AWKLIBPATH", "/dev/env/DJDIR/lib/vorn", nullptr, 0 };

static void add_prefix(search_path *pi, size_t *n, const char *text, size_t len)
{
	char *raw = estrdup(text, len);
	char *dir = expand_dev_env(raw);
	free(raw);
	size_t dlen = strlen(dir);
	// "/usr/lib" is stored as "/usr/lib/", so the file name can be appended directly.
	if (dlen > 0 && !is_dir_punct(static_cast<unsigned char>(dir[dlen - 1]))) {
		dir = static_cast<char *>(erealloc(dir, dlen + 2, "init_awkpath", "p"));
		dir[dlen++] = '/';
		dir[dlen] = '\0';
	}
	if (dlen > pi->longest_prefix)
		pi->longest_prefix = dlen;
	pi->awkpath[(*n)++] = dir;
}

static void add_dot(search_path *pi, size_t *n)
{
	pi->awkpath[(*n)++] = estrdup(".", 1);
	if (pi->longest_prefix < 1)
		pi->longest_prefix = 1;
}

// An empty entry stands for the current directory: "a;;b" gives "a/", ".", "b/", and a semicolon
// at the start or the end adds a "." there.
static void init_awkpath(search_path *pi)
{
	const char *path = getenv(pi->envname);
	if (path == nullptr || *path == '\0')
		path = pi->default_path;
	size_t max = 0;
	for (const char *p = path; *p != '\0'; p++)
		if (*p == ';')
			max++;
	// There can be one entry more than semicolons, ";;" giving three, and the closing null needs a
	// slot too.
	pi->awkpath = static_cast<char **>(emalloc((max + 3) * sizeof(char *), "init_awkpath", "pi->awkpath"));
	size_t n = 0;
	const char *p = path;
	if (*p == ';')
		add_dot(pi, &n);
	while (*p != '\0') {
		if (*p == ';') {
			if (p[1] == ';') {
				add_dot(pi, &n);
				p++;
			} else if (p[1] == '\0') {
				add_dot(pi, &n);
				break;
			} else {
				p++;
			}
			continue;
		}
		const char *e = strchr(p, ';');
		if (e == nullptr)
			e = p + strlen(p);
		add_prefix(pi, &n, p, static_cast<size_t>(e - p));
		p = e;
	}
	pi->awkpath[n] = nullptr;
}

static char *do_find_source(const char *src, struct stat *stb, int *errcode, search_path *pi)
{
	vorn_assert(errcode != nullptr);
	// A name with a directory in it is tried as it stands, without the search path.
	if (is_path(src)) {
		char *path = estrdup(src, strlen(src));
		if (stat(path, stb) == 0)
			return path;
		*errcode = errno;
		free(path);
		return nullptr;
	}
	if (pi->awkpath == nullptr)
		init_awkpath(pi);
	size_t slen = strlen(src);
	char *path = static_cast<char *>(emalloc(pi->longest_prefix + slen + 1, "do_find_source", "path"));
	for (char **pp = pi->awkpath; *pp != nullptr; pp++) {
		// The current directory adds no prefix, so the path found is the name as given.
		if (strcmp(*pp, "./") == 0 || strcmp(*pp, ".") == 0) {
			memcpy(path, src, slen + 1);
		} else {
			size_t plen = strlen(*pp);
			memcpy(path, *pp, plen);
			memcpy(path + plen, src, slen + 1);
		}
		if (stat(path, stb) == 0)
			return path;
	}
	*errcode = errno;
	free(path);
	return nullptr;
}

// The name with a suffix added, searched again; the first error stays.
static char *find_with_suffix(const char *src, const char *suffix, struct stat *stb, int *errcode,
			      search_path *pi, const char *obj)
{
	size_t len = strlen(src) + strlen(suffix) + 1;
	char *name = static_cast<char *>(emalloc(len, "find_source", obj));
	snprintf(name, len, "%s%s", src, suffix);
	int first = *errcode;
	char *path = do_find_source(name, stb, errcode, pi);
	free(name);
	if (path == nullptr)
		*errcode = first;
	return path;
}

// Returns an allocated path that the caller frees, or null with *errcode set. The bare name is
// tried in the whole path before a suffix is: "lib" everywhere, then "lib.awk". An empty name
// gives null with *errcode 0.
char *find_source(const char *src, struct stat *stb, int *errcode, bool is_library)
{
	// the host's shared-library suffix
	static const char lib_suffix[] = ".so";
	*errcode = 0;
	if (src == nullptr || *src == '\0')
		return nullptr;
	search_path *pi = is_library ? &pi_awklibpath : &pi_awkpath;
	char *path = do_find_source(src, stb, errcode, pi);
	if (path != nullptr)
		return path;
	if (is_library) {
		size_t slen = strlen(src);
		size_t xlen = sizeof(lib_suffix) - 1;
		// The name already ends in the suffix, so a second search would only look for it doubled.
		if (slen >= xlen && strcmp(src + slen - xlen, lib_suffix) == 0)
			return nullptr;
		return find_with_suffix(src, lib_suffix, stb, errcode, pi, "file_ext");
	}
	if (!do_traditional())
		return find_with_suffix(src, ".awk", stb, errcode, pi, "file_awk");
	return nullptr;
}

// Returns -1 both for a failed open and for kinds of source that have no file behind them.
int open_source_file(source_entry *s)
{
	int fd;
	if (s->kind == SOURCE_STDIN)
		fd = fileno(stdin);
	else if (s->kind == SOURCE_FILE || s->kind == SOURCE_INCLUDE)
		fd = open_file_or_special(s->full_path, "r");
	else
		return -1;
	if (fd != INVALID_HANDLE)
		(void) set_binary_mode(fd, BINARY_MODE);
	return fd;
}
