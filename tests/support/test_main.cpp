#include "platform/ui/application.h"
#include "support/postgres_server.h"

#include <gtest/gtest.h>

// Every test program runs with a Qt application, offscreen unless told otherwise.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    TApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // Stops the throw-away PostgreSQL server when a test started it.
    ::testing::AddGlobalTestEnvironment(new TPostgresEnvironment);
    return RUN_ALL_TESTS();
}
