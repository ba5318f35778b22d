#include <QCoreApplication>
#include <gtest/gtest.h>

// Core tests run without a display; a QCoreApplication gives Qt's file and locale services
// what they expect. The runtime, config and data folders are isolated by the test runner.
int main(int argc, char** argv) {
    QCoreApplication App(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
