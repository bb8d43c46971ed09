#include "run.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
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

static std::string slurp(int fd)
{
	std::string s;
	char buf[4096];
	ssize_t n;

	check(lseek(fd, 0, SEEK_SET) == 0, "lseek");
	while ((n = read(fd, buf, sizeof buf)) > 0)
		s.append(buf, static_cast<size_t>(n));
	return s;
}

// Every descriptor the harness opens is close-on-exec: a child that held a
// pipe's writing end could keep its own input from ever ending.
static int temp_fd()
{
	char name[] = "/tmp/pole-test-XXXXXX";
	int fd = mkostemp(name, O_CLOEXEC);

	check(fd >= 0, "mkostemp");
	unlink(name);
	return fd;
}

static void make_pipe(int p[2])
{
	check(pipe2(p, O_CLOEXEC) == 0, "pipe2");
}

static int open_fd(const char *path, int flags)
{
	int fd = open(path, flags | O_CLOEXEC);

	check(fd >= 0, path);
	return fd;
}

static void set_flags(int fd, int flags)
{
	check(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | flags) == 0, "fcntl");
}

static void close_fd(int &fd)
{
	if (fd >= 0)
		close(fd);
	fd = -1;
}

// Built before fork: the child may only make async-signal-safe calls.
struct Exec {
	std::vector<char *> argv, envp;

	Exec(const char *prog, const std::vector<std::string> &args,
	     const std::vector<std::string> &env)
	{
		argv.push_back(const_cast<char *>(prog));
		for (auto &a : args)
			argv.push_back(const_cast<char *>(a.c_str()));
		argv.push_back(nullptr);
		for (char **e = environ; *e; e++)
			envp.push_back(*e);
		for (auto &e : env)
			envp.push_back(const_cast<char *>(e.c_str()));
		envp.push_back(nullptr);
	}

	[[noreturn]] void operator()() const
	{
		signal(SIGPIPE, SIG_DFL);
		execve(argv[0], argv.data(), envp.data());
		_exit(127);
	}
};

// fd on the child's descriptor to, or to closed if fd is -1.
static void place(int fd, int to)
{
	if (fd < 0)
		close(to);
	else
		dup2(fd, to);
}

Proc::~Proc()
{
	if (pid > 0) {
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}
}

int Proc::wait(int ms)
{
	timespec tick{0, 1000000};

	for (int i = 0; pid > 0 && i <= ms; i++) {
		int st;
		pid_t w = waitpid(pid, &st, WNOHANG);
		check(w >= 0, "waitpid");
		if (w == pid) {
			pid = -1;
			status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
		}
		if (pid > 0)
			nanosleep(&tick, nullptr);
	}
	return pid > 0 ? -1 : status;
}

static pid_t spawn(const char *prog, const Run &r, int &in, int &out, int &err)
{
	// The harness survives a program that stops reading; the child gets
	// the default back before exec.
	signal(SIGPIPE, SIG_IGN);
	int p[2], fd0 = -1, fd1 = -1;

	out = temp_fd();
	err = temp_fd();
	switch (r.in) {
	case Stdin::file:
		fd0 = temp_fd();
		write_all(fd0, r.input);
		check(lseek(fd0, 0, SEEK_SET) == 0, "lseek");
		break;
	case Stdin::directory:
		fd0 = open_fd("/", O_RDONLY | O_DIRECTORY);
		break;
	case Stdin::closed:
		break;
	case Stdin::pipe:
	case Stdin::open_pipe:
		make_pipe(p);
		fd0 = p[0];
		in = p[1];
		set_flags(in, O_NONBLOCK);
		if (r.nonblocking) {
			write_all(in, r.input);
			set_flags(fd0, O_NONBLOCK);
		}
	}
	switch (r.out) {
	case Stdout::file:
		fd1 = out;
		break;
	case Stdout::dev_full:
		fd1 = open_fd("/dev/full", O_WRONLY);
		break;
	case Stdout::closed:
		break;
	case Stdout::broken_pipe:
		make_pipe(p);
		close(p[0]);
		fd1 = p[1];
	}
	Exec exec(prog, r.args, r.env);

	pid_t pid = fork();
	check(pid >= 0, "fork");
	if (pid == 0) {
		place(fd0, 0);
		if (r.mem_limit) {
			rlimit lim{r.mem_limit, r.mem_limit};
			if (setrlimit(RLIMIT_AS, &lim) != 0)
				_exit(126);
		}
		place(fd1, 1);
		dup2(err, 2);
		exec();
	}
	close_fd(fd0);
	if (fd1 != out)
		close_fd(fd1);
	return pid;
}

Child::Child(const char *prog, const Run &r) : proc(spawn(prog, r, in, out, err))
{
}

Child::~Child()
{
	close_fd(in);
	close_fd(out);
	close_fd(err);
}

void Child::feed(const std::string &s)
{
	write_all(in, s);
}

void Child::close_input()
{
	close_fd(in);
}

Result Child::finish()
{
	int status = proc.wait(patience_ms);

	close_input();
	return Result{slurp(out), slurp(err), status};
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

static pid_t spawn_tty(const char *prog, bool stdout_pipe, int &master, int &out)
{
	int slave, p[2] = {-1, -1};

	check(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
	check(fcntl(master, F_SETFD, FD_CLOEXEC) == 0 && fcntl(slave, F_SETFD, FD_CLOEXEC) == 0,
	      "fcntl");
	if (stdout_pipe)
		make_pipe(p);
	Exec exec(prog, {}, {});

	pid_t pid = fork();
	check(pid >= 0, "fork");
	if (pid == 0) {
		// As a login shell's child: the terminal is its controlling one.
		setsid();
		ioctl(slave, TIOCSCTTY, 0);
		dup2(slave, 0);
		dup2(stdout_pipe ? p[1] : slave, 1);
		dup2(slave, 2);
		exec();
	}
	close(slave);
	close_fd(p[1]);
	out = stdout_pipe ? p[0] : master;
	return pid;
}

Tty::Tty(const char *prog, bool stdout_pipe) : proc(spawn_tty(prog, stdout_pipe, master, out))
{
}

// The child is killed only after this, by proc's own destructor.
Tty::~Tty()
{
	if (out != master)
		close_fd(out);
	close_fd(master);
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

void type(int fd, const std::string &keys)
{
	write_all(fd, keys);
}
