#pragma once

// The small pieces of the series screens, each repainting and restyling from the current theme:
// SeriesText (a label with a text role and an ink), SeriesIcon (one icon in an ink), SeriesBadge (an
// outlined pill whose label may change), SeriesCard (the card frame of the dashboard, with the
// icon-and-title header of its cards), SeriesNotice (a tinted box with a title, a text and an
// optional button), SeriesExpander (a header that folds its content away) and the button makers.

#include "screens/series/series_row_list.h"
#include "shell/theme/workspace_theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

class QVBoxLayout;

namespace bv::series {

// Everything completed on the dashboard: #257660 in the light theme, #8DD7BC in the dark one.
QColor seriesCompletedColor(bool dark);
// The theme colour of an ink.
QColor inkColor(const theme::WorkspaceTheme& theme, RowInk ink);

class SeriesText final : public QLabel
{
    Q_OBJECT

public:
    SeriesText(theme::TextRole role, RowInk ink, const QString& text = {}, QWidget* parent = nullptr);
    // The style's size and weight replaced (12 px captions, 14 px bold points).
    void setStyle(std::optional<qreal> size, std::optional<int> weight);
    void setInk(RowInk ink);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    theme::TextRole m_role;
    RowInk m_ink;
    std::optional<qreal> m_size;
    std::optional<int> m_weight;
};

class SeriesIcon final : public QWidget
{
    Q_OBJECT

public:
    SeriesIcon(const QString& icon, RowInk ink, int size, QWidget* parent = nullptr);
    void setIcon(const QString& icon, RowInk ink);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_icon;
    RowInk m_ink;
    int m_size;
};

class SeriesBadge final : public QWidget
{
    Q_OBJECT

public:
    explicit SeriesBadge(QWidget* parent = nullptr);
    // An ink of foreground paints the uncoloured outline.
    void setBadge(const QString& label, const QString& icon, RowInk ink);
    QString label() const { return m_label; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_label;
    QString m_icon;
    RowInk m_ink = RowInk::foreground;
};

// A dashboard card: a kit surface around a column; the progress card is emphasised (a primary
// outline on a faintly tinted face).
class SeriesCard : public QWidget
{
    Q_OBJECT

public:
    SeriesCard(const QString& key, bool emphasised = false, QWidget* parent = nullptr);
    QVBoxLayout* column() const { return m_column; }
    // The header of a card: an icon in primary and the title.
    void addHeader(const QString& icon, const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
    bool m_emphasised;
};

// A rounded, tinted box with a title, a text and, when given, a text button under them.
class SeriesNotice final : public QWidget
{
    Q_OBJECT

public:
    SeriesNotice(const QString& key, const QString& title, const QString& text, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    // The button under the text, made on first use.
    QPushButton* addButton(const QString& key, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SeriesText* m_title;
    QVBoxLayout* m_column;
};

// A header button (title, optional subtitle, chevron) that shows and hides the content under it.
class SeriesExpander final : public QWidget
{
    Q_OBJECT

public:
    SeriesExpander(
        const QString& key, const QString& title, const QString& subtitle, QWidget* content, QWidget* parent = nullptr);
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QAbstractButton* headerButton() const { return m_header; }
    QWidget* content() const { return m_content; }

private:
    QAbstractButton* m_header;
    QWidget* m_content;
    bool m_expanded = false;
};

// A push button of the theme's kind, named by its key, with an optional leading icon.
QPushButton* seriesButton(const QString& key,
                          const QString& text,
                          theme::ButtonKind kind,
                          const QString& icon = {},
                          QWidget* parent = nullptr);
// Sets the button's icon in the colour its kind draws its label in; again on every theme change.
void setButtonIcon(QPushButton* button, const QString& icon);

} // namespace bv::series
