#pragma once

#include "publishing/qr_code.h"

#include <QString>
#include <QWidget>

namespace bv::publishing {

// Paints the QR code of a text so that it fills the widget's square: every dark module a
// rectangle in the code colour, 0.3 px larger than its cell so that neighbours leave no hairline
// gaps; light modules stay unpainted. Encodes again only when the text changes.
class QrCodeView final : public QWidget
{
    Q_OBJECT

public:
    explicit QrCodeView(QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const QrCode& code() const { return m_code; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QrCode m_code;
};

// The QR code of the public page link on a white tile (corners of radius 8, a margin of 10 around
// a 132 × 132 code) that stays white in the dark theme, so that phone cameras read it on any theme.
class PublicPageQrTile final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CodeSide = 132;
    static constexpr int Margin = 10;

    explicit PublicPageQrTile(QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QrCodeView* m_code = nullptr;
};

} // namespace bv::publishing
