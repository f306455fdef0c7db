#pragma once

// Layout elements of the finance settings pages (and of other settings pages): SettingsCard (a
// bordered box with a title band over its content), CollapsibleSection (a header with title and
// subtitle that opens and closes its content, which stays alive while closed) and CompactFieldGrid
// (4, 2 or 1 columns of fields by width).

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QLabel;

namespace bv::screens {

// The columns of a compact field grid for the width: 4 from 650, 2 from 300, else 1.
int compactFieldGridColumns(qreal width);
// Each field's width: (W − 12 × (columns − 1)) / columns.
qreal compactFieldGridFieldWidth(qreal width, int columns);

class SettingsCard final : public QWidget
{
    Q_OBJECT

public:
    SettingsCard(const QString& title, const QString& description, QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QWidget* m_band;
    QLabel* m_title;
    QLabel* m_description = nullptr;
};

class CollapsibleSection final : public QWidget
{
    Q_OBJECT

public:
    // The flag applies only now; afterwards the user's choice holds.
    CollapsibleSection(
        const QString& title, const QString& subtitle, QWidget* content, bool initiallyOpen, QWidget* parent = nullptr);

    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    void setSubtitle(const QString& subtitle);
    QAbstractButton* headerButton() const { return m_header; }
    QWidget* content() const { return m_content; }

    // Opens every closed section around the widget, so that it can be shown and focused.
    static void revealAround(QWidget* widget);

private:
    QAbstractButton* m_header;
    QWidget* m_content;
    bool m_open;
};

class CompactFieldGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit CompactFieldGrid(QList<QWidget*> fields, QWidget* parent = nullptr);
    int columns() const { return m_columns; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int arrange(int width, bool place) const;

    QList<QWidget*> m_fields;
    mutable int m_columns = 1;
};

} // namespace bv::screens
