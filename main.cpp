// pole: reads five whole numbers and writes their sum and product.

// The C library's own headers, not C++'s <cstdio> and the rest: those
// come with libstdc++, configured for one C library, and the static
// programs are built with another (musl).
#include <inttypes.h>
#include <stdint.h>
#include <stdio.h>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

constexpr int32_t pocet_prvku = 5;

// The program's two operations, which its design has as plain functions
// with external linkage, unlike the static helpers below. Unsigned
// arithmetic wraps modulo 2^32 by definition, where signed overflow would
// be undefined; C++20 makes the conversion back two's complement.
int32_t soucet(const int32_t *x, int32_t pocet)
{
	uint32_t s = 0;

	for (int32_t i = 0; i < pocet; i++)
		s += static_cast<uint32_t>(x[i]);
	return static_cast<int32_t>(s);
}

int32_t soucin(const int32_t *x, int32_t pocet)
{
	uint32_t n = 1;

	for (int32_t i = 0; i < pocet; i++)
		n *= static_cast<uint32_t>(x[i]);
	return static_cast<int32_t>(n);
}

// The C locale's white space, spelled out so that no locale can change it.
static bool mezera(int c)
{
	return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool cislice(int c)
{
	return c >= '0' && c <= '9';
}

// Reads one number as scanf's "%d" would, but defines what scanf leaves
// undefined: a number outside int32_t's range gets the nearer bound (strtol
// does the same at long's bounds), and a read that finds no number gives 0.
// The character that ends the number goes back for the next read (ungetc of
// EOF changes nothing). A sign with no digit after it is used up.
// Once the input has ended or failed, the stream is not touched again: some C
// libraries read a terminal again after Ctrl-D, or retry a failed descriptor,
// and a later prompt would then wait, or take data that came too late.
static int32_t nacti()
{
	const uint64_t mez = uint64_t{1} << 31;
	uint64_t m = 0;
	bool minus;
	int c;

	if (feof(stdin) != 0 || ferror(stdin) != 0)
		return 0;
	do
		c = getchar();
	while (mezera(c));
	minus = c == '-';
	if (c == '-' || c == '+')
		c = getchar();
	if (!cislice(c)) {
		ungetc(c, stdin);
		return 0;
	}
	// Once past 2^31 the value is clamped whatever follows, so stop growing.
	for (; cislice(c); c = getchar())
		if (m <= mez)
			m = m * 10 + static_cast<uint64_t>(c - '0');
	ungetc(c, stdin);
	if (minus)
		return m >= mez ? INT32_MIN : -static_cast<int32_t>(m);
	return m >= mez ? INT32_MAX : static_cast<int32_t>(m);
}

// Some file systems (NFS, FUSE) report a failed write only when the file is
// closed, so a flush alone could call a lost write success.
static bool zavri_vystup()
{
	bool ok = fflush(stdout) == 0 && ferror(stdout) == 0;

	return fclose(stdout) == 0 && ok;
}

#ifdef _WIN32
static bool konzole(DWORD ktera)
{
	DWORD rezim;

	return GetConsoleMode(GetStdHandle(ktera), &rezim) != 0;
}

static void pockej_na_enter()
{
	HANDLE ven = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE, nullptr,
				 OPEN_EXISTING, 0, nullptr);
	HANDLE dovnitr = GetStdHandle(STD_INPUT_HANDLE);
	const char vyzva[] = "\r\nOkno zavres klavesou Enter.";
	char radek[64];
	DWORD n;

	// Without the console's screen, a wait would ask for Enter unseen.
	if (ven == INVALID_HANDLE_VALUE)
		return;
	WriteConsoleA(ven, vyzva, static_cast<DWORD>(sizeof vyzva - 1), &n, nullptr);
	// Lines typed ahead would close the window before it could be read.
	FlushConsoleInputBuffer(dovnitr);
	ReadConsoleA(dovnitr, radek, static_cast<DWORD>(sizeof radek), &n, nullptr);
}

// Text mode would take 0x1A for the end of the input, and would miscount
// the position in a file whose lines end in LF alone, so that the next
// reader of the file started elsewhere. The console keeps it, for Ctrl-Z
// Enter ends the input there.
static void cti_binarne()
{
	if (!konzole(STD_INPUT_HANDLE))
		_setmode(_fileno(stdin), _O_BINARY);
}

// A double-click gives the program a console of its own, which Windows
// closes, results and all, the moment the program ends. Only then is the
// program alone on its console with both streams on it: in a console that
// someone opened it is not alone, and a script redirects a stream.
static void drz_okno()
{
	DWORD procesy[2];

	if (konzole(STD_INPUT_HANDLE) && konzole(STD_OUTPUT_HANDLE) &&
	    GetConsoleProcessList(procesy, 2) == 1)
		atexit(pockej_na_enter);
}
#endif

int main()
{
	int32_t x[pocet_prvku];

#ifdef _WIN32
	cti_binarne();
	drz_okno();
#endif

	puts("Prvky pole:");
	for (int32_t i = 0; i < pocet_prvku; i++) {
		printf("Zadej %" PRId32 ". prvek pole: ", i + 1);
		// A file or a pipe makes stdout fully buffered, and stdio would
		// then leave the prompt unshown while we wait for its answer.
		// A prompt that cannot be shown does not stop the reads: the
		// stream's error indicator keeps the failure for the end.
		fflush(stdout);
		x[i] = nacti();
	}
	// What the C library read ahead goes back to a file that the next
	// reader shares, as `{ pole; pole; } < file` needs. glibc and musl do
	// this at exit as well; Windows's C library does not, and this is for
	// it. On a pipe or a terminal the seek fails and changes nothing, the
	// error indicator included.
	fseek(stdin, 0, SEEK_CUR);
	printf("Soucet prvku je %" PRId32 "\n", soucet(x, pocet_prvku));
	printf("Soucin prvku je %" PRId32 "\n", soucin(x, pocet_prvku));

	// A read error ends the input as its end does, but is not success:
	// the sum and product then leave out values that were never read.
	bool vstup = ferror(stdin) == 0;
	bool vystup = zavri_vystup();

	if (!vstup)
		fputs("pole: vstup nelze precist\n", stderr);
	if (!vystup)
		fputs("pole: vystup nelze zapsat\n", stderr);
	return vstup && vystup ? 0 : 1;
}
