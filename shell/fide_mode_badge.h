#pragma once

// The notice beside the workspace heading that the system's FIDE mode is inactive while its FIDE
// acceptance is pending. It has no state and no action; the caller picks its form.

#include <QWidget>

namespace bv::shell {

class FideModeBadge final : public QWidget
{
    Q_OBJECT

public:
    // framed: a pill with a border holding an info icon, "FIDE mode" and "· Inactive".
    // Not framed: the same words in a small size, or, stacked, "FIDE mode\nInactive" in bold in the
    // smallest size without the icon.
    explicit FideModeBadge(bool framed = true, bool stacked = false, QWidget* parent = nullptr);

    void setForm(bool framed, bool stacked);
    bool isFramed() const { return m_framed; }
    bool isStacked() const { return m_stacked; }
    // The words shown ("FIDE mode · Inactive", or the two lines).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;

    bool m_framed;
    bool m_stacked;
};

} // namespace bv::shell
