// A stand-in for "java" in the validator launcher's tests, steered by the environment:
//   FAKE_JAVA_LOG      file to which the arguments are appended, one a line, then "--"
//   FAKE_JAVA_RESULTS  text written to the results file (the argument ending in ".err.txt");
//                      unset: no results file
//   FAKE_JAVA_EXIT     exit code (default 0)
//   FAKE_JAVA_SLEEP_MS waits this long before it ends
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

const char *Env(const char *name) { return std::getenv(name); }

bool EndsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (const char *log = Env("FAKE_JAVA_LOG")) {
        std::ofstream out(log, std::ios::app);
        for (int i = 1; i < argc; ++i)
            out << argv[i] << '\n';
        out << "--\n";
    }
    if (const char *results = Env("FAKE_JAVA_RESULTS")) {
        for (int i = 1; i < argc; ++i) {
            if (EndsWith(argv[i], ".err.txt")) {
                std::ofstream out(argv[i], std::ios::trunc);
                out << results;
            }
        }
    }
    if (const char *sleep = Env("FAKE_JAVA_SLEEP_MS"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    const char *code = Env("FAKE_JAVA_EXIT");
    return code ? std::atoi(code) : 0;
}
