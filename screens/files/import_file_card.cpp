/*
 * Shows one file of a tournament import as a card with a header row and details that open below
 * it, and draws the switch row used in its settings. The card keeps the file's id and looks the
 * entry up in the import state whenever it needs it. User actions go to that state, and refresh()
 * brings the result back to the screen. refresh() updates the header, calls buildDetails() when
 * the review, the imported flag or the expanded flag has changed, and then lets refreshDetails()
 * fill the controls in place. Typed text therefore survives an ordinary refresh.
 */
#include "screens/files/import_file_card.h"

#include "core/tournament.h"
#include "screens/common/choice_chip.h"
#include "screens/files/import_file_entry.h"
#include "screens/files/tournament_import_state.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_paint.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace bv::screens {

using theme::themeOf;

namespace {

// Height calculation and painting share these sizes and have to agree on them: a row 360 wide
// leaves 360 - 40 - 12 = 308 for the text.
constexpr int SwitchWidth = 40;
constexpr int SwitchHeight = 22;
constexpr int SwitchGap = 12;

QLabel* textLabel(const QString& text, theme::TextRole role, QWidget* parent, const QString& key = {})
{
    auto* label = new QLabel(text, parent);
    // Titles, player names and notes come from imported files; as plain text, anything in them
    // that looks like markup is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    kit::setThemedFont(label, role);
    if (!key.isEmpty()) {
        label->setObjectName(key);
    }
    return label;
}

QLabel* mutedLabel(const QString& text, QWidget* parent, const QString& key = {})
{
    QLabel* label = textLabel(text, theme::TextRole::bodySmall, parent, key);
    kit::setThemedTextColor(label, &theme::WorkspaceColors::mutedForeground);
    return label;
}

// The outline kind is a starting point: callers may set another kind afterwards, as the remove and
// open buttons do.
QPushButton* outlineButton(const QString& text, const QString& icon, const QString& key, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(key);
    button->setCursor(Qt::PointingHandCursor);
    kit::setThemedIcon(button, icon, &theme::WorkspaceColors::foreground, 16);
    theme::setButtonKind(button, theme::ButtonKind::outline);
    return button;
}

// The header row: a press anywhere outside its controls opens or closes the details.
class HeaderRow final : public QWidget
{
public:
    HeaderRow(std::function<void()> onTap, QWidget* parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Letting go outside the row after a press inside it counts as a change of mind and does
        // nothing. Buttons in the row take their own clicks, so those do not arrive here as well.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            m_onTap();
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    // Called without a check, so it has to hold a function.
    std::function<void()> m_onTap;
};

} // namespace

// The switch row -------------------------------------------------------------------------------

ImportSwitchRow::ImportSwitchRow(const QString& title, const QString& subtitle, QWidget* parent)
    : QAbstractButton(parent)
    , m_subtitle(subtitle)
{
    // The title is kept as the button's own text, which both the height calculation and the
    // painting read back through text().
    setText(title);
    // A checkable button flips before it emits clicked, so the handlers connected in
    // buildSettings() receive the new state.
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize ImportSwitchRow::sizeHint() const
{
    return {360, heightForWidth(360)};
}

// The height is the taller of switch and text plus 6 above and 6 below. A title 20 high with a
// subtitle 16 high gives max(22, 20 + 16 + 2) + 12 = 50; the title alone gives max(22, 20) + 12 =
// 34. paintEvent() places the text by the same sums, so change both together.
int ImportSwitchRow::heightForWidth(int width) const
{
    const theme::WorkspaceTheme& t = themeOf();
    // The floor of 80 keeps a very narrow or not yet known width from giving a zero or negative
    // wrapping width.
    const int textWidth = std::max(80, width - SwitchWidth - SwitchGap);
    const QFontMetrics title(t.font(theme::TextRole::bodyMedium));
    const QFontMetrics subtitle(t.font(theme::TextRole::bodySmall));
    // The 1000 is just room for the wrapped lines to grow into; the height that counts is that of
    // the returned box.
    const int titleHeight = title.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, text()).height();
    const int subtitleHeight =
        m_subtitle.isEmpty()
            ? 0
            : subtitle.boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, m_subtitle).height() + 2;
    return std::max(SwitchHeight, titleHeight + subtitleHeight) + 12;
}

void ImportSwitchRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // The height follows the text size.
        updateGeometry();
    }
}

void ImportSwitchRow::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // The switch sits at the right edge, 6 below the top: in a row 360 wide it covers 320 to 360.
    const QRectF track(width() - SwitchWidth, 6, SwitchWidth, SwitchHeight);
    QColor trackFill = on ? t.colors.primary : t.colors.muted;
    QColor trackLine = on ? t.colors.primary : t.line();
    QColor thumb = on ? t.colors.primaryForeground : t.colors.mutedForeground;
    if (!isEnabled()) {
        trackFill = t.disabled(trackFill);
        trackLine = t.disabled(trackLine);
        thumb = t.disabled(thumb);
    }
    p.setPen(QPen(trackLine, 1));
    p.setBrush(trackFill);
    // Moving the edges in by half a pixel centres the one-pixel line on whole pixels, so it stays
    // sharp and inside the track.
    p.drawRoundedRect(track.adjusted(0.5, 0.5, -0.5, -0.5), SwitchHeight / 2.0, SwitchHeight / 2.0);
    const qreal side = SwitchHeight - 8;
    // The thumb is 22 - 8 = 14 wide and keeps 4 from the track's end. With the track at 320 to 360
    // it starts at 342 when on and at 324 when off.
    const qreal x = on ? track.right() - 4 - side : track.left() + 4;
    p.setPen(Qt::NoPen);
    p.setBrush(thumb);
    p.drawEllipse(QRectF(x, track.top() + 4, side, side));
    if (kit::hasKeyboardFocus(this)) {
        p.setPen(QPen(t.colors.ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-2, -2, 2, 2), SwitchHeight / 2.0 + 2, SwitchHeight / 2.0 + 2);
    }

    const int textWidth = width() - SwitchWidth - SwitchGap;
    const QFont titleFont = t.font(theme::TextRole::bodyMedium);
    const QFont subtitleFont = t.font(theme::TextRole::bodySmall);
    const QColor ink = isEnabled() ? t.colors.foreground : t.disabled(t.colors.foreground);
    p.setFont(titleFont);
    p.setPen(ink);
    // Measured with the same font and wrapping as in heightForWidth(), because the subtitle's
    // position depends on how many lines the title takes.
    const QRect titleBox = QFontMetrics(titleFont).boundingRect(QRect(0, 0, textWidth, 1000), Qt::TextWordWrap, text());
    p.drawText(QRect(0, 6, textWidth, titleBox.height()), Qt::TextWordWrap, text());
    if (!m_subtitle.isEmpty()) {
        p.setFont(subtitleFont);
        p.setPen(isEnabled() ? t.colors.mutedForeground : t.disabled(t.colors.mutedForeground));
        // The 8 is the top margin of 6 plus the gap of 2 that heightForWidth() adds for a
        // subtitle. The box may reach below the widget; its width is what decides the wrapping.
        p.drawText(QRect(0, 8 + titleBox.height(), textWidth, height()), Qt::TextWordWrap, m_subtitle);
    }
}

// The card --------------------------------------------------------------------------------------

// The controls of the details that refresh() updates in place.
class ImportFileCard::Details
{
public:
    // These pointers own nothing: the widgets belong to their Qt parents. The error note is made
    // whenever details are built, while any other pointer stays null when its control does not
    // apply, such as the settings of an imported or JSON file, so refreshDetails() checks before
    // use.
    kit::ErrorNote* error = nullptr;
    QLabel* duplicate = nullptr;
    QComboBox* encoding = nullptr;
    // In the order standard, rapid, blitz, which refreshDetails() relies on when it matches chips
    // to categories by index.
    QList<ChoiceChip*> categories;
    QComboBox* after = nullptr;
    QLineEdit* planned = nullptr;
    QLabel* plannedSupport = nullptr;
    ImportSwitchRow* legacy = nullptr;
    QLineEdit* boards = nullptr;
    ImportSwitchRow* teamDefaults = nullptr;
    QPushButton* check = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* open = nullptr;
};

// The header has to exist before the first refresh(), which writes into its labels and buttons and
// then builds the details if the entry is already expanded.
ImportFileCard::ImportFileCard(TournamentImportState& state,
                               int id,
                               std::function<void(const QString&)> open,
                               QWidget* parent)
    : kit::KitSurface(nullptr, QMargins(16, 12, 12, 12), false, {}, parent)
    , m_state(state)
    , m_id(id)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("import-file-%1").arg(id));
    auto* content = new QWidget(this);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(12);
    setChild(content);
    buildHeader();
    refresh();
}

ImportFileCard::~ImportFileCard()
{
    // The struct is not a QObject, so no parent frees it. The widgets it points to go with the
    // card's widget tree.
    delete m_parts;
}

void ImportFileCard::buildHeader()
{
    QWidget* content = child();
    m_headerRow = new HeaderRow(
        [this] {
            // The entry is looked up at the time of the press, so the toggle starts from the
            // current flag, and a file that has since been removed is ignored.
            if (const ImportFileEntry* e = m_state.entry(m_id)) {
                m_state.setExpanded(m_id, !e->expanded);
            }
        },
        content);
    m_headerRow->setObjectName(QStringLiteral("import-header-%1").arg(m_id));
    auto* row = new QHBoxLayout(m_headerRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    m_tick = new QCheckBox(m_headerRow);
    m_tick->setObjectName(QStringLiteral("import-select-%1").arg(m_id));
    m_tick->setCursor(Qt::PointingHandCursor);
    // clicked comes from the user alone; the setChecked() in refresh() does not emit it, so
    // showing the state never writes back to it.
    connect(m_tick, &QCheckBox::clicked, this, [this](bool checked) { m_state.setSelected(m_id, checked); });
    m_importedMark = new QLabel(m_headerRow);
    m_importedMark->setObjectName(QStringLiteral("import-imported-%1").arg(m_id));
    // The mark takes the place of the tick once the file is imported, and refresh() shows one of
    // the two at a time. The size matches the pixmap set there.
    m_importedMark->setFixedSize(20, 20);
    row->addWidget(m_tick, 0, Qt::AlignTop);
    row->addWidget(m_importedMark, 0, Qt::AlignTop);

    auto* middle = new QVBoxLayout;
    middle->setSpacing(2);
    m_title = textLabel(QString(), theme::TextRole::titleMedium, m_headerRow, QStringLiteral("import-title-%1").arg(m_id));
    m_facts = mutedLabel(QString(), m_headerRow, QStringLiteral("import-facts-%1").arg(m_id));
    m_fileName = mutedLabel(QString(), m_headerRow, QStringLiteral("import-file-name-%1").arg(m_id));
    m_status = textLabel(QString(), theme::TextRole::labelMedium, m_headerRow, QStringLiteral("import-status-%1").arg(m_id));
    for (QLabel* label : {m_title, m_facts, m_fileName, m_status}) {
        // Presses on the texts open the card like the rest of the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        middle->addWidget(label);
    }
    row->addLayout(middle, 1);

    m_expand = new QPushButton(m_headerRow);
    m_expand->setObjectName(QStringLiteral("import-expand-%1").arg(m_id));
    m_expand->setCursor(Qt::PointingHandCursor);
    theme::setButtonKind(m_expand, theme::ButtonKind::icon);
    connect(m_expand, &QPushButton::clicked, this, [this] {
        if (const ImportFileEntry* e = m_state.entry(m_id)) {
            m_state.setExpanded(m_id, !e->expanded);
        }
    });
    row->addWidget(m_expand, 0, Qt::AlignTop);
    m_column->addWidget(m_headerRow);
}

// Can be called at any time after the header is built and as often as needed. If the entry is
// gone, the card stays as it was.
void ImportFileCard::refresh()
{
    const ImportFileEntry* e = m_state.entry(m_id);
    if (e == nullptr) {
        return;
    }
    const bool busy = m_state.isBusy();
    const theme::WorkspaceTheme& t = themeOf();
    const bool imported = e->item.imported;

    m_tick->setVisible(!imported);
    {
        const QSignalBlocker blocker(m_tick);
        // The tick shows whether the file is ready to import, not what the last click left behind,
        // so a selection the state did not accept disappears here.
        m_tick->setChecked(isReadyToImport(*e));
    }
    m_tick->setEnabled(canChangeTick(*e, busy));
    m_tick->setAccessibleName(QStringLiteral("Select ") + e->fileName());
    m_importedMark->setVisible(imported);
    if (imported) {
        m_importedMark->setPixmap(kit::iconPixmap(QStringLiteral("check_circle"), t.colors.primary, 20));
    }

    m_title->setText(importFileTitle(*e));
    const QString facts = importFileFacts(*e);
    m_facts->setText(facts);
    m_facts->setVisible(!facts.isEmpty());
    m_fileName->setText(e->fileName());
    m_fileName->setVisible(e->expanded);
    m_status->setText(importFileStatusLine(*e));
    // Picked anew at each refresh because it depends on the file's status as well as on the theme.
    kit::setTextColor(m_status, importStatusIsError(*e) ? t.scheme.error : t.colors.primary);

    // Disabling the row stops its presses and also disables the controls inside it. When the row
    // is enabled again, a tick switched off on its own account above stays off.
    m_headerRow->setEnabled(!busy);
    m_expand->setEnabled(!busy);
    m_expand->setToolTip(e->expanded ? QStringLiteral("Hide file details") : QStringLiteral("Review file"));
    // Reads the tooltip back, so it has to come after the line that sets it.
    m_expand->setAccessibleName(m_expand->toolTip());
    m_expand->setIcon(kit::kitIcon(e->expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                                   t.colors.mutedForeground,
                                   18));

    // Rebuilding throws away controls together with focus and typed text, so it waits for one of
    // these three values to differ from what was last built. A changed setting that leaves them
    // alone is handled by refreshDetails().
    if (e->reviewGeneration != m_builtGeneration || imported != m_builtImported || e->expanded != m_builtExpanded) {
        buildDetails(*e);
    }
    // A collapsed card has no details, and m_parts is null then too, so refreshDetails() must not
    // run.
    if (m_details != nullptr) {
        refreshDetails(*e, busy);
    }
}

// Replaces the details with a set that fits the entry, or just removes them when it is collapsed.
// The error and duplicate texts are created empty, so refreshDetails() has to follow, as it does
// in refresh().
void ImportFileCard::buildDetails(const ImportFileEntry& e)
{
    m_builtGeneration = e.reviewGeneration;
    m_builtImported = e.item.imported;
    m_builtExpanded = e.expanded;
    delete m_parts;
    m_parts = nullptr;
    if (m_details != nullptr) {
        // Later: the press that asked for new details may come from one of their controls.
        m_details->hide();
        // Taken out of the layout at once, so the old panel takes no room beside the new one while
        // it waits for deletion.
        m_column->removeWidget(m_details);
        m_details->deleteLater();
        m_details = nullptr;
    }
    if (!e.expanded) {
        return;
    }
    m_parts = new Details;
    m_details = new QWidget(child());
    m_details->setObjectName(QStringLiteral("import-details-%1").arg(m_id));
    auto* column = new QVBoxLayout(m_details);
    // The left margin of 32 equals the header's mark of 20 plus its spacing of 12, which puts the
    // details under the title of an imported file.
    column->setContentsMargins(32, 0, 4, 4);
    column->setSpacing(12);

    m_parts->error = new kit::ErrorNote(QString(), m_details);
    m_parts->error->setObjectName(QStringLiteral("import-error-%1").arg(m_id));
    column->addWidget(m_parts->error);

    if (!e.item.imported) {
        m_parts->duplicate = textLabel(QString(), theme::TextRole::bodyMedium, m_details, QStringLiteral("import-duplicate-%1").arg(m_id));
        column->addWidget(m_parts->duplicate);
    }

    const core::Tournament* first = e.firstTournament();
    // Without a readable tournament there is nothing to preview, and city and player list are left
    // out; the error note and the settings can still appear.
    if (!e.item.imported && first != nullptr) {
        if (!first->city.isEmpty()) {
            column->addWidget(textLabel(first->city, theme::TextRole::bodyMedium, m_details, QStringLiteral("import-city-%1").arg(m_id)));
        }
        auto* preview = new QWidget(m_details);
        preview->setObjectName(QStringLiteral("import-preview-%1").arg(m_id));
        auto* grid = new QGridLayout(preview);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(4);
        QLabel* heading = textLabel(QString::fromUtf16(u"Player preview · Points"), theme::TextRole::labelLarge, preview);
        grid->addWidget(heading, 0, 0, 1, 2);
        // Row 0 belongs to the heading, which spans both columns, so the players start at row 1.
        int row = 1;
        for (const auto& [name, points] : importPlayerPreview(e)) {
            QLabel* nameLabel = textLabel(name, theme::TextRole::bodyMedium, preview);
            QLabel* pointsLabel = textLabel(points, theme::TextRole::bodyMedium, preview);
            pointsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->addWidget(nameLabel, row, 0);
            grid->addWidget(pointsLabel, row, 1);
            ++row;
        }
        grid->setColumnStretch(0, 1);
        // Keeps the points close to the names on a wide card.
        preview->setMaximumWidth(520);
        column->addWidget(preview);
    }

    if (!e.item.imported) {
        if (e.review() && !e.review()->notices.isEmpty()) {
            auto* notes = new QWidget;
            auto* notesColumn = new QVBoxLayout(notes);
            notesColumn->setContentsMargins(0, 8, 0, 0);
            notesColumn->setSpacing(8);
            for (const QString& note : e.review()->notices) {
                auto* line = new QWidget(notes);
                auto* lineRow = new QHBoxLayout(line);
                lineRow->setContentsMargins(0, 0, 0, 0);
                lineRow->setSpacing(8);
                auto* icon = new QLabel(line);
                // refresh() repaints the header's icons but never touches this one, so it has to
                // follow the theme by itself.
                theme::followTheme(icon, [icon] {
                    icon->setPixmap(kit::iconPixmap(QStringLiteral("info"), themeOf().colors.mutedForeground, 16));
                });
                icon->setFixedSize(16, 16);
                lineRow->addWidget(icon, 0, Qt::AlignTop);
                lineRow->addWidget(textLabel(note, theme::TextRole::bodySmall, line), 1);
                notesColumn->addWidget(line);
            }
            auto* section = new kit::ExpandableSection(
                QStringLiteral("Review notes (%1)").arg(e.review()->notices.size()), notes, false, m_details);
            section->setObjectName(QStringLiteral("import-notes-%1").arg(m_id));
            column->addWidget(section);
        }
        // A JSON file gets no settings. A file without a review does get them, so its encoding can
        // still be changed.
        if (!(e.review() && e.review()->isJson)) {
            column->addWidget(buildSettings(e, m_details));
        }
        auto* buttons = new QWidget(m_details);
        auto* buttonRow = new QHBoxLayout(buttons);
        buttonRow->setContentsMargins(0, 0, 0, 0);
        buttonRow->setSpacing(8);
        m_parts->check = outlineButton(QStringLiteral("Check file"), QStringLiteral("refresh"), QStringLiteral("import-check-%1").arg(m_id), buttons);
        connect(m_parts->check, &QPushButton::clicked, this, [this] { m_state.checkFile(m_id); });
        m_parts->remove = outlineButton(QStringLiteral("Remove file"), QStringLiteral("delete"), QStringLiteral("import-remove-%1").arg(m_id), buttons);
        theme::setButtonKind(m_parts->remove, theme::ButtonKind::ghost);
        connect(m_parts->remove, &QPushButton::clicked, this, [this] { m_state.removeFile(m_id); });
        buttonRow->addWidget(m_parts->check);
        buttonRow->addWidget(m_parts->remove);
        buttonRow->addStretch(1);
        column->addWidget(buttons);
    } else {
        m_parts->open = outlineButton(QStringLiteral("Open tournament"), QStringLiteral("arrow_forward"), QStringLiteral("import-open-%1").arg(m_id), m_details);
        theme::setButtonKind(m_parts->open, theme::ButtonKind::primary);
        connect(m_parts->open, &QPushButton::clicked, this, [this] {
            const ImportFileEntry* entry = m_state.entry(m_id);
            // The button is disabled as of the last refresh, so the click checks again that the
            // file is still listed, has a tournament to open and that no work is running.
            if (entry != nullptr && entry->importedTournamentId && !m_state.isBusy()) {
                m_open(*entry->importedTournamentId);
            }
        });
        column->addWidget(m_parts->open, 0, Qt::AlignLeft);
    }
    m_column->addWidget(m_details);
}

// Needs m_parts to exist, as it stores the controls there. Only the two number fields get their
// value here; menus, chips and switches are set by refreshDetails(), which runs right after the
// build.
QWidget* ImportFileCard::buildSettings(const ImportFileEntry& e, QWidget* parent)
{
    auto* settings = new QWidget(parent);
    settings->setObjectName(QStringLiteral("import-settings-%1").arg(m_id));
    auto* column = new QVBoxLayout(settings);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(12);

    m_parts->encoding = new QComboBox(settings);
    m_parts->encoding->setObjectName(QStringLiteral("import-encoding-%1").arg(m_id));
    for (const files::TournamentFileEncoding encoding : {files::TournamentFileEncoding::unicode,
                                                         files::TournamentFileEncoding::windows1250,
                                                         files::TournamentFileEncoding::windows1252,
                                                         files::TournamentFileEncoding::latin1}) {
        // The encoding is stored with the item, so selecting it in refreshDetails() goes by value
        // and does not depend on the order of this list.
        m_parts->encoding->addItem(files::tournamentFileEncodingLabel(encoding), int(encoding));
    }
    connect(m_parts->encoding, &QComboBox::activated, this, [this](int index) {
        // The item is read before setEncoding() starts, so it does not matter if that call leads
        // to a rebuild that deletes m_parts. The same holds for the menu below.
        m_state.setEncoding(m_id, files::TournamentFileEncoding(m_parts->encoding->itemData(index).toInt()));
    });

    m_parts->after = new QComboBox(settings);
    m_parts->after->setObjectName(QStringLiteral("import-after-%1").arg(m_id));
    // This item has to stay first: refreshDetails() selects index 0 for completed and 1 for
    // continue.
    m_parts->after->addItem(QStringLiteral("Completed tournament"), true);
    m_parts->after->addItem(QStringLiteral("Continue tournament"), false);
    connect(m_parts->after, &QComboBox::activated, this, [this](int index) {
        m_state.setCompleted(m_id, m_parts->after->itemData(index).toBool());
    });

    // Side by side where they fit, one below the other in a narrow window.
    for (QComboBox* menu : {m_parts->encoding, m_parts->after}) {
        // The menus ask for room for about 12 characters instead of their longest item, so a long
        // encoding label does not keep the pair from fitting side by side.
        menu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        menu->setMinimumContentsLength(12);
    }
    column->addWidget(new kit::FieldGrid({new kit::LabeledField(QStringLiteral("Text encoding"), m_parts->encoding),
                                          new kit::LabeledField(QStringLiteral("After import"), m_parts->after)},
                                         settings));

    auto* chips = new QWidget(settings);
    auto* chipRow = new kit::FlowLayout(chips, 8, 8);
    // The same order as the list in refreshDetails(); a change in one place alone would light the
    // wrong chip.
    for (const core::RatingCategory category :
         {core::RatingCategory::standard, core::RatingCategory::rapid, core::RatingCategory::blitz}) {
        auto* chip = new ChoiceChip(core::ratingCategoryLabel(category), {}, {}, chips);
        chip->setObjectName(QStringLiteral("import-category-%1-%2").arg(m_id).arg(core::ratingCategoryName(category)));
        connect(chip, &ChoiceChip::clicked, this, [this, category] { m_state.setRatingCategory(m_id, category); });
        chipRow->addWidget(chip);
        m_parts->categories.append(chip);
    }
    column->addWidget(new kit::LabeledField(QStringLiteral("Rating category"), chips, settings));

    m_parts->planned = new QLineEdit(settings);
    m_parts->planned->setObjectName(QStringLiteral("import-planned-%1").arg(m_id));
    // Accepts up to three digits and also an empty field, so the number can be deleted and
    // retyped. The text goes to the state unparsed, which means empty input, 0 or 150 arrive there
    // as typed.
    m_parts->planned->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_parts->planned));
    m_parts->planned->setMaximumWidth(160);
    // Set once per review: what the organizer types afterwards stays as typed.
    if (const std::optional<qint64> shown = shownPlannedRounds(e)) {
        m_parts->planned->setText(QString::number(*shown));
    }
    // textEdited reports typing but not setText(), so the value filled in above is not sent back
    // as if the organizer had entered it.
    connect(m_parts->planned, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setPlannedRoundsText(m_id, text);
    });
    auto* planned = new QWidget(settings);
    auto* plannedColumn = new QVBoxLayout(planned);
    plannedColumn->setContentsMargins(0, 0, 0, 0);
    plannedColumn->setSpacing(4);
    plannedColumn->addWidget(new kit::LabeledField(QStringLiteral("Planned rounds"), m_parts->planned, planned));
    m_parts->plannedSupport = mutedLabel(QString(), planned, QStringLiteral("import-planned-support-%1").arg(m_id));
    plannedColumn->addWidget(m_parts->plannedSupport);
    column->addWidget(planned);

    m_parts->legacy = new ImportSwitchRow(QStringLiteral("Use 3 / 1 / 0 game points"),
                                          QStringLiteral("Only for legacy files with this scoring system."),
                                          settings);
    m_parts->legacy->setObjectName(QStringLiteral("import-legacy-%1").arg(m_id));
    connect(m_parts->legacy, &QAbstractButton::clicked, this, [this](bool on) { m_state.setUseLegacyScoring(m_id, on); });
    column->addWidget(m_parts->legacy);

    // Decided when the details are built; a different answer later shows up only with the next
    // rebuild.
    if (offersTeamSettings(e)) {
        m_parts->boards = new QLineEdit(settings);
        m_parts->boards->setObjectName(QStringLiteral("import-boards-%1").arg(m_id));
        m_parts->boards->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), m_parts->boards));
        m_parts->boards->setMaximumWidth(160);
        // Filled in once, like the planned rounds. Without a board count the field starts empty.
        if (e.item.request.boardCount) {
            m_parts->boards->setText(QString::number(*e.item.request.boardCount));
        }
        connect(m_parts->boards, &QLineEdit::textEdited, this, [this](const QString& text) {
            m_state.setBoardsPerMatchText(m_id, text);
        });
        column->addWidget(new kit::LabeledField(QStringLiteral("Boards per match"), m_parts->boards, settings));
        m_parts->teamDefaults = new ImportSwitchRow(
            QStringLiteral("Use current team defaults for missing metadata"),
            QStringLiteral("Match points 2/1/0; fixed roster order; alternating board colors; color preference A. "
                           "Historical pairing verification remains incomplete."),
            settings);
        m_parts->teamDefaults->setObjectName(QStringLiteral("import-team-defaults-%1").arg(m_id));
        connect(m_parts->teamDefaults, &QAbstractButton::clicked, this, [this](bool on) {
            m_state.setUseTeamDefaults(m_id, on);
        });
        column->addWidget(m_parts->teamDefaults);
    }
    return settings;
}

// Brings the existing controls in line with the entry and creates none. It needs the m_parts of
// the current build, so call it only while details exist.
void ImportFileCard::refreshDetails(const ImportFileEntry& e, bool busy)
{
    Details& d = *m_parts;
    // An error from the import itself goes before one from the review, so a file with both shows
    // the import error.
    const std::optional<QString> error = e.item.importError ? e.item.importError
                                                            : (e.review() ? e.review()->error : std::nullopt);
    d.error->setText(error.value_or(QString()));
    d.error->setVisible(error.has_value());
    if (d.duplicate != nullptr) {
        d.duplicate->setText(e.item.duplicateLabel ? *e.item.duplicateLabel + QStringLiteral(". This file will be skipped.")
                                                   : QString());
        d.duplicate->setVisible(e.item.duplicateLabel.has_value());
    }
    const files::ImportReviewRequest& request = e.item.request;
    if (d.encoding != nullptr) {
        // Holds back the change signals of the menu while code, not the user, moves its selection.
        const QSignalBlocker blocker(d.encoding);
        d.encoding->setCurrentIndex(d.encoding->findData(int(request.encoding)));
        d.encoding->setEnabled(!busy);
    }
    if (d.after != nullptr) {
        const QSignalBlocker blocker(d.after);
        d.after->setCurrentIndex(shownCompleted(e) ? 0 : 1);
        d.after->setEnabled(!busy);
    }
    const QList<core::RatingCategory> categories{
        core::RatingCategory::standard, core::RatingCategory::rapid, core::RatingCategory::blitz};
    // With no settings built the chip list is empty and the loop does not run. Otherwise the chip
    // at index 1, for example, is compared with rapid.
    for (qsizetype i = 0; i < d.categories.size(); ++i) {
        d.categories[i]->setChecked(categories[i] == request.ratingCategory);
        d.categories[i]->setEnabled(!busy);
    }
    if (d.planned != nullptr) {
        // A round count found in the file is locked, and the line below says where it comes from;
        // without one the organizer is asked to confirm the number.
        const bool declared = e.review() && e.review()->declaredPlannedRounds.has_value();
        d.planned->setEnabled(!busy && !declared);
        d.plannedSupport->setText(declared ? QStringLiteral("Declared in the file")
                                           : QString::fromUtf16(u"Confirm the total rounds for this event (1–99)."));
    }
    if (d.legacy != nullptr) {
        d.legacy->setChecked(request.useThreeOneZeroScoring);
        d.legacy->setEnabled(!busy);
    }
    if (d.boards != nullptr) {
        // The text is left alone, since writing it at each refresh would overwrite what is being
        // typed.
        d.boards->setEnabled(!busy);
    }
    if (d.teamDefaults != nullptr) {
        d.teamDefaults->setChecked(request.useTeamDefaults);
        d.teamDefaults->setEnabled(!busy);
    }
    // Check and remove exist before the import, open exists after it, so some of these are null in
    // either case.
    for (QPushButton* button : {d.check, d.remove, d.open}) {
        if (button != nullptr) {
            button->setEnabled(!busy);
        }
    }
}

void ImportFileCard::changeEvent(QEvent* event)
{
    kit::KitSurface::changeEvent(event);
    if (theme::isThemeChange(event)) {
        restyle();
    }
}

void ImportFileCard::restyle()
{
    // The labels follow the theme by themselves; the status colour and the icons are taken from it
    // at each refresh.
    if (m_title != nullptr) {
        refresh();
    }
}

} // namespace bv::screens
