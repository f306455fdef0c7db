#pragma once

// The entry fees page ("/fees"): the tournament's fee policy, edited on a copy made when the page
// opens and saved whole with "Save fees": the currency and the fixed fee, the Elo bands with their
// club prices, the exempt titles, the club and loyalty discounts and a review note. A save over
// fees that another writer changed meanwhile (a synchronization, another page) is refused and the
// page keeps what was entered. Object names: "entry-fees-screen", "fees-error", "fees-currency",
// "fees-fixed", "fees-bands" (the section), "fees-no-bands", per band "fees-band-<n>" with
// "-heading", "-remove", "-minimum", "-maximum", "-amount", "-club" (n counts the bands made
// since the page opened), "fees-uncovered", "fees-add-band", "fees-titles" (the section) with
// "fees-title-<title>", "fees-discounts" (the section), "fees-club-minimum", "fees-loyalty-after",
// "fees-loyalty-discount", "fees-review-note", "fees-save".

#include "core/event_operations.h"
#include "shell/kit/form.h"
#include "shell/kit/page.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace bv::kit {
class ErrorNote;
class LabeledField;
} // namespace bv::kit

namespace bv::shell {
class ShellHost;
}

namespace bv::screens {

class CollapsibleSection;

class EntryFeesScreen final : public kit::KitPage
{
    Q_OBJECT

public:
    EntryFeesScreen(shell::ShellHost& shell, const QString& tournamentId, QWidget* parent = nullptr);

    // The policy as edited so far (the immediate changes: currency, band limits, bands, titles).
    const core::EntryFeePolicy& policy() const { return m_policy; }
    bool isBusy() const { return m_busy; }

private:
    struct BandEditor
    {
        int serial = 0;
        QWidget* block = nullptr;
        QLabel* heading = nullptr;
        QToolButton* remove = nullptr;
        QLineEdit* minimum = nullptr;
        QLineEdit* maximum = nullptr;
        QLineEdit* amount = nullptr;
        QLineEdit* club = nullptr;
    };

    QLineEdit* addField(QWidget* parent,
                        const QString& key,
                        const QString& label,
                        const QString& text,
                        std::function<kit::Validation(const QString&)> rule,
                        const QString& hint,
                        kit::LabeledField** labeled = nullptr,
                        bool currencySuffix = false);
    void addBandEditor(const core::FeeBand& band);
    void removeBand(int serial);
    void bandsChanged();
    void currencyChanged();
    void save();
    void setBusy(bool busy);

    shell::ShellHost& m_shell;
    QString m_tournamentId;
    core::EntryFeePolicy m_policy;
    core::EntryFeePolicy m_base;
    kit::Form m_form;
    bool m_busy = false;
    int m_nextSerial = 0;
    QList<BandEditor> m_bands;

    kit::ErrorNote* m_errorNote;
    QLineEdit* m_currency;
    QLineEdit* m_fixed;
    kit::LabeledField* m_fixedField;
    QLabel* m_fixedHint;
    CollapsibleSection* m_bandsSection;
    QLabel* m_noBands;
    QVBoxLayout* m_bandsColumn;
    QLabel* m_uncovered;
    QPushButton* m_addBand;
    QList<QLabel*> m_suffixes;
    QLineEdit* m_clubMinimum;
    QLineEdit* m_loyaltyAfter;
    QLineEdit* m_loyaltyDiscount;
    QPlainTextEdit* m_reviewNote;
    QPushButton* m_save;
};

} // namespace bv::screens
