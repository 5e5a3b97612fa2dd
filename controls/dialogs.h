#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

// Every dialog of the program goes through here, so that tests can answer
// them without a person: the program's own modal boxes, and the dialogs a
// web page asks for, which are modal to nothing so that a page can never
// hold the window (or its Exit button) hostage.
class Dialogs
{
public:
    // The title of every message box.
    static const QString AppTitle;

    struct Request
    {
        // Page*: a web page's alert, confirm, prompt and "leave this page?".
        enum Kind { Message, Input, SaveFile, Question, Login, PageAlert, PageConfirm, PagePrompt, PageLeave } kind = Message;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString suggestion; // SaveFile: the suggested path; PagePrompt: the page's suggested answer
        QStringList choices; // Question: the first button (the default), then the second
        // Login, Page*: the box offers "Don't let this page show more dialogs".
        bool offerStop = false;
    };
    // How a request was answered: for Input the typed text (the empty string
    // for Cancel); for SaveFile the chosen path (empty for Cancel); for Login
    // the user name and password unless cancelled; for a page's dialog OK
    // (Leave) unless cancelled, and for a prompt the typed text. Ignored for
    // a message. A responder may also let the real dialog show (show()).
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
        static Answer show()
        {
            Answer a;
            a.showDialog = true;
            return a;
        }
        // The same answer with "Don't let this page show more dialogs" ticked.
        Answer stoppingThePage() const
        {
            Answer a = *this;
            a.stop = true;
            return a;
        }
        QString text;
        QString user;
        QString password;
        bool cancelled = false;
        bool stop = false;
        bool showDialog = false;
    };
    // Answers a request in place of a person (tests).
    using Responder = std::function<Answer(const Request &)>;

    // A modal box with the text, the icon and one OK button.
    static void message(QWidget *parent, const QString &text, QMessageBox::Icon icon);
    // The modal input dialog: the typed text, or the empty string on Cancel.
    static QString input(QWidget *parent, const QString &prompt, const QString &title);
    // The standard save dialog: the chosen path, or the empty string on Cancel.
    static QString saveFile(QWidget *parent, const QString &title, const QString &suggestedPath);
    // A modal box with the text, a warning and two buttons: true for the
    // first (the default), false for the second, Esc or closing it. A
    // responder chooses the second with a cancelled answer.
    static bool question(QWidget *parent, const QString &text, const QString &first, const QString &second);

    // How a page's dialog (or a login a page asks for) was answered. An
    // ended one (the program ends, or endPageDialogs()) is not accepted.
    struct PageAnswer
    {
        bool accepted = false;
        QString text; // a prompt's typed text
        QString user, password;
        bool stop = false; // "Don't let this page show more dialogs" was ticked
        bool ended = false;
    };
    // A web page's own dialog: an alert (OK), a confirm (OK / Cancel), a
    // prompt (a line to type, OK / Cancel) or "leave this page?" (Leave /
    // Stay), the page's words shown as plain text and cut to
    // MaxPageTextLength characters. It is modal to nothing: while it is up
    // the rest of the window keeps working, Exit and closing the window end
    // the program, and the dialog returns as ended. Over a window that is
    // not shown it is not shown either, and returns as ended.
    static PageAnswer pageDialog(QWidget *parent, Request request);
    // A small login dialog for a site or proxy (user name, hidden password,
    // OK / Cancel), modal to nothing like a page's dialog. Nothing typed
    // there is kept beyond the answer.
    static PageAnswer login(QWidget *parent, const QString &text, bool offerStop = false);
    // Ends the page dialogs and logins that are up, as unanswered.
    static void endPageDialogs();
    static constexpr qsizetype MaxPageTextLength = 1000;
    static inline const QString StopText = QStringLiteral("Don't let this page show more dialogs");

    static void setResponder(Responder responder);
    static Responder responder();
    static bool hasResponder();
    static Answer respond(const Request &request);
};
