// The dialogue as a first program would write it, with scanf and printf,
// checking nothing: what pole costs is measured against this.
#include <cstdio>

int main()
{
	int x[5];
	int s = 0;
	int n = 1;

	std::puts("Prvky pole:");
	for (int i = 0; i < 5; i++) {
		std::printf("Zadej %d. prvek pole: ", i + 1);
		std::fflush(stdout);
		if (std::scanf("%d", &x[i]) != 1)
			x[i] = 0;
	}
	for (int i = 0; i < 5; i++) {
		s += x[i];
		n *= x[i];
	}
	std::printf("Soucet prvku je %d\n", s);
	std::printf("Soucin prvku je %d\n", n);
	return 0;
}
