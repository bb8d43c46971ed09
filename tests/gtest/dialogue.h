// What a whole run writes, and the check that it ended cleanly. The texts
// come from dialogue.json, as TEXT_* string literals that the build defines.
#pragma once

#include "run.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

// text with value in place of its %d.
inline std::string fill(const std::string &text, const std::string &value)
{
	std::size_t at = text.find("%d");

	return text.substr(0, at) + value + text.substr(at + 2);
}

inline std::string prompt(int k)
{
	return fill(TEXT_PROMPT, std::to_string(k));
}

inline std::string results(const std::string &sum, const std::string &product)
{
	return fill(TEXT_SUM, sum) + fill(TEXT_PRODUCT, product);
}

inline std::string dialogue(const std::string &sum, const std::string &product)
{
	std::string all = TEXT_HEADER;

	for (int k = 1; k <= 5; k++)
		all += prompt(k);
	return all + results(sum, product);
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

inline const std::string read_error = TEXT_READ_ERROR;
inline const std::string write_error = TEXT_WRITE_ERROR;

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
