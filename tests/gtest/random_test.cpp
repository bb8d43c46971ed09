// Every byte, and random inputs, each compared with what the C library's
// own "%d" makes of the same bytes.
#include "dialogue.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

// mt19937's sequence is fixed by the standard and only its raw output is
// used, so a seed names the same input on every platform.
class Rng
{
	std::mt19937 g;

public:
	explicit Rng(std::uint32_t seed) : g(seed)
	{
	}
	std::uint32_t below(std::uint32_t n)
	{
		return static_cast<std::uint32_t>(g() % n);
	}
	template <std::size_t n> const char *pick(const char *const (&from)[n])
	{
		return from[below(n)];
	}
	std::string digits(std::uint32_t count)
	{
		std::string s;
		while (count--)
			s += static_cast<char>('0' + below(10));
		return s;
	}
};

static const char *const spaces[] = {" ", "\t", "\n", "\r\n", "\v", "\f"};

static std::string white_space(Rng &r, std::uint32_t min)
{
	std::string s;

	for (std::uint32_t k = min + r.below(3); k > 0; k--)
		s += r.pick(spaces);
	return s;
}

// Three to eight numbers of up to nine digits; now and then a doubled or
// lone sign, or a stray byte of any value. A number with a stray has one
// digit fewer, so that a stray digit cannot take it beyond what "%d"
// defines.
static std::string scanf_range_input(Rng &r)
{
	static const char *const signs[] = {"", "",  "",  "",  "",   "",  "",
					    "", "+", "-", "-", "+-", "--"};
	std::string s = white_space(r, 0);

	for (std::uint32_t k = 3 + r.below(6); k > 0; k--) {
		bool stray = r.below(20) == 0;
		std::string number =
			r.pick(signs) + r.digits(r.below(16) ? 1 + r.below(stray ? 8 : 9) : 0);
		if (stray)
			number.insert(r.below(static_cast<std::uint32_t>(number.size()) + 1), 1,
				      static_cast<char>(r.below(256)));
		s += number + white_space(r, 1);
	}
	return s;
}

// What the program must write, worked out another way than it works it
// out: exact sums and products, each brought back into int32's range
// modulo 2^32, as two's complement wraps them.
static std::int64_t wrap(std::int64_t x)
{
	const std::int64_t m = std::int64_t{1} << 32;

	x %= m;
	if (x < 0)
		x += m;
	return x >= m / 2 ? x - m : x;
}

static std::string expected(const std::vector<std::int64_t> &v)
{
	std::int64_t sum = 0, product = 1;

	for (std::int64_t e : v) {
		sum += e;
		product = wrap(product * e);
	}
	return dialogue(static_cast<std::int32_t>(wrap(sum)), static_cast<std::int32_t>(product));
}

// Five fscanf calls over the same bytes, a failed one counting as 0.
static std::string scanf_oracle(std::string in)
{
	std::vector<std::int64_t> v;
	FILE *f = fmemopen(in.data(), in.size(), "r");

	if (f == nullptr)
		throw std::runtime_error("fmemopen");
	for (int i = 0; i < 5; i++) {
		int e = 0;
		v.push_back(std::fscanf(f, "%d", &e) == 1 ? e : 0);
	}
	std::fclose(f);
	return expected(v);
}

// Beyond int's range "%d" is undefined, so the nearest bound is worked out on
// the digits as text.
static std::int64_t nearest_bound(bool minus, std::string digits)
{
	const std::string bound = minus ? "2147483648" : "2147483647";

	digits.erase(0, digits.find_first_not_of('0'));
	if (digits.size() > bound.size() || (digits.size() == bound.size() && digits > bound))
		digits = bound;
	std::int64_t m = digits.empty() ? 0 : std::stoll(digits);
	return minus ? -m : m;
}

// Five well-formed numbers of up to 28 digits, many of them close to a bound.
static std::string long_input(Rng &r, std::string &want)
{
	static const char *const signs[] = {"", "+", "-"};
	static const char *const zeros[] = {"", "", "0", "000"};
	std::vector<std::int64_t> v;
	std::string s = white_space(r, 0);

	for (int k = 0; k < 5; k++) {
		const char *sign = r.pick(signs);
		std::string digits = r.pick(zeros);
		switch (r.below(3)) {
		case 0:
			digits += r.digits(1 + r.below(9));
			break;
		case 1:
			digits += "214748364" + r.digits(1 + r.below(2));
			break;
		default:
			digits += r.digits(10 + r.below(16));
		}
		s += sign + digits + white_space(r, 1);
		v.push_back(nearest_bound(sign[0] == '-', digits));
	}
	want = expected(v);
	return s;
}

// POLE_SEED=n replays the case of seed n alone, in the test that holds it.
static std::optional<std::uint32_t> replay_seed()
{
	const char *s = std::getenv("POLE_SEED");

	if (s == nullptr)
		return std::nullopt;
	return static_cast<std::uint32_t>(std::stoul(s));
}

// The command that runs one case again, by itself.
static std::string replay_command(std::uint32_t seed)
{
	const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
	char exe[PATH_MAX];
	ssize_t n = readlink("/proc/self/exe", exe, sizeof exe);

	return "POLE_SEED=" + std::to_string(seed) + " " + std::string(exe, n > 0 ? n : 0) +
	       " --gtest_filter='" + t->test_suite_name() + "." + t->name() + "'";
}

// Every input has a seed of its own, which a mismatch prints as a command
// that replays it; the first mismatch ends the run.
template <typename Make> static void compare(std::uint32_t first, std::uint32_t count, Make make)
{
	if (std::optional<std::uint32_t> seed = replay_seed()) {
		if (*seed < first || *seed - first >= count)
			GTEST_SKIP() << "POLE_SEED is not one of this test's seeds";
		first = *seed;
		count = 1;
	}
	for (std::uint32_t seed = first; seed < first + count && !testing::Test::HasFailure();
	     seed++) {
		Rng r(seed);
		std::string want, in = make(r, want);
		SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(in)
						<< "; replay: " << replay_command(seed));
		expect_clean(run(POLE, {.input = in}), want);
	}
}

// Each byte value where a number starts, after a sign, inside a number,
// between two and after the last: as white space, as a digit, or as what
// stops the reads. None of the no-break spaces, Latin-1 or UTF-8, nor NUL,
// nor a control byte is white space in the C locale.
TEST(EveryByte, SameAsScanf)
{
	const char *const around[][2] = {
		{"", "1 2 3 4 5"}, {"-", "1 2 3 4 5"}, {"12345", "6789 1 1 1 1"},
		{"1", "2 3 4 5"},  {"1 2 3 4 5", ""},
	};

	for (int b = 0; b < 256 && !testing::Test::HasFailure(); b++)
		for (const auto &a : around) {
			std::string in = a[0] + std::string(1, static_cast<char>(b)) + a[1];
			SCOPED_TRACE(testing::Message() << "input " << testing::PrintToString(in));
			expect_clean(run(POLE, {.input = in}), scanf_oracle(in));
		}
}

static const std::uint32_t per_shard = 1000;

// Shards, so that ctest can run them side by side.
class AgainstScanf : public testing::TestWithParam<std::uint32_t>
{
};

INSTANTIATE_TEST_SUITE_P(Random, AgainstScanf, testing::Range<std::uint32_t>(0, 4));

TEST_P(AgainstScanf, SameSumAndProduct)
{
	compare(GetParam() * per_shard, per_shard, [](Rng &r, std::string &want) {
		std::string in = scanf_range_input(r);
		want = scanf_oracle(in);
		return in;
	});
}

TEST(Random, LongNumbersTakeNearestBound)
{
	compare(1000000, 500, long_input);
}
