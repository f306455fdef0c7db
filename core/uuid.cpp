#include "core/uuid.h"

#include "core/errors.h"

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
    // Hex digits in groups of 8, 4, 4, 4 and 12, joined by hyphens; checked by hand, as every entrant
    // of every save is, at a fraction of the cost of a pattern.
    if (text.size() != 36) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-') {
                return false;
            }
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace bv::core
