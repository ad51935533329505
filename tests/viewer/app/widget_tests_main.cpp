// The main of the viewer's widget test programs: one application object for
// the whole run, on the offscreen platform unless the caller chose one.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv)
{
    // Listing the tests runs without the test environment: never look for a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Settings the programs keep go to a store of the tests' own.
    QApplication::setOrganizationName(QStringLiteral("TrevalonTest"));
    QApplication::setApplicationName(QStringLiteral("CorvinaTest"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
