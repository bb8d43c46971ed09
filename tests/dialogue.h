// What a whole run writes, and the check that it ended cleanly.
#pragma once

#include "run.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

inline std::string dialogue(const std::string &sum, const std::string &product)
{
	return "Prvky pole:\n"
	       "Zadej 1. prvek pole: Zadej 2. prvek pole: Zadej 3. prvek pole: "
	       "Zadej 4. prvek pole: Zadej 5. prvek pole: "
	       "Soucet prvku je " +
	       sum + "\nSoucin prvku je " + product + "\n";
}

inline std::string dialogue(std::int32_t sum, std::int32_t product)
{
	return dialogue(std::to_string(sum), std::to_string(product));
}

inline void expect_clean(const Result &r, const std::string &out)
{
	EXPECT_EQ(r.out, out);
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.status, 0);
}

inline const std::string read_error = "pole: vstup nelze precist\n";
inline const std::string write_error = "pole: vystup nelze zapsat\n";

// A failure reported: exit 1 and err, the lines on standard error.
inline void expect_failure(const Result &r, const std::string &err)
{
	EXPECT_EQ(r.err, err);
	EXPECT_EQ(r.status, 1);
}

struct Case {
	std::string input;
	const char *sum, *product;
};

// One run of prog for each case, set up as how says: a table row per line.
inline void expect_cases(std::initializer_list<Case> cases, const char *prog = POLE, Run how = {})
{
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message()
			     << "input " << testing::PrintToString(c.input.substr(0, 40)));
		how.input = c.input;
		expect_clean(run(prog, how), dialogue(c.sum, c.product));
	}
}
