#include "core/uuid.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <QUuid>

namespace bv::core {

QString newUuidV4()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString uuidV5(const QString& namespaceUuid, const QString& name)
{
    const QUuid ns(namespaceUuid);
    if (ns.isNull()) {
        throw InvalidArgumentError(QStringLiteral("Invalid UUID namespace."));
    }
    return QUuid::createUuidV5(ns, name).toString(QUuid::WithoutBraces);
}

bool isUuidText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\z"));
    return pattern.match(text).hasMatch();
}

} // namespace bv::core
