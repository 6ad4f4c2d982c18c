#include "platform/widgets/message_box.h"

#include "platform/data/database_error.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace {

TExceptionEvent &ExceptionHandlerSlot() {
    static TExceptionEvent handler;
    return handler;
}

struct TButtonMap {
    TMsgDlgBtn button;
    QMessageBox::StandardButton standard;
    TModalResult result;
};

constexpr TButtonMap ButtonMaps[] = {
    {mbYes, QMessageBox::Yes, mrYes},           {mbNo, QMessageBox::No, mrNo},
    {mbOK, QMessageBox::Ok, mrOk},              {mbCancel, QMessageBox::Cancel, mrCancel},
    {mbAbort, QMessageBox::Abort, mrAbort},     {mbRetry, QMessageBox::Retry, mrRetry},
    {mbIgnore, QMessageBox::Ignore, mrIgnore},  {mbAll, QMessageBox::YesToAll, mrAll},
    {mbNoToAll, QMessageBox::NoToAll, mrNoToAll}, {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
    {mbHelp, QMessageBox::Help, mrHelp},        {mbClose, QMessageBox::Close, mrClose},
};

QMessageBox::Icon IconOf(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    case mtCustom: return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

QString MessageOf(const std::exception &error) {
    if (const auto *database = dynamic_cast<const EDatabaseError *>(&error))
        return database->Message();
    return QString::fromUtf8(error.what());
}

}  // namespace

TModalResult MessageDlg(const QString &Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton) {
    if (const TMessageDlgHook &hook = MessageDlgHook())
        return hook(TMessageDlgCall{Msg, QString(), DlgType, Buttons, DefaultButton});
    QMessageBox box(IconOf(DlgType), QApplication::applicationName(), Msg);
    QMessageBox::StandardButtons standard;
    for (const TButtonMap &map : ButtonMaps)
        if (Buttons & map.button)
            standard |= map.standard;
    box.setStandardButtons(standard);
    for (const TButtonMap &map : ButtonMaps)
        if (map.button == DefaultButton)
            box.setDefaultButton(map.standard);
    const int pressed = box.exec();
    for (const TButtonMap &map : ButtonMaps)
        if (pressed == map.standard && (Buttons & map.button))
            return map.result;
    return mrCancel;
}

TExceptionEvent SetApplicationOnException(TExceptionEvent handler) {
    return std::exchange(ExceptionHandlerSlot(), std::move(handler));
}

void HandleException(QObject *Sender) {
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const std::exception &error) {
        if (const TExceptionEvent &handler = ExceptionHandlerSlot())
            handler(Sender, error);
        else
            MessageDlg(MessageOf(error), mtError, mbOK);
    } catch (...) {
        const std::runtime_error unknown("Unknown error");
        if (const TExceptionEvent &handler = ExceptionHandlerSlot())
            handler(Sender, unknown);
        else
            MessageDlg(QString::fromUtf8(unknown.what()), mtError, mbOK);
    }
}
