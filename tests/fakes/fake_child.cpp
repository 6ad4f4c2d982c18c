// A small program for the process tests: what it does is chosen by its first argument.
//   args A B ...     writes each argument to stdout, each followed by a NUL byte
//   exit N           ends with exit code N
//   streams O E      writes O to stdout and E to stderr
//   env NAME         writes the variable's value, or "<unset>"
//   pwd              writes the working folder
//   big N            writes N bytes to stdout
//   abort            ends by SIGABRT
//   grandchild       starts a child that sleeps, writes its pid, then sleeps itself
//   write FILE TEXT  writes TEXT to FILE (through FILE.part and a rename)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char **argv) {
    if (argc < 2)
        return 100;
    const std::string mode = argv[1];
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            fwrite(argv[i], 1, strlen(argv[i]) + 1, stdout);
        return 0;
    }
    if (mode == "exit" && argc == 3)
        return atoi(argv[2]);
    if (mode == "streams" && argc == 4) {
        fputs(argv[2], stdout);
        fputs(argv[3], stderr);
        return 0;
    }
    if (mode == "env" && argc == 3) {
        const char *value = getenv(argv[2]);
        fputs(value ? value : "<unset>", stdout);
        return 0;
    }
    if (mode == "pwd") {
        char folder[4096];
        if (!getcwd(folder, sizeof folder))
            return 101;
        fputs(folder, stdout);
        return 0;
    }
    if (mode == "big" && argc == 3) {
        const long count = atol(argv[2]);
        for (long i = 0; i < count; ++i)
            fputc('a' + int(i % 26), stdout);
        return 0;
    }
    if (mode == "abort")
        abort();
    if (mode == "grandchild") {
        const pid_t child = fork();
        if (child == 0) {
            sleep(60);
            _exit(0);
        }
        printf("%d\n", int(child));
        fflush(stdout);
        sleep(60);
        return 0;
    }
    if (mode == "write" && argc == 4) {
        const std::string part = std::string(argv[2]) + ".part";
        FILE *file = fopen(part.c_str(), "wb");
        if (!file)
            return 102;
        fputs(argv[3], file);
        fclose(file);
        return rename(part.c_str(), argv[2]) == 0 ? 0 : 103;
    }
    return 100;
}
