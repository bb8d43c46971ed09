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

// A program that stops reading early closes the pipe; what it left unread is
// not an error of the test.
static void write_all(int fd, const std::string &s)
{
	for (size_t done = 0; done < s.size();) {
		ssize_t n = write(fd, s.data() + done, s.size() - done);
		if (n < 0 && errno == EPIPE)
			return;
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

static int temp_fd()
{
	char name[] = "/tmp/pole-test-XXXXXX";
	int fd = mkstemp(name);

	check(fd >= 0, "mkstemp");
	unlink(name);
	return fd;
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

static int decode(int st)
{
	if (WIFEXITED(st))
		return WEXITSTATUS(st);
	return 128 + WTERMSIG(st);
}

int wait_exit(pid_t pid, int ms)
{
	timespec tick{0, 1000000};

	for (int i = 0; i <= ms; i++) {
		int st;
		pid_t w = waitpid(pid, &st, WNOHANG);
		check(w >= 0, "waitpid");
		if (w == pid)
			return decode(st);
		nanosleep(&tick, nullptr);
	}
	return -1;
}

// Never leave a child behind when a test fails.
static int finish(pid_t pid)
{
	int status = wait_exit(pid, 10000);

	if (status < 0) {
		kill(pid, SIGKILL);
		waitpid(pid, nullptr, 0);
	}
	return status;
}

Result run(const char *prog, const Run &r)
{
	signal(SIGPIPE, SIG_IGN);
	int in[2] = {-1, -1};
	int out = temp_fd(), err = temp_fd();

	if (r.in == Stdin::file) {
		in[0] = temp_fd();
		write_all(in[0], r.input);
		check(lseek(in[0], 0, SEEK_SET) == 0, "lseek");
	} else {
		check(pipe(in) == 0, "pipe");
	}
	int full = open("/dev/full", O_WRONLY);
	check(full >= 0, "/dev/full");
	Exec exec(prog, r.args, r.env);

	pid_t pid = fork();
	check(pid >= 0, "fork");
	if (pid == 0) {
		if (r.in == Stdin::closed)
			close(0);
		else
			dup2(in[0], 0);
		if (r.mem_limit) {
			rlimit lim{r.mem_limit, r.mem_limit};
			if (setrlimit(RLIMIT_AS, &lim) != 0)
				_exit(126);
		}
		if (r.out == Stdout::closed)
			close(1);
		else
			dup2(r.out == Stdout::dev_full ? full : out, 1);
		dup2(err, 2);
		if (in[1] >= 0)
			close(in[1]);
		exec();
	}
	close(in[0]);
	close(full);
	if (in[1] >= 0) {
		write_all(in[1], r.input);
		if (r.in == Stdin::pipe)
			close(in[1]);
	}
	Result res{"", "", finish(pid)};
	if (r.in == Stdin::open_pipe)
		close(in[1]);
	res.out = slurp(out);
	res.err = slurp(err);
	close(out);
	close(err);
	return res;
}

Tty start_tty(const char *prog, bool stdout_pipe)
{
	int master, slave, p[2] = {-1, -1};

	check(openpty(&master, &slave, nullptr, nullptr, nullptr) == 0, "openpty");
	if (stdout_pipe)
		check(pipe(p) == 0, "pipe");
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
		close(master);
		exec();
	}
	close(slave);
	if (stdout_pipe)
		close(p[1]);
	return Tty{pid, master, stdout_pipe ? p[0] : master};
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
