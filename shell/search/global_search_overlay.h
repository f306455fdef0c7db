#pragma once

#include "shell/search/search_overlay_state.h"

#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QToolButton;

namespace bv::shell::search {

class SearchResultModel;

// How the palette draws the leading slot of a result: the icon of a command or a tournament, or the
// federation flag of a player. The shell gives the real one; without it rows show no icon.
struct SearchRowArt
{
    std::function<QIcon(const QString& iconName)> icon;
    std::function<QIcon(const QString& federation)> flag;
};

// The Material icon of a command's row ("create_new_folder", "person_add", ...).
QString searchCommandIcon(SearchCommand command);

// The command palette: a dimmed backdrop over the whole window and the panel with the query field,
// the scope chips, the ranked results (model/view, 40 rows at a time) and the footer. It keeps its
// query, scope and highlight when the shell hands it a fresh index.
class GlobalSearchOverlay final : public QWidget
{
    Q_OBJECT

public:
    GlobalSearchOverlay(std::shared_ptr<const SearchIndex> index, SearchRowArt art, QWidget* parent);
    ~GlobalSearchOverlay() override;

    const SearchOverlayState& state() const { return m_state; }
    // A rebuilt index (the workspace changed while open); a different one refreshes the results.
    void setIndex(std::shared_ptr<const SearchIndex> index);
    // Gives the query field the keyboard focus.
    void focusQuery();

signals:
    // Escape, the backdrop, "Close search".
    void closeRequested();
    // An enabled result was chosen (Enter, a click).
    void openRequested(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void refreshView(bool scrollToTop);
    void layoutPanel();
    void openHighlighted();
    void moveHighlight(int step);
    void scrollToHighlight();

    SearchOverlayState m_state;
    SearchRowArt m_art;
    SearchResultModel* m_model = nullptr;
    QFrame* m_panel = nullptr;
    QLineEdit* m_query = nullptr;
    QToolButton* m_clear = nullptr;
    QToolButton* m_close = nullptr;
    QWidget* m_chipsRow = nullptr;
    QWidget* m_chipsDivider = nullptr;
    QList<QPushButton*> m_chips;
    QListView* m_list = nullptr;
    QWidget* m_listHolder = nullptr;
    QLabel* m_noMatches = nullptr;
    QWidget* m_footer = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_showMore = nullptr;
    QLabel* m_hint = nullptr;
    // The entrance animation's position, 0 to 1.
    qreal m_reveal = 1;
};

} // namespace bv::shell::search
