// The release build under valgrind's memcheck, which sees what no output
// shows: a read of memory the program does not own, or of a value never set.
#include "dialogue.h"

#include <gtest/gtest.h>

static Result memcheck(Run r)
{
	r.args = {"--quiet", "--error-exitcode=99", "--leak-check=full", POLE};
	return run(VALGRIND, r);
}

TEST(Memcheck, NoErrors)
{
#ifdef SANITIZED
	GTEST_SKIP() << "valgrind cannot run a sanitized build";
#endif
	const Case cases[] = {
		{"1 2 3 4 5\n", "15", "120"},
		{"", "0", "0"},
		{"1 - x", "1", "0"},
		{std::string(100000, '9') + " -1 1 1 1", "-2147483647", "-2147483647"},
	};

	for (const Case &c : cases) {
		SCOPED_TRACE(testing::PrintToString(c.input.substr(0, 40)));
		expect_clean(memcheck({.input = c.input}), dialogue(c.sum, c.product));
	}
	expect_clean(memcheck({.in = Stdin::closed}), dialogue("0", "0"));

	Result full = memcheck({.input = "1 2 3 4 5\n", .out = Stdout::dev_full});
	EXPECT_EQ(full.status, 1);
	EXPECT_EQ(full.err, "pole: vystup nelze zapsat\n");
}
