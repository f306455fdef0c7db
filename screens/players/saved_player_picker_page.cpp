/*
 * Lists saved players with tick boxes and hands the ticked ids to a callback. The page owns the
 * choice, the saving flag and the error, while the list model holds the shown rows and asks the
 * page for every check state. Each tick or search edit goes through rebuild(), which filters the
 * records again and brings the list, button, search field and error note in line with those
 * fields. add() locks the page through the saving flag, then either closes it on success or
 * unlocks it with an error, leaving the ticks as they were.
 */
#include "screens/players/saved_player_picker_page.h"

#include "screens/common/federation_flag.h"
#include "screens/players/player_library_rules.h"
#include "screens/players/player_widgets.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/themed_look.h"
#include "store/service_client.h"

#include <QAbstractListModel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace bv::players {

// Adapts the filtered records to the list view without keeping any selection of its own. The page
// is both the QObject parent and the source of the check and saving state, so after that state
// changes the page has to call changedAll() for the view to read it again.
class SavedPlayerPickerModel final : public QAbstractListModel
{
public:
    SavedPlayerPickerModel(SavedPlayerPickerPage* page)
        : QAbstractListModel(page)
        , m_page(page)
    {
    }

    void setRows(QList<core::DirectoryPlayer> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const QList<core::DirectoryPlayer>& rows() const { return m_rows; }
    void changedAll() { emit dataChanged(index(0), index(int(m_rows.size()) - 1)); }

    // The list is flat: only the invalid root index has children, so a valid parent reports zero
    // rows.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        const core::DirectoryPlayer& record = m_rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return record.player().name;
        case Qt::CheckStateRole:
            // The tick is looked up by record id, not by row, so it follows a player when a search
            // moves the record to another row.
            return m_page->chosen().contains(record.id()) ? Qt::Checked : Qt::Unchecked;
        case Qt::UserRole:
            return record.id();
        default:
            return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags flags = QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
        // Dropping the enabled flag greys out and blocks the rows during a save. The flag is read
        // on demand, which is why rebuild() signals a data change even when the rows themselves
        // are the same.
        if (m_page->isSaving()) {
            flags &= ~Qt::ItemIsEnabled;
        }
        return flags;
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::CheckStateRole || !index.isValid() || m_page->isSaving()) {
            return false;
        }
        // The change is passed to the page instead of being stored here. setChosen() calls back
        // into changedAll(), so this method does not emit dataChanged itself.
        m_page->setChosen(m_rows[index.row()].id(), value.toInt() == Qt::Checked);
        return true;
    }

private:
    SavedPlayerPickerPage* m_page;
    QList<core::DirectoryPlayer> m_rows;
};

namespace {

class PickerDelegate final : public QStyledItemDelegate
{
public:
    PickerDelegate(SavedPlayerPickerModel* model, QObject* parent)
        : QStyledItemDelegate(parent)
        , m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The height is the same for each row, which setUniformItemSizes() on the list relies on.
        // Rows that grow with their content would need that setting removed.
        return QSize(option.rect.width(), 60);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.row() >= m_model->rows().size()) {
            return;
        }
        const core::DirectoryPlayer& record = m_model->rows()[index.row()];
        const theme::WorkspaceTheme& t = theme::themeOf();
        // The view hands the same painter to one row after another, so pen, brush, font and render
        // hints are restored at the end to keep them out of the next row.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        kit::ListRowOptions look;
        // The last row gets no divider: with three rows, index 2 gives 3 < 3, which is false.
        look.divider = index.row() + 1 < m_model->rows().size();
        kit::paintListRow(*painter, option.rect, look, option.state.testFlag(QStyle::State_MouseOver), false);
        const QRectF rect = option.rect;
        const QRectF box(rect.left() + 16, rect.center().y() - 9, 18, 18);
        const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        painter->setPen(QPen(checked ? t.colors.primary : t.colors.mutedForeground, 1.5));
        painter->setBrush(checked ? t.colors.primary : QColor(Qt::transparent));
        painter->drawRoundedRect(box, 4, 4);
        if (checked) {
            kit::paintIcon(*painter, box.adjusted(1, 1, -1, -1), QStringLiteral("check"), t.colors.primaryForeground);
        }
        const qreal left = box.right() + 14;
        // Leaves room for the right margin (16), the flag (20) and a gap (12). In a row 400 px
        // wide starting at 0, the text runs from 48 to 352 and the flag from 364 to 384; changing
        // the flag's size or margin means changing both places.
        const qreal right = rect.right() - 16 - 20 - 12;
        const QString subtitle = savedPlayerPickerSubtitle(record);
        QFont name = t.font(theme::TextRole::titleSmall);
        QFont small = t.font(theme::TextRole::bodySmall);
        const qreal nameHeight = QFontMetricsF(name).height();
        const qreal subHeight = subtitle.isEmpty() ? 0 : QFontMetricsF(small).height() + 2;
        // Centres name and subtitle as one block. With a 20 px name and a 16 px subtitle,
        // subHeight is 18, so in a 60 px row the block starts at 30 - 19 = 11. Without a subtitle
        // subHeight is 0 and the name alone is centred, starting at 20.
        const qreal top = rect.center().y() - (nameHeight + subHeight) / 2;
        painter->setFont(name);
        painter->setPen(t.colors.foreground);
        painter->drawText(QRectF(left, top, right - left, nameHeight),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          QFontMetricsF(name).elidedText(record.player().name, Qt::ElideRight, right - left));
        if (!subtitle.isEmpty()) {
            painter->setFont(small);
            painter->setPen(t.colors.mutedForeground);
            painter->drawText(QRectF(left, top + nameHeight + 2, right - left, subHeight),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              QFontMetricsF(small).elidedText(subtitle, Qt::ElideRight, right - left));
        }
        screens::paintFederationFlag(
            *painter, QRectF(rect.right() - 16 - 20, rect.center().y() - 7.5, 20, 15), record.player().federation);
        painter->restore();
    }

private:
    SavedPlayerPickerModel* m_model;
};

kit::KitPage::Options pickerOptions(const QString& title, QPushButton* action, QWidget* body)
{
    kit::KitPage::Options options;
    options.title = title;
    options.body = body;
    options.primaryAction = action;
    options.maxContentWidth = 920;
    options.bottomAction = false;
    options.key = QStringLiteral("/directory/select");
    return options;
}

} // namespace

// The button and the body widget are created inside the base class argument, before any member of
// this class exists. That is why the first label is built from the literal values 0 and false, and
// why the remaining widgets are added to body() afterwards.
SavedPlayerPickerPage::SavedPlayerPickerPage(QList<core::DirectoryPlayer> records,
                                             QSet<QString> leftOut,
                                             const QString& title,
                                             AddCallback add,
                                             Close close,
                                             QWidget* parent)
    : kit::KitPage(pickerOptions(title,
                                 playerButton(QStringLiteral("savedPlayerPickerAddButton"),
                                              savedPlayerPickerActionLabel(0, false),
                                              QStringLiteral("primary"),
                                              {},
                                              nullptr),
                                 new QWidget),
                   parent)
    , m_records(std::move(records))
    , m_leftOut(std::move(leftOut))
    , m_add(std::move(add))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("savedPlayerPickerPage"));
    // The button was made before m_action could hold it, so it is found again by object name. The
    // name here has to match the one given in the initializer list, or the pointer is null and
    // rebuild() dereferences it.
    m_action = findChild<QPushButton*>(QStringLiteral("savedPlayerPickerAddButton"));
    connect(m_action, &QPushButton::clicked, this, &SavedPlayerPickerPage::add);
    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 8, 0, 16);
    column->setSpacing(12);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("savedPlayerPickerError"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);
    m_search = new QLineEdit(body());
    m_search->setObjectName(QStringLiteral("savedPlayerPickerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search players"));
    kit::setThemedIcon(m_search->addAction(QIcon(), QLineEdit::LeadingPosition),
                       QStringLiteral("search"),
                       &theme::WorkspaceColors::mutedForeground,
                       18);
    connect(m_search, &QLineEdit::textChanged, this, &SavedPlayerPickerPage::rebuild);
    column->addWidget(m_search);
    m_stack = new QStackedWidget(body());
    auto* card = new PlayerCard(QString(), m_stack, true);
    m_model = new SavedPlayerPickerModel(this);
    m_list = new QListView(card);
    m_list->setObjectName(QStringLiteral("savedPlayerPickerList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new PickerDelegate(m_model, m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_list->setMinimumHeight(360);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        const QString id = index.data(Qt::UserRole).toString();
        setChosen(id, !m_chosen.contains(id));
    });
    card->content()->addWidget(m_list);
    // The order of the two addWidget() calls fixes the page numbers used in rebuild(): the list
    // card is 0 and the empty state is 1.
    m_stack->addWidget(card);
    auto* empty = new kit::EmptyState(QStringLiteral("group"), QStringLiteral("No available players"), nullptr, m_stack);
    empty->setObjectName(QStringLiteral("savedPlayerPickerEmpty"));
    m_stack->addWidget(empty);
    column->addWidget(m_stack, 1);
    // Has to come last, since rebuild() uses the model, stack, search field, button and error note
    // without checking them.
    rebuild();
}

SavedPlayerPickerPage::~SavedPlayerPickerPage() = default;

// The choice is a set of ids that is never trimmed to the visible rows. A ticked player that a
// later search hides stays chosen, still counts in the button label and is still passed to add().
void SavedPlayerPickerPage::setChosen(const QString& id, bool chosen)
{
    if (m_saving) {
        return;
    }
    if (chosen) {
        m_chosen.insert(id);
    } else {
        m_chosen.remove(id);
    }
    m_model->changedAll();
    rebuild();
}

void SavedPlayerPickerPage::rebuild()
{
    const QList<core::DirectoryPlayer> rows = savedPlayerPickerRows(m_records, m_leftOut, m_search->text());
    bool same = rows.size() == m_model->rows().size();
    // Comparing ids in order is enough, because m_records does not change after construction: the
    // same ids mean the same content.
    for (int i = 0; same && i < rows.size(); ++i) {
        same = rows[i].id() == m_model->rows()[i].id();
    }
    if (!same) {
        // A model reset makes the view forget its current item, so it happens only when the listed
        // ids differ. A plain tick takes the other branch, which just has the rows read and
        // painted again.
        m_model->setRows(rows);
    } else {
        m_model->changedAll();
    }
    m_stack->setCurrentIndex(rows.isEmpty() ? 1 : 0);
    m_action->setText(savedPlayerPickerActionLabel(int(m_chosen.size()), m_saving));
    m_action->setEnabled(!m_saving && !m_chosen.isEmpty());
    m_errorNote->setVisible(m_error.has_value());
    if (m_error) {
        m_errorNote->setText(*m_error);
    }
    m_search->setEnabled(!m_saving);
}

void SavedPlayerPickerPage::add()
{
    if (m_saving || m_chosen.isEmpty()) {
        return;
    }
    // Set before rebuild() and before the callback runs, so the controls are already locked and a
    // second call to add() returns at the check above.
    m_saving = true;
    m_error.reset();
    rebuild();
    QStringList ids(m_chosen.begin(), m_chosen.end());
    // QSet has no defined iteration order, so sorting gives the callback the same list for the
    // same choice, for example a, b, c whichever was ticked first.
    ids.sort();
    QPointer<SavedPlayerPickerPage> guard(this);
    // Passing the page as context runs both continuations in its thread, where touching widgets is
    // allowed. The failure handler sits after then(), so it also receives a std::exception thrown
    // by the close callback.
    m_add(ids)
        .then(this,
              [guard] {
                  if (guard) {
                      guard->m_close(guard, true);
                  }
              })
        .onFailed(this, [guard](const std::exception& error) {
            if (guard) {
                guard->m_error = store::userErrorMessage(error);
                // Only a failure clears the flag. After success it stays set, so the page is still
                // locked while the close callback runs.
                guard->m_saving = false;
                guard->rebuild();
            }
        });
}

} // namespace bv::players
