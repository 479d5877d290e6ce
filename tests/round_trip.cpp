// round_trip: a test-only stand-in for vorn. `vorn_tests --round-trip`
// puts it first in PATH under the name vorn, so every case runs through it.
// For a command line whose program parses, it writes the program back with
// -o, writes that text back again and demands the same text, then runs the
// printed program in place of the original with the same options and
// arguments; the case's own expectations then check that it behaves the
// same. Anything it does not understand, and every program that does not
// parse, goes to the real vorn untouched.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "message_places.h"

namespace {

std::string real_vorn;

struct long_option {
	const char *name;
	int has_arg;   // 0 none, 1 required, 2 optional (only with "=")
	char letter;
};

const long_option long_options[] = {
	{"assign", 1, 'v'}, {"bignum", 0, 'M'}, {"characters-as-bytes", 0, 'b'},
	{"copyright", 0, 'C'}, {"debug", 2, 'D'}, {"dump-variables", 2, 'd'},
	{"exec", 1, 'E'}, {"field-separator", 1, 'F'}, {"file", 1, 'f'},
	{"gen-pot", 0, 'g'}, {"help", 0, 'h'}, {"include", 1, 'i'}, {"lint", 2, 'L'},
	{"lint-old", 0, 't'}, {"load", 1, 'l'}, {"non-decimal-data", 0, 'n'},
	{"no-optimize", 0, 's'}, {"nostalgia", 0, 'Y'}, {"optimize", 0, 'O'},
	{"posix", 0, 'P'}, {"pretty-print", 2, 'o'}, {"profile", 2, 'p'},
	{"re-interval", 0, 'r'}, {"sandbox", 0, 'S'}, {"source", 1, 'e'},
	{"traditional", 0, 'c'}, {"use-lc-numeric", 0, 'N'}, {"version", 0, 'V'},
};

const char short_options[] = "F:f:v:W;bcCd::D::e:E:ghi:l:L::nNo::Op::MPrSstVYZ:";

// Options after which the program is not run the ordinary way, or whose
// sources the printed program cannot stand for.
bool passes_through(char letter)
{
	return std::strchr("CDghlopVWE", letter) != nullptr;
}

bool is_source(char letter)
{
	return letter == 'f' || letter == 'e' || letter == 'i';
}

struct command_line {
	std::vector<std::string> options;   // everything but the sources
	std::vector<std::string> sources;   // source options with their values
	std::vector<std::string> rest;      // the program's own arguments
	bool has_program_source = false;    // -f or -e
	bool pass = false;
};

void add_option(command_line &cl, char letter, const std::vector<std::string> &words, const std::string &value)
{
	if (passes_through(letter))
		cl.pass = true;
	// a program on standard input cannot be read twice
	if (letter == 'f' && (value == "-" || value.compare(0, 5, "/dev/") == 0))
		cl.pass = true;
	if (letter == 'f' || letter == 'e')
		cl.has_program_source = true;
	std::vector<std::string> &to = is_source(letter) ? cl.sources : cl.options;
	to.insert(to.end(), words.begin(), words.end());
}

command_line parse(int argc, char **argv)
{
	command_line cl;
	int i = 1;
	for (; i < argc; i++) {
		std::string a = argv[i];
		if (a == "--") {
			i++;
			break;
		}
		if (a.size() < 2 || a[0] != '-')
			break;
		if (a[1] == '-') {
			std::string name = a.substr(2, a.find('=') == std::string::npos ? std::string::npos : a.find('=') - 2);
			bool has_value = a.find('=') != std::string::npos;
			const long_option *found = nullptr;
			int matches = 0;
			for (const long_option &lo : long_options) {
				if (name == lo.name) {
					found = &lo;
					matches = 1;
					break;
				}
				if (std::strncmp(lo.name, name.c_str(), name.size()) == 0) {
					found = &lo;
					matches++;
				}
			}
			if (matches != 1) {
				cl.pass = true;
				return cl;
			}
			std::vector<std::string> words{a};
			std::string value = has_value ? a.substr(a.find('=') + 1) : "";
			if (found->has_arg == 1 && !has_value) {
				if (i + 1 >= argc) {
					cl.pass = true;
					return cl;
				}
				value = argv[++i];
				words.push_back(value);
			}
			add_option(cl, found->letter, words, value);
			continue;
		}
		// a cluster of short options
		for (size_t k = 1; k < a.size(); k++) {
			char letter = a[k];
			const char *p = std::strchr(short_options, letter);
			if (p == nullptr || letter == ':' || letter == ';') {
				cl.pass = true;
				return cl;
			}
			bool required = p[1] == ':' && p[2] != ':';
			bool optional = p[1] == ':' && p[2] == ':';
			if (p[1] == ';')
				required = true;
			std::vector<std::string> words;
			if (required) {
				if (k + 1 < a.size()) {
					words = {std::string("-") + letter, a.substr(k + 1)};
				} else if (i + 1 < argc) {
					words = {std::string("-") + letter, argv[++i]};
				} else {
					cl.pass = true;
					return cl;
				}
				add_option(cl, letter, words, words[1]);
				break;
			}
			if (optional) {
				add_option(cl, letter, {std::string("-") + letter + a.substr(k + 1)}, a.substr(k + 1));
				break;
			}
			add_option(cl, letter, {std::string("-") + letter}, "");
		}
	}
	if (!cl.has_program_source) {
		if (i >= argc) {
			cl.pass = true;
			return cl;
		}
		cl.sources.push_back("--source");
		cl.sources.push_back(argv[i++]);
	}
	for (; i < argc; i++)
		cl.rest.push_back(argv[i]);
	return cl;
}

int run(const std::vector<std::string> &args, const char *err_file)
{
	pid_t pid = fork();
	if (pid == 0) {
		int fd = open(err_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
		int null_out = open("/dev/null", O_WRONLY);
		int null_in = open("/dev/null", O_RDONLY);
		if (fd < 0 || null_out < 0 || null_in < 0)
			_exit(126);
		dup2(null_in, 0);
		dup2(null_out, 1);
		dup2(fd, 2);
		std::vector<char *> av;
		for (const std::string &s : args)
			av.push_back(const_cast<char *>(s.c_str()));
		av.push_back(nullptr);
		execv(real_vorn.c_str(), av.data());
		_exit(127);
	}
	int ws;
	while (waitpid(pid, &ws, 0) < 0)
		if (errno != EINTR)
			return -1;
	return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
}

bool read_file(const std::string &path, std::string &data)
{
	FILE *f = std::fopen(path.c_str(), "rb");
	if (f == nullptr)
		return false;
	char buf[8192];
	size_t n;
	while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
		data.append(buf, n);
	std::fclose(f);
	return true;
}

[[noreturn]] void exec_real(std::vector<std::string> args)
{
	std::vector<char *> av;
	for (std::string &s : args)
		av.push_back(s.data());
	av.push_back(nullptr);
	execv(real_vorn.c_str(), av.data());
	std::fprintf(stderr, "round_trip: cannot run %s: %s\n", real_vorn.c_str(), std::strerror(errno));
	std::exit(127);
}

// One line per command line for the runner's count: "ok" and a hash of the
// printed program, or why it was run as it stands.
void log_line(const char *what, const std::string &text)
{
	const char *log = std::getenv("VORN_ROUND_TRIP_LOG");
	if (log == nullptr || *log == '\0')
		return;
	unsigned long long h = 1469598103934665603ull;   // FNV-1a
	for (unsigned char c : text)
		h = (h ^ c) * 1099511628211ull;
	char line[64];
	int n = std::snprintf(line, sizeof line, "%s %016llx\n", what, h);
	int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0600);
	if (fd >= 0) {
		(void) !write(fd, line, size_t(n));
		close(fd);
	}
}

}  // namespace

int main(int argc, char **argv)
{
	char self[4096];
	ssize_t k = readlink("/proc/self/exe", self, sizeof self - 1);
	if (k <= 0)
		return 127;
	self[k] = '\0';
	std::string dir(self);
	dir = dir.substr(0, dir.rfind('/'));
	real_vorn = dir.substr(0, dir.rfind('/')) + "/vorn";

	std::vector<std::string> original(argv, argv + argc);
	command_line cl = parse(argc, argv);
	if (cl.pass || std::getenv("VORN_ROUND_TRIP_OFF") != nullptr)
		exec_real(original);

	const char *tmp = std::getenv("TMPDIR");
	std::string base = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/.vorn-round-trip";
	mkdir(base.c_str(), 0700);
	std::string tmpl = base + "/XXXXXX";
	std::vector<char> buf(tmpl.begin(), tmpl.end());
	buf.push_back('\0');
	if (mkdtemp(buf.data()) == nullptr)
		exec_real(original);
	std::string work = buf.data();
	std::string a = work + "/a.awk", b = work + "/b.awk", err = work + "/err";

	std::vector<std::string> first{argv[0], "-o" + a};
	first.insert(first.end(), cl.options.begin(), cl.options.end());
	first.insert(first.end(), cl.sources.begin(), cl.sources.end());
	if (run(first, err.c_str()) != 0)
		exec_real(original);   // does not parse: the real vorn says why

	std::string ta, e1;
	read_file(a, ta);
	read_file(err, e1);
	// included files come back inline, their names as comments
	if (ta.find("\n# @include \"") != std::string::npos) {
		log_line("include", ta);
		exec_real(original);
	}

	std::vector<std::string> second{argv[0], "-o" + b};
	second.insert(second.end(), cl.options.begin(), cl.options.end());
	second.push_back("-f");
	second.push_back(a);
	int st = run(second, err.c_str());
	std::string tb, e2;
	read_file(b, tb);
	read_file(err, e2);
	if (st != 0 || ta != tb) {
		std::fprintf(stderr, "round_trip: the printed program %s\n--- printed once\n%s--- printed twice\n%s%s",
		             st != 0 ? "does not parse" : "prints differently", ta.c_str(), tb.c_str(), e2.c_str());
		return 99;
	}
	// what the parse said of the source's own text (an escape, a missing
	// final newline) the printed text no longer gives cause for
	if (without_places(e1) != without_places(e2)) {
		log_line("messages", ta);
		exec_real(original);
	}
	log_line("ok", ta);

	std::vector<std::string> final{argv[0]};
	final.insert(final.end(), cl.options.begin(), cl.options.end());
	final.push_back("-f");
	final.push_back(a);
	final.push_back("--");
	final.insert(final.end(), cl.rest.begin(), cl.rest.end());
	exec_real(final);
}
