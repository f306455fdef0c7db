/*
 * Saves a tournament in several file formats and shows one tile for each export. exportTilesFor
 * pairs each tile's texts with a save function, and those functions meet in offer, which builds
 * the name and contents before it hands them to the save dialog. ExportTiles creates the tiles for
 * the selected tournament, replaces them when its key changes, and sets their width on each
 * resize. A press looks up the tournament again, runs the tile's save function and passes the
 * resulting future to the shell, which reports errors.
 */
#include "screens/files/export_tiles.h"

#include "core/errors.h"
#include "core/setup_rules.h"
#include "core/tournament.h"
#include "files/backups.h"
#include "files/export_saving.h"
#include "files/trf/trf_writer.h"
#include "platform/file_dialogs.h"
#include "screens/files/export_rules.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/icons.h"
#include "shell/kit/kit_layout.h"
#include "shell/kit/kit_paint.h"
#include "shell/refresh_when_shown.h"
#include "shell/shell_host.h"
#include "shell/shell_screens.h"
#include "shell/theme/painters.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"
#include "store/task.h"

#include <QPainter>

#include <algorithm>
#include <exception>

namespace bv::screens {

using theme::themeOf;

namespace {

// Builds the text, then offers it; a writer's refusal fails the future before any dialog opens.
QFuture<void>
offer(platform::FileDialogs& dialogs, const std::function<QString()>& name, const std::function<QString()>& text)
{
    QString proposed;
    QString contents;
    // Both callbacks may throw. Turning the exception into a failed future gives callers a single
    // path for errors, and the early return keeps saveExportFile from being reached with
    // half-built data.
    try {
        proposed = name();
        contents = text();
    } catch (...) {
        return store::failedWithCurrentException<void>();
    }
    return files::saveExportFile(dialogs, proposed, contents);
}

QFuture<void>
saveTrf(platform::FileDialogs& dialogs, const core::Tournament& tournament, files::TrfWriteOptions options)
{
    // The lambdas capture by reference, which holds only because offer calls both before it
    // returns. Keeping them for later, for instance in a continuation of the future, would leave
    // dangling references to options.
    return offer(
        dialogs,
        [&] { return files::proposedTrfFileName(tournament, options); },
        [&] { return files::writeTrf(tournament, options); });
}

// Between tiles of a row and between rows.
constexpr int TileGap = 16;
constexpr int RowGap = 12;

} // namespace

QFuture<void> saveTournamentBackup(platform::FileDialogs& dialogs, const core::Tournament& tournament)
{
    return offer(
        dialogs,
        [&] { return files::proposedBackupFileName(tournament); },
        [&] { return files::encodeTournamentBackup(tournament); });
}

QFuture<void> saveAllGroupsBackup(platform::FileDialogs& dialogs,
                                  const core::Tournament& tournament,
                                  const QList<core::Tournament>& workspaceTournaments)
{
    return offer(
        dialogs,
        [&] { return files::proposedGroupBackupFileName(tournament); },
        [&] { return files::encodeGroupBackup(core::eventGroupsSorted(workspaceTournaments, tournament)); });
}

QFuture<void> saveTrf26File(platform::FileDialogs& dialogs, const core::Tournament& tournament)
{
    return saveTrf(dialogs, tournament, {});
}

QFuture<void> saveTrf16File(platform::FileDialogs& dialogs, const core::Tournament& tournament)
{
    return saveTrf(dialogs, tournament, {.trf16 = true});
}

QFuture<void> saveRatingReportTrf(platform::FileDialogs& dialogs, const core::Tournament& tournament)
{
    // Only ratingReport is set; trf16 keeps its default, as it does for the plain TRF26 export.
    return saveTrf(dialogs, tournament, {.ratingReport = true});
}

QList<ExportTileSpec> exportTilesFor(const core::Tournament& tournament)
{
    using Tournaments = QList<core::Tournament>;
    // A non-empty event id marks a group of an event. It changes the first label and adds the
    // second tile, giving five tiles instead of four.
    const bool group = !tournament.eventId.isEmpty();
    QList<ExportTileSpec> tiles;
    tiles.append({QStringLiteral("export-backup"),
                  group ? QStringLiteral("Group backup") : QStringLiteral("Backup"),
                  QStringLiteral("JSON"),
                  QStringLiteral("save"),
                  [](platform::FileDialogs& d, const core::Tournament& t, const Tournaments&) {
                      return saveTournamentBackup(d, t);
                  }});
    if (group) {
        tiles.append({QStringLiteral("export-all-groups"),
                      QStringLiteral("All groups backup"),
                      QStringLiteral("JSON"),
                      QStringLiteral("library_books"),
                      [](platform::FileDialogs& d, const core::Tournament& t, const Tournaments& all) {
                          return saveAllGroupsBackup(d, t, all);
                      }});
    }
    tiles.append({QStringLiteral("export-trf26"),
                  QStringLiteral("TRF26"),
                  QStringLiteral(".trf"),
                  QStringLiteral("description"),
                  [](platform::FileDialogs& d, const core::Tournament& t, const Tournaments&) {
                      return saveTrf26File(d, t);
                  }});
    tiles.append({QStringLiteral("export-trf16"),
                  QStringLiteral("TRF16"),
                  QStringLiteral(".trf"),
                  QStringLiteral("description"),
                  [](platform::FileDialogs& d, const core::Tournament& t, const Tournaments&) {
                      return saveTrf16File(d, t);
                  }});
    tiles.append({QStringLiteral("export-rating-report"),
                  QStringLiteral("FIDE rating report"),
                  QStringLiteral("TRF26"),
                  QStringLiteral("fact_check"),
                  [](platform::FileDialogs& d, const core::Tournament& t, const Tournaments&) {
                      return saveRatingReportTrf(d, t);
                  }});
    return tiles;
}

// The tile ---------------------------------------------------------------------------------------

ExportTile::ExportTile(const ExportTileSpec& spec, QWidget* parent)
    : QAbstractButton(parent)
    , m_caption(spec.caption)
    , m_icon(spec.icon)
{
    // The key doubles as the object name, by which the tile can be found from outside.
    setObjectName(spec.key);
    setText(spec.label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The caption is only painted and is not part of the button's text, so it is joined in here
    // for screen readers, as in "Backup, JSON".
    setAccessibleName(spec.label + QStringLiteral(", ") + spec.caption);
    setToolTip(QStringLiteral("Save ") + spec.label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize ExportTile::sizeHint() const
{
    const theme::WorkspaceTheme& t = themeOf();
    // The two texts stand one above the other, so the wider one decides. The fixed parts add up to
    // 116, so the minimum of 220 holds until a text is wider than 104.
    const int label = kit::textWidth(t.font(theme::TextRole::titleSmall), text());
    const int caption = kit::textWidth(t.font(theme::TextRole::bodySmall), m_caption);
    // Icon box 40, gaps 12, the arrow 20, paddings 16.
    return {std::max(220, 16 + 40 + 12 + std::max(label, caption) + 12 + 20 + 16), 72 + qRound(t.e())};
}

void ExportTile::paintEvent(QPaintEvent*)
{
    const theme::WorkspaceTheme& t = themeOf();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of half a pixel puts the centre of the 1-wide border on pixel centres, which keeps
    // its straight edges sharp under antialiasing.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = t.colors.card;
    // Pressed wins over hovered, and a disabled tile shows no hover fill.
    if (isDown()) {
        fill = theme::over(t.colors.muted, 1.0, fill);
    } else if (m_hovered && isEnabled()) {
        fill = t.hoverFill();
    }
    p.setPen(QPen(t.colors.border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, t.l(), t.l());
    // The ring is drawn over the border and one pixel further in, so that its 2-wide pen stays
    // inside the widget and is not clipped.
    if (kit::hasKeyboardFocus(this)) {
        p.setPen(QPen(t.colors.ring, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), t.l(), t.l());
    }
    const QRectF iconBox(16, (height() - 40) / 2.0, 40, 40);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::withAlpha(t.colors.primary, t.isDark() ? 0.2 : 0.1));
    p.drawRoundedRect(iconBox, t.r(), t.r());
    // Ten pixels off each side of the 40 box leave a 20 icon in its middle.
    kit::paintIcon(p, iconBox.adjusted(10, 10, -10, -10), m_icon, t.colors.primary);

    const qreal textLeft = iconBox.right() + 12;
    // Takes off the same parts as sizeHint: the text starts at 68 and 48 stay free on the right,
    // so a tile 262 wide has 146 for text. The two must change together. Longer texts are elided,
    // since the width is set from outside.
    const qreal textWidth = width() - textLeft - 16 - 20 - 12;
    const QFont labelFont = t.font(theme::TextRole::titleSmall);
    const QFont captionFont = t.font(theme::TextRole::bodySmall);
    const qreal middle = height() / 2.0;
    p.setFont(labelFont);
    p.setPen(isEnabled() ? t.colors.foreground : t.disabled(t.colors.foreground));
    // The label sits on the middle line and the caption starts 2 below it, so the pair stays
    // centred whatever the tile's height.
    p.drawText(QRectF(textLeft, middle - 22, textWidth, 22),
               Qt::AlignLeft | Qt::AlignBottom,
               QFontMetricsF(labelFont).elidedText(text(), Qt::ElideRight, textWidth));
    p.setFont(captionFont);
    p.setPen(t.colors.mutedForeground);
    p.drawText(QRectF(textLeft, middle + 2, textWidth, 20),
               Qt::AlignLeft | Qt::AlignTop,
               QFontMetricsF(captionFont).elidedText(m_caption, Qt::ElideRight, textWidth));
    kit::paintIcon(
        p, QRectF(width() - 16 - 20, middle - 10, 20, 20), QStringLiteral("download"), t.colors.mutedForeground);
}

void ExportTile::enterEvent(QEnterEvent* event)
{
    // The paint code reads this flag, so a repaint must be requested whenever it changes.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ExportTile::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ExportTile::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (theme::isThemeChange(event)) {
        // The size follows the text size.
        updateGeometry();
    }
}

// The tiles -------------------------------------------------------------------------------------

ExportTiles::ExportTiles(shell::ShellHost& shell,
                         FileDialogsFactory dialogs,
                         ExtraExportTiles extraTiles,
                         QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_dialogs(std::move(dialogs))
    , m_extraTiles(std::move(extraTiles))
{
    setObjectName(QStringLiteral("export-tiles"));
    // TileGap must equal the 16 that reportTileGrid subtracts. At width 800 two tiles of 392 and
    // the gap fill the row exactly; a wider gap here would leave no room for the second column.
    new kit::FlowLayout(this, TileGap, RowGap);
    layout()->setContentsMargins(0, 0, 0, 0);
    // Built but not on show, it catches up when it is shown.
    auto* refreshGate = new shell::RefreshWhenShown(this, [this] { rebuild(); });
    connect(&shell.controller(), &store::WorkspaceController::changed, refreshGate, &shell::RefreshWhenShown::request);
    // The first build is made directly, because the gate reacts only to later changes.
    rebuild();
}

void ExportTiles::rebuild()
{
    const core::Tournament* selected = m_shell.controller().selectedTournament();
    // The pairings tile names the last round.
    const QString key = selected == nullptr
                            ? QString()
                            : selected->id + u'/' + selected->eventId + u'/'
                                  + QString::number(selected->rounds.isEmpty() ? 0 : selected->rounds.last().number);
    // The controller also signals changes that do not affect the tiles; skipping those keeps the
    // existing widgets, and with them keyboard focus and hover. A tile whose texts depend on
    // another field of the tournament needs that field in the key, or it goes stale. With nothing
    // selected the list is empty, so the code runs on to the return below.
    if (key == m_builtFor && !m_tiles.isEmpty()) {
        return;
    }
    m_builtFor = key;
    // deleteLater is used because a rebuild may happen while a tile's own click is still being
    // handled. The tile lives on until the event loop deletes it, so it is taken out of the layout
    // and hidden at once.
    for (ExportTile* tile : std::as_const(m_tiles)) {
        layout()->removeWidget(tile);
        tile->hide();
        tile->deleteLater();
    }
    m_tiles.clear();
    if (selected == nullptr) {
        return;
    }
    QList<ExportTileSpec> specs = exportTilesFor(*selected);
    // The function is optional, and calling an empty std::function would throw.
    if (m_extraTiles) {
        specs.append(m_extraTiles(*selected));
    }
    for (const ExportTileSpec& spec : specs) {
        auto* tile = new ExportTile(spec, this);
        // The save function is copied into the lambda because specs ends with this method, while
        // the tile can be pressed much later.
        connect(tile, &QAbstractButton::clicked, this, [this, save = spec.save] {
            // The tournament as the workspace holds it at the press.
            const core::Tournament* shown = m_shell.controller().selectedTournament();
            // The selection may have gone since the tiles were built, and then the press does
            // nothing.
            if (shown == nullptr) {
                return;
            }
            // The window is asked for at the press because the widget may get its final parent
            // only after construction. The instance then serves all tiles and outlives rebuilds.
            if (!m_dialogsInstance) {
                m_dialogsInstance = m_dialogs(window());
            }
            m_shell.runReportingErrors(save(*m_dialogsInstance, *shown, m_shell.controller().tournaments()));
        });
        layout()->addWidget(tile);
        m_tiles.append(tile);
    }
    // New tiles have no width of their own yet, and a rebuild does not bring a resize event, so
    // they are sized here.
    arrange();
}

void ExportTiles::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ExportTiles::arrange()
{
    // The whole width can be used because the constructor set the layout's margins to zero.
    const int tileWidth = reports::reportTileGrid(width()).tileWidth;
    for (ExportTile* tile : std::as_const(m_tiles)) {
        // The minimum width is compared too, since a tile may happen to have the right width
        // without being fixed to it. Leaving matching tiles alone avoids needless layout passes
        // during a resize.
        if (tile->width() != tileWidth || tile->minimumWidth() != tileWidth) {
            tile->setFixedWidth(tileWidth);
        }
    }
}

} // namespace bv::screens
