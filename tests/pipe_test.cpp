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
