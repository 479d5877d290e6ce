// child.h: one fuzz input run in a child process, so that every input
// starts from the same fresh state and a finding reproduces from the saved
// input alone.
//
// The child inherits the coverage counters of its parent; before it ends it
// sends them back through a pipe, together with its exit status, so the
// fuzzer sees what the child reached. A child that ends without sending them
// (a signal, a sanitizer report, the fuzzer's own crash handler) crashed.
#ifndef VORN_FUZZ_CHILD_H
#define VORN_FUZZ_CHILD_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct child_result {
	enum kind_t { EXITED, CRASHED, MEMORY_STOP } kind;
	int status;              // the exit status when EXITED
	std::string out, err;    // what the child wrote on descriptors 1 and 2
};

// Runs `body` in a child with `input` on descriptor 0 and descriptors 1 and
// 2 in memory; `body` ends the process through exit(). The child gets a
// resident-memory allowance above what it inherited; past it the child stops
// (MEMORY_STOP), as a run that asked for that much is the program's own work.
child_result run_in_child(const std::string &input, size_t memory_allowance, const std::function<void()> &body);

// Fatal errors from here on unwind to the caller's catch of fatal_unwind
// instead of ending the process; the one place the targets arm the trap.
void arm_fatal_trap();

// Prints a finding on the fuzzer's standard error and aborts, so the fuzzer
// saves the input.
[[noreturn]] void report_finding(const char *what, const child_result &r);

#endif
