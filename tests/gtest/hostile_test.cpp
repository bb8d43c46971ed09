// Input no person would type: huge numbers. A mebibyte of white space is a
// row of tables/signs_and_white_space.txt, which every build runs.
#include "dialogue.h"

#include <gtest/gtest.h>

static const std::size_t mib = std::size_t{1} << 20;

TEST(Hostile, MillionDigitNumbers)
{
	const std::string zeros(1000000, '0'), nines(1000000, '9');

	expect_cases({
		{zeros + "7 1 1 1 1", "11", "7"},
		{"-" + nines + " 1 1 1 1", "-2147483644", "-2147483648"},
		{"1" + zeros + " -1 1 1 1", "-2147483647", "-2147483647"},
	});
}

// The number alone is as large as the address space the program may use, so
// a reader that kept its digits, or anything near its size, fails.
TEST(Hostile, NumberLargerThanMemoryLimit)
{
#ifdef SANITIZED
	GTEST_SKIP() << "a sanitized build needs a large address space";
#endif
	const std::string input = std::string(64 * mib, '0') + "7 2 3 4 5";

	expect_clean(run(POLE, {.input = input, .mem_limit = 64 * mib}), dialogue("21", "840"));
}
