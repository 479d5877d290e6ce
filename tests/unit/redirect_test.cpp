// The redirection layer where no program reaches: the registration lists
// of the extension interface, output wrappers, two-way processors and the
// flag names.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "io/io.h"
#include "interp/interpret.h"
#include "values/node.h"
#include "values/msg.h"
#include "unit_support.h"

namespace {

// Every test runs with a temporary directory of its own as the current directory, so relative
// names such as "wrapped" or "shared" create their files there and TearDown removes them together.
class Redirect : public ::testing::Test {
protected:
	void SetUp() override
	{
		reset_diagnostics();
		// The null string is process-wide and SetUp runs once per test, so it is created only when
		// still missing.
		if (Nnull_string == nullptr)
			init_null_string();
		// mkdtemp writes the chosen name over the X characters, so this has to be a writable array
		// and not a pointer to a literal.
		char tmpl[] = "/tmp/vorn_redirect_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		dir = tmpl;
		ASSERT_EQ(chdir(dir.c_str()), 0);
	}
	void TearDown() override
	{
		std::string cmd = "rm -rf '" + dir + "'";
		(void) system(cmd.c_str());
	}
	std::string dir;
};

// A wrapper that takes names starting with "wrap" and counts its bytes.
size_t wrapped_bytes;
size_t counting_write(const void *, size_t size, size_t count, FILE *, void *)
{
	// Adds bytes but returns items, as fwrite does: three items of size 1 add 3 and return 3.
	wrapped_bytes += size * count;
	return count;
}
bool wrap_can_take(const output_record *out) { return strncmp(out->name, "wrap", 4) == 0; }
bool wrap_take(output_record *out)
{
	// Only the write function is replaced; the redirected mark is what the tests look at to see
	// who owns the stream.
	out->write = counting_write;
	out->redirected = true;
	return true;
}
// Paired with wrap_can_take in the refuser entry: the name is claimed first and the takeover then
// fails.
bool refuse_take(output_record *) { return false; }

bool co_can_take(const char *name) { return strcmp(name, "co") == 0; }
bool co_take(const char *, awk_input_public *, output_record *out)
{
	// Only the output side is filled in; the input record is left as it came.
	out->fp = stderr;
	return true;
}

output_wrapper_entry counter = { "counter", wrap_can_take, wrap_take, nullptr };
output_wrapper_entry first_wrapper = { "first", wrap_can_take, wrap_take, nullptr };
output_wrapper_entry second_wrapper = { "second", wrap_can_take, wrap_take, nullptr };
output_wrapper_entry refuser = { "refuser", wrap_can_take, refuse_take, nullptr };
two_way_processor_entry co_proc = { "co-proc", co_can_take, co_take, nullptr };

TEST_F(Redirect, NullRegistrationsAreFatal)
{
	EXPECT_EXIT(register_input_parser(nullptr), ::testing::ExitedWithCode(2),
	            "fatal: register_input_parser: received NULL pointer");
	EXPECT_EXIT(register_output_wrapper(nullptr), ::testing::ExitedWithCode(2),
	            "fatal: register_output_wrapper: received NULL pointer");
	EXPECT_EXIT(register_output_processor(nullptr), ::testing::ExitedWithCode(2),
	            "fatal: register_output_processor: received NULL pointer");
}

TEST_F(Redirect, OutputWrapperTakesItsFiles)
{
	// The block runs in a child process, so the registration and the byte count vanish with it and
	// no other test sees them. The exit status tells which check failed: 3 when the wrapper did
	// not take its file, 4 when it took "plain", 5 when the count is not 3.
	EXPECT_EXIT(
		{
			register_output_wrapper(&counter);
			int err = 0;
			redirection *rp = redirect("wrapped", 7, false, redirect_output, &err, -1, true);
			if (rp == nullptr || !rp->output.redirected)
				exit(3);
			rp->output.write("abc", 1, 3, rp->output.fp, rp->output.opaque);
			redirection *plain = redirect("plain", 5, false, redirect_output, &err, -1, true);
			if (plain == nullptr || plain->output.redirected)
				exit(4);
			exit(wrapped_bytes == 3 ? 0 : 5);
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(Redirect, OutputWrapperConflictsAndRefusals)
{
	// Both entries use wrap_can_take, so both claim "wrapped"; the message names the later
	// registration as the one in conflict.
	EXPECT_EXIT(
		{
			register_output_wrapper(&first_wrapper);
			register_output_wrapper(&second_wrapper);
			(void) redirect("wrapped", 7, false, redirect_output, nullptr, -1, true);
		},
		::testing::ExitedWithCode(2),
		"fatal: output wrapper `second' conflicts with previously installed output wrapper `first'");
	// A refusal only warns: redirect still has to return a record with an open stream, otherwise
	// the child exits with 3.
	EXPECT_EXIT(
		{
			register_output_wrapper(&refuser);
			redirection *rp = redirect("wrapped", 7, false, redirect_output, nullptr, -1, true);
			exit(rp != nullptr && rp->output.fp != nullptr ? 0 : 3);
		},
		::testing::ExitedWithCode(0), "warning: output wrapper `refuser' failed to open `wrapped'");
}

TEST_F(Redirect, TwoWayNeedsAProcessor)
{
	// No processor is known here, since registrations in other tests happen inside their own child
	// processes.
	EXPECT_EXIT((void) redirect("co", 2, false, redirect_twoway, nullptr, -1, true),
	            ::testing::ExitedWithCode(2), "fatal: `\\|&' not supported");
	// Status 3 means an incomplete two-way record, 4 that a lookup by name does not lead back to
	// the same record.
	EXPECT_EXIT(
		{
			register_output_processor(&co_proc);
			redirection *rp = redirect("co", 2, false, redirect_twoway, nullptr, -1, true);
			if (rp == nullptr || (rp->flags & RED_TWOWAY) == 0 || rp->input == nullptr)
				exit(3);
			exit(find_redirection("co", 2) == rp ? 0 : 4);
		},
		::testing::ExitedWithCode(0), "");
}

TEST_F(Redirect, InheritedDescriptorsAreRefusedForPipes)
{
	::testing::internal::CaptureStderr();
	// Descriptor 5 stands where the other tests pass -1. Both pipe directions return null with a
	// warning and the process goes on, hence two equal lines in the capture.
	EXPECT_EQ(redirect("cmd", 3, false, redirect_pipe, nullptr, 5, true), nullptr);
	EXPECT_EQ(redirect("cmd", 3, false, redirect_pipein, nullptr, 5, true), nullptr);
	EXPECT_EQ(::testing::internal::GetCapturedStderr(),
	          "vorn: warning: get_file cannot create pipe `cmd' with fd 5\n"
	          "vorn: warning: get_file cannot create pipe `cmd' with fd 5\n");
}

TEST_F(Redirect, FlagNames)
{
	EXPECT_STREQ(redirect_flags_to_string(RED_FILE | RED_WRITE | RED_APPEND), "RED_FILE|RED_WRITE|RED_APPEND");
	// RED_TEMP_CLOSED is set but adds nothing to the string.
	EXPECT_STREQ(redirect_flags_to_string(RED_PIPE | RED_READ | RED_EOF | RED_TEMP_CLOSED), "RED_PIPE|RED_READ|RED_EOF");
	EXPECT_STREQ(input_flags_to_string(IOP_IS_TTY | IOP_AT_START), "IOP_IS_TTY|IOP_AT_START");
}

TEST_F(Redirect, OutputAndAppendShareOneStream)
{
	redirection *a = redirect("shared", 6, false, redirect_output, nullptr, -1, true);
	redirection *b = redirect("shared", 6, false, redirect_append, nullptr, -1, true);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a, b);
	// Reading the same name gives a record separate from the shared writing one, so each of the
	// two is closed before the name is expected to be gone.
	redirection *in = redirect("shared", 6, false, redirect_input, nullptr, -1, false);
	EXPECT_NE(in, a);
	EXPECT_EQ(close_redirection(a, false, CLOSE_BOTH), 0);
	EXPECT_EQ(close_redirection(in, false, CLOSE_BOTH), 0);
	EXPECT_EQ(find_redirection("shared", 6), nullptr);
}

} // namespace
