// Runs the built program as a child process, the way a shell or a terminal would.
#pragma once

#include <cstddef>
#include <functional>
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

// open_pipe: the writer stays open until the program has ended.
enum class Stdin { pipe, file, open_pipe, closed, directory };
// pipe: a pipe of one page, filled before the program starts so that only
// out_room bytes fit; Child::drain empties it.
enum class Stdout { file, dev_full, closed, pipe };

struct Run {
	std::string input{};
	Stdin in = Stdin::pipe;
	// The pipe's reading end is non-blocking, as a process that shares it
	// may leave it; the input is in the pipe before the program starts.
	bool nonblocking = false;
	Stdout out = Stdout::file;
	std::size_t out_room = 0;
	bool out_nonblocking = false; // the writing end of Stdout::pipe
	// close(1) fails with EIO, as on a file system (NFS, FUSE) that
	// reports a lost write only when the file is closed.
	bool close_out_fails = false;
	std::vector<std::string> args{};
	// Each replaces the test's own variable of the same name.
	std::vector<std::string> env{};
	unsigned long mem_limit = 0; // address-space limit in bytes, as ulimit -v
};

struct Result {
	std::string out;
	std::string err;
	int status; // exit status, 128 + signal, or -1 if it did not end
};

// A descriptor that closes itself, so that nothing leaks when a test throws.
class Fd
{
	int fd = -1;

public:
	Fd() = default;
	explicit Fd(int f) : fd(f)
	{
	}
	Fd(const Fd &) = delete;
	Fd &operator=(const Fd &) = delete;
	~Fd()
	{
		reset();
	}
	int get() const
	{
		return fd;
	}
	void reset(int f = -1);
};

// A running child. Whatever becomes of the test, it is killed and reaped
// when this goes out of scope.
class Proc
{
	pid_t pid = -1;
	int status = -1;

public:
	explicit Proc(pid_t p) : pid(p)
	{
	}
	Proc(const Proc &) = delete;
	Proc &operator=(const Proc &) = delete;
	~Proc();
	// True once the child has ended and been reaped; does not wait.
	bool ended();
	// Exit status as in Result, or -1 if it is still running after ms.
	int wait(int ms);
	// True if the child sleeps in the system call nr on descriptor fd now.
	bool sleeps_in(long nr, int fd);
	// True once now() holds while the child runs, false if it ends first
	// or now() does not hold within ms.
	bool runs_until(int ms, const std::function<bool()> &now);
};

// The program started as r says; the input is for feed to write.
class Child
{
	Fd in, out, err;
	bool out_pipe;
	std::size_t filler = 0; // what the harness put in the stdout pipe
	std::string piped;      // what the program wrote to it
	Proc proc;

public:
	Child(const char *prog, const Run &r);
	// Writes s to a piped stdin; throws if the program takes none of it for
	// some seconds without ending.
	void feed(const std::string &s);
	void close_input();
	// True once the program has taken all that was fed and waits to read
	// more; false if it ends first.
	bool waiting_for_input();
	// True once the program waits to write to stdout; false if it ends
	// first.
	bool waiting_to_write();
	// Takes what is in the stdout pipe now.
	void drain();
	// Waits for the end, with the input still open if it was, then closes
	// the input and collects what the program wrote. A program that never
	// ends gives the status -1, and is killed when this goes out of scope.
	Result finish();
};

Result run(const char *prog, const Run &r);

// A program whose stdin is a pseudo-terminal; its stdout is the terminal
// too, or a pipe read through out.
struct Tty {
	Fd master, pipe;
	int out;
	Proc proc;

	Tty(const char *prog, bool stdout_pipe);
	// Types keys at the terminal.
	void feed(const std::string &keys);
};

// Reads fd until what was read ends with want, or until fd has been silent
// for ms; returns what it read.
std::string read_until(int fd, const std::string &want, int ms);

// True when fd yields nothing for ms.
bool quiet(int fd, int ms);
