#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <dlfcn.h>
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

// The stub as the test sees it: opening it as well keeps it loaded, so its counters survive the
// binding's own open and close.
class StubProbe
{
public:
    explicit StubProbe(const QString& path)
        : m_handle(dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL))
    {
        EXPECT_NE(m_handle, nullptr) << dlerror();
    }
    ~StubProbe()
    {
        if (m_handle) {
            dlclose(m_handle);
        }
    }
    int pairCalls() const { return call<int>("bv_stub_pair_calls"); }
    int freeCalls() const { return call<int>("bv_stub_free_calls"); }
    QByteArray lastInput() const { return QByteArray(call<const char*>("bv_stub_last_input")); }

private:
    template <typename R>
    R call(const char* name) const
    {
        auto function = reinterpret_cast<R (*)()>(dlsym(m_handle, name));
        return function ? function() : R{};
    }
    void* m_handle = nullptr;
};

} // namespace bv::pairing::testing
