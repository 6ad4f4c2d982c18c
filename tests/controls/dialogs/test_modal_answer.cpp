// The answerer of the dialogs' tests: a modal window nobody answers, or a box opened by the
// answer to another, ends its test with a failure telling its text instead of hanging it.

#include "controls/modal_answer.h"

#include <QErrorMessage>
#include <QMessageBox>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(ModalDialogAnswer, AWindowLeftOpenIsClosedAndFailsWithItsText) {
    struct TCase {
        const char *name;
        std::function<void()> run;  // returns once the windows it opened are closed
        const char *told;           // in a failure
    };
    const TCase cases[] = {
        {"a box the answer opened",
         [] {
             WhenShown<QErrorMessage>([](QErrorMessage *dialog) {
                 QMessageBox::warning(dialog, QStringLiteral("Deschide"), QStringLiteral("File not found."));
                 dialog->accept();
             });
             QErrorMessage outer;
             outer.exec();
         },
         "File not found."},
        {"a box nobody answers",
         [] {
             QMessageBox box(QMessageBox::Warning, QStringLiteral("Atentie"), QStringLiteral("Nobody answers."),
                             QMessageBox::Ok);
             box.exec();
         },
         "Nobody answers."},
    };
    struct TShortAllowance {
        TShortAllowance() { TModalWatch::ShortenedMs() = 300; }
        ~TShortAllowance() { TModalWatch::ShortenedMs() = 0; }
    } shortAllowance;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            c.run();
        }
        bool told = false;
        for (int i = 0; i < failures.size(); ++i)
            told = told || QString::fromUtf8(failures.GetTestPartResult(i).message()).contains(QLatin1String(c.told));
        EXPECT_TRUE(told) << failures.size() << " failures";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

}  // namespace
