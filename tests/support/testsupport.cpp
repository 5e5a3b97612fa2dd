#include "support/testsupport.h"

#include "app/appsetup.h"

#include <QFile>

TestDataFolder::TestDataFolder() = default;

void TestDataFolder::writeStartPages(const QByteArray &bytes) const
{
    writeFile(QStringLiteral("urls.txt"), bytes);
}

void TestDataFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void setUpTestApplication()
{
    setUpApplication();
}
