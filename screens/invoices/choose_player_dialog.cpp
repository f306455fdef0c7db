/*
 * Shows a modal list of players that a search field narrows, and hands the picked one back through
 * a future. The constructor builds the widgets around a PlayerChoiceModel: typing sets the model's
 * query, and opening a row stores the player in m_chosen and accepts the dialog. ask() wraps this
 * for callers: it opens the dialog, returns at once and completes the future when the dialog
 * finishes.
 */
#include "screens/invoices/choose_player_dialog.h"

#include "screens/invoices/invoice_rows.h"
#include "screens/invoices/invoice_widgets.h"
#include "shell/account/form_widgets.h"
#include "shell/kit/fields.h"
#include "shell/kit/icons.h"
#include "shell/theme/theme_style.h"
#include "shell/theme/workspace_theme.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace bv::finance::invoices {

ChoosePlayerDialog::ChoosePlayerDialog(const QList<core::TournamentPlayer>& players, QWidget* parent)
    : QDialog(parent)
    , m_model(new PlayerChoiceModel(players, this))
{
    setObjectName(QStringLiteral("choosePlayerDialog"));
    setWindowTitle(QStringLiteral("Choose player"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 20);
    outer->setSpacing(12);
    outer->addWidget(shell::account::headingText(QStringLiteral("Choose player"), this));

    auto* content = new QWidget(this);
    // The fixed size keeps the dialog from resizing while the search shortens the list; a long
    // list scrolls inside it.
    content->setFixedSize(480, 400);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* search = new QLineEdit(content);
    search->setObjectName(QStringLiteral("findPlayer"));
    search->setPlaceholderText(QStringLiteral("Find player"));
    search->setAccessibleName(QStringLiteral("Find player"));
    QAction* find = search->addAction(QIcon(), QLineEdit::LeadingPosition);
    // The icon is drawn in a theme colour, so it is set through followTheme; the action itself
    // starts with an empty icon.
    theme::followTheme(find, [find] {
        find->setIcon(QIcon(kit::iconPixmap(QStringLiteral("search"), theme::themeOf().colors.mutedForeground, 18)));
    });
    column->addWidget(new kit::LabeledField(QStringLiteral("Find player"), search, content));

    auto* list = new FittedListView;
    list->setObjectName(QStringLiteral("playerChoices"));
    list->setModel(m_model);
    auto* listArea = new QWidget;
    auto* listColumn = new QVBoxLayout(listArea);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->addWidget(list);
    m_none = styledText(
        QStringLiteral("No players match. Try another name or filter."), theme::TextRole::bodyMedium, listArea, true);
    m_none->setObjectName(QStringLiteral("noPlayersMatch"));
    listColumn->addWidget(m_none);
    listColumn->addStretch(1);
    auto* scroll = new QScrollArea(content);
    scroll->setWidget(listArea);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(scroll, 1);
    outer->addWidget(content);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    QPushButton* back = shell::account::textButton(QStringLiteral("Back"), QStringLiteral("choosePlayerBack"), this);
    actions->addWidget(back);
    outer->addLayout(actions);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    // Nothing here watches the model's row count, so this has to run after a change of the query,
    // and once at the end of the constructor for an empty player list.
    const auto update = [this] {
        m_none->setVisible(m_model->rowCount() == 0);
    };
    // The query is the field's text as typed, not trimmed.
    connect(search, &QLineEdit::textChanged, this, [this, update](const QString& text) {
        m_model->setQuery(text);
        update();
    });
    connect(list, &FittedListView::rowOpened, this, [this](const QModelIndex& index) {
        if (index.isValid()) {
            // m_chosen has to be set before accept(), which emits finished and so makes the
            // handler in ask() read it.
            m_chosen = m_model->player(index.row());
            accept();
        }
    });
    // Return in the search moves to the first match.
    shell::account::onEnter(search, [list] {
        // Just the focus and the current row move; the dialog stays open. Without a match the
        // focus stays in the search.
        if (list->model()->rowCount() > 0) {
            list->setFocus();
            list->setCurrentIndex(list->model()->index(0, 0));
        }
    });
    update();
    search->setFocus();
}

QFuture<std::optional<core::TournamentPlayer>> ChoosePlayerDialog::ask(QWidget* parent,
                                                                       const QList<core::TournamentPlayer>& players)
{
    // QPromise can be moved but not copied, and it has to outlive this function, so the finished
    // handler shares its ownership.
    auto promise = std::make_shared<QPromise<std::optional<core::TournamentPlayer>>>();
    promise->start();
    auto* dialog = new ChoosePlayerDialog(players, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, dialog, [promise, dialog](int result) {
        // A rejected dialog gives none. The deletion on close waits for the event loop, so
        // chosen() can still be read here.
        promise->addResult(result == QDialog::Accepted ? dialog->chosen() : std::nullopt);
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace bv::finance::invoices
