#include "controls/dialogs.h"

#include <QInputDialog>

const QString Dialogs::AppTitle = QStringLiteral("Orvexa's Christian Webbrowser");

namespace {
Dialogs::Responder &responder()
{
    static Dialogs::Responder r;
    return r;
}
}

void Dialogs::setResponder(Responder r) { responder() = std::move(r); }
bool Dialogs::hasResponder() { return bool(responder()); }

QString Dialogs::respond(const Request &request)
{
    // Copy first: a responder may replace itself while it runs.
    Responder r = responder();
    return r ? r(request) : QString();
}

void Dialogs::message(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    if (hasResponder()) {
        respond(Request{Request::Message, AppTitle, text, icon});
        return;
    }
    QMessageBox box(icon, AppTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title)
{
    if (hasResponder())
        return respond(Request{Request::Input, title, prompt, QMessageBox::NoIcon});
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    dialog.setInputMode(QInputDialog::TextInput);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}
