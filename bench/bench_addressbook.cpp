// The address book on a large book: prints the time to open it, to go to
// its last row, and for 1 000 "next" moves, each through the panel's boxes.
// A figure, not a test: nothing here passes or fails.

#include "app/appsetup.h"
#include "controls/design.h"
#include "controls/label.h"
#include "controls/panel.h"
#include "panels/addressbook.h"
#include "panels/addressbookdesign.h"
#include "panels/textbox.h"
#include "support/booktable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Rows = 100'000;
constexpr int Moves = 1'000;
// An odd number, so that the middle value after sorting is a true median.
constexpr int Runs = 5;

// Makes the table and fills it with Rows people in a single INSERT, which SQLite runs as one
// transaction; a commit per row would take far longer. False means that the file did not open or a
// statement failed.
bool makeBook(const QString &path)
{
    bool ok = true;
    {
        // The connection and the query live in this inner block so that both are gone before
        // removeDatabase(), which warns of a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("maker"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        // The recursive query counts i from 1 to Rows. The telephone number takes the last four
        // digits after padding: row 7 gives 555-0007, row 12345 gives 555-2345, so numbers repeat
        // while names do not.
        for (const QString &sql : {
                 bookTableSql(),
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO book (\"Name\", \"Address\", \"Telephone#\", \"Email Address\", "
                                "\"Website Address\") SELECT 'Person ' || i, i || ' Church Street, Springfield', "
                                "'555-' || substr('0000' || i, -4), 'person' || i || '@example.org', "
                                "'http://www.example.org/' || i FROM n")
                     .arg(Rows)}) {
            if (ok && !q.exec(sql)) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                ok = false;
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maker"));
    return ok;
}

double ms(qint64 ns) { return double(ns) / 1e6; }

} // namespace

int main(int argc, char *argv[])
{
    // Set before QApplication is made, since that is when the platform is chosen; a platform
    // already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("db1.sqlite"));
    if (!dir.isValid() || !makeBook(path))
        return 1;

    QList<double> open, last, moves;
    QString lastName;
    // Each run builds its own window, controls and book, but all runs open the same file. The
    // window is declared first and so is destroyed last, after the controls and the book.
    for (int run = 0; run < Runs; ++run) {
        // The panel with its opener, on a window of its own.
        QWidget window;
        window.setObjectName(QStringLiteral("browser"));
        auto *panel = new Panel(&window);
        panel->setObjectName(QStringLiteral("addressbox"));
        panel->resize(552, 321);
        auto *opener = new LinkLabel(&window);
        opener->setObjectName(QStringLiteral("Label20"));
        Controls controls;
        for (QWidget *w : {&window, static_cast<QWidget *>(panel), static_cast<QWidget *>(opener)})
            controls.add(w);
        controls.build(addressBookDesign(), panel, nullptr, &makeAddressBookControl);
        AddressBook book(controls);
        // Goes through the real button, so a timed move includes finding the control and handling
        // the click.
        const auto move = [&](BookControl::Arrow arrow) {
            controls.get<BookControl>(QStringLiteral("bookcontrol"))->button(arrow)->click();
        };
        QElapsedTimer clock;

        clock.start();
        book.open(path);
        open << ms(clock.nsecsElapsed());

        clock.start();
        move(BookControl::Last);
        last << ms(clock.nsecsElapsed());
        lastName = controls.get<TextBox>(QStringLiteral("name"))->text();

        // Back to the first row before the clock starts, so that this jump is not counted.
        move(BookControl::First);
        clock.start();
        for (int i = 0; i < Moves; ++i)
            move(BookControl::Next);
        // The mean of one run, so the worst figure reported for "next" is the slowest run's mean,
        // not the slowest single move.
        moves << ms(clock.nsecsElapsed()) / Moves;
        // From row 1, 1 000 moves must end on "Person 1001"; anything else means that moves were
        // lost, and the program ends without printing figures.
        if (controls.get<TextBox>(QStringLiteral("name"))->text() != QStringLiteral("Person %1").arg(Moves + 1))
            return 1;
    }

    // The list is taken by value because it is sorted here. With five runs, index 2 is the median
    // and the last value the worst.
    auto report = [](const char *what, QList<double> values, const char *goal) {
        std::sort(values.begin(), values.end());
        std::printf("%-28s median %8.3f ms   worst %8.3f ms   (goal %s)\n", what, values[values.size() / 2],
                    values.last(), goal);
    };
    std::printf("Address book of %d rows, %d runs (last row shows \"%s\")\n", Rows, Runs, qPrintable(lastName));
    report("open", open, "< 100 ms");
    report("last row", last, "< 100 ms");
    report("one \"next\" (of 1 000)", moves, "< 1 ms");
    return 0;
}
