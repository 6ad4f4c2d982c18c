#include "controls/framework.h"
#include "platform/ui/application.h"
#include "support/postgres_server.h"

#include <gtest/gtest.h>

// Every test program runs with a Qt application, offscreen unless told otherwise, and with
// what the program's start-up makes of the framework; the pictures at scale 1 whatever the
// screen, so that pixel checks hold everywhere.
int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    TApplication app(argc, argv);
    StartFramework(1);
    ::testing::InitGoogleTest(&argc, argv);
    // Stops the throw-away PostgreSQL server when a test started it.
    ::testing::AddGlobalTestEnvironment(new TPostgresEnvironment);
    const int result = RUN_ALL_TESTS();
    StopFramework();
    return result;
}
