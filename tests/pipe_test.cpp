// Scripted runs: numbers piped in, stdout a file.
#include "dialogue.h"

#include <clocale>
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

// A locale that the machine has, so that a program that took one from the
// environment would show it: Czech groups the digits of 1410065408.
static std::string some_locale()
{
	for (const char *name : {"cs_CZ.UTF-8", "C.UTF-8"})
		if (locale_t l = newlocale(LC_ALL_MASK, name, nullptr)) {
			freelocale(l);
			return name;
		}
	return "C";
}

TEST(Pipe, ArgumentsAndEnvironmentChangeNothing)
{
	const std::vector<std::vector<std::string>> argss = {{"--help"}, {"-h", "5", "x"}, {""}};
	const std::string locale = some_locale();

	for (const auto &args : argss)
		expect_clean(run(POLE, {.input = "1 2 3 4 5", .args = args}),
			     dialogue("15", "120"));
	expect_clean(
		run(POLE, {.input = "100 100 100 100 100",
			   .env = {"LC_ALL=" + locale, "LANG=" + locale, "POSIXLY_CORRECT=1"}}),
		dialogue("500", "1410065408"));
}

// What follows the fifth value stays in a seekable file for the next reader.
TEST(Pipe, FileServesOneRunAfterAnother)
{
	expect_clean(run("/bin/sh", {.input = "1 2 3 4 5\n6 7 8 9 10\n",
				     .in = Stdin::file,
				     .args = {"-c", "\"$0\" && \"$0\"", POLE}}),
		     dialogue("15", "120") + dialogue("40", "30240"));
}
