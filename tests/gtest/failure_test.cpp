// A failure of input or output is reported and never ends in success, but
// the dialogue still runs to its end. A directory as input, /dev/full as
// output and a reader that has gone, which every build meets alike, are
// cases of tests/cases/ (Cases.*/Linux and the like); here is what needs
// the harness.
#include "dialogue.h"

#include <gtest/gtest.h>

// Input that fails rather than ends: what was read before counts, the
// digits of a number cut short included, and no later read waits, not even
// on a pipe whose writer is still there.
struct Fault {
	const char *what;
	Run how;
	const char *sum, *product;
};

TEST(Failure, InputFaults)
{
	const Fault faults[] = {
		{"closed", {.in = Stdin::closed}, "0", "0"},
		{"an empty non-blocking pipe",
		 {.in = Stdin::open_pipe, .nonblocking = true},
		 "0",
		 "0"},
		{"a non-blocking pipe with two values",
		 {.input = "1 2\n", .in = Stdin::open_pipe, .nonblocking = true},
		 "3",
		 "0"},
		{"a non-blocking pipe that runs dry inside a number",
		 {.input = "1 12", .in = Stdin::open_pipe, .nonblocking = true},
		 "13",
		 "0"},
	};

	for (const Fault &f : faults) {
		SCOPED_TRACE(f.what);
		Result r = run(POLE, f.how);
		EXPECT_EQ(r.out, dialogue(f.sum, f.product));
		expect_failure(r, read_error);
	}
}

// Data that comes after a failed read must not become a value, though the
// program still has reads to make: it is held at the fourth prompt by a
// full stdout until the data is there.
TEST(Failure, NothingIsReadAfterAReadError)
{
	const std::string want = dialogue("3", "0");
	Child c(POLE, {.input = "1 2\n",
		       .in = Stdin::open_pipe,
		       .nonblocking = true,
		       .out = Stdout::pipe,
		       .out_room = want.find(prompt(4))});

	ASSERT_TRUE(c.waiting_to_write()) << "not held at the fourth prompt";
	c.feed("3 4 5\n");
	Result r = c.finish();
	EXPECT_EQ(r.out, want);
	expect_failure(r, read_error);
}

// Output that cannot be written, or cannot be closed: the whole dialogue
// still reaches what can take it.
TEST(Failure, UnwritableOutput)
{
	const std::string all = dialogue("15", "120");
	const struct {
		const char *what;
		::Run how;
		std::string out;
	} faults[] = {
		{"closed", {.out = Stdout::closed}, ""},
		{"a close that fails", {.close_out_fails = true}, all},
	};

	for (auto f : faults) {
		SCOPED_TRACE(f.what);
		f.how.input = "1 2 3 4 5\n";
		Result r = run(POLE, f.how);
		EXPECT_EQ(r.out, f.out);
		expect_failure(r, write_error);
	}
}

// A write that failed once is a failure even if every later one succeeds:
// the header and the first prompt are lost on a non-blocking pipe that was
// full, and drained only once the program waits for its first value.
TEST(Failure, WriteErrorThatClears)
{
	const std::string lost = TEXT_HEADER + prompt(1);
	Child c(POLE, {.in = Stdin::open_pipe, .out = Stdout::pipe, .out_nonblocking = true});

	ASSERT_TRUE(c.waiting_for_input());
	c.drain();
	c.feed("1 2 3 4 5\n");
	Result r = c.finish();
	EXPECT_EQ(r.out, dialogue("15", "120").substr(lost.size()));
	expect_failure(r, write_error);
}

// A prompt that cannot be written must not end the run early: the program
// still waits for, and takes, every value.
TEST(Failure, UnwritableOutputStillWaitsForEveryValue)
{
	Child c(POLE, {.in = Stdin::open_pipe, .out = Stdout::dev_full});

	c.feed("1 2 3 4\n");
	EXPECT_TRUE(c.waiting_for_input()) << "ended before the fifth value";
	c.feed("5\n");
	expect_failure(c.finish(), write_error);
}
