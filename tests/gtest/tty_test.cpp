// A person at a terminal: the program must show each prompt and then wait.
#include "dialogue.h"

#include <gtest/gtest.h>

// Long enough that a program that went on without waiting would have written
// its next prompt by then.
static const int settle_ms = 300;
static const int timeout_ms = 5000;

// Reads the rest of the run, then its exit status.
static void expect_end(Tty &t, const std::string &tail)
{
	EXPECT_EQ(read_until(t.out, tail, timeout_ms), tail);
	EXPECT_EQ(t.proc.wait(timeout_ms), 0);
}

// The same session with stdout on the terminal and on a pipe (pole | tee log).
class Session : public testing::TestWithParam<bool>
{
protected:
	Tty t{POLE, GetParam()};
	// What the program writes, as it arrives: the terminal turns \n into \r\n.
	std::string shown(std::string s)
	{
		for (std::size_t at = 0; !GetParam() && (at = s.find('\n', at)) != s.npos; at += 2)
			s.insert(at, 1, '\r');
		return s;
	}
	std::string echo(const std::string &typed)
	{
		return GetParam() ? "" : typed;
	}
};

INSTANTIATE_TEST_SUITE_P(Stdout, Session, testing::Values(false, true),
			 [](const auto &info) { return info.param ? "Pipe" : "Terminal"; });

TEST_P(Session, EachPromptWaitsForItsValue)
{
	std::string want = shown(TEXT_HEADER);

	for (int k = 1; k <= 5; k++) {
		want += prompt(k);
		ASSERT_EQ(read_until(t.out, want, timeout_ms), want);
		EXPECT_TRUE(quiet(t.out, settle_ms)) << "output before value " << k;
		EXPECT_EQ(t.proc.wait(0), -1) << "ended before value " << k;
		t.feed(std::to_string(k) + "\n");
		want = echo(std::to_string(k) + "\r\n");
	}
	expect_end(t, want + shown(results("15", "120")));
}

TEST_P(Session, FiveValuesOnOneLine)
{
	std::string start = shown(TEXT_HEADER) + prompt(1);

	ASSERT_EQ(read_until(t.out, start, timeout_ms), start);
	t.feed("1 2 3 4 5\n");
	expect_end(t, echo("1 2 3 4 5\r\n") + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
			      shown(results("15", "120")));
}

// Ctrl-D ends the input: no later prompt may wait again, and a line typed
// after it does not become a value, even with a C library that would read
// the terminal again (ForgetfulCLibrary.*, with forgets_eof.cpp preloaded).
// The late line is typed only when stdout is a pipe, where its echo cannot
// mix with the prompts.
TEST_P(Session, CtrlDEndsTheWaiting)
{
	std::string start = shown(TEXT_HEADER) + prompt(1);

	ASSERT_EQ(read_until(t.out, start, timeout_ms), start);
	t.feed("4\n");
	std::string second = echo("4\r\n") + prompt(2);
	ASSERT_EQ(read_until(t.out, second, timeout_ms), second);
	t.feed("\x04");
	if (GetParam())
		t.feed("7\n");
	expect_end(t, prompt(3) + prompt(4) + prompt(5) + shown(results("4", "0")));
}
