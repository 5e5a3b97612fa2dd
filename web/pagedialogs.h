#pragma once

#include "controls/dialogs.h"

// The dialogs a web page asks for, and a login a site or proxy asks for.
// They are modal to nothing, so that a page can never hold the window (or
// its Exit button) hostage, and they ask the program's dialog responder
// first, like every other dialog.
class PageDialogs
{
public:
    // How a page's dialog or a login was answered. An ended one (the
    // program ends, or endAll()) is not accepted.
    struct Answer
    {
        bool accepted = false;
        QString text; // a prompt's typed text
        QString user, password;
        bool stop = false; // "Don't let this page show more dialogs" was ticked
        bool ended = false;
    };
    // A web page's own dialog: an alert (OK), a confirm (OK / Cancel), a
    // prompt (a line to type, OK / Cancel) or "leave this page?" (Leave /
    // Stay), the page's words shown as plain text and cut to MaxTextLength
    // characters. While it is up the rest of the window keeps working, Exit
    // and closing the window end the program, and the dialog returns as
    // ended. Over a window that is not shown it is not shown either, and
    // returns as ended.
    static Answer ask(QWidget *parent, Dialogs::Request request);
    // A small login dialog (user name, hidden password, OK / Cancel). Nothing
    // typed there is kept beyond the answer.
    static Answer login(QWidget *parent, const QString &text, bool offerStop = false);
    // Ends the dialogs and logins that are up, as unanswered.
    static void endAll();

    static constexpr qsizetype MaxTextLength = 1000;
    static inline const QString StopText = QStringLiteral("Don't let this page show more dialogs");
};
