// The dialogue as a first program would write it, with scanf and printf,
// checking only what scanf returns: what pole costs is measured against this.
#include <stdio.h>

int main()
{
	int x[5];
	int s = 0;
	int n = 1;

	puts("Prvky pole:");
	for (int i = 0; i < 5; i++) {
		printf("Zadej %d. prvek pole: ", i + 1);
		fflush(stdout);
		if (scanf("%d", &x[i]) != 1)
			x[i] = 0;
	}
	for (int i = 0; i < 5; i++) {
		s += x[i];
		n *= x[i];
	}
	printf("Soucet prvku je %d\n", s);
	printf("Soucin prvku je %d\n", n);
	return 0;
}
