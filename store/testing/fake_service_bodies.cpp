/*
 * Turns request bodies and queries into values and builds answer bodies. Input that cannot be read
 * becomes an empty result instead of an exception, so callers choose the refusal.
 */
#include "store/testing/fake_service_bodies.h"

#include <QUrl>

#include <string_view>

namespace bv::store::testing::fake {

using core::Json;

QByteArray dump(const Json& value)
{
    return QByteArray::fromStdString(value.dump());
}

std::optional<Json> parseBody(const QByteArray& body)
{
    try {
        return core::parseJson(std::string_view(body.constData(), static_cast<std::size_t>(body.size())));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString textOf(const Json& object, const char* key)
{
    if (object.is_object() && object.contains(key) && object[key].is_string()) {
        return QString::fromStdString(object[key].get<std::string>());
    }
    return {};
}

Json detail(const char* text)
{
    return Json{{"detail", text}};
}

QHash<QString, QString> queryParameters(const QString& encodedQuery)
{
    QHash<QString, QString> parameters;
    // Splitting comes before decoding, so an encoded "&" or "=" stays inside its value: "a=x%26y"
    // gives a → "x&y". An item without "=" gets an empty value, and a repeated name keeps the last
    // one.
    for (const QString& item : encodedQuery.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = equals < 0 ? item : item.left(equals);
        const QString value = equals < 0 ? QString() : item.mid(equals + 1);
        parameters.insert(QUrl::fromPercentEncoding(name.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1()));
    }
    return parameters;
}

} // namespace bv::store::testing::fake
