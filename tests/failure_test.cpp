// A failure of input or output is reported and never ends in success, but
// the dialogue still runs to its end.
#include "dialogue.h"

#include <csignal>
#include <gtest/gtest.h>

// Input that fails rather than ends: what was read before counts, and no
// later read waits, not even on a pipe whose writer is still there.
struct Fault {
	const char *what;
	Run how;
	const char *sum, *product;
};

TEST(Failure, InputFaults)
{
	const Fault faults[] = {
		{"a directory", {.in = Stdin::directory}, "0", "0"},
		{"closed", {.in = Stdin::closed}, "0", "0"},
		{"an empty non-blocking pipe",
		 {.in = Stdin::open_pipe, .nonblocking = true},
		 "0",
		 "0"},
		{"a non-blocking pipe with two values",
		 {.input = "1 2\n", .in = Stdin::open_pipe, .nonblocking = true},
		 "3",
		 "0"},
	};

	for (const Fault &f : faults) {
		SCOPED_TRACE(f.what);
		expect_result(run(POLE, f.how), dialogue(f.sum, f.product), read_error, 1);
	}
}

TEST(Failure, UnwritableOutput)
{
	for (Stdout out : {Stdout::dev_full, Stdout::closed}) {
		Result r = run(POLE, {.input = "1 2 3 4 5\n", .out = out});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, write_error);
	}
}

// A prompt that cannot be written must not end the run early: the program
// still waits for, and takes, every value.
TEST(Failure, UnwritableOutputStillWaitsForEveryValue)
{
	// Long enough that a program that gave up at a failed prompt would
	// have ended by then.
	const int settle_ms = 300;
	Child c(POLE, {.in = Stdin::open_pipe, .out = Stdout::dev_full});

	c.feed("1 2 3 4\n");
	EXPECT_EQ(c.wait(settle_ms), -1) << "ended before the fifth value";
	c.feed("5\n");
	Result r = c.finish();
	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, write_error);
}

TEST(Failure, InputAndOutputBothReported)
{
	Result r = run(POLE, {.in = Stdin::directory, .out = Stdout::dev_full});

	EXPECT_EQ(r.status, 1);
	EXPECT_EQ(r.err, read_error + write_error);
}

// As every filter: once its reader has gone, SIGPIPE ends the program.
TEST(Failure, ReaderGoneEndsWithSigpipe)
{
	Result r = run(POLE, {.input = "1 2 3 4 5\n", .out = Stdout::broken_pipe});

	EXPECT_EQ(r.status, 128 + SIGPIPE);
	EXPECT_EQ(r.err, "");
}
