// Scripted runs: numbers piped in, stdout a file.
#include "dialogue.h"

#include <gtest/gtest.h>

TEST(Pipe, TypicalRunByteForByte)
{
	const std::string want = "Prvky pole:\n"
				 "Zadej 1. prvek pole: Zadej 2. prvek pole: "
				 "Zadej 3. prvek pole: Zadej 4. prvek pole: "
				 "Zadej 5. prvek pole: Soucet prvku je 15\n"
				 "Soucin prvku je 120\n";

	expect_clean(run(POLE, {.input = "1 2 3 4 5\n"}), want);
	expect_clean(run(POLE, {.input = "1\n2\n3\n4\n5\n", .in = Stdin::file}), want);
}

// Every row runs through the release build and the one that traps undefined
// behaviour.
class Table : public testing::TestWithParam<const char *>
{
protected:
	void check(std::initializer_list<Case> cases)
	{
		expect_cases(cases, GetParam());
	}
};

INSTANTIATE_TEST_SUITE_P(Builds, Table, testing::Values(POLE, POLE_UBSAN),
			 [](const auto &info) { return info.index == 0 ? "Release" : "Ubsan"; });

TEST_P(Table, Arithmetic)
{
	check({
		{"1 2 3 4 5", "15", "120"},
		{"-1 -1 -1 -1 -1", "-5", "-1"},
		{"0 2 3 4 5", "14", "0"},
		{"2 3 0 4 5", "14", "0"},
		{"2 3 4 5 0", "14", "0"},
		{"65536 65536 1 1 1", "131075", "0"},
		{"2147483647 1 0 0 0", "-2147483648", "0"},
		{"2147483647 2147483647 2147483647 2147483647 2147483647", "2147483643",
		 "2147483647"},
		{"100 100 100 100 100", "500", "1410065408"},
		{"-2147483648 -1 1 1 1", "-2147483646", "-2147483648"},
		{"2147483647 -1 1 1 1", "-2147483647", "-2147483647"},
	});
}

TEST_P(Table, SignsAndWhiteSpace)
{
	check({
		{"+7 -3 +1 -2 1", "4", "42"},
		{"-0 +0 1 1 1", "3", "0"},
		{" \t1\n\n\v2\f3\r4 \t\n  5", "15", "120"},
		{"1\r\n2\r\n3\r\n4\r\n5\r\n", "15", "120"},
		{"0000000000000000000000000000007 1 1 1 1", "11", "7"},
	});
}

// A read that finds no number gives 0, and what stopped it stays for the next.
TEST_P(Table, StoppingAndMissingInput)
{
	check({
		{"1\n7x\n3\n4\n5\n", "8", "0"},
		{"1 2", "3", "0"},
		{"1 2\n", "3", "0"},
		{"", "0", "0"},
		{"- 5 1 1 1", "8", "0"},
		{"--5 1 1 1 1", "-2", "0"},
		{"1 +", "1", "0"},
		{"0x10 1 1 1 1", "0", "0"},
		{"1 2 3 4 5 6 7 8", "15", "120"},
		{"1 2 3 4 5 x", "15", "120"},
	});
}

TEST_P(Table, OutOfRangeTakesNearestBound)
{
	check({
		{"2147483647 -2147483648 1 1 1", "2", "-2147483648"},
		{"2147483648 -2147483649 1 1 1", "2", "-2147483648"},
		{"99999999999999999999999 4 1 1 1", "-2147483642", "-4"},
		{"-99999999999999999999999 1 1 1 1", "-2147483644", "-2147483648"},
		{"+4294967297 4 1 1 1", "-2147483642", "-4"},
	});
}

// Only the character after the fifth number is needed: no wait for the end
// of the input.
TEST(Pipe, EndsAfterFifthValueWithPipeStillOpen)
{
	expect_clean(run(POLE, {.input = "1 2 3 4 5\n6 7\n", .in = Stdin::open_pipe}),
		     dialogue("15", "120"));
}

TEST(Pipe, ArgumentsAndEnvironmentChangeNothing)
{
	const std::vector<std::vector<std::string>> argss = {{"--help"}, {"-h", "5", "x"}, {""}};

	for (const auto &args : argss)
		expect_clean(run(POLE, {.input = "1 2 3 4 5", .args = args}),
			     dialogue("15", "120"));
	expect_clean(
		run(POLE, {.input = "1 2 3 4 5",
			   .env = {"LC_ALL=cs_CZ.UTF-8", "LANG=cs_CZ.UTF-8", "POSIXLY_CORRECT=1"}}),
		dialogue("15", "120"));
}

// What follows the fifth value stays in a seekable file for the next reader.
TEST(Pipe, FileServesOneRunAfterAnother)
{
	expect_clean(run("/bin/sh", {.input = "1 2 3 4 5\n6 7 8 9 10\n",
				     .in = Stdin::file,
				     .args = {"-c", "\"$0\" && \"$0\"", POLE}}),
		     dialogue("15", "120") + dialogue("40", "30240"));
}
