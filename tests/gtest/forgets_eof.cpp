// Preloaded, a C library that reads a terminal again after its end, as
// glibc did before 2.28 and as others still do: a read of stdin forgets an
// earlier end, so that only the program's own guard keeps the end.
// Each program that it reaches writes its name into the file that
// FORGETS_EOF_REACHED names: one that LD_PRELOAD does not reach, a static
// one, would pass without the shim, and its test must fail instead.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

static void reached()
{
	static bool told = false;
	const char *mark = std::getenv("FORGETS_EOF_REACHED");

	if (told || mark == nullptr)
		return;
	told = true;
	if (std::FILE *f = std::fopen(mark, "a")) {
		std::fprintf(f, "%s\n", program_invocation_short_name);
		std::fclose(f);
	}
}

extern "C" int getc(std::FILE *f)
{
	static auto *next = reinterpret_cast<int (*)(std::FILE *)>(dlsym(RTLD_NEXT, "getc"));

	reached();
	if (std::feof(f) != 0 && std::ferror(f) == 0)
		std::clearerr(f);
	return next(f);
}

extern "C" int getchar()
{
	return getc(stdin);
}
