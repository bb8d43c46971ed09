// Output that cannot be written must not end in success.
#include "run.h"

#include <gtest/gtest.h>

TEST(Output, UnwritableStdoutFails)
{
	for (Stdout out : {Stdout::dev_full, Stdout::closed}) {
		Result r = run(POLE, {.input = "1 2 3 4 5\n", .out = out});
		EXPECT_EQ(r.status, 1);
		EXPECT_EQ(r.err, "pole: vystup nelze zapsat\n");
		EXPECT_EQ(r.out, "");
	}
}
