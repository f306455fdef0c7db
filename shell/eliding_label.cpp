/*
 * Holds the full text apart from the cut text that is shown, and cuts it anew on each new text and
 * each resize, so a widened label gets its words back.
 */
#include "shell/eliding_label.h"

#include "shell/kit/plain_text.h"

namespace bv::shell {

ElidingLabel::ElidingLabel(QWidget* parent)
    : QLabel(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
}

void ElidingLabel::setFullText(const QString& text)
{
    m_fullText = text;
    setToolTip(kit::plainToolTip(text));
    updateGeometry();
    elide();
}

QSize ElidingLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(QString::fromUtf16(u"W…")), fontMetrics().height()};
}

// Measures the full text, not the cut one; otherwise a label once narrowed would not ask for its
// width back.
QSize ElidingLabel::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_fullText) + 2, fontMetrics().height()};
}

void ElidingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::elide()
{
    setText(fontMetrics().elidedText(m_fullText, Qt::ElideRight, width()));
}

} // namespace bv::shell
