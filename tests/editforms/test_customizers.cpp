// The program's register of customizers per component class, and the navigator toolbar that
// makes and applies the customizers registered for its own class.

#include "data/customizers.h"
#include "editforms/navigator.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Records the name of every component it customizes, tagged with its own mark.
struct TMarkCustomizer : TQuorCustomizer {
    explicit TMarkCustomizer(QString mark, QStringList &log) : mark(std::move(mark)), log(log) {}
    void Customize(QObject *Sender) override { log << mark + QLatin1Char(':') + Sender->objectName(); }
    QString mark;
    QStringList &log;
};

TEST(GlobalCustomizers, ClassesAreKeptPerComponentClassInOrder) {
    QStringList log;
    auto make = [&log](const char *mark) {
        return [&log, mark] { return static_cast<TQuorCustomizer *>(new TMarkCustomizer(QString::fromLatin1(mark), log)); };
    };
    TQuorGlobalCustomizersManager manager;
    manager.RegisterCustomizer(QStringLiteral("TFormA"), make("a1"));
    manager.RegisterCustomizer(QStringLiteral("TFormB"), make("b1"), true);
    manager.RegisterCustomizer(QStringLiteral("TFormA"), make("a2"));
    manager.RegisterCustomizer(QStringLiteral("TFormA"), make("a1"));  // twice is held twice
    const struct {
        const char *componentClass;
        QStringList marks;
    } cases[] = {
        {"TFormA", {"a1", "a2", "a1"}},
        {"TFormB", {"b1"}},
        {"TFormADerived", {}},  // matched exactly, no inheritance
        {"TNever", {}},
    };
    for (const auto &c : cases) {
        QStringList marks;
        for (const TQuorCustomizerClass &customizerClass : manager.GetCustomizers(QString::fromLatin1(c.componentClass))) {
            std::unique_ptr<TQuorCustomizer> customizer(customizerClass());
            marks << static_cast<TMarkCustomizer *>(customizer.get())->mark;
        }
        EXPECT_EQ(marks, c.marks) << c.componentClass;
    }
}

TEST(GlobalCustomizers, NavigatorMakesAndAppliesTheCustomizersOfItsClass) {
    // The register lives for the program: the log too, as later toolbars also use the class.
    static QStringList log;
    log.clear();
    GlobalCustomizersManager().RegisterCustomizer(QString::fromLatin1(TQuorDBNavigatorToolbar::staticMetaObject.className()), [] {
        return static_cast<TQuorCustomizer *>(new TMarkCustomizer(QStringLiteral("nav"), log));
    });
    TQuorDBNavigatorToolbar toolbar;
    toolbar.setObjectName(QStringLiteral("Navigator"));
    toolbar.ApplyCustomizers();
    toolbar.ApplyCustomizers();  // made once, applied each time
    EXPECT_EQ(log, (QStringList{QStringLiteral("nav:Navigator"), QStringLiteral("nav:Navigator")}));
    ASSERT_TRUE(toolbar.GetCustomizer(0));
    EXPECT_FALSE(toolbar.GetCustomizer(1));
}

}  // namespace
