#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end, as a shell would run it.
struct CommandResult
{
    int exitCode = -1; // -1: it did not start, crashed or took too long
    QString out, err;
};
CommandResult runCommand(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &env = {}, int timeoutMs = 600000);
