// The file layer that programs cannot reach directly: open modes, special
// names by mode and option, the platform's names and buffer sizes.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "io/io.h"
#include "io/vornmisc.h"

namespace {

// Calls the file helpers directly and compares what they return with fixed expectations. The
// special-name tests set the global option_flags before they ask, because the same name can be a
// descriptor under one option and -1, an ordinary name, under another. The buffer test works on a
// real temporary file and the expansion test on environment variables it sets itself.
struct flag_case {
	const char *mode;
	int flags;
};

TEST(IoFiles, ModeToOpenFlags)
{
	// A second letter or a plus asks for both directions, so "rw" equals "r+" and "wr" equals
	// "w+". The b changes nothing, and in "ab+" the plus still counts behind it.
	const flag_case cases[] = {
		{ "r", O_RDONLY },
		{ "rb", O_RDONLY },
		{ "r+", O_RDWR },
		{ "rw", O_RDWR },
		{ "w", O_WRONLY | O_CREAT | O_TRUNC },
		{ "wb", O_WRONLY | O_CREAT | O_TRUNC },
		{ "w+", O_RDWR | O_CREAT | O_TRUNC },
		{ "wr", O_RDWR | O_CREAT | O_TRUNC },
		{ "a", O_WRONLY | O_APPEND | O_CREAT },
		{ "ab+", O_RDWR | O_APPEND | O_CREAT },
	};
	for (const flag_case &c : cases)
		EXPECT_EQ(mode_to_open_flags(c.mode), c.flags) << c.mode;
}

TEST(IoFiles, SpecialNamesByMode)
{
	option_flags = 0;
	EXPECT_EQ(open_special_name("-", "r", false), fileno(stdin));
	EXPECT_EQ(open_special_name("-", "w", false), fileno(stdout));
	EXPECT_EQ(open_special_name("/dev/stdin", "r", false), fileno(stdin));
	EXPECT_EQ(open_special_name("/dev/stdout", "w", false), fileno(stdout));
	EXPECT_EQ(open_special_name("/dev/stderr", "a", false), fileno(stderr));
	// the wrong direction is an ordinary name
	EXPECT_EQ(open_special_name("/dev/stdout", "r", false), -1);
	EXPECT_EQ(open_special_name("/dev/stdin", "w", false), -1);
	EXPECT_EQ(open_special_name("/dev/fd/2", "w", false), 2);
	// The number must be present and made of digits to the end. 987 is well formed, but no such
	// descriptor is expected to be open.
	EXPECT_EQ(open_special_name("/dev/fd/", "r", false), -1);
	EXPECT_EQ(open_special_name("/dev/fd/x", "r", false), -1);
	EXPECT_EQ(open_special_name("/dev/fd/2x", "r", false), -1);
	EXPECT_EQ(open_special_name("/dev/fd/987", "r", false), -1);
}

TEST(IoFiles, SpecialNamesByOption)
{
	// The traditional option alone turns off /dev/fd but keeps /dev/stdin; adding POSIX makes
	// /dev/stdin an ordinary name too.
	option_flags = OPT_TRADITIONAL;
	EXPECT_EQ(open_special_name("/dev/fd/0", "r", false), -1);
	EXPECT_EQ(open_special_name("/dev/stdin", "r", false), fileno(stdin));
	option_flags = OPT_POSIX | OPT_TRADITIONAL;
	EXPECT_EQ(open_special_name("/dev/stdin", "r", false), -1);
	EXPECT_EQ(open_special_name("-", "r", false), fileno(stdin));
	// never a truncating open of a file called /dev/stdout
	EXPECT_EQ(open_special_name("/dev/stdout", "w", false), fileno(stdout));
	EXPECT_EQ(open_special_name("/dev/stderr", "w", false), fileno(stderr));
	option_flags = 0;
}

TEST(IoFiles, NullDevice)
{
	EXPECT_EQ(open_dos_device("/dev/NULL", O_RDONLY), -1);
	int fd = open_dos_device("/dev/null", O_RDONLY);
	ASSERT_GE(fd, 0);
	close(fd);
}

TEST(IoFiles, ProgramNameFromPath)
{
	// The directory goes, with either kind of slash, then everything from the first dot, and the
	// rest becomes lower case: "Vorn.x.y" gives "vorn".
	const char *cases[][2] = {
		{ "C:\\TOOLS\\VORN.EXE", "vorn" },
		{ "/usr/bin/vorn", "vorn" },
		{ "/vorn", "vorn" },
		{ "Vorn.x.y", "vorn" },
	};
	for (auto &c : cases) {
		char buf[64];
		snprintf(buf, sizeof buf, "%s", c[0]);
		EXPECT_STREQ(program_name_from_path(buf), c[1]) << c[0];
	}
}

TEST(IoFiles, OptimalBufferSize)
{
	// mkstemp writes the real name over the X's, so this has to be an array and not a pointer to a
	// literal.
	char name[] = "/tmp/vorn_iofiles_XXXXXX";
	int fd = mkstemp(name);
	ASSERT_GE(fd, 0);
	struct stat sb;
	EXPECT_EQ(optimal_buffer_size(fd, &sb), 16384u);  // empty
	char block[20000] = {};
	ASSERT_EQ(write(fd, block, 100), 100);
	EXPECT_EQ(optimal_buffer_size(fd, &sb), 100u);
	// The writes add up to 20100 bytes, which is above 16384, so the size stops there; the file of
	// 100 bytes got exactly 100.
	ASSERT_EQ(write(fd, block, sizeof block), static_cast<ssize_t>(sizeof block));
	EXPECT_EQ(optimal_buffer_size(fd, &sb), 16384u);
	close(fd);
	unlink(name);
}

TEST(IoFiles, BinaryModeIsBookkeeping)
{
	// The answer is the mode that was set before, so the second call both checks the first and
	// puts text mode back.
	EXPECT_EQ(set_binary_mode(0, BINARY_MODE), TEXT_MODE);
	EXPECT_EQ(set_binary_mode(0, TEXT_MODE), BINARY_MODE);
	EXPECT_TRUE(is_path("a/b"));
	EXPECT_TRUE(is_path("c:x"));
	EXPECT_FALSE(is_path("prog"));
}

TEST(IoFiles, DevEnvExpansion)
{
	setenv("VORN_T_DIR", "/x/y", 1);
	unsetenv("VORN_T_NONE");
	char *a = expand_dev_env("/dev/env/VORN_T_DIR/share");
	// An unset variable expands to nothing, which leaves "/lib". Each result is freed below, even
	// that of "plain", which needed no expansion.
	char *b = expand_dev_env("/dev/env/VORN_T_NONE/lib");
	char *c = expand_dev_env("plain");
	EXPECT_STREQ(a, "/x/y/share");
	EXPECT_STREQ(b, "/lib");
	EXPECT_STREQ(c, "plain");
	free(a);
	free(b);
	free(c);
}

} // namespace
