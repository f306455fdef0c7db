#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace bv::pairing::testing {

// Test seam: sets BREVANTO_ENGINE (or unsets it, for none) for one scope and restores what was there.
class EngineVariable final
{
public:
    explicit EngineVariable(const std::optional<QString>& value)
    {
        if (qEnvironmentVariableIsSet(Name)) {
            m_previous = qgetenv(Name);
        }
        if (value) {
            qputenv(Name, value->toUtf8());
        } else {
            qunsetenv(Name);
        }
    }
    ~EngineVariable()
    {
        if (m_previous) {
            qputenv(Name, *m_previous);
        } else {
            qunsetenv(Name);
        }
    }
    EngineVariable(const EngineVariable&) = delete;
    EngineVariable& operator=(const EngineVariable&) = delete;

private:
    static constexpr const char* Name = "BREVANTO_ENGINE";
    std::optional<QByteArray> m_previous;
};

// The stub engine library built for one reply form ("crlf", "null_reply", "gated", ...).
inline QString stubEngine(const char* form)
{
    return QStringLiteral(BV_STUB_ENGINE_DIR "/stub_%1.so").arg(QString::fromLatin1(form));
}

// The real engine library of this build.
inline QString realEngine()
{
    return QStringLiteral(BV_REAL_ENGINE);
}

} // namespace bv::pairing::testing
