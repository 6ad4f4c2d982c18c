#include "platform/ui/framework_events.h"

#include <QCoreApplication>
#include <QList>
#include <gtest/gtest.h>

namespace {

struct TReceived {
    QEvent::Type type;
    QObject *object;
    qintptr wParam, lParam;
};

class TReceiver : public QObject {
public:
    QList<TReceived> received;
    qintptr answer = 0;

protected:
    bool event(QEvent *event) override {
        if (event->type() < QEvent::User)
            return QObject::event(event);
        auto *message = static_cast<TFrameworkEvent *>(event);
        received.append({message->type(), message->Object(), message->WParam(), message->LParam()});
        message->SetResult(answer);
        return true;
    }
};

TEST(FrameworkEvents, PostedMessagesArriveLaterWithTheirParameters) {
    TReceiver form;
    ASSERT_TRUE(PostFrameworkMessage(&form, TFrameworkMessage::FormRightPress, nullptr, 120, 45));
    EXPECT_TRUE(form.received.isEmpty()) << "posted, not sent";
    QCoreApplication::sendPostedEvents(&form);
    ASSERT_EQ(form.received.size(), 1);
    EXPECT_EQ(form.received[0].type, QEvent::Type(QEvent::User + 0x1401));
    EXPECT_EQ(form.received[0].wParam, 120);
    EXPECT_EQ(form.received[0].lParam, 45);
    EXPECT_FALSE(PostFrameworkMessage(nullptr, TFrameworkMessage::FormRightPress));
}

TEST(FrameworkEvents, ObjectDestroyedBeforeDeliveryArrivesAsNull) {
    TReceiver searchForm;
    auto *editForm = new QObject;
    QObject live;
    PostFrameworkMessage(&searchForm, TFrameworkMessage::EditFormClosed, editForm);
    PostFrameworkMessage(&searchForm, TFrameworkMessage::EditFormClosed, &live);
    delete editForm;
    QCoreApplication::sendPostedEvents(&searchForm);
    ASSERT_EQ(searchForm.received.size(), 2);
    EXPECT_EQ(searchForm.received[0].type, FrameworkEventType(TFrameworkMessage::EditFormClosed));
    EXPECT_EQ(searchForm.received[0].object, nullptr);
    EXPECT_EQ(searchForm.received[1].object, &live);
}

TEST(FrameworkEvents, SentMessagesAnswerAtOnce) {
    TReceiver mainForm;
    mainForm.answer = 17;
    EXPECT_EQ(SendFrameworkMessage(&mainForm, TFrameworkMessage::FoldBarFolded, nullptr, 1), 17);
    ASSERT_EQ(mainForm.received.size(), 1);
    EXPECT_EQ(mainForm.received[0].type, FrameworkEventType(TFrameworkMessage::FoldBarFolded));
    EXPECT_EQ(SendFrameworkMessage(nullptr, TFrameworkMessage::FoldBarFolded), 0);
}

TEST(FrameworkEvents, RegisteredMessagesShareATypePerName) {
    const QEvent::Type refresh = RegisterWindowMessage("QRX_Refresh");
    EXPECT_EQ(RegisterWindowMessage("qrx_refresh"), refresh);
    EXPECT_NE(RegisterWindowMessage("QRX_Close"), refresh);
    for (TFrameworkMessage fixed : {TFrameworkMessage::FormRightPress, TFrameworkMessage::FoldBarFolded,
                                    TFrameworkMessage::DesignControlMoved, TFrameworkMessage::EditFormClosed})
        EXPECT_NE(refresh, FrameworkEventType(fixed));

    TReceiver window;
    PostFrameworkMessage(&window, refresh, nullptr, 0, 3);
    QCoreApplication::sendPostedEvents(&window);
    ASSERT_EQ(window.received.size(), 1);
    EXPECT_EQ(window.received[0].type, refresh);
    EXPECT_EQ(window.received[0].lParam, 3);
}

}  // namespace
