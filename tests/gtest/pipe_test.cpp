// Scripted runs: numbers piped in or from a file.
#include "dialogue.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// The tables write stdout to a file; here it is a pipe, as in pole | tee.
TEST(Pipe, TypicalRunByteForByte)
{
	for (Stdin in : {Stdin::pipe, Stdin::file})
		expect_clean(run(POLE, {.input = "1 2 3 4 5\n",
					.in = in,
					.out = Stdout::pipe,
					.out_room = 4096}),
			     dialogue("15", "120"));
}

// Only the character after the fifth number is needed: no wait for the end
// of the input.
TEST(Pipe, EndsAfterFifthValueWithPipeStillOpen)
{
	expect_clean(run(POLE, {.input = "1 2 3 4 5\n6 7\n", .in = Stdin::open_pipe}),
		     dialogue("15", "120"));
}

// But the fifth number may go on until that character, or the end of the
// input, has come: until then the program waits.
TEST(Pipe, FifthValueEndsWithTheNextCharacterOrTheEnd)
{
	for (bool end : {false, true}) {
		SCOPED_TRACE(end ? "the end of the input" : "a line break");
		Child c(POLE, {.in = Stdin::open_pipe});
		c.feed("1 2 3 4 5");
		ASSERT_TRUE(c.waiting_for_input()) << "ended before the fifth value was whole";
		if (end)
			c.close_input();
		else
			c.feed("\n");
		expect_clean(c.finish(), dialogue("15", "120"));
	}
}

TEST(Pipe, ArgumentsChangeNothing)
{
	const std::vector<std::vector<std::string>> argss = {{"--help"}, {"-h", "5", "x"}, {""}};

	for (const auto &args : argss)
		expect_clean(run(POLE, {.input = "1 2 3 4 5", .args = args}),
			     dialogue("15", "120"));
}

// A locale with a thousands separator, as a person's environment may name:
// a program that took its locale from there would show it, on the way out
// with a formatter that groups digits ("%'d" after setlocale, or a stream
// with the global locale), and on the way in with a stream that takes the
// separator inside a number ("1,000" as 1000, where "%d" stops at the
// comma). Nothing else in a C library's locale changes what "%d" reads:
// its white space and digits are the C locale's in every locale.
static const char grouping_locale[] = "en_US.UTF-8";

// The build makes the locale in LOCALES, where glibc finds it by LOCPATH.
// Whether it loads is asked in a child: glibc keeps what it made of LOCPATH
// for the rest of the process, which LeakSanitizer would call a leak.
static bool locale_loads(const char *name)
{
	pid_t pid = fork();

	if (pid == 0) {
		setenv("LOCPATH", LOCALES, 1);
		_exit(newlocale(LC_ALL_MASK, name, nullptr) != nullptr ? 0 : 1);
	}
	int status = 0;
	return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
	       WEXITSTATUS(status) == 0;
}

TEST(Pipe, EnvironmentChangesNothing)
{
	ASSERT_TRUE(locale_loads(grouping_locale))
		<< "no locale " << grouping_locale << " in " << LOCALES;
	const std::vector<std::string> env = {
		std::string("LOCPATH=") + LOCALES, std::string("LC_ALL=") + grouping_locale,
		std::string("LANG=") + grouping_locale, "POSIXLY_CORRECT=1"};
	expect_cases({{"100 100 100 100 100", "500", "1410065408"}, {"1,000 2 3 4 5", "1", "0"}},
		     POLE, {.env = env});
}
