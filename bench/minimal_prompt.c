/* The limit for start-up and memory: a minimal dynamic C program that writes the same first
   records and prompt, reads the answer and writes the stop line. */
#include <string.h>
#include <unistd.h>

int main(void) {
    static const char prompt[] =
        "PONDERA/V2.0: internal and external gravity due to a\r\n"
        "              spherical body with variable density\r\n\r\n(NO to quit) enter R ";
    static const char stop[] = "Stop - Program terminated.\r\n";
    char line[132];
    if (write(1, prompt, sizeof prompt - 1) < 0 || read(0, line, sizeof line) < 0) {
        return 1;
    }
    return write(1, stop, sizeof stop - 1) < 0;
}
