/*
 * Lays out four widgets in a row where the first and second share the spare width equally while
 * the number and middle slots keep a width that follows the text scale.
 */
#include "shell/kit/pairing_row_layout.h"

#include "shell/kit/kit_layout.h"
#include "shell/theme/display_settings.h"

#include <QHBoxLayout>

namespace bv::kit {

PairingRowLayout::PairingRowLayout(QWidget* number, QWidget* first, QWidget* middle, QWidget* second, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
    , m_middle(middle)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(number, 0, Qt::AlignVCenter);
    row->addWidget(first, 1, Qt::AlignVCenter);
    row->addSpacing(20);
    row->addWidget(middle, 0, Qt::AlignVCenter);
    row->addSpacing(20);
    row->addWidget(second, 1, Qt::AlignVCenter);
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, &PairingRowLayout::rescale);
    rescale();
}

void PairingRowLayout::rescale()
{
    const qreal k = pairingRowScale(theme::textScale());
    // At a factor of 1 the slots are 58 and 94 px wide; at 1.5 they are 87 and 141.
    m_number->setFixedWidth(qRound(58 * k));
    m_middle->setFixedWidth(qRound(94 * k));
}

} // namespace bv::kit
