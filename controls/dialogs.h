#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// Every modal dialog of the program goes through here, so that tests can
// answer them without a person.
class Dialogs
{
public:
    // The title of every message box.
    static const QString AppTitle;

    struct Request
    {
        enum Kind { Message, Input } kind = Message;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    // Answers a request in place of a person: for Input the typed text
    // (the empty string for Cancel); ignored for a message.
    using Responder = std::function<QString(const Request &)>;

    // A modal box with the text, the icon and one OK button.
    static void message(QWidget *parent, const QString &text, QMessageBox::Icon icon);
    // The modal input dialog: the typed text, or the empty string on Cancel.
    static QString input(QWidget *parent, const QString &prompt, const QString &title);

    static void setResponder(Responder responder);
    static bool hasResponder();
    static QString respond(const Request &request);
};

// Installs a responder for the lifetime of the object (tests).
class ScopedDialogResponder
{
public:
    explicit ScopedDialogResponder(Dialogs::Responder responder) { Dialogs::setResponder(std::move(responder)); }
    ~ScopedDialogResponder() { Dialogs::setResponder({}); }
    ScopedDialogResponder(const ScopedDialogResponder &) = delete;
    ScopedDialogResponder &operator=(const ScopedDialogResponder &) = delete;
};
