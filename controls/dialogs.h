#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class QPrinter;

// Every dialog of the program goes through here, so that tests can answer
// them without a person: the program's own modal boxes here, and the
// dialogs of other layers (a web page's), which ask the same responder.
class Dialogs
{
public:
    // The title of every message box.
    static const QString AppTitle;

    struct Request
    {
        // Login and Page*: the web layer's dialogs (a site's login, a page's alert,
        // confirm, prompt and "leave this page?"), asked through the same seam.
        enum Kind { Message, Input, Password, SaveFile, OpenFile, Question, Print, Login, PageAlert, PageConfirm, PagePrompt, PageLeave } kind = Message;
        QString title;
        QString text; // Print: the printer's name
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString suggestion; // SaveFile, OpenFile: the suggested path; PagePrompt: the page's suggested answer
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
    // The modal input dialog with what is typed hidden: the typed text, or
    // nothing on Cancel.
    static std::optional<QString> password(QWidget *parent, const QString &prompt);
    // The standard save dialog: the chosen path, or the empty string on Cancel.
    static QString saveFile(QWidget *parent, const QString &title, const QString &suggestedPath);
    // The standard open dialog for one existing file: its path, or the empty
    // string on Cancel. `filter` as QFileDialog takes it.
    static QString openFile(QWidget *parent, const QString &title, const QString &folder, const QString &filter);
    // A modal box with the text, a warning (or the icon given) and two
    // buttons: true for the first (the default), false for the second, Esc
    // or closing it. A responder chooses the second with a cancelled answer.
    static bool question(QWidget *parent, const QString &text, const QString &first, const QString &second,
                         QMessageBox::Icon icon = QMessageBox::Warning);
    // The system's print dialog for the printer, the default one chosen:
    // true once the user chose to print. A responder prints with any answer
    // but a cancelled one.
    static bool print(QWidget *parent, QPrinter *printer, const QString &title);
    // The warning of every print command when there is no printer.
    static void noPrinter(QWidget *parent);

    static void setResponder(Responder responder);
    static Responder responder();
    static bool hasResponder();
    static Answer respond(const Request &request);
};
