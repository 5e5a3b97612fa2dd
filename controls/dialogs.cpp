/*
 * Shows the program's modal dialogs, or has an installed responder answer them in place of a
 * person. Each asking function checks for a responder first; if there is one, it packs its
 * arguments into a Request and turns the Answer into its own return value, and the Qt dialog is
 * not created. The responder is a single one for the whole process, so setting it affects every
 * caller until it is replaced.
 */
#include "controls/dialogs.h"

#include "base/program.h"

#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

const QString Dialogs::AppTitle = QString::fromUtf8(Program::Name);

namespace {
// A local static is built on first use, so a responder can be set even during static
// initialization.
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
    // Without a responder the request counts as cancelled.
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

// An empty entry and Cancel look the same to the caller; password() tells them apart.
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

std::optional<QString> Dialogs::password(QWidget *parent, const QString &prompt)
{
    if (hasResponder()) {
        const Answer answer = respond(Request{Request::Password, AppTitle, prompt, QMessageBox::NoIcon, {}});
        // An empty text is a real answer here; only the cancelled flag gives nothing.
        return answer.cancelled ? std::nullopt : std::optional<QString>(answer.text);
    }
    QInputDialog dialog(parent);
    dialog.setWindowTitle(AppTitle);
    dialog.setLabelText(prompt);
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMode(QInputDialog::TextInput);
    return dialog.exec() == QDialog::Accepted ? std::optional<QString>(dialog.textValue()) : std::nullopt;
}

QString Dialogs::saveFile(QWidget *parent, const QString &title, const QString &suggestedPath)
{
    if (hasResponder())
        return respond(Request{Request::SaveFile, title, QString(), QMessageBox::NoIcon, suggestedPath}).text;
    return QFileDialog::getSaveFileName(parent, title, suggestedPath);
}

QString Dialogs::openFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter)
{
    // The responder gets the start folder as the suggestion, but not the filter.
    if (hasResponder())
        return respond(Request{Request::OpenFile, title, QString(), QMessageBox::NoIcon, folder}).text;
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

bool Dialogs::question(QWidget *parent, const QString &text, const QString &first, const QString &second,
                       QMessageBox::Icon icon)
{
    if (hasResponder()) {
        Request request{Request::Question, AppTitle, text, icon, {}};
        request.choices = {first, second};
        return !respond(request).cancelled;
    }
    QMessageBox box(icon, AppTitle, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Esc and closing the box then count as a click on the second button, so the comparison below
    // yields false.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool Dialogs::print(QWidget *parent, QPrinter *printer, const QString &title)
{
    // The printer's settings stay as they are on this path, whereas the real dialog writes the
    // user's choices into the caller's printer.
    if (hasResponder())
        return !respond(Request{Request::Print, title, printer->printerName(), QMessageBox::NoIcon, {}}).cancelled;
    QPrintDialog dialog(printer, parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

void Dialogs::noPrinter(QWidget *parent)
{
    message(parent, QStringLiteral("Sorry, you do not have a printer installed."), QMessageBox::Warning);
}
