#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

// Every modal dialog of the program goes through here, so that tests can
// answer them without a person.
class Dialogs
{
public:
    // The title of every message box.
    static const QString AppTitle;

    struct Request
    {
        enum Kind { Message, Input, SaveFile, Login } kind = Message;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString suggestion; // SaveFile: the suggested path
    };
    // How a request was answered: for Input the typed text (the empty string
    // for Cancel); for SaveFile the chosen path (empty for Cancel); for Login
    // the user name and password unless cancelled. Ignored for a message.
    struct Answer
    {
        Answer() = default;
        Answer(const QString &typed) : text(typed) {}
        Answer(const char *typed) : text(QString::fromUtf8(typed)) {}
        static Answer login(const QString &user, const QString &password)
        {
            Answer a;
            a.user = user;
            a.password = password;
            return a;
        }
        static Answer cancel()
        {
            Answer a;
            a.cancelled = true;
            return a;
        }
        QString text;
        QString user;
        QString password;
        bool cancelled = false;
    };
    // Answers a request in place of a person (tests).
    using Responder = std::function<Answer(const Request &)>;

    // A modal box with the text, the icon and one OK button.
    static void message(QWidget *parent, const QString &text, QMessageBox::Icon icon);
    // The modal input dialog: the typed text, or the empty string on Cancel.
    static QString input(QWidget *parent, const QString &prompt, const QString &title);
    // The standard save dialog: the chosen path, or the empty string on Cancel.
    static QString saveFile(QWidget *parent, const QString &title, const QString &suggestedPath);
    // A small modal login dialog (user name, hidden password, OK / Cancel).
    // Nothing typed there is kept beyond the answer.
    static std::optional<std::pair<QString, QString>> login(QWidget *parent, const QString &text);

    static void setResponder(Responder responder);
    static Responder responder();
    static bool hasResponder();
    static Answer respond(const Request &request);
};

// Installs a responder for the lifetime of the object (tests).
class ScopedDialogResponder
{
public:
    explicit ScopedDialogResponder(Dialogs::Responder responder) : m_previous(Dialogs::responder())
    {
        Dialogs::setResponder(std::move(responder));
    }
    ~ScopedDialogResponder() { Dialogs::setResponder(std::move(m_previous)); }
    ScopedDialogResponder(const ScopedDialogResponder &) = delete;
    ScopedDialogResponder &operator=(const ScopedDialogResponder &) = delete;

private:
    Dialogs::Responder m_previous;
};
