/*
 * Turns a look into a text code and back. Encoding dumps the look's JSON, writes its bytes as
 * Base64 and puts the prefix in front. Decoding undoes these steps in reverse order, and each step
 * ends with no value as soon as its input is wrong. The last step compares the parsed look with
 * the JSON entry by entry, so a code is taken whole or not at all.
 */
#include "shell/appearance_code.h"

#include <QByteArray>
#include <QStringDecoder>

namespace bv::shell {
namespace {

const QString Prefix = QStringLiteral("BV1.");

// The bytes of the Base64 text in either alphabet, padded or not; none when it is not Base64.
std::optional<QByteArray> decodeBase64(QString text)
{
    // With "+/" rewritten as "-_", one decoding serves both alphabets.
    text.replace(u'+', u'-');
    text.replace(u'/', u'_');
    QByteArray bytes = text.toLatin1();
    if (QString::fromLatin1(bytes) != text) {
        return std::nullopt; // a character beyond Latin-1 is no Base64
    }
    if (!bytes.endsWith('=')) {
        // One character holds only 6 bits, so a last group of one cannot make a byte: 5 characters
        // are refused, while 7 get one "=".
        if (bytes.size() % 4 == 1) {
            return std::nullopt;
        }
        while (bytes.size() % 4 != 0) {
            bytes.append('=');
        }
    }
    // Without the abort flag Qt would skip characters that are not Base64 instead of failing.
    const QByteArray::FromBase64Result result = QByteArray::fromBase64Encoding(
        bytes, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return result.decoded;
}

std::optional<QString> decodeStrictUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    // decode() itself puts replacement characters for bad bytes, so only hasError() tells of them.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

QString encodeAppearanceCode(const theme::WorkspaceAppearance& appearance)
{
    const std::string json = appearance.toJson().dump();
    const QByteArray base64 = QByteArray::fromStdString(json).toBase64(QByteArray::Base64UrlEncoding
                                                                        | QByteArray::OmitTrailingEquals);
    return Prefix + QString::fromLatin1(base64);
}

std::optional<theme::WorkspaceAppearance> decodeAppearanceCode(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(Prefix) || trimmed.size() > MaximumAppearanceCodeLength) {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = decodeBase64(trimmed.mid(Prefix.size()));
    if (!bytes) {
        return std::nullopt;
    }
    const std::optional<QString> json = decodeStrictUtf8(*bytes);
    if (!json) {
        return std::nullopt;
    }
    core::Json value;
    try {
        value = core::Json::parse(json->toStdString());
    } catch (const core::Json::parse_error&) {
        return std::nullopt;
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    const theme::WorkspaceAppearance appearance = theme::WorkspaceAppearance::fromJson(value);
    // Every entry must be an option with one of its allowed values: what fromJson ignored
    // (unknown keys, other values) refuses the whole code.
    for (const auto& [key, entry] : value.items()) {
        const QString name = QString::fromStdString(key);
        const auto option = std::find_if(theme::appearanceOptions().begin(),
                                         theme::appearanceOptions().end(),
                                         [&name](theme::AppearanceOption candidate) {
                                             return theme::optionName(candidate) == name;
                                         });
        // The order matters: the option must exist before it is dereferenced, and get() throws on
        // an entry that is no string. An accent of "Pink" is ignored by fromJson, so valueOf gives
        // a different value and the code is refused.
        if (option == theme::appearanceOptions().end() || !entry.is_string()
            || QString::fromStdString(entry.get<std::string>()) != appearance.valueOf(*option)) {
            return std::nullopt;
        }
    }
    return appearance;
}

} // namespace bv::shell
