// The Debian package CPack makes of this build, unpacked into a clean root:
// its name and fields, its files, dependencies this system can satisfy, and
// the installed program started from that root far enough to show its
// window and load its start page, with every file it and its helper
// processes open traced back to the package or to a declared dependency.

#include "installedfiles.h"
#include "support/command.h"

#include <QProcess>
#include <algorithm>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Result = CommandResult;

Result run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    return runCommand(program, arguments, env, 600000);
}

QString output(const QString &program, const QStringList &arguments)
{
    return run(program, arguments).out.trimmed();
}

// The installed packages of this system, as dpkg knows them.
struct Package
{
    QString version;
    QString depends; // Pre-Depends and Depends
};

struct System
{
    QHash<QString, Package> packages;
    QMultiHash<QString, QPair<QString, QString>> provided; // virtual name: (provider, version)
    QStringList essential;

    static System read()
    {
        System s;
        const QString list = output("dpkg-query", {"-W", "-f=${db:Status-Abbrev}\\t${Package}\\t${Version}\\t"
                                                         "${Essential}\\t${Provides}\\t${Pre-Depends}, ${Depends}\\n"});
        for (const QString &line : list.split('\n')) {
            const QStringList f = line.split('\t');
            if (f.size() < 6 || !f[0].startsWith(QLatin1String("ii")))
                continue;
            s.packages.insert(f[1], {f[2], f[5]});
            if (f[3] == QLatin1String("yes"))
                s.essential << f[1];
            for (const QString &p : f[4].split(',', Qt::SkipEmptyParts)) {
                const QRegularExpressionMatch m =
                    QRegularExpression(R"(^\s*([^\s:(]+)(?::\S+)?\s*(?:\(\s*=\s*([^)\s]+)\s*\))?)").match(p);
                if (m.hasMatch())
                    s.provided.insert(m.captured(1), {f[1], m.captured(2)});
            }
        }
        return s;
    }

    static bool satisfies(const QString &version, const QString &op, const QString &wanted)
    {
        static const QHash<QString, QString> ops{{"<<", "lt"}, {"<=", "le"}, {"=", "eq"}, {">=", "ge"}, {">>", "gt"}};
        return op.isEmpty() || run("dpkg", {"--compare-versions", version, ops.value(op), wanted}).exitCode == 0;
    }

    // The installed package that meets one dependency ("a (>= 1) | b"), or
    // an empty string.
    QString resolve(const QString &group) const
    {
        static const QRegularExpression alternative(
            R"(^\s*([^\s:(]+)(?::\S+)?\s*(?:\(\s*(<<|<=|=|>=|>>)\s*([^)\s]+)\s*\))?)");
        for (const QString &alt : group.split('|')) {
            const QRegularExpressionMatch m = alternative.match(alt);
            if (!m.hasMatch())
                continue;
            const QString name = m.captured(1), op = m.captured(2), wanted = m.captured(3);
            if (packages.contains(name) && satisfies(packages[name].version, op, wanted))
                return name;
            for (const auto &[provider, version] : provided.values(name))
                if (op.isEmpty() || (!version.isEmpty() && satisfies(version, op, wanted)))
                    return provider;
        }
        return {};
    }

    // Every package that the dependencies bring in, with the essential
    // packages that no package declares; unmet dependencies go to `unmet`.
    QSet<QString> closure(const QString &depends, QStringList &unmet) const
    {
        QSet<QString> found;
        QStringList queue = essential;
        auto add = [&](const QString &deps) {
            for (const QString &group : deps.split(',', Qt::SkipEmptyParts)) {
                if (group.trimmed().isEmpty())
                    continue;
                const QString package = resolve(group);
                if (package.isEmpty())
                    unmet << group.trimmed();
                else
                    queue << package;
            }
        };
        add(depends);
        while (!queue.isEmpty()) {
            const QString package = queue.takeFirst();
            if (found.contains(package))
                continue;
            found.insert(package);
            add(packages.value(package).depends);
        }
        return found;
    }
};

// Files the program reads where the system has them and does without
// elsewhere; the package does not depend on what they come from.
const char *const Optional[] = {
    // the C library's table of locale aliases
    "^/usr/share/locale/locale\\.alias$",
    // Qt reads the metadata of every platform plugin to find the one asked
    // for; the one it runs comes from a declared package (checked below)
    "/qt6/plugins/platforms/",
    // the desktop's pointer and icon themes, and the library that reads them
    "/libXcursor\\.so", "^/usr/share/icons/",
    // fonts fontconfig prefers for a page's text among those installed; the
    // faces the program stands in for its designed fonts are declared
    "^/usr/share/fonts/",
};

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void nameAndFields();
    void files();
    void installedProgramRunsFromDeclaredPieces();

private:
    QTemporaryDir m_work;
    QString m_deb;
    QString m_root;
};

void TestPackage::initTestCase()
{
    const QString arch = output("dpkg", {"--print-architecture"});
    const Result cpack = run("cpack", {"-G", "DEB", "--config", ORVEXA_BUILD_DIR "/CPackConfig.cmake", "-B",
                                       m_work.filePath("out")});
    QVERIFY2(cpack.exitCode == 0, qPrintable(cpack.out + cpack.err));
    m_deb = m_work.filePath(QStringLiteral("out/orvexa_" ORVEXA_VERSION "_%1.deb").arg(arch));
    QVERIFY2(QFileInfo::exists(m_deb), qPrintable(m_deb + " not made:\n" + cpack.out));

    m_root = m_work.filePath("root");
    const Result unpack = run("dpkg-deb", {"-x", m_deb, m_root});
    QVERIFY2(unpack.exitCode == 0, qPrintable(unpack.err));
}

void TestPackage::nameAndFields()
{
    QCOMPARE(output("dpkg-deb", {"-f", m_deb, "Package"}), QStringLiteral("orvexa"));
    QCOMPARE(output("dpkg-deb", {"-f", m_deb, "Version"}), QStringLiteral(ORVEXA_VERSION));
    QCOMPARE(output("dpkg-deb", {"-f", m_deb, "Section"}), QStringLiteral("web"));
    const QStringList depends = output("dpkg-deb", {"-f", m_deb, "Depends"}).split(QRegularExpression(",\\s*"));
    auto names = depends;
    for (QString &d : names)
        d = d.section(' ', 0, 0);
    // Found by dpkg-shlibdeps from what the program links, with versions.
    for (const char *library : {"libc6", "libqt6core6", "libqt6widgets6", "libqt6webenginewidgets6", "libqt6sql6"})
        QVERIFY2(depends.filter(QRegularExpression(QStringLiteral("^%1 \\(>= ").arg(library))).size() == 1,
                 qPrintable(library + QStringLiteral(" missing in ") + depends.join(", ")));
    // Loaded by name at run time.
    for (const char *piece : {"libqt6sql6-sqlite", "libqt6webenginecore6-bin", "fonts-liberation2",
                              "fonts-urw-base35", "fonts-dejavu-core", "sqlite3", "webext-ublock-origin-chromium",
                              "publicsuffix", "hunspell-en-us", "ca-certificates"})
        QVERIFY2(names.contains(piece), piece);
}

void TestPackage::files()
{
    QStringList expected;
    for (const QString &file : expectedInstalledFiles())
        expected << "usr/" + file;
    QCOMPARE(filesUnder(m_root), expected);
}

void TestPackage::installedProgramRunsFromDeclaredPieces()
{
    // What the package needs must be installed here, in versions it accepts.
    const System system = System::read();
    QStringList unmet;
    const QString control = output("dpkg-deb", {"-f", m_deb, "Pre-Depends", "Depends"});
    QString depends;
    for (const QString &line : control.split('\n'))
        depends += line.section(':', 1) + ',';
    const QSet<QString> closure = system.closure(depends, unmet);
    QVERIFY2(unmet.isEmpty(), qPrintable("not installable here: " + unmet.join(", ")));

    // Where the machine forbids tracing (some containers do), there is
    // nothing to trace with.
    const Result probe = run("strace", {"-o", "/dev/null", "true"});
    if (probe.exitCode != 0)
        QSKIP(qPrintable("strace cannot trace here: " + probe.err.trimmed()));

    // A new user starts the installed program on a display of its own.
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.remove("XDG_DATA_HOME");
    env.remove("QT_QPA_PLATFORM");
    // A desktop session brings its own session bus; without one, libdbus
    // would start one through dbus-launch where the host has dbus-x11, and
    // those files are the host's, not the program's. A bus address with no
    // bus behind it keeps that out of the trace on any host.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-session-bus"));
    const QString trace = m_work.filePath("trace");
    QProcess show;
    show.setProcessEnvironment(env);
    show.start("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", ORVEXA_SHOW_INSTALLED,
                            m_root + "/usr/bin/orvexa", trace});
    QVERIFY(show.waitForFinished(600000));
    const QString said = QString::fromLocal8Bit(show.readAllStandardOutput() + show.readAllStandardError());
    QVERIFY2(show.exitStatus() == QProcess::NormalExit && show.exitCode() == 0, qPrintable(said));
    QVERIFY(QFileInfo::exists(home.filePath(".local/share/orvexa/urls.txt")));
    QVERIFY(QFileInfo::exists(home.filePath(".local/share/orvexa/db1.sqlite")));

    // Every file of the system that the program, the launcher and the
    // engine's processes opened or ran belongs to the package or to a
    // package it brings in. The system's configuration under /etc and the
    // caches that no package owns (made by triggers) are left out.
    QSet<QString> declared;
    for (const QString &file : output("dpkg-query", QStringList{"-L"} + closure.values()).split('\n'))
        if (file.startsWith('/'))
            if (const QFileInfo info(file); info.isFile())
                declared.insert(info.canonicalFilePath());
    QFile traced(trace);
    QVERIFY(traced.open(QIODevice::ReadOnly | QIODevice::Text));
    static const QRegularExpression opened(R"re((?:execve\(|open\(|openat\(AT_FDCWD, )"([^"]+)")re");
    QSet<QString> used, unowned, optional;
    QStringList faults;
    for (const QString &line : QString::fromLocal8Bit(traced.readAll()).split('\n')) {
        const QString file = opened.match(line).captured(1);
        if (file.isEmpty() || used.contains(file))
            continue;
        used.insert(file);
        static const QRegularExpression systemFile(QStringLiteral("^/(usr|lib|lib32|lib64|libx32|bin|sbin|opt)/"));
        const QFileInfo info(file);
        if (!systemFile.match(file).hasMatch() || !info.isFile() || declared.contains(info.canonicalFilePath()))
            continue;
        const Result owner = run("dpkg", {"-S", file, info.canonicalFilePath()});
        if (owner.exitCode != 0 && owner.out.isEmpty())
            unowned << file;
        else if (std::none_of(std::begin(Optional), std::end(Optional),
                              [&](const char *pattern) { return QRegularExpression(pattern).match(file).hasMatch(); }))
            faults << owner.out.section('\n', 0, 0);
        else
            optional << file;
    }
    QVERIFY2(faults.isEmpty(), qPrintable("used but not declared:\n" + faults.join('\n')));
    // The pieces loaded by name were really needed on this run.
    const QStringList files = used.values();
    for (const char *piece : {"/QtWebEngineProcess", "/qtwebengine_resources.pak", "/libqsqlite.so",
                              "/libqxcb.so", "/prepare-data", "/sqlite3"})
        QVERIFY2(!files.filter(piece).isEmpty(), piece);
    for (const char *plugin : {"/libqxcb.so", "/libqsqlite.so"})
        QVERIFY2(std::any_of(declared.cbegin(), declared.cend(), [&](const QString &f) { return f.endsWith(plugin); }),
                 plugin);
    qInfo("%d files used; looked up where the system has them: %s; from no package: %s", int(used.size()),
          qPrintable(QStringList(optional.values()).join(' ')), qPrintable(QStringList(unowned.values()).join(' ')));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
