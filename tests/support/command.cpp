/*
 * Starts a program, blocks until it ends or the time is up, and returns its exit code and output
 * as one result.
 */
#include "support/command.h"

#include <QProcess>

CommandResult runCommand(const QString &program, const QStringList &arguments, const QProcessEnvironment &env,
                         int timeoutMs)
{
    QProcess process;
    // An empty environment means the test's own is inherited.
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, arguments);
    // Here err holds QProcess's message, not the program's output.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit)
        return {-1, {}, process.errorString()};
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
            QString::fromLocal8Bit(process.readAllStandardError())};
}
