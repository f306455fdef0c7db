/*
 * Builds a card for one board from a number label, two dotted name lines and a container for the
 * caller's control, then moves these same widgets between three grid arrangements. The constructor
 * creates the children without placing them; arrange() places them, run from resizeEvent and from
 * the theme callback. m_form remembers the arrangement in place, so a resize that keeps the form
 * leaves the grid alone.
 */
#include "screens/rounds/board_card.h"

#include "core/tournament.h"
#include "screens/rounds/board_layout.h"
#include "screens/rounds/board_rows.h"
#include "shell/kit/themed_look.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace bv::screens {
namespace {

// The 12-pixel colour dot of a line.
class ColourDot final : public QWidget
{
public:
    ColourDot(bool white, QWidget* parent)
        : QWidget(parent)
        , m_white(white)
    {
        setFixedSize(12, 12);
        setToolTip(white ? QStringLiteral("White") : QStringLiteral("Black"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        paintColourDot(p, QRectF(0, 0, 12, 12), m_white);
    }

private:
    bool m_white;
};

// Returns the whole row and hands its name label back through label, because the card places the
// row but later reads the name from the label. Plain text keeps a name such as "<b>A</b>" from
// being read as markup.
QWidget* line(bool white, const QString& name, QLabel** label, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new ColourDot(white, row), 0, Qt::AlignVCenter);
    *label = new QLabel(name, row);
    (*label)->setTextFormat(Qt::PlainText);
    (*label)->setObjectName(white ? QStringLiteral("boardCardWhite") : QStringLiteral("boardCardBlack"));
    layout->addWidget(*label, 1);
    return row;
}

} // namespace

BoardCard::BoardCard(const core::Tournament& tournament,
                     const core::MatchBoard& board,
                     QWidget* trailing,
                     QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("boardCard-%1").arg(board.board));
    // With homeWhite false, home player 7 and away player 12, White is 12 and Black is 7.
    const qint64 white = board.homeWhite ? board.homePlayer : board.awayPlayer;
    const qint64 black = board.homeWhite ? board.awayPlayer : board.homePlayer;
    m_board = new QLabel(QStringLiteral("Board %1").arg(board.board), this);
    kit::setThemedFont(m_board, theme::TextRole::labelLarge);
    m_white = line(true, boardPlayerName(tournament, white), &m_whiteName, this);
    m_black = line(false, boardPlayerName(tournament, black), &m_blackName, this);
    m_trailing = new QWidget(this);
    m_trailing->setObjectName(QStringLiteral("boardCardControl"));
    m_trailing->setAccessibleName(QStringLiteral("Board %1").arg(board.board));
    auto* holder = new QVBoxLayout(m_trailing);
    holder->setContentsMargins(0, 0, 0, 0);
    // A null control leaves the container empty but still in the grid, so arrange() needs no
    // special case.
    if (trailing != nullptr) {
        holder->addWidget(trailing);
    }
    // The grid becomes layout() here, which arrange() casts back without a check, so it must exist
    // before the theme callback is registered.
    new QGridLayout(this);
    // The form follows the text size too.
    theme::followTheme(this, [this] { arrange(); });
}

QString BoardCard::whiteName() const
{
    return m_whiteName->text();
}

QString BoardCard::blackName() const
{
    return m_blackName->text();
}

void BoardCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void BoardCard::arrange()
{
    const int form = static_cast<int>(boardCardForm(width(), theme::textScale()));
    if (form == m_form) {
        return;
    }
    m_form = form;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Deleting an item removes its placement, not its widget: the widgets stay children of the
    // card and are added again below.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item;
    }
    // A QGridLayout keeps column settings after its items are gone, so the stretch of columns 1
    // and 3 from the row form would carry over.
    for (int c = 0; c < 4; ++c) {
        grid->setColumnStretch(c, 0);
        grid->setColumnMinimumWidth(c, 0);
    }
    grid->setContentsMargins(0, 12, 0, 12);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(4);
    // setFixedWidth sets both limits, so both are released here; the stacked form sets no width
    // and would otherwise keep 156 or 116.
    m_trailing->setMinimumWidth(0);
    m_trailing->setMaximumWidth(QWIDGETSIZE_MAX);
    switch (static_cast<BoardCardForm>(form)) {
    case BoardCardForm::row:
        // The names share the rest equally: at a width of 700 that is 700 - 72 - 156 - 3 * 20 =
        // 412, about 206 for either name.
        m_board->setFixedWidth(72);
        m_trailing->setFixedWidth(156);
        grid->addWidget(m_board, 0, 0);
        grid->addWidget(m_white, 0, 1);
        grid->addWidget(m_trailing, 0, 2);
        grid->addWidget(m_black, 0, 3);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        grid->setHorizontalSpacing(20);
        break;
    case BoardCardForm::beside:
        m_board->setMinimumWidth(0);
        m_board->setMaximumWidth(QWIDGETSIZE_MAX);
        m_trailing->setFixedWidth(116);
        grid->addWidget(m_board, 0, 0);
        grid->addWidget(m_white, 1, 0);
        grid->addWidget(m_black, 2, 0);
        grid->addWidget(m_trailing, 0, 1, 3, 1, Qt::AlignVCenter);
        grid->setColumnStretch(0, 1);
        grid->setHorizontalSpacing(12);
        break;
    case BoardCardForm::stacked:
        m_board->setMinimumWidth(0);
        m_board->setMaximumWidth(QWIDGETSIZE_MAX);
        grid->addWidget(m_board, 0, 0);
        grid->addWidget(m_white, 1, 0);
        grid->addWidget(m_black, 2, 0);
        grid->addItem(new QSpacerItem(0, 6), 3, 0);
        grid->addWidget(m_trailing, 4, 0);
        grid->setColumnStretch(0, 1);
        break;
    }
}

void BoardCard::paintEvent(QPaintEvent*)
{
    // The 1-pixel line along the top edge.
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), 1), theme::themeOf().colors.border);
}

} // namespace bv::screens
