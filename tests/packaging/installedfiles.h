#pragma once

#include <QDir>
#include <QDirIterator>
#include <QStringList>

// Every file an install puts under its prefix, relative to it, sorted.
inline QStringList expectedInstalledFiles()
{
    const QString id = QStringLiteral(ORVEXA_APP_ID);
    QStringList files{
        "bin/orvexa",
        "libexec/orvexa/book.sql",
        "libexec/orvexa/liborvexa-webengine.so",
        "libexec/orvexa/liborvexa_core.so",
        "libexec/orvexa/orvexa",
        "libexec/orvexa/phrases/README.md",
        "libexec/orvexa/phrases/phrases.dat",
        "libexec/orvexa/prepare-data",
        "libexec/orvexa/qtwebengine_dictionaries/en-US.bdic",
        "libexec/orvexa/sites/LICENSE",
        "libexec/orvexa/sites/README.md",
        "libexec/orvexa/sites/adult-hosts",
        "libexec/orvexa/sites/gambling-hosts",
        "libexec/orvexa/sites/index.bin",
        "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml",
        "share/doc/orvexa/copyright",
    };
    for (const QString &size : QStringLiteral(ORVEXA_ICON_SIZES).split(','))
        files << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size, id);
    files.sort();
    return files;
}

// The files under a folder, relative to it, sorted.
inline QStringList filesUnder(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}
