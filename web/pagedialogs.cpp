/*
 * Asks the user something for a page and waits for the answer while the rest of the window stays
 * usable. ask() and login() offer the request to the dialog responder first, and build a dialog
 * only if there is none or it wants one shown. The wait is a nested event loop, entered in a
 * shared list that endAll() walks to stop every wait. As anything can happen during that wait,
 * even the end of the window, the dialog is held by a QPointer and tested again afterwards.
 */
#include "web/pagedialogs.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The page dialogs that are up, each with the event loop that waits on it.
struct OpenPageDialog
{
    QPointer<QDialog> dialog;
    // Points to a local of runModeless(), which takes the entry out before it returns.
    QEventLoop *loop;
};
QList<OpenPageDialog> &openPageDialogs()
{
    static QList<OpenPageDialog> dialogs;
    return dialogs;
}

// A page's words: plain text of a bounded length, whatever the page sends.
QString pageText(const QString &text)
{
    if (text.size() <= PageDialogs::MaxTextLength)
        return text;
    // Lengths count UTF-16 units. If a surrogate pair sits at indexes 999 and 1000, the cut moves
    // from 1000 to 999, so that no half character is left before the ellipsis.
    qsizetype cut = PageDialogs::MaxTextLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.first(cut) + QChar(0x2026);
}

// The frame of a page's dialog: the text, room for fields, the box to stop
// the page's dialogs when offered, and the buttons.
struct PageDialogParts
{
    QPointer<QDialog> dialog;
    QFormLayout *layout = nullptr;
    QCheckBox *stop = nullptr;
};

PageDialogParts makePageDialog(QWidget *parent, const QString &text, bool offerStop)
{
    PageDialogParts parts;
    // A child of the window, so it is deleted with it. `parent` must not be null here; both
    // callers check with shownWindow() first.
    parts.dialog = new QDialog(parent->window());
    parts.dialog->setObjectName(QStringLiteral("pagedialog"));
    parts.dialog->setWindowTitle(Dialogs::AppTitle);
    parts.layout = new QFormLayout(parts.dialog);
    auto *intro = new QLabel(text, parts.dialog);
    intro->setObjectName(QStringLiteral("text"));
    intro->setTextFormat(Qt::PlainText); // a page's or a server's words
    intro->setWordWrap(true);
    intro->setMaximumWidth(480);
    parts.layout->addRow(intro);
    if (offerStop) {
        parts.stop = new QCheckBox(PageDialogs::StopText, parts.dialog);
        parts.stop->setObjectName(QStringLiteral("stop"));
    }
    return parts;
}

void addButtons(const PageDialogParts &parts, QDialogButtonBox *buttons)
{
    // The box is made with the dialog but gets its row only now, which puts it below the fields
    // the caller has added in between.
    if (parts.stop)
        parts.layout->addRow(parts.stop);
    QObject::connect(buttons, &QDialogButtonBox::accepted, parts.dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, parts.dialog, &QDialog::reject);
    parts.layout->addRow(buttons);
}

// Shows the dialog modal to nothing and waits, in an event loop of its own,
// until it is answered, ended by endAll(), or the program ends
// (QCoreApplication::exit() ends every event loop, this one too).
// Returns whether it was answered; the dialog is then still there to read.
bool runModeless(const QPointer<QDialog> &dialog)
{
    bool answered = false;
    QEventLoop loop;
    // finished comes from accept(), reject() and done(), but not from hide(). That is how an
    // answer is told from a dialog that endAll() took down.
    QObject::connect(dialog, &QDialog::finished, &loop, [&] {
        answered = true;
        loop.quit();
    });
    // If the window is deleted with its dialog, finished never comes, and this alone ends the
    // wait.
    QObject::connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    openPageDialogs().append({dialog, &loop});
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    // Found by its loop, since the dialog's pointer may be null by now.
    openPageDialogs().removeIf([&loop](const OpenPageDialog &open) { return open.loop == &loop; });
    // Both are needed: when a second dialog waits in a loop inside this one, exec() returns only
    // after that one ends, and an answered dialog may have been deleted meanwhile.
    return answered && dialog;
}

bool shownWindow(QWidget *parent)
{
    return parent && parent->window()->isVisible();
}

} // namespace

PageDialogs::Answer PageDialogs::ask(QWidget *parent, Dialogs::Request request)
{
    // Cut before the responder is asked, so that it sees the same text the dialog would show.
    request.text = pageText(request.text);
    request.suggestion = pageText(request.suggestion);
    Answer answer;
    if (Dialogs::hasResponder()) {
        const Dialogs::Answer a = Dialogs::respond(request);
        if (!a.showDialog) {
            // The responder's answer is final unless it asks for the dialog; `ended` stays false
            // on this path.
            answer.accepted = !a.cancelled;
            answer.text = a.cancelled ? QString() : a.text;
            answer.stop = a.stop;
            return answer;
        }
    }
    // Ended until proven answered: a window not shown, endAll() and a deleted dialog all return
    // with this value, and only a true runModeless() clears it.
    answer.ended = true;
    if (!shownWindow(parent))
        return answer;

    const PageDialogParts parts = makePageDialog(parent, request.text, request.offerStop);
    QLineEdit *edit = nullptr;
    if (request.kind == Dialogs::Request::PagePrompt) {
        edit = new QLineEdit(request.suggestion, parts.dialog);
        edit->setObjectName(QStringLiteral("answer"));
        parts.layout->addRow(edit);
    }
    auto *buttons = new QDialogButtonBox(parts.dialog);
    switch (request.kind) {
    case Dialogs::Request::PageAlert:
        buttons->addButton(QDialogButtonBox::Ok);
        break;
    case Dialogs::Request::PageLeave:
        buttons->addButton(QStringLiteral("Leave"), QDialogButtonBox::AcceptRole);
        buttons->addButton(QStringLiteral("Stay"), QDialogButtonBox::RejectRole);
        break;
    // A confirm and a prompt both take OK and Cancel.
    default:
        buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        break;
    }
    addButtons(parts, buttons);
    if (runModeless(parts.dialog)) {
        answer.ended = false;
        answer.accepted = parts.dialog->result() == QDialog::Accepted;
        // Null for all but a prompt, and a cancelled prompt gives no text.
        answer.text = edit && answer.accepted ? edit->text() : QString();
        // Read whichever button was pressed, so Cancel with the box ticked still stops the page's
        // dialogs.
        answer.stop = parts.stop && parts.stop->isChecked();
    }
    // Closing only hides the dialog; without this each one would stay until its window goes.
    if (parts.dialog)
        parts.dialog->deleteLater();
    return answer;
}

// Works as ask() does, with the same order of responder, window check and wait, but with two
// fields to fill in.
PageDialogs::Answer PageDialogs::login(QWidget *parent, const QString &text, bool offerStop)
{
    Answer answer;
    if (Dialogs::hasResponder()) {
        Dialogs::Request request{Dialogs::Request::Login, Dialogs::AppTitle, text, QMessageBox::NoIcon, {}};
        request.offerStop = offerStop;
        const Dialogs::Answer a = Dialogs::respond(request);
        if (!a.showDialog) {
            answer.accepted = !a.cancelled;
            answer.user = a.user;
            answer.password = a.password;
            answer.stop = a.stop;
            return answer;
        }
    }
    answer.ended = true;
    if (!shownWindow(parent))
        return answer;

    const PageDialogParts parts = makePageDialog(parent, text, offerStop);
    auto *user = new QLineEdit(parts.dialog);
    user->setObjectName(QStringLiteral("user"));
    auto *password = new QLineEdit(parts.dialog);
    password->setObjectName(QStringLiteral("password"));
    password->setEchoMode(QLineEdit::Password);
    parts.layout->addRow(QStringLiteral("User name:"), user);
    parts.layout->addRow(QStringLiteral("Password:"), password);
    addButtons(parts, new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parts.dialog));
    // Set before the dialog is shown, so that typing starts in the user name once the dialog is
    // active.
    user->setFocus();
    if (runModeless(parts.dialog)) {
        answer.ended = false;
        answer.accepted = parts.dialog->result() == QDialog::Accepted;
        // After Cancel, what was typed stays out of the answer.
        if (answer.accepted) {
            answer.user = user->text();
            answer.password = password->text();
        }
        answer.stop = parts.stop && parts.stop->isChecked();
    }
    if (parts.dialog)
        parts.dialog->deleteLater();
    return answer;
}

void PageDialogs::endAll()
{
    // Each one's event loop ends with the dialog unanswered.
    for (const OpenPageDialog &open : std::as_const(openPageDialogs())) {
        if (open.dialog)
            open.dialog->hide();
        // Only asks the loop to end. The entry is removed later by its own runModeless(), so the
        // list does not change under this walk, and nested waits return innermost first.
        open.loop->quit();
    }
}
