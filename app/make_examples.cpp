// Builds the sample data folders: every "<name>.sql" below the source folder becomes the table
// file "<name>.FDS" at the same place below the target folder; other files are copied. Each
// table file is read back, so a sample that the program could not load fails the build.

#include "platform/data/fds_script.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_examples <source folder> <target folder>\n");
        return 2;
    }
    const QStringList problems =
        Fds::BuildSampleFolder(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    for (const QString &problem : problems)
        std::fprintf(stderr, "%s\n", qPrintable(problem));
    return problems.isEmpty() ? 0 : 1;
}
