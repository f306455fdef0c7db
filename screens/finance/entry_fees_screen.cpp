#include "screens/finance/entry_fees_screen.h"

#include "core/errors.h"
#include "core/event_operations_validation.h"
#include "core/tournament.h"
#include "finance/finance_changes.h"
#include "finance/money.h"
#include "screens/finance/finance_layouts.h"
#include "screens/finance/finance_widgets.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/shell_host.h"
#include "shell/theme/workspace_theme.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

const QStringList ExemptTitles{QStringLiteral("GM"),
                               QStringLiteral("WGM"),
                               QStringLiteral("IM"),
                               QStringLiteral("WIM"),
                               QStringLiteral("FM"),
                               QStringLiteral("WFM"),
                               QStringLiteral("CM"),
                               QStringLiteral("WCM")};

kit::KitPage::Options pageOptions()
{
    kit::KitPage::Options options;
    options.title = QStringLiteral("Entry fees");
    // Filled with the tournament or entrant once read; the header keeps a subtitle line for it.
    options.subtitle = QStringLiteral(" ");
    options.key = QStringLiteral("entry-fees-screen");
    options.body = new QWidget;
    options.primaryAction = financePrimaryButton(QStringLiteral("fees-save"), QStringLiteral("Save fees"));
    options.saveShortcut = true;
    options.maxContentWidth = 1000;
    return options;
}

QString bandRange(qint64 minimum, qint64 maximum)
{
    return QString::number(minimum) + QStringLiteral("–") + QString::number(maximum);
}

std::optional<qint64> integerText(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

EntryFeesScreen::EntryFeesScreen(shell::ShellHost& shell, const QString& tournamentId, QWidget* parent)
    : kit::KitPage(pageOptions(), parent)
    , m_shell(shell)
    , m_tournamentId(tournamentId)
{
    setObjectName(QStringLiteral("entry-fees-screen"));
    if (const core::Tournament* tournament = shell.controller().listedTournament(tournamentId)) {
        m_policy = finance::editableFeePolicy(*tournament);
        if (header()->subtitleLabel()) {
            header()->subtitleLabel()->setText(tournament->name);
        }
    }
    m_base = m_policy;
    m_save = findChild<QPushButton*>(QStringLiteral("fees-save"));
    connect(m_save, &QPushButton::clicked, this, &EntryFeesScreen::save);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("fees-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);
    column->addWidget(financeText(
        QStringLiteral("Set the price for new registrations. Recorded fees stay unchanged."), body(), true));
    column->addSpacing(20);

    // Pricing.
    auto* pricing = new QWidget;
    kit::LabeledField* currencyField = nullptr;
    m_currency = addField(
        pricing,
        QStringLiteral("fees-currency"),
        QStringLiteral("Currency"),
        m_policy.currency,
        [](const QString& text) { return kit::validateLetterCode(text, 3); },
        {},
        &currencyField);
    connect(m_currency, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_policy.currency = text.trimmed().toUpper();
        currencyChanged();
    });
    m_fixed = addField(
        pricing,
        QStringLiteral("fees-fixed"),
        QStringLiteral("Fixed entry fee"),
        finance::formatCents(m_policy.fixed),
        [](const QString& text) { return finance::validateMoneyText(text); },
        QStringLiteral(" "),
        &m_fixedField,
        true);
    m_fixedHint = m_fixedField->findChild<QLabel*>(QStringLiteral("fees-fixed-hint"));
    m_form.add(
        m_fixedField,
        m_fixed,
        [] { return kit::Validation(); },
        [this] { m_policy.fixed = finance::parseMoneyCents(m_fixed->text()); });
    column->addWidget(
        new SettingsCard(QStringLiteral("Pricing"), {}, new kit::FieldGrid({currencyField, m_fixedField}), body()));

    // Rating bands.
    auto* bands = new QWidget;
    auto* bandsLayout = new QVBoxLayout(bands);
    bandsLayout->setContentsMargins(0, 0, 0, 0);
    bandsLayout->setSpacing(0);
    m_noBands = financeText(
        QStringLiteral("Every player uses the fixed entry fee. Add a band to price by rating."), bands, true);
    m_noBands->setObjectName(QStringLiteral("fees-no-bands"));
    bandsLayout->addWidget(m_noBands);
    bandsLayout->addSpacing(16);
    auto* bandsHolder = new QWidget(bands);
    m_bandsColumn = new QVBoxLayout(bandsHolder);
    m_bandsColumn->setContentsMargins(0, 0, 0, 0);
    m_bandsColumn->setSpacing(0);
    bandsLayout->addWidget(bandsHolder);
    m_uncovered = financeText(QString(), bands, false);
    m_uncovered->setObjectName(QStringLiteral("fees-uncovered"));
    m_uncovered->setContentsMargins(0, 0, 0, 12);
    bandsLayout->addWidget(m_uncovered);
    m_addBand = financeTextButton(
        QStringLiteral("fees-add-band"), QStringLiteral("Add rating band"), bands, QStringLiteral("add"));
    connect(m_addBand, &QPushButton::clicked, this, [this] {
        if (const std::optional<core::FeeBand> next = finance::nextFreeFeeBand(m_policy)) {
            m_policy.bands.append(*next);
            addBandEditor(*next);
            bandsChanged();
        }
    });
    bandsLayout->addWidget(m_addBand, 0, Qt::AlignLeft);
    m_bandsSection =
        new CollapsibleSection(QStringLiteral("Rating bands"),
                               QStringLiteral("One row per inclusive Elo range. Leave club fee empty to use "
                                              "the regular price."),
                               bands,
                               !m_policy.bands.isEmpty(),
                               body());
    m_bandsSection->setObjectName(QStringLiteral("fees-bands"));
    column->addWidget(m_bandsSection);
    for (const core::FeeBand& band : m_policy.bands) {
        addBandEditor(band);
    }

    // Title exemptions.
    auto* titles = new QWidget;
    auto* titleFlow = new kit::FlowLayout(titles, 8, 8);
    for (const QString& title : ExemptTitles) {
        auto* chip = new QPushButton(title, titles);
        chip->setObjectName(QStringLiteral("fees-title-") + title);
        chip->setCheckable(true);
        chip->setChecked(m_policy.exemptTitles.contains(title));
        chip->setProperty("buttonKind", QStringLiteral("outline"));
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::toggled, this, [this, title](bool on) {
            if (on) {
                m_policy.exemptTitles.insert(title);
            } else {
                m_policy.exemptTitles.remove(title);
            }
        });
        titleFlow->addWidget(chip);
    }
    auto* titlesSection = new CollapsibleSection(QStringLiteral("Title exemptions"),
                                                 QStringLiteral("Selected titles pay no entry fee."),
                                                 titles,
                                                 !m_policy.exemptTitles.isEmpty(),
                                                 body());
    titlesSection->setObjectName(QStringLiteral("fees-titles"));
    column->addWidget(titlesSection);

    // Discounts.
    auto* discounts = new QWidget;
    auto* discountsColumn = new QVBoxLayout(discounts);
    discountsColumn->setContentsMargins(0, 0, 0, 0);
    discountsColumn->setSpacing(12);
    auto* discountFields = new QWidget(discounts);
    kit::LabeledField* clubField = nullptr;
    kit::LabeledField* loyaltyField = nullptr;
    kit::LabeledField* discountField = nullptr;
    m_clubMinimum = addField(
        discountFields,
        QStringLiteral("fees-club-minimum"),
        QStringLiteral("Paid club members required · 0 = off"),
        QString::number(m_policy.clubMinimum),
        [](const QString& text) { return kit::validateWholeNumber(text, 2000); },
        {},
        &clubField);
    m_loyaltyAfter = addField(
        discountFields,
        QStringLiteral("fees-loyalty-after"),
        QStringLiteral("Previous completed stages · 0 = off"),
        QString::number(m_policy.loyaltyAfter),
        [](const QString& text) { return kit::validateWholeNumber(text, 999); },
        {},
        &loyaltyField);
    m_loyaltyDiscount = addField(
        discountFields,
        QStringLiteral("fees-loyalty-discount"),
        QStringLiteral("Loyalty discount"),
        finance::formatCents(m_policy.loyaltyDiscount),
        [](const QString& text) { return finance::validateMoneyText(text); },
        {},
        &discountField);
    m_form.add(
        discountFields,
        m_clubMinimum,
        [] { return kit::Validation(); },
        [this] {
            m_policy.clubMinimum = m_clubMinimum->text().trimmed().toLongLong();
            m_policy.loyaltyAfter = m_loyaltyAfter->text().trimmed().toLongLong();
            m_policy.loyaltyDiscount = finance::parseMoneyCents(m_loyaltyDiscount->text());
        });
    auto* discountGrid = new kit::FieldGrid({clubField, loyaltyField, discountField}, discounts);
    discountsColumn->addWidget(discountGrid);
    discountsColumn->addWidget(
        financeText(QStringLiteral("Club eligibility counts fully paid, non-cancelled entries with a "
                                   "positive fee. Loyalty counts earlier completed stages in this "
                                   "series. Apply later discounts as a credit."),
                    discounts,
                    true));
    auto* discountsSection =
        new CollapsibleSection(QStringLiteral("Discounts"),
                               QStringLiteral("The lowest eligible fee wins; discounts do not stack."),
                               discounts,
                               m_policy.clubMinimum >= 1 || m_policy.loyaltyAfter > 0,
                               body());
    discountsSection->setObjectName(QStringLiteral("fees-discounts"));
    column->addWidget(discountsSection);

    // Review note.
    m_reviewNote = new QPlainTextEdit(m_policy.reviewNote, body());
    m_reviewNote->setObjectName(QStringLiteral("fees-review-note"));
    m_reviewNote->setTabChangesFocus(true);
    m_reviewNote->setFixedHeight(96);
    auto* noteField = new kit::LabeledField(QStringLiteral("Policy review note"), m_reviewNote, body());
    m_form.add(
        noteField,
        m_reviewNote,
        [this, noteField]() -> kit::Validation {
            const kit::Validation message = kit::validateText(m_reviewNote->toPlainText().trimmed(), 4000);
            noteField->setError(message.value_or(QString()));
            return message;
        },
        [this] { m_policy.reviewNote = m_reviewNote->toPlainText().trimmed(); });
    column->addWidget(noteField);
    column->addStretch(1);

    currencyChanged();
    bandsChanged();
}

QLineEdit* EntryFeesScreen::addField(QWidget* parent,
                                     const QString& key,
                                     const QString& label,
                                     const QString& text,
                                     std::function<kit::Validation(const QString&)> rule,
                                     const QString& hint,
                                     kit::LabeledField** labeled,
                                     bool currencySuffix)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QWidget(box);
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    auto* edit = new QLineEdit(text, row);
    edit->setObjectName(key);
    edit->setAccessibleName(label);
    rowLayout->addWidget(edit, 1);
    if (currencySuffix) {
        auto* suffix = financeText(m_policy.currency, row, true);
        suffix->setWordWrap(false);
        rowLayout->addWidget(suffix);
        m_suffixes.append(suffix);
    }
    column->addWidget(row);
    if (!hint.isEmpty()) {
        auto* hintLabel = financeText(hint.trimmed(), box, true);
        hintLabel->setObjectName(key + QStringLiteral("-hint"));
        kit::setThemedFont(hintLabel, theme::TextRole::bodySmall);
        column->addWidget(hintLabel);
    }
    auto* field = new kit::LabeledField(label, box, parent);
    if (labeled) {
        *labeled = field;
    }
    const auto check = [edit, field, rule]() -> kit::Validation {
        if (!edit->isEnabled()) {
            field->setError(QString());
            return std::nullopt;
        }
        const kit::Validation message = rule(edit->text());
        field->setError(message.value_or(QString()));
        return message;
    };
    m_form.add(field, edit, check, [] {});
    validateWhenFocusLeaves(edit, check);
    return edit;
}

void EntryFeesScreen::addBandEditor(const core::FeeBand& band)
{
    BandEditor editor;
    editor.serial = m_nextSerial++;
    const QString key = QStringLiteral("fees-band-") + QString::number(editor.serial);
    editor.block = new QWidget;
    editor.block->setObjectName(key);
    auto* column = new QVBoxLayout(editor.block);
    column->setContentsMargins(0, 0, 0, 14);
    column->setSpacing(8);
    auto* headingRow = new QHBoxLayout;
    editor.heading = new QLabel(editor.block);
    editor.heading->setTextFormat(Qt::PlainText);
    editor.heading->setObjectName(key + QStringLiteral("-heading"));
    kit::setThemedFont(editor.heading, theme::TextRole::titleSmall);
    headingRow->addWidget(editor.heading, 1);
    editor.remove = new QToolButton(editor.block);
    editor.remove->setObjectName(key + QStringLiteral("-remove"));
    kit::setThemedIcon(editor.remove, QStringLiteral("delete"), &theme::WorkspaceColors::foreground, 18);
    editor.remove->setAutoRaise(true);
    editor.remove->setCursor(Qt::PointingHandCursor);
    headingRow->addWidget(editor.remove);
    column->addLayout(headingRow);
    const int serial = editor.serial;
    connect(editor.remove, &QToolButton::clicked, this, [this, serial] { removeBand(serial); });

    kit::LabeledField* minimumField = nullptr;
    kit::LabeledField* maximumField = nullptr;
    kit::LabeledField* amountField = nullptr;
    kit::LabeledField* clubField = nullptr;
    auto* fields = new QWidget(editor.block);
    editor.minimum = addField(
        fields,
        key + QStringLiteral("-minimum"),
        QStringLiteral("Minimum Elo"),
        QString::number(band.minimum),
        [](const QString& text) { return kit::validateWholeNumber(text, 4000); },
        {},
        &minimumField);
    editor.maximum = addField(
        fields,
        key + QStringLiteral("-maximum"),
        QStringLiteral("Maximum Elo"),
        QString::number(band.maximum),
        [](const QString& text) { return kit::validateWholeNumber(text, 4000); },
        {},
        &maximumField);
    editor.amount = addField(
        fields,
        key + QStringLiteral("-amount"),
        QStringLiteral("Entry fee"),
        finance::formatCents(band.amount),
        [](const QString& text) { return finance::validateMoneyText(text); },
        {},
        &amountField,
        true);
    editor.club = addField(
        fields,
        key + QStringLiteral("-club"),
        QStringLiteral("Club fee"),
        band.clubAmount ? finance::formatCents(*band.clubAmount) : QString(),
        [](const QString& text) {
            return finance::validateMoneyText(text, {true, false});
        },
        {},
        &clubField,
        true);
    for (QLineEdit* limit : {editor.minimum, editor.maximum}) {
        connect(limit, &QLineEdit::textChanged, this, [this, serial] {
            for (qsizetype i = 0; i < m_bands.size(); ++i) {
                if (m_bands[i].serial == serial) {
                    if (const std::optional<qint64> v = integerText(m_bands[i].minimum->text())) {
                        m_policy.bands[i].minimum = *v;
                    }
                    if (const std::optional<qint64> v = integerText(m_bands[i].maximum->text())) {
                        m_policy.bands[i].maximum = *v;
                    }
                }
            }
            bandsChanged();
        });
    }
    column->addWidget(new CompactFieldGrid({minimumField, maximumField, amountField, clubField}, editor.block));
    column->addSpacing(16);
    auto* divider = new QFrame(editor.block);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    m_bandsColumn->addWidget(editor.block);
    editor.block->show();
    m_bands.append(editor);
}

void EntryFeesScreen::removeBand(int serial)
{
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        if (m_bands[i].serial == serial) {
            for (QLabel* suffix : m_bands[i].block->findChildren<QLabel*>()) {
                m_suffixes.removeAll(suffix);
            }
            m_bands[i].block->deleteLater();
            m_bands[i].block->hide();
            m_bands.removeAt(i);
            m_policy.bands.removeAt(i);
            break;
        }
    }
    bandsChanged();
}

void EntryFeesScreen::bandsChanged()
{
    const bool any = !m_policy.bands.isEmpty();
    m_noBands->setVisible(!any);
    m_fixed->setEnabled(!any && !m_busy);
    if (m_fixedHint) {
        m_fixedHint->setText(any ? QStringLiteral("Rating bands below determine the price.")
                                 : QStringLiteral("One price for every player."));
    }
    for (qsizetype i = 0; i < m_bands.size(); ++i) {
        const core::FeeBand& band = m_policy.bands[i];
        m_bands[i].heading->setText(QStringLiteral("Elo ") + bandRange(band.minimum, band.maximum));
        const QString tip = QStringLiteral("Remove band ") + bandRange(band.minimum, band.maximum);
        m_bands[i].remove->setToolTip(tip);
        m_bands[i].remove->setAccessibleName(tip);
    }
    const QString uncovered = finance::describeUncoveredEloRanges(m_policy);
    m_uncovered->setText(QStringLiteral("No price for ") + uncovered
                         + QStringLiteral(" Elo. These players will need a fee review."));
    m_uncovered->setVisible(!uncovered.isEmpty());
    m_addBand->setEnabled(!m_busy && m_policy.bands.size() < 100 && finance::nextFreeFeeBand(m_policy).has_value());
}

void EntryFeesScreen::currencyChanged()
{
    for (QLabel* suffix : m_suffixes) {
        suffix->setText(m_policy.currency);
    }
}

void EntryFeesScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_save->setEnabled(!busy);
    bandsChanged();
}

void EntryFeesScreen::save()
{
    if (m_busy) {
        return;
    }
    setBusy(true);
    m_errorNote->hide();
    if (!m_form.validate()) {
        if (QWidget* first = m_form.firstInvalidField()) {
            CollapsibleSection::revealAround(first);
        }
        m_form.validateAndRevealFirstError();
        setBusy(false);
        return;
    }
    QPointer<EntryFeesScreen> self(this);
    QFuture<void> saving = store::callCatching([&] {
        m_form.save();
        m_policy.currency = m_currency->text().trimmed().toUpper();
        for (qsizetype i = 0; i < m_bands.size(); ++i) {
            core::FeeBand& band = m_policy.bands[i];
            band.minimum = m_bands[i].minimum->text().trimmed().toLongLong();
            band.maximum = m_bands[i].maximum->text().trimmed().toLongLong();
            band.amount = finance::parseMoneyCents(m_bands[i].amount->text());
            const QString club = m_bands[i].club->text().trimmed();
            band.clubAmount = club.isEmpty() ? std::nullopt : std::optional<qint64>(finance::parseMoneyCents(club));
        }
        core::validateEntryFeePolicy(m_policy);
        return finance::queueEntryFeePolicy(m_shell.controller(), m_tournamentId, m_policy, m_base);
    });
    saving.then(this, [self](QFuture<void> done) {
        if (!self) {
            return;
        }
        try {
            done.waitForFinished();
        } catch (...) {
            self->m_errorNote->setText(store::userErrorMessage(std::current_exception()));
            self->m_errorNote->show();
            self->setBusy(false);
            return;
        }
        self->m_shell.closePage(self);
    });
}

} // namespace bv::screens
