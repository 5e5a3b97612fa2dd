#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <optional>

// The family's files (the policy, a parent's settings): a JSON object of a
// few lines, whose lists of sites are arrays of strings.
namespace JsonFile {

// The file's object; nothing, with what is wrong in *what, for a file that
// is too big to be one or is no JSON object.
inline std::optional<QJsonObject> object(QFile &file, QString *what)
{
    // A few sites and settings; anything far bigger is not the file.
    constexpr qint64 MaxBytes = 1024 * 1024;
    if (file.size() > MaxBytes) {
        *what = QStringLiteral("it is too big");
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *what = QStringLiteral("it is not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

// None given is an empty list; anything but an array of strings is nothing.
inline std::optional<QStringList> stringList(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringList();
    if (!value.isArray())
        return std::nullopt;
    QStringList out;
    for (const QJsonValue &each : value.toArray()) {
        if (!each.isString())
            return std::nullopt;
        out << each.toString();
    }
    return out;
}

inline QJsonArray array(const QStringList &list)
{
    QJsonArray array;
    for (const QString &each : list)
        array.append(each);
    return array;
}

}
