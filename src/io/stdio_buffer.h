// stdio_buffer.h: writing into an output stream's buffer directly, where the
// C library's FILE shows its write pointers (checked when the build is
// configured: VORN_HAVE_STDIO_WRITE_PTRS). Elsewhere every answer sends the
// caller to plain stdio.
#ifndef VORN_IO_STDIO_BUFFER_H
#define VORN_IO_STDIO_BUFFER_H

#include <cstddef>
#include <cstdio>
#include <cstring>

// True when `fp` has room for `len` more bytes in its buffer. A print is
// two or three small writes, and each fwrite call costs more than the copy,
// so they are copied straight in, as the library's own putc does. Line-
// buffered and unbuffered streams never show room here, so their rules
// stay the library's.
inline bool buffer_room(FILE *fp, size_t len)
{
#ifdef VORN_HAVE_STDIO_WRITE_PTRS
	// a line-buffered stream may have its write pointer past the end
	ptrdiff_t room = fp->_IO_write_end - fp->_IO_write_ptr;
	return room > 0 && len <= static_cast<size_t>(room);
#else
	(void) fp, (void) len;
	return false;
#endif
}

// Only after buffer_room said yes.
inline void buffer_put(FILE *fp, const char *buf, size_t len)
{
#ifdef VORN_HAVE_STDIO_WRITE_PTRS
	memcpy(fp->_IO_write_ptr, buf, len);
	fp->_IO_write_ptr += len;
#else
	(void) fp, (void) buf, (void) len;
#endif
}

// The same for ORS, mostly one byte.
inline void buffer_put_short(FILE *fp, const char *buf, size_t len)
{
#ifdef VORN_HAVE_STDIO_WRITE_PTRS
	if (len == 1)
		*fp->_IO_write_ptr++ = *buf;
	else
		buffer_put(fp, buf, len);
#else
	(void) fp, (void) buf, (void) len;
#endif
}

// True when nothing waits in the buffer and no error was seen, so a write
// to the descriptor keeps the stream's order. False where we cannot tell.
inline bool buffer_empty_and_sound(FILE *fp)
{
#ifdef VORN_HAVE_STDIO_WRITE_PTRS
	return fp->_IO_write_ptr == fp->_IO_write_base && !ferror_unlocked(fp);
#else
	(void) fp;
	return false;
#endif
}

// The stream's descriptor, without the stream's lock where we can.
inline int buffer_fd(FILE *fp)
{
#ifdef VORN_HAVE_STDIO_WRITE_PTRS
	return fp->_fileno;
#else
	return fileno(fp);
#endif
}

// A write done around the buffer failed: the stream shows the error as
// the library's own flush would leave it.
inline void buffer_mark_error(FILE *fp)
{
#ifdef VORN_HAVE_STDIO_WRITE_PTRS
	fp->_flags |= _IO_ERR_SEEN;
#else
	(void) fp;
#endif
}

#endif
