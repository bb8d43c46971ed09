// Preloaded, a C library that reads a terminal again after its end, as
// glibc did before 2.28 and as others still do: a read of stdin forgets an
// earlier end, so that only the program's own guard keeps the end.
#include <cstdio>
#include <dlfcn.h>

extern "C" int getc(std::FILE *f)
{
	static auto *next = reinterpret_cast<int (*)(std::FILE *)>(dlsym(RTLD_NEXT, "getc"));

	if (std::feof(f) != 0 && std::ferror(f) == 0)
		std::clearerr(f);
	return next(f);
}

extern "C" int getchar()
{
	return getc(stdin);
}
