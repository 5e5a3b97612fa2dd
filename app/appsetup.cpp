#include "app/appsetup.h"

#include "app/handoff.h"
#include "base/program.h"
#include "controls/accessibility.h"
#include "controls/fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QStyleFactory>

#include <cstdio>

void setApplicationIdentity()
{
    QCoreApplication::setApplicationName(QString::fromUtf8(Program::Name));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEXA_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Orvexa"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("orvexa.example"));
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVEXA_APP_ID));
}

void chooseDrawing()
{
    // Nothing in the program draws with OpenGL (the web view goes through
    // Qt Quick's software renderer, the engine runs with OpenGL off). Qt's
    // GLX integration would still have the engine's start load Mesa and its
    // compiler to ask whether OpenGL may run on threads: 14 MB and some
    // start-up time for an answer nobody uses.
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    // The window repaints small areas of a fixed layout (the blinking logo,
    // the clock, the web view of the design's size). Through shared memory
    // each repaint of an area just sent waits on a round trip to the X
    // server first, three wake-ups for every blink of the logo; sent over
    // the connection, a repaint is one write.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
}

void setUpApplication()
{
    setApplicationIdentity();
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Windows")))
        QApplication::setStyle(style);
    installFontSubstitutes();
    installAccessibility();
}

namespace {

struct Options
{
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Options() : help(parser.addHelpOption()), version(parser.addVersionOption())
    {
        parser.setApplicationDescription(QStringLiteral(
            "A small web browser for Christian users: a directory of Christian websites, two prayers, "
            "an address book and a simple word processor."));
        // Qt's own options (-platform, -reverse, ...) are words after one
        // dash; read that way, -reverse is no bundle of letters holding -v.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(QStringLiteral("address"),
                                     QStringLiteral("A web address or a file to open instead of a start page."),
                                     QStringLiteral("[address]"));
    }
};

QStringList arguments(int argc, char **argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace

bool CommandLine::asksForInformation(int argc, char **argv)
{
    Options o;
    o.parser.parse(arguments(argc, argv)); // Qt's own options are no error here
    return o.parser.isSet(o.help) || o.parser.isSet(QStringLiteral("help-all")) || o.parser.isSet(o.version);
}

void CommandLine::answerInformation(int argc, char **argv)
{
    // Help names the program as the user runs it, not the inner path the
    // launcher starts.
    static QByteArray name(Program::ShortName);
    argv[0] = name.data();
    QCoreApplication app(argc, argv);
    Options o;
    o.parser.parse(app.arguments());
    if (o.parser.isSet(o.version))
        o.parser.showVersion();
    if (o.parser.isSet(QStringLiteral("help-all")))
        o.parser.process(app); // lists Qt's own options too, and ends
    o.parser.showHelp(0);
}

bool CommandLine::read(const QCoreApplication &app, QUrl *address)
{
    Options o;
    QString error;
    const QString program = QFileInfo(app.arguments().value(0)).fileName();
    if (!o.parser.parse(app.arguments()))
        error = o.parser.errorText();
    else if (o.parser.positionalArguments().size() > 1)
        error = QStringLiteral("Unexpected argument '%1'.").arg(o.parser.positionalArguments().at(1));
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for the options.\n", qPrintable(program), qPrintable(error),
                     qPrintable(program));
        return false;
    }
    *address = QUrl();
    if (o.parser.positionalArguments().isEmpty())
        return true;
    const QString given = o.parser.positionalArguments().constFirst();
    const QUrl url = given.trimmed().isEmpty()
        ? QUrl()
        : QUrl::fromUserInput(given, QDir::currentPath(), QUrl::AssumeLocalFile);
    if (HandOff::isOpenable(url))
        *address = url;
    else
        std::fprintf(stderr, "%s: '%s' is not a web or file address; starting as usual.\n", qPrintable(program),
                     qPrintable(given));
    return true;
}
