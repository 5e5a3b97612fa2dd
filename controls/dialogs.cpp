#include "controls/dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

const QString Dialogs::AppTitle = QStringLiteral("Orvexa's Christian Webbrowser");

namespace {
Dialogs::Responder &installed()
{
    static Dialogs::Responder r;
    return r;
}
}

void Dialogs::setResponder(Responder r) { installed() = std::move(r); }
Dialogs::Responder Dialogs::responder() { return installed(); }
bool Dialogs::hasResponder() { return bool(installed()); }

Dialogs::Answer Dialogs::respond(const Request &request)
{
    // Copy first: a responder may replace itself while it runs.
    Responder r = installed();
    return r ? r(request) : Answer::cancel();
}

void Dialogs::message(QWidget *parent, const QString &text, QMessageBox::Icon icon)
{
    if (hasResponder()) {
        respond(Request{Request::Message, AppTitle, text, icon, {}});
        return;
    }
    QMessageBox box(icon, AppTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

QString Dialogs::input(QWidget *parent, const QString &prompt, const QString &title)
{
    if (hasResponder())
        return respond(Request{Request::Input, title, prompt, QMessageBox::NoIcon, {}}).text;
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(QString());
    dialog.setInputMode(QInputDialog::TextInput);
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

QString Dialogs::saveFile(QWidget *parent, const QString &title, const QString &suggestedPath)
{
    if (hasResponder())
        return respond(Request{Request::SaveFile, title, QString(), QMessageBox::NoIcon, suggestedPath}).text;
    return QFileDialog::getSaveFileName(parent, title, suggestedPath);
}

std::optional<std::pair<QString, QString>> Dialogs::login(QWidget *parent, const QString &text)
{
    if (hasResponder()) {
        const Answer a = respond(Request{Request::Login, AppTitle, text, QMessageBox::NoIcon, {}});
        if (a.cancelled)
            return std::nullopt;
        return std::make_pair(a.user, a.password);
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(AppTitle);
    dialog.setModal(true);
    auto *layout = new QFormLayout(&dialog);
    auto *intro = new QLabel(text, &dialog);
    intro->setTextFormat(Qt::PlainText); // the text names a server's host and realm
    intro->setWordWrap(true);
    layout->addRow(intro);
    auto *user = new QLineEdit(&dialog);
    user->setObjectName(QStringLiteral("user"));
    auto *password = new QLineEdit(&dialog);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    layout->addRow(QStringLiteral("User name:"), user);
    layout->addRow(QStringLiteral("Password:"), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(user->text(), password->text());
}
