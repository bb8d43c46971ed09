// Runs the built program as a child process, the way a shell or a terminal would.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// AddressSanitizer reserves terabytes of address space for its shadow memory,
// so its builds run neither under valgrind nor under an address-space limit.
// The sanitizer flags go to the tests and the program alike, so the tests'
// own build tells.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SANITIZED 1
#endif
#endif

enum class Stdin { pipe, file, open_pipe, closed };
enum class Stdout { file, dev_full, closed };

struct Run {
	std::string input{};
	Stdin in = Stdin::pipe; // open_pipe: the writer never closes it
	Stdout out = Stdout::file;
	std::vector<std::string> args{};
	std::vector<std::string> env{}; // added to the test's own environment
	unsigned long mem_limit = 0;    // address-space limit in bytes, as ulimit -v
};

struct Result {
	std::string out;
	std::string err;
	int status; // exit status, 128 + signal, or -1 if it did not end
};

Result run(const char *prog, const Run &r);

// Exit status of pid as in Result, or -1 if it is still running after ms.
int wait_exit(pid_t pid, int ms);

// A program whose stdin is a pseudo-terminal; its stdout is the terminal
// too, or a pipe read through out.
struct Tty {
	pid_t pid;
	int master;
	int out;
};

Tty start_tty(const char *prog, bool stdout_pipe);

// Reads fd until what was read ends with want, or ms pass; returns what it read.
std::string read_until(int fd, const std::string &want, int ms);

// True when fd yields nothing for ms.
bool quiet(int fd, int ms);

void type(int fd, const std::string &keys);
