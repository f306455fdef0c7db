#pragma once

#include "platform/clipboard.h"

#include <QStringList>

namespace bv::platform {

// Test seam: a clipboard that keeps what it was given, or fails when told to.
class FakeClipboard final : public Clipboard
{
public:
    bool setText(const QString& text) override;

    void setFailing(bool failing) { m_failing = failing; }
    // The texts that arrived, oldest first.
    const QStringList& texts() const { return m_texts; }
    QString text() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }

private:
    bool m_failing = false;
    QStringList m_texts;
};

} // namespace bv::platform
