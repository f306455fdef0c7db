#pragma once

#include <QException>
#include <QFuture>
#include <QString>

#include <optional>

namespace bv::platform {

// A failure of the platform's secret storage. The text is for the log only and never holds a secret.
class SecureStoreError : public QException
{
public:
    explicit SecureStoreError(QString description = {});

    const QString& description() const { return m_description; }
    const char* what() const noexcept override;

    void raise() const override { throw *this; }
    SecureStoreError* clone() const override { return new SecureStoreError(*this); }

private:
    QString m_description;
    QByteArray m_utf8;
};

// Per-user encrypted storage of text values by key (the sign-in session). Every operation completes
// on the thread that asked for it; a failure reaches the future as SecureStoreError.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // The stored text, or none when nothing is stored under the key.
    virtual QFuture<std::optional<QString>> read(const QString& key) = 0;
    virtual QFuture<void> write(const QString& key, const QString& value) = 0;
    // Removing a key that holds nothing succeeds.
    virtual QFuture<void> remove(const QString& key) = 0;
};

} // namespace bv::platform
