// Measures the height at which Qt's text layout stops finishing: a document
// of lines of one height, the first paragraph's bottom margin tuned to the
// 1/64 pixel, is made taller by one character-format merge (the path of the
// word processor's size buttons) or by typing a line at its end. Each try
// runs in a process of its own, stopped when it has not finished after a
// few seconds; a binary search finds the tallest height that still
// finishes. editor/layoutlimit.h keeps the result.
//
// The merge is the change that met the limit first (the size buttons);
// typing a line at the top, which moves every line below it down, is
// searched too.
//
//   bench_layoutlimit            runs the search for both changes, prints the bounds
//   bench_layoutlimit --try ...  one try (used by the search)
#include "editor/layoutlimit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

namespace {

constexpr int TryLimitMs = 8000; // a try that finishes takes well under a second

// One try: lines of "x" at 8 points merged to 72 points (or first laid out at
// 72 points, then a line typed at the top), the first paragraph padded below
// by pad pixels. Prints the laid-out height when the change has finished.
int runTry(int lines, double pad, bool typing)
{
    QTextDocument doc;
    QFont small(QStringLiteral("Liberation Serif"));
    small.setPointSize(8);
    doc.setDefaultFont(small);
    doc.setTextWidth(589); // the word processor's page width
    QString text;
    for (int i = 0; i < lines; ++i)
        text += i ? QStringLiteral("\nx") : QStringLiteral("x");
    doc.setPlainText(text);
    QTextCursor cursor(&doc);
    QTextBlockFormat padded;
    padded.setBottomMargin(pad);
    cursor.setBlockFormat(padded);
    QTextCharFormat big;
    big.setFontPointSize(72);
    if (!typing) {
        doc.documentLayout()->documentSize();
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(big); // the layout of this change is what may not end
    } else {
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(big);
        doc.documentLayout()->documentSize(); // laid out as a whole: this always ends
        QTextCursor start(&doc);
        start.insertText(QStringLiteral("x\n"), big); // the layout of this change is what may not end
    }
    std::printf("%.6f\n", doc.documentLayout()->documentSize().height());
    return 0;
}

// The height a try reaches, or nothing when it did not finish in time.
std::optional<double> tryHeight(const QString &program, int lines, double pad, bool typing)
{
    QProcess child;
    child.start(program, {QStringLiteral("--try"), QString::number(lines), QString::number(pad, 'f', 6),
                          typing ? QStringLiteral("typing") : QStringLiteral("merge")});
    if (!child.waitForStarted())
        return std::nullopt;
    if (!child.waitForFinished(TryLimitMs)) {
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    bool ok = false;
    const double height = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional(height) : std::nullopt;
}

void search(const QString &program, bool typing)
{
    // 75 572 lines of 111 pixels reach 8 388 500 pixels; the padding goes
    // across the rest of the way and beyond.
    const int lines = typing ? 75571 : 75572;
    double low = 0, high = 250;
    const auto first = tryHeight(program, lines, low, typing);
    if (!first) {
        std::printf("%-7s does not finish even at %.0f px\n", typing ? "typing:" : "merge:", 8388500.0);
        return;
    }
    if (const auto top = tryHeight(program, lines, high, typing)) {
        std::printf("%-7s finishes at least up to %.6f px (no bound within the search)\n",
                    typing ? "typing:" : "merge:", *top);
        return;
    }
    double lastGood = *first;
    QElapsedTimer clock;
    clock.start();
    while (high - low > 1.0 / 128) {
        const double mid = (low + high) / 2;
        if (const auto height = tryHeight(program, lines, mid, typing)) {
            low = mid;
            lastGood = *height;
        } else {
            high = mid;
        }
    }
    std::printf("%-7s tallest laid-out height that finishes: %.6f px; the next one up (+1/64 px) never ends "
                "(%.0f s of search)\n",
                typing ? "typing:" : "merge:", lastGood, clock.elapsed() / 1000.0);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && QByteArray(argv[1]) == "--try")
        return runTry(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toDouble(), QByteArray(argv[4]) == "typing");
    std::printf("Qt's text layout: the tallest document a change can make (each try stopped after %d ms)\n",
                TryLimitMs);
    search(QCoreApplication::applicationFilePath(), false);
    search(QCoreApplication::applicationFilePath(), true);
    std::printf("editor/layoutlimit.h keeps: %.6f px\n", LayoutLimit::MaxDocumentHeight);
    return 0;
}
