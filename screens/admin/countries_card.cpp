/*
 * Lists active accounts by country from one of two sources, with a switch between them and a
 * toggle for the full list. The setters store a list or a choice and then call refresh, which
 * derives the rows, texts and visibility from that state. The widgets hold no state of their own
 * that matters, so a new choice needs a field and a line in refresh.
 */
#include "screens/admin/countries_card.h"

#include "admin/audience_breakdown.h"
#include "screens/admin/admin_label.h"
#include "screens/admin/admin_text_button.h"
#include "screens/admin/segment_list_model.h"
#include "screens/admin/segment_list_view.h"
#include "screens/admin/segment_row_delegate.h"
#include "screens/common/choice_chip.h"
#include "shell/theme/theme_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::admin {

using theme::TextRole;

CountriesCard::CountriesCard(QWidget* parent)
    : AdminCard(nullptr, QMargins(20, 20, 20, 20), parent)
    , m_coverage(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("countries-coverage")))
    , m_network(new screens::ChoiceChip(QStringLiteral("Network estimate")))
    , m_billingChip(new screens::ChoiceChip(QStringLiteral("Billing profile")))
    , m_empty(new AdminLabel(
          QStringLiteral("No signed-in activity in this period."), TextRole::bodyMedium, AdminLabel::Tone::muted))
    , m_model(new SegmentListModel(this))
    , m_list(new SegmentListView(false))
    , m_toggle(new AdminTextButton({}, QStringLiteral("countries-toggle")))
    , m_note(new AdminLabel({}, TextRole::bodySmall, AdminLabel::Tone::muted, QStringLiteral("countries-note")))
{
    setObjectName(QStringLiteral("countries-card"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new AdminLabel(QStringLiteral("Countries"), TextRole::titleMedium));
    column->addWidget(m_coverage);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_network->setObjectName(QStringLiteral("countries-network"));
    m_billingChip->setObjectName(QStringLiteral("countries-billing"));
    chips->addWidget(m_network);
    chips->addWidget(m_billingChip);
    chips->addStretch(1);
    column->addLayout(chips);
    column->addWidget(m_empty);
    m_list->setObjectName(QStringLiteral("countries-list"));
    m_list->setModel(m_model);
    // A view does not take ownership of its delegate, so the list is passed as the parent as well.
    // The model is likewise owned by the card.
    m_list->setItemDelegate(new SegmentRowDelegate(SegmentRowDelegate::Look::shareBar, m_list));
    column->addWidget(m_list);
    column->addWidget(m_toggle, 0, Qt::AlignLeft);
    column->addWidget(m_note);
    setChild(body);

    // Choosing the chip already selected keeps it selected.
    connect(m_network, &QAbstractButton::clicked, this, [this] { setUseBillingCountries(false); });
    // The chips use clicked because refresh calls setChecked, which emits toggled but not clicked;
    // the slots are therefore not entered again.
    connect(m_billingChip, &QAbstractButton::clicked, this, [this] { setUseBillingCountries(true); });
    connect(m_toggle, &QPushButton::clicked, this, [this] { setShowAllCountries(!m_showAll); });
    refresh();
}

// Both lists are kept, so switching the source needs no new report. The user's two choices survive
// the new data.
void CountriesCard::setSegments(const QList<AudienceSegment>& countries, const QList<AudienceSegment>& billingCountries)
{
    m_countries = countries;
    m_billing = billingCountries;
    refresh();
}

// Runs refresh even if the value is unchanged. A click on the chosen chip may have unchecked it,
// and refresh puts the check back.
void CountriesCard::setUseBillingCountries(bool billing)
{
    m_useBilling = billing;
    refresh();
}

void CountriesCard::setShowAllCountries(bool all)
{
    m_showAll = all;
    refresh();
}

void CountriesCard::refresh()
{
    const theme::WorkspaceTheme& t = theme::themeOf();
    // Folding happens on the chosen source alone, and the total and the coverage text come from
    // that same result.
    const CountryRows rows = countryRows(m_useBilling ? m_billing : m_countries, m_showAll);
    m_network->setChecked(!m_useBilling);
    m_billingChip->setChecked(m_useBilling);
    m_coverage->setText(countriesCoverageText(rows));
    m_empty->setVisible(rows.total == 0);
    QList<QColor> colors;
    for (const AudienceSegment& row : rows.rows) {
        // The accounts of unknown country get the quiet outline colour, so they do not read as one
        // more country. The row that groups the rest is coloured like a country.
        colors.append(row.key == u"unknown" ? t.scheme.outline : t.scheme.primary);
    }
    m_model->setSegments(rows.rows, rows.total, colors);
    // The toggle can be hidden while m_showAll is still true, as with a single billing country;
    // the choice applies again once a longer list is shown.
    m_toggle->setVisible(rows.offersAllCountries);
    m_toggle->setText(m_showAll ? QStringLiteral("Show fewer countries") : QStringLiteral("Show all countries"));
    m_note->setText(
        m_useBilling
            ? QStringLiteral("Country supplied in the billing profile. It may differ from the connection country.")
            : QStringLiteral("Last known connection country. VPNs and travel can change this estimate. "
                             "Missing data stays unknown."));
}

void CountriesCard::changeEvent(QEvent* event)
{
    AdminCard::changeEvent(event);
    // The row colours are copied from the theme into the model, so they have to be set anew when
    // it changes.
    if (theme::isThemeChange(event)) {
        refresh();
    }
}

} // namespace bv::admin
