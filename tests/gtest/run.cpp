#include "run.h"

#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

static void check(bool ok, const char *what)
{
	if (!ok)
		throw std::runtime_error(what);
}

// Long enough for any run of the suite, short enough that a program that
// hangs fails its test in seconds.
static const int patience_ms = 10000;

void Fd::reset(int f)
{
	if (fd >= 0)
		close(fd);
	fd = f;
}

// Started with 0, 1 or 2 closed, the harness would get those numbers for
// its own descriptors, and the child's dup2 calls would overwrite them.
static void hold_low_descriptors()
{
	for (int fd = 0; fd <= 2; fd++)
		if (fcntl(fd, F_GETFD) < 0)
			check(open("/dev/null", O_RDWR | O_CLOEXEC) == fd, "/dev/null");
}

// A program that stops reading early closes the pipe; what it left unread is
// not an error of the test. A pipe's writing end is non-blocking here, so
// that a program that neither reads nor ends cannot hold the test up.
static void write_all(int fd, const std::string &s)
{
	for (size_t done = 0; done < s.size();) {
		ssize_t n = write(fd, s.data() + done, s.size() - done);
		if (n < 0 && errno == EPIPE)
			return;
		if (n < 0 && errno == EAGAIN) {
			pollfd p{fd, POLLOUT, 0};
			check(poll(&p, 1, patience_ms) > 0,
			      "the program stopped reading its input");
			continue;
		}
		check(n > 0, "write");
		done += static_cast<size_t>(n);
	}
}

// What a non-blocking fd holds now.
static std::string take(int fd)
{
	std::string s;
	char buf[4096];
	ssize_t n;

	while ((n = read(fd, buf, sizeof buf)) > 0)
		s.append(buf, static_cast<size_t>(n));
	return s;
}

static std::string slurp(int fd)
{
	check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
	return take(fd);
}

// Every descriptor the harness opens is close-on-exec: a child that held a
// pipe's writing end could keep its own input from ever ending. A file is
// gone from TMPDIR as soon as it is open.
static void temp_fd(Fd &fd)
{
	const char *dir = std::getenv("TMPDIR");
	std::string name = std::string(dir && *dir ? dir : "/tmp") + "/pole-test-XXXXXX";

	fd.reset(mkostemp(name.data(), O_CLOEXEC));
	check(fd.get() >= 0, "mkostemp");
	unlink(name.c_str());
}

static void make_pipe(Fd &rd, Fd &wr)
{
	int p[2];

	check(pipe2(p, O_CLOEXEC) == 0, "pipe2");
	rd.reset(p[0]);
	wr.reset(p[1]);
}

static void open_fd(Fd &fd, const char *path, int flags)
{
	fd.reset(open(path, flags | O_CLOEXEC));
	check(fd.get() >= 0, path);
}

static void set_flags(int fd, int flags)
{
	check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | flags) == 0, "fcntl");
}

static bool same_name(const char *a, const std::string &b)
{
	size_t n = b.find('=');
	return std::strncmp(a, b.c_str(), n + 1) == 0;
}

// The architecture that the seccomp filter expects its system calls from.
#if defined(__x86_64__)
#define HOST_ARCH AUDIT_ARCH_X86_64
#elif defined(__i386__)
#define HOST_ARCH AUDIT_ARCH_I386
#elif defined(__aarch64__)
#define HOST_ARCH AUDIT_ARCH_AARCH64
#elif defined(__arm__)
#define HOST_ARCH AUDIT_ARCH_ARM
#endif

// close(1) fails with EIO, and does nothing; every other call goes through.
// A filter, not an LD_PRELOAD shim of close(): fclose reaches the system
// call through glibc's own __close, which no shim takes the place of.
static bool fail_close_of_stdout()
{
#ifdef HOST_ARCH
	// The low half of the first argument.
	const unsigned arg0 =
		offsetof(seccomp_data, args[0]) + (std::endian::native == std::endian::big ? 4 : 0);
	sock_filter code[] = {
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, HOST_ARCH, 0, 5),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_close, 0, 3),
		BPF_STMT(BPF_LD | BPF_W | BPF_ABS, arg0),
		BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 1, 0, 1),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EIO),
		BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
	};
	sock_fprog prog{sizeof code / sizeof code[0], code};

	return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
	       prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &prog) == 0;
#else
	return false;
#endif
}

// Polls done every millisecond until it holds, or until ms of real time
// have passed; says whether it held. Every wait for the child's state is
// one of these, none inside another, so that each lasts as long as it says;
// a wait on one of its pipes or its terminal is a poll of that descriptor.
template <typename Done> static bool within(int ms, Done done)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
	const timespec tick{0, 1000000};

	while (!done()) {
		if (std::chrono::steady_clock::now() >= deadline)
			return false;
		nanosleep(&tick, nullptr);
	}
	return true;
}

// What the child gets on its descriptors 0, 1 and 2 (-1: closed) and how it
// starts. Built before fork: the child may only make async-signal-safe
// calls. It reports its own failure on its stderr, with the status 125,
// rather than run the program on the wrong descriptors.
struct Exec {
	std::vector<char *> argv, envp;
	int fd[3] = {-1, -1, -1};
	bool controlling_tty = false; // fd[0] becomes the controlling terminal
	unsigned long mem_limit = 0;
	bool close_out_fails = false;

	Exec(const char *prog, const std::vector<std::string> &args,
	     const std::vector<std::string> &env)
	{
		argv.push_back(const_cast<char *>(prog));
		for (auto &a : args)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		for (char **e = environ; *e; e++) {
			bool replaced = false;
			for (auto &v : env)
				replaced = replaced || same_name(*e, v);
			if (!replaced)
				envp.push_back(*e);
		}
		for (auto &e : env)
			envp.push_back(const_cast<char *>(e.c_str()));
		envp.push_back(nullptr);
	}

	[[noreturn]] void die(const char *what) const
	{
		const char *s = "pole_tests: in the child: ";
		(void)!write(fd[2], s, std::strlen(s));
		(void)!write(fd[2], what, std::strlen(what));
		(void)!write(fd[2], "\n", 1);
		_exit(125);
	}

	void must(bool ok, const char *what) const
	{
		if (!ok)
			die(what);
	}

	[[noreturn]] void child() const
	{
		// As a login shell's child: the terminal is its controlling one.
		if (controlling_tty)
			must(setsid() >= 0 && ioctl(fd[0], TIOCSCTTY, 0) == 0, "TIOCSCTTY");
		for (int to = 0; to <= 2; to++)
			if (fd[to] < 0)
				close(to);
			else
				must(dup2(fd[to], to) == to, "dup2");
		if (mem_limit) {
			rlimit lim{mem_limit, mem_limit};
			must(setrlimit(RLIMIT_AS, &lim) == 0, "setrlimit");
		}
		signal(SIGPIPE, SIG_DFL);
		if (close_out_fails)
			must(fail_close_of_stdout(), "seccomp");
		execve(argv[0], argv.data(), envp.data());
		die("execve");
	}

	pid_t start() const
	{
		pid_t pid = fork();
		check(pid >= 0, "fork");
		if (pid == 0)
			child();
		return pid;
	}
};

Proc::~Proc()
{
	if (pid > 0) {
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}
}

bool Proc::ended()
{
	int st;

	if (pid > 0) {
		pid_t w = waitpid(pid, &st, WNOHANG);
		check(w >= 0, "waitpid");
		if (w == pid) {
			pid = -1;
			status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
		}
	}
	return pid <= 0;
}

int Proc::wait(int ms)
{
	return within(ms, [&] { return ended(); }) ? status : -1;
}

// /proc/PID/syscall holds the number and arguments of the call that the
// process sleeps in, or "running". A read or a write may be vectored, as
// musl's stdio makes them.
bool Proc::sleeps_in(long nr, int fd)
{
	std::ifstream f("/proc/" + std::to_string(pid) + "/syscall");
	long n = -1, arg = -1;

	f >> n >> std::hex >> arg;
	if (n == SYS_readv)
		n = SYS_read;
	else if (n == SYS_writev)
		n = SYS_write;
	return f && n == nr && arg == fd;
}

bool Proc::runs_until(int ms, const std::function<bool()> &now)
{
	return within(ms, [&] { return ended() || now(); }) && !ended();
}

static pid_t spawn(const char *prog, const Run &r, Fd &in, Fd &out, Fd &err, std::size_t &filler)
{
	// The harness survives a program that stops reading; the child gets
	// the default back before exec.
	signal(SIGPIPE, SIG_IGN);
	hold_low_descriptors();
	Fd fd0, fd1;

	temp_fd(err);
	if (r.out != Stdout::pipe)
		temp_fd(out);
	switch (r.in) {
	case Stdin::file:
		temp_fd(fd0);
		write_all(fd0.get(), r.input);
		check(lseek(fd0.get(), 0, SEEK_SET) == 0, "lseek");
		break;
	case Stdin::directory:
		open_fd(fd0, "/", O_RDONLY | O_DIRECTORY);
		break;
	case Stdin::closed:
		break;
	case Stdin::pipe:
	case Stdin::open_pipe:
		make_pipe(fd0, in);
		set_flags(in.get(), O_NONBLOCK);
		if (r.nonblocking) {
			write_all(in.get(), r.input);
			set_flags(fd0.get(), O_NONBLOCK);
		}
	}
	switch (r.out) {
	case Stdout::file:
		break;
	case Stdout::dev_full:
		open_fd(fd1, "/dev/full", O_WRONLY);
		break;
	case Stdout::closed:
		break;
	case Stdout::pipe: {
		make_pipe(out, fd1);
		int size = fcntl(fd1.get(), F_SETPIPE_SZ, 4096);
		check(size > 0 && static_cast<std::size_t>(size) >= r.out_room, "F_SETPIPE_SZ");
		filler = static_cast<std::size_t>(size) - r.out_room;
		// One write, so that the program's short writes can share its page.
		check(write(fd1.get(), std::string(filler, '.').data(), filler) ==
			      static_cast<ssize_t>(filler),
		      "filler");
		set_flags(out.get(), O_NONBLOCK);
		if (r.out_nonblocking)
			set_flags(fd1.get(), O_NONBLOCK);
	}
	}
	Exec exec(prog, r.args, r.env);
	exec.fd[0] = fd0.get();
	exec.fd[1] = r.out == Stdout::file ? out.get() : fd1.get();
	exec.fd[2] = err.get();
	exec.mem_limit = r.mem_limit;
	exec.close_out_fails = r.close_out_fails;
	return exec.start();
}

Child::Child(const char *prog, const Run &r)
    : out_pipe(r.out == Stdout::pipe), proc(spawn(prog, r, in, out, err, filler))
{
}

void Child::feed(const std::string &s)
{
	write_all(in.get(), s);
}

void Child::close_input()
{
	in.reset();
}

bool Child::waiting_for_input()
{
	// Only once the pipe is empty is a read that sleeps a read of more.
	return proc.runs_until(patience_ms, [&] {
		int left = 0;
		check(ioctl(in.get(), FIONREAD, &left) == 0, "FIONREAD");
		return left == 0 && proc.sleeps_in(SYS_read, 0);
	});
}

bool Child::waiting_to_write()
{
	return proc.runs_until(patience_ms, [&] { return proc.sleeps_in(SYS_write, 1); });
}

void Child::drain()
{
	std::string s = take(out.get());
	std::size_t skip = std::min(filler, s.size());

	filler -= skip;
	piped += s.substr(skip);
}

Result Child::finish()
{
	if (out_pipe) {
		pollfd p{out.get(), POLLIN, 0};
		while (poll(&p, 1, patience_ms) > 0 && (p.revents & POLLIN)) {
			drain();
			p.revents = 0;
		}
		drain();
	}
	int status = proc.wait(patience_ms);

	close_input();
	return Result{out_pipe ? piped : slurp(out.get()), slurp(err.get()), status};
}

Result run(const char *prog, const Run &r)
{
	Child c(prog, r);

	if (r.in == Stdin::pipe || r.in == Stdin::open_pipe) {
		if (!r.nonblocking)
			c.feed(r.input);
		if (r.in == Stdin::pipe)
			c.close_input();
	}
	return c.finish();
}

static pid_t spawn_tty(const char *prog, bool stdout_pipe, Fd &master, Fd &pipe)
{
	hold_low_descriptors();
	int m, s;
	Fd slave, pipe_in;

	check(openpty(&m, &s, nullptr, nullptr, nullptr) == 0, "openpty");
	master.reset(m);
	slave.reset(s);
	check(fcntl(m, F_SETFD, FD_CLOEXEC) == 0 && fcntl(s, F_SETFD, FD_CLOEXEC) == 0, "fcntl");
	if (stdout_pipe)
		make_pipe(pipe, pipe_in);
	Exec exec(prog, {}, {});
	exec.fd[0] = exec.fd[2] = s;
	exec.fd[1] = stdout_pipe ? pipe_in.get() : s;
	exec.controlling_tty = true;
	return exec.start();
}

Tty::Tty(const char *prog, bool stdout_pipe)
    : out(-1), proc(spawn_tty(prog, stdout_pipe, master, pipe))
{
	out = stdout_pipe ? pipe.get() : master.get();
}

static bool ends_with(const std::string &s, const std::string &end)
{
	return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string read_until(int fd, const std::string &want, int ms)
{
	std::string got;
	char buf[256];

	while (!ends_with(got, want)) {
		pollfd p{fd, POLLIN, 0};
		if (poll(&p, 1, ms) <= 0)
			break;
		ssize_t n = read(fd, buf, sizeof buf);
		if (n <= 0) // a pty master says EIO once the slave is gone
			break;
		got.append(buf, static_cast<size_t>(n));
	}
	return got;
}

bool quiet(int fd, int ms)
{
	pollfd p{fd, POLLIN, 0};

	return poll(&p, 1, ms) == 0;
}

void Tty::feed(const std::string &keys)
{
	write_all(master.get(), keys);
}
