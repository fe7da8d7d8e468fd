/* The plain C program pondera's scale is measured against: the same lines read with strtod, or
 * written with printf, and nothing else.
 *   plain_lines read  < TABLE     reads "r D" lines, prints the sums
 *   plain_lines write N R         prints N+1 lines of five numbers, as a profile does */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int readLines(void) {
    char line[65536];
    double radii = 0.0, densities = 0.0;
    long rows = 0;
    while (fgets(line, sizeof line, stdin)) {
        char* end;
        const double r = strtod(line, &end);
        const double d = strtod(end, NULL);
        radii += r;
        densities += d;
        ++rows;
    }
    printf("%ld rows, %.17g %.17g\n", rows, radii, densities);
    return 0;
}

static int writeLines(long n, double radius) {
    for (long i = 0; i <= n; ++i) {
        const double r = i == n ? radius : radius * ((double)i / (double)n);
        const double x = r / radius;
        printf("%.17g,%.17g,%.17g,%.17g,%.17g\n", r, 5519.0 - x, 5.97e24 * x * x * x, 9.8 * x, 3.6e11 * (1.0 - x * x));
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 2 && strcmp(argv[1], "read") == 0) {
        return readLines();
    }
    if (argc == 4 && strcmp(argv[1], "write") == 0) {
        return writeLines(atol(argv[2]), atof(argv[3]));
    }
    fprintf(stderr, "usage: plain_lines read | plain_lines write N R\n");
    return 2;
}
