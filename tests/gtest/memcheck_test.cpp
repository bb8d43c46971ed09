// The release build under valgrind's memcheck, which sees what no output
// shows: a read of memory the program does not own, or of a value never set.
#include "dialogue.h"

#include <gtest/gtest.h>

static const Run under_memcheck = {
	.args = {"--quiet", "--error-exitcode=99", "--leak-check=full", POLE},
};

static Result memcheck(Run r)
{
	r.args = under_memcheck.args;
	return run(VALGRIND, r);
}

TEST(Memcheck, NoErrors)
{
#ifdef SANITIZED
	GTEST_SKIP() << "valgrind cannot run a sanitized build";
#endif
	expect_cases(
		{
			{"1 2 3 4 5\n", "15", "120"},
			{"", "0", "0"},
			{"1 - x", "1", "0"},
			{std::string(100000, '9') + " -1 1 1 1", "-2147483647", "-2147483647"},
		},
		VALGRIND, under_memcheck);
	for (Stdin in : {Stdin::closed, Stdin::directory}) {
		Result r = memcheck({.in = in});
		EXPECT_EQ(r.out, dialogue("0", "0"));
		expect_failure(r, read_error);
	}
	expect_failure(memcheck({.input = "1 2 3 4 5\n", .out = Stdout::dev_full}), write_error);
}
