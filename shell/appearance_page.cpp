/*
 * Shows the pending look held by AppearancePageState and sends each choice back to it. The state's
 * changed signal leads to refresh(), which sets the buttons, rebuilds the option widgets when the
 * look differs from the one they were built for, and calls arrange(). arrange() fits the panels to
 * the width and the text scale, and also runs on a resize or a change of the display settings.
 * Option widgets are replaced, not updated: m_builtFor and m_builtColumns record what the present
 * ones show.
 */
#include "shell/appearance_page.h"

#include "shell/account/form_widgets.h"
#include "shell/appearance_code.h"
#include "shell/appearance_code_dialog.h"
#include "shell/appearance_preview.h"
#include "shell/kit/appearance_pickers.h"
#include "shell/kit/choices.h"
#include "shell/kit/kit_layout.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/workspace_theme.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace bv::shell {
namespace {

constexpr qreal PanelsMaxWidth = 1320;

// The content follows the width of the view, so it scrolls only up and down. The scroll area owns
// the content but has no parent itself until it is added to a layout.
QScrollArea* panelScroll(QWidget* content, const QString& key)
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(key + QStringLiteral("-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

void clearLayout(QLayout* layout)
{
    // takeAt() hands the item over to the caller, so each one must be deleted here.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // A picker may be in the middle of handling the click that led here.
            widget->hide();
            // Deletion waits for the event loop; the widget is hidden first so that it does not
            // show beside its successor until then.
            widget->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        // For a widget this frees only the layout's wrapper around it. A nested layout is its own
        // item, so this deletes the layout itself, which is why it is emptied first.
        delete item;
    }
}

// The page's own background.
class PageBackground final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), theme::themeOf().colors.background);
    }
};

} // namespace

AppearancePage::AppearancePage(store::WorkspaceController& controller,
                               std::function<bool(const QString&)> copyText,
                               QWidget* parent)
    : kit::PageFrame(parent)
    , m_state(controller)
    , m_copyText(std::move(copyText))
{
    setObjectName(QStringLiteral("appearancePage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* background = new PageBackground(this);
    root->addWidget(background);
    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_apply = account::primaryButton(QStringLiteral("Apply"), QStringLiteral("appearance-apply"));
    auto* header = new kit::PageHeader(
        {QStringLiteral("Customize workspace"), QString(), nullptr, m_apply, new kit::BackButton, QMargins(20, 8, 20, 8)});
    header->setObjectName(QStringLiteral("appearanceHeader"));
    column->addWidget(header);
    auto* rule = new QFrame(background);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Plain);
    rule->setFixedHeight(1);
    rule->setForegroundRole(QPalette::Mid);
    column->addWidget(rule);

    m_chipsHolder = new QWidget(background);
    m_chipsHolder->setObjectName(QStringLiteral("appearanceChoice"));
    new QHBoxLayout(m_chipsHolder);
    m_chipsHolder->layout()->setContentsMargins(16, 10, 16, 6);
    column->addWidget(m_chipsHolder);

    m_options = new QWidget;
    m_options->setObjectName(QStringLiteral("appearance-options"));
    auto* options = new QVBoxLayout(m_options);
    options->setContentsMargins(24, 20, 24, 24);
    options->setSpacing(10);
    options->addWidget(account::headingText(QStringLiteral("Presets"), m_options));
    m_presets = new QGridLayout;
    m_presets->setHorizontalSpacing(8);
    m_presets->setVerticalSpacing(8);
    options->addLayout(m_presets);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(4);
    options->addLayout(m_fields);
    auto* divider = new QFrame(m_options);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(1);
    divider->setForegroundRole(QPalette::Mid);
    options->addSpacing(8);
    options->addWidget(divider);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* code = account::outlineButton(QStringLiteral("Theme code"), QStringLiteral("appearance-theme-code"), m_options);
    account::setButtonIcon(code, QStringLiteral("code"));
    m_restore = account::textButton(QStringLiteral("Restore defaults"), QStringLiteral("appearance-restore"), m_options);
    buttons->addWidget(code);
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    options->addLayout(buttons);
    options->addStretch(1);
    m_optionsScroll = panelScroll(m_options, QStringLiteral("appearance-options"));

    m_preview = new AppearancePreview(m_state);
    m_previewScroll = panelScroll(m_preview, QStringLiteral("appearance-preview"));

    auto* panels = new QWidget(background);
    m_panels = new QHBoxLayout(panels);
    m_panels->setContentsMargins(0, 0, 0, 0);
    m_panels->setSpacing(0);
    m_divider = new QFrame(panels);
    static_cast<QFrame*>(m_divider)->setFrameShape(QFrame::VLine);
    static_cast<QFrame*>(m_divider)->setFrameShadow(QFrame::Plain);
    m_divider->setFixedWidth(1);
    m_divider->setForegroundRole(QPalette::Mid);
    // The stretches 5 and 6 give the options 5/11 of the width. The card count in arrange() and
    // rebuildOptions() uses the same share, so they must change together.
    m_panels->addWidget(m_optionsScroll, 5);
    m_panels->addWidget(m_divider);
    m_panels->addWidget(m_previewScroll, 6);
    column->addWidget(panels, 1);

    connect(m_apply, &QPushButton::clicked, &m_state, &AppearancePageState::apply);
    connect(code, &QPushButton::clicked, this, &AppearancePage::openThemeCode);
    connect(m_restore, &QPushButton::clicked, &m_state, &AppearancePageState::restoreDefaults);
    connect(&m_state, &AppearancePageState::changed, this, &AppearancePage::refresh);
    connect(&m_state, &AppearancePageState::closeRequested, this, &kit::PageFrame::closeRequested);
    connect(&m_state, &AppearancePageState::message, this, &AppearancePage::message);
    connect(&theme::DisplaySettings::instance(), &theme::DisplaySettings::changed, this, &AppearancePage::arrange);
    // arrange() comes first and already builds the options, because m_builtColumns starts at 0 and
    // the count is at least 1. refresh() then finds them up to date and sets the buttons.
    arrange();
    refresh();
}

void AppearancePage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void AppearancePage::arrange()
{
    const qreal scale = theme::textScale();
    m_wide = appearanceWideLayout(width(), scale);
    // Together at most 1320 wide, centred.
    const int side = m_wide ? std::max(0, qRound((width() - PanelsMaxWidth) / 2)) : 0;
    m_panels->setContentsMargins(side, 0, side, 0);
    // The chips get their selection when they are built, so they are replaced when the state shows
    // the other panel. This can happen inside their own onChanged, through setShowsPreview,
    // changed and refresh(), so the old ones must outlive the call.
    if (m_chips == nullptr || m_chipsFor != m_state.showsPreview()) {
        if (m_chips) {
            m_chips->hide();
            m_chips->deleteLater();
        }
        m_chipsFor = m_state.showsPreview();
        kit::KitChoiceChips::Options chips;
        chips.title = QStringLiteral("Customize workspace");
        chips.options = {{QStringLiteral("false"), QStringLiteral("Options")}, {QStringLiteral("true"), QStringLiteral("Preview")}};
        chips.key = [](const QString& value) {
            return QStringLiteral("appearance-preview-") + value;
        };
        chips.selected = m_chipsFor ? QStringLiteral("true") : QStringLiteral("false");
        chips.onChanged = [this](const QString& value) {
            m_state.setShowsPreview(value == u"true");
        };
        m_chips = new kit::KitChoiceChips(chips);
        m_chipsHolder->layout()->addWidget(m_chips);
    }
    m_chipsHolder->setVisible(!m_wide);
    m_preview->arrangeTitleRow();
    // On a narrow page exactly one of the two panels is visible; on a wide one both are.
    m_optionsScroll->setVisible(m_wide || !m_state.showsPreview());
    m_divider->setVisible(m_wide);
    m_previewScroll->setVisible(m_wide || m_state.showsPreview());
    // 48 is the sum of the left and right margins of the options panel. A wide page of 760 at
    // normal text size leaves 345 - 48 = 297 for the cards, enough for two in a row.
    const int columns = presetCardsPerRow(m_wide ? width() * 5.0 / 11 - 48 : width() - 48, scale);
    if (columns != m_builtColumns) {
        rebuildOptions();
    }
}

void AppearancePage::rebuildOptions()
{
    const theme::WorkspaceAppearance& pending = m_state.pending();
    const qreal scale = theme::textScale();
    // Counted again because refresh() calls this before arrange(), with m_wide still from the last
    // arrangement. If arrange() then comes to another count, it rebuilds once more.
    const int columns = presetCardsPerRow(m_wide ? width() * 5.0 / 11 - 48 : width() - 48, scale);
    m_builtFor = pending;
    m_builtColumns = columns;
    clearLayout(m_presets);
    int index = 0;
    for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
        // The callback keeps its own copy of the preset. A click changes the pending look, which
        // leads back to this method and clears away the card that was clicked.
        auto* card = new kit::AppearancePresetCard(preset.name, preset.appearance, m_state.isPresetSelected(preset), [this, preset] {
            m_state.setPending(preset.appearance);
        });
        // With two columns the fourth card, index 3, goes to row 1, column 1.
        m_presets->addWidget(card, index / columns, index % columns);
        ++index;
    }
    // Both columns are set each time, since the grid keeps its stretches: after a change from two
    // columns to one, the second would still take half the width.
    for (int c = 0; c < 2; ++c) {
        m_presets->setColumnStretch(c, c < columns ? 1 : 0);
    }
    clearLayout(m_fields);
    for (const AppearanceOptionGroup& group : appearanceOptionGroups()) {
        auto* heading = account::headingText(group.name);
        heading->setContentsMargins(0, 14, 0, 2);
        m_fields->addWidget(heading);
        for (theme::AppearanceOption option : group.options) {
            m_fields->addWidget(new kit::AppearanceOptionField(option, pending, [this, option](const QString& value) {
                m_state.setOption(option, value);
            }));
        }
    }
}

void AppearancePage::refresh()
{
    m_apply->setEnabled(m_state.applyEnabled());
    m_restore->setEnabled(m_state.restoreDefaultsEnabled());
    // The state also signals changes that leave the look alone, such as the preview's brightness;
    // the option widgets then stay in place.
    if (!m_builtFor || !(*m_builtFor == m_state.pending())) {
        rebuildOptions();
    }
    arrange();
    m_preview->refresh();
}

void AppearancePage::openThemeCode()
{
    auto* dialog = new AppearanceCodeDialog(encodeAppearanceCode(m_state.pending()), m_copyText, this);
    // The dialog frees itself once closed. Qt defers that to the event loop, so the handler below
    // can still read from it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppearancePage> self(this);
    // The page is the context of the connection, so the handler is dropped with it.
    connect(dialog, &QDialog::accepted, this, [self, dialog] {
        // Loaded, not stored: the look is saved only by Apply.
        if (self && dialog->loaded()) {
            self->m_state.setPending(*dialog->loaded());
        }
    });
    // open() returns at once, so the result arrives only through the accepted signal.
    dialog->open();
}

} // namespace bv::shell
