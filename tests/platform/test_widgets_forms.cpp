// The form: modal results, Default and Cancel buttons, input blocking; the program switches,
// the timer and the component tree.

#include "platform/ui/application.h"
#include "platform/widgets/button_control.h"
#include "platform/widgets/components.h"
#include "platform/widgets/form.h"
#include "platform/widgets/program_switches.h"
#include "platform/widgets/timer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QEventLoop>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class TPlainButton : public TButtonControl {
public:
    TPlainButton(QWidget *parent, const QString &name, TModalResult result = mrNone) : TButtonControl(parent) {
        setObjectName(name);
        SetModalResult(result);
        setGeometry(10, 10, 80, 24);
        connect(this, &TButtonControl::OnClick, this, [this] { ++Clicks; });
    }
    int Clicks = 0;

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::gray); }
};

// Runs `step` once the modal loop is going.
void WhenModal(std::function<void()> step) {
    QTimer::singleShot(0, qApp, std::move(step));
}

void Click(QWidget *target) {
    const QPointF at = QRectF(target->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Runs the event loop for `ms`, or until `done` says stop.
void Wait(int ms, const std::function<bool()> &done = {}) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done && done())
            loop.quit();
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void PressKey(QWidget *target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

}  // namespace

TEST(ProgramSwitches, StartValuesAndReset) {
    TProgramSwitches &s = ProgramSwitches();
    s.Reset();
    EXPECT_FALSE(s.InteractiveMode || s.TouchScreenMode || s.RestrictedMode || s.PostgreSQLMode ||
                 s.ColorPickLock || s.NetPostInProgress || s.DesignerOpen);
    EXPECT_TRUE(s.DesignerSingleSelection);
    EXPECT_FALSE(s.DesignerHitTests());
    s.InteractiveMode = true;
    s.DesignerOpen = true;
    EXPECT_TRUE(s.DesignerHitTests());
    s.Reset();
    EXPECT_FALSE(s.InteractiveMode);
    EXPECT_FALSE(s.DesignerOpen);
}

TEST(FormModal, ButtonResultEndsShowModal) {
    TForm form;
    auto *ok = new TPlainButton(&form, QStringLiteral("BOk"), mrOk);
    WhenModal([&] { ok->click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(ok->Clicks, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.IsModal());
}

TEST(FormModal, HandlerCanTakeTheResultBackAndClosingCancels) {
    TForm form;
    auto *ok = new TPlainButton(&form, QStringLiteral("BOk"), mrOk);
    QObject::connect(ok, &TButtonControl::OnClick, &form, [&] {
        if (ok->Clicks == 1)
            form.SetModalResult(mrNone);  // the first click is refused
    });
    WhenModal([&] {
        ok->click();
        QTimer::singleShot(0, qApp, [&] {
            EXPECT_TRUE(form.isVisible());
            form.close();
        });
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(ok->Clicks, 1);
    EXPECT_THROW(([&] {
                     form.show();
                     form.ShowModal();
                 }()),
                 std::logic_error);
}

// A close handler that fails decides nothing: the window stays open, by close() as by the
// window manager's close box, and the failure goes to the application's handler.
TEST(FormClose, AFailingCloseHandlerLeavesTheWindowOpen) {
    class TFailingClose : public TForm {
    protected:
        void closeEvent(QCloseEvent *event) override {
            if (failing)
                throw std::runtime_error("Valoare invalida");
            TForm::closeEvent(event);
        }

    public:
        bool failing = true;
    };
    QStringList reported;
    const TApplicationExceptionEvent previous =
        SetApplicationOnException([&](QObject *, std::exception &error) { reported << QString::fromUtf8(error.what()); });
    TFailingClose form;
    form.show();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    QCloseEvent boxed;
    QCoreApplication::sendEvent(form.windowHandle(), &boxed);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(reported, (QStringList{"Valoare invalida", "Valoare invalida"}));
    form.failing = false;
    EXPECT_TRUE(form.close());
    SetApplicationOnException(previous);
}

TEST(FormModal, NestedModalFormsReturnTheirOwnResults) {
    TForm outer;
    TForm inner(&outer);
    auto *open = new TPlainButton(&outer, QStringLiteral("BOpen"));
    auto *yes = new TPlainButton(&inner, QStringLiteral("BYes"), mrYes);
    auto *no = new TPlainButton(&outer, QStringLiteral("BNo"), mrNo);
    TModalResult innerResult = mrNone;
    QObject::connect(open, &TButtonControl::OnClick, &outer, [&] {
        WhenModal([&] { yes->click(); });
        innerResult = inner.ShowModal();
        no->click();
    });
    WhenModal([&] { open->click(); });
    EXPECT_EQ(outer.ShowModal(), mrNo);
    EXPECT_EQ(innerResult, mrYes);
}

// A click that opens a modal window under the pointer: the second press of its double click
// (within the double-click time and distance of the first, by the events' time stamps) lands in
// the new window and is no click there, with its double click and release; a later or farther
// press is one.
TEST(FormModal, TheRestOfTheDoubleClickThatOpenedAWindowIsNoClickInIt) {
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    struct TCase {
        const char *name;
        int after;  // ms after the opening press
        int apart;  // points right of it
        bool clicks;
    };
    const TCase cases[] = {
        {"the double click's second press", interval / 2, 0, false},
        {"a press after the double-click time", interval + 1, 0, true},
        {"a press farther than the double-click distance", interval / 2, distance + 2, true},
    };
    // A button event at a screen point (the window under it is the test's to say) and a time.
    const auto send = [](QWidget *target, QEvent::Type type, const QPoint &global, ulong time) {
        QMouseEvent event(type, QRectF(target->rect()).center(), QPointF(global), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        event.setTimestamp(time);
        QApplication::sendEvent(target, &event);
    };
    ulong opened = 1000;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        opened += 10 * interval;
        TForm opener;
        auto *open = new TPlainButton(&opener, QStringLiteral("BOpen"));
        TForm window(&opener);
        auto *inside = new TPlainButton(&window, QStringLiteral("BInside"));
        opener.show();
        const QPoint at(300, 200);
        int clicksInside = -1;
        QObject::connect(open, &TButtonControl::OnClick, &opener, [&] {
            WhenModal([&] {
                const QPoint second = at + QPoint(c.apart, 0);
                send(inside, QEvent::MouseButtonPress, second, opened + c.after);
                send(inside, QEvent::MouseButtonDblClick, second, opened + c.after);
                send(inside, QEvent::MouseButtonRelease, second, opened + c.after + 1);
                clicksInside = inside->Clicks;
                window.close();
            });
            window.ShowModal();
        });
        send(open, QEvent::MouseButtonPress, at, opened);
        send(open, QEvent::MouseButtonRelease, at, opened + 1);
        EXPECT_EQ(open->Clicks, 1);
        EXPECT_EQ(clicksInside, c.clicks ? 1 : 0);
    }
}

TEST(FormKeys, EnterClicksFocusedOrDefaultButtonEscapeClicksCancel) {
    TForm form;
    auto *edit = new QLineEdit(&form);
    auto *memo = new QPlainTextEdit(&form);
    auto *other = new TPlainButton(&form, QStringLiteral("BOther"));
    auto *ok = new TPlainButton(&form, QStringLiteral("BOk"));
    auto *cancel = new TPlainButton(&form, QStringLiteral("BCancel"));
    ok->SetDefault(true);
    cancel->SetCancel(true);
    other->setFocusPolicy(Qt::StrongFocus);
    form.show();
    QApplication::setActiveWindow(&form);

    edit->setFocus();
    PressKey(edit, Qt::Key_Return);
    EXPECT_EQ(ok->Clicks, 1);
    EXPECT_TRUE(ok->IsActiveDefault());

    memo->setFocus();
    PressKey(memo, Qt::Key_Return);  // the editor keeps its Enter
    EXPECT_EQ(ok->Clicks, 1);

    other->setFocus();
    EXPECT_TRUE(other->IsActiveDefault());
    EXPECT_FALSE(ok->IsActiveDefault());
    PressKey(other, Qt::Key_Enter);
    EXPECT_EQ(other->Clicks, 1);
    EXPECT_EQ(ok->Clicks, 1);

    PressKey(edit, Qt::Key_Escape);
    EXPECT_EQ(cancel->Clicks, 1);

    // A hidden or disabled Default button is not clicked.
    ok->setEnabled(false);
    edit->setFocus();
    PressKey(edit, Qt::Key_Return);
    EXPECT_EQ(ok->Clicks, 1);
    EXPECT_EQ(form.DefaultButton(), nullptr);
    EXPECT_EQ(form.CancelButton(), cancel);
}

TEST(FormInput, BlockedFormDropsInputButKeepsItsOwnedWindowsAndLook) {
    TForm form;
    form.resize(200, 100);
    auto *button = new TPlainButton(&form, QStringLiteral("BOk"));
    TForm dialog(&form);
    dialog.resize(200, 100);
    auto *dialogButton = new TPlainButton(&dialog, QStringLiteral("BDialog"));
    form.show();
    dialog.show();
    QList<bool> changes;
    QObject::connect(&form, &TForm::InputBlockedChanged, &form, [&](bool blocked) { changes.append(blocked); });

    form.SetInputBlocked(true);
    EXPECT_FALSE(form.FormEnabled());
    Click(button);
    EXPECT_EQ(button->Clicks, 0);
    EXPECT_TRUE(button->isEnabled());  // the controls keep their look
    EXPECT_TRUE(IsInputBlockedFor(button));
    Click(dialogButton);
    EXPECT_EQ(dialogButton->Clicks, 1);  // the owned dialog still answers
    EXPECT_FALSE(IsInputBlockedFor(dialogButton));

    form.SetFormEnabled(true);
    Click(button);
    EXPECT_EQ(button->Clicks, 1);
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes, QList<bool>({true, false}));
    form.SetInputBlocked(false);  // no change, no signal
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(ParentFormOf(dialogButton), &dialog);
    EXPECT_EQ(ParentFormOf(nullptr), nullptr);
}

TEST(Timer, TicksWhileEnabledWithAPositiveInterval) {
    TTimer timer;
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.Enabled());
    int ticks = 0;
    QObject::connect(&timer, &TTimer::OnTimer, &timer, [&] { ++ticks; });
    timer.SetInterval(5);
    Wait(5000, [&] { return ticks > 0; });
    EXPECT_GT(ticks, 0);
    timer.SetEnabled(false);
    const int seen = ticks;
    Wait(30);
    EXPECT_EQ(ticks, seen);
    timer.SetInterval(0);
    timer.SetEnabled(true);
    Wait(30);
    EXPECT_EQ(ticks, seen);
}

TEST(Components, FoundByNameWithoutCaseNotInsideOtherWindows) {
    TForm form;
    form.setObjectName(QStringLiteral("FrmMain"));
    auto *panel = new QWidget(&form);
    panel->setObjectName(QStringLiteral("PButoane"));
    auto *save = new TPlainButton(panel, QStringLiteral("BSave"));
    auto *dialog = new TForm(&form);
    dialog->setObjectName(QStringLiteral("FrmDialog"));
    new TPlainButton(dialog, QStringLiteral("BInside"));

    EXPECT_EQ(FindComponent(&form, QStringLiteral("bsave")), save);
    EXPECT_EQ(FindComponentOf<TButtonControl>(&form, QStringLiteral("BSAVE")), save);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("FrmDialog")), dialog);
    EXPECT_EQ(FindComponent(&form, QStringLiteral("BInside")), nullptr);
    EXPECT_EQ(FindComponent(&form, QString()), nullptr);
    EXPECT_EQ(FindComponent(nullptr, QStringLiteral("BSave")), nullptr);
    const QList<QObject *> owned = OwnedComponents(&form);
    EXPECT_LT(owned.indexOf(panel), owned.indexOf(save));
    EXPECT_TRUE(owned.contains(dialog));
    EXPECT_EQ(owned.indexOf(FindComponent(dialog, QStringLiteral("BInside"))), -1);
}
