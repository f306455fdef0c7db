#pragma once

// Form building blocks: FieldLabel, LabeledField (a label over a field under compactControls),
// KitReadOnlyField, FieldGrid (one or two columns by width and text scale), FormSection,
// ExpandableSection (a section whose content folds away), and FormValidator, whose
// validateFormAndRevealFirstError checks every field of a form and scrolls the first wrong one
// into view, opening its folded section first. A failing field shows its sentence below it and
// the error outline (the line edit's "fieldError" property).

#include "shell/kit/validators.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPainter;
class QGridLayout;
class QLineEdit;
class QPropertyAnimation;

namespace bv::kit {

class FieldLabel final : public QLabel
{
    Q_OBJECT

public:
    explicit FieldLabel(const QString& label, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();

    QString m_full;
};

class LabeledField final : public QWidget
{
    Q_OBJECT

public:
    LabeledField(const QString& label, QWidget* field, QWidget* parent = nullptr);

    QWidget* field() const { return m_field; }
    FieldLabel* label() const { return m_label; }
    // The sentence under the field; empty hides it.
    void setError(const QString& error);
    QString error() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QString m_labelText;
    QWidget* m_field;
    FieldLabel* m_label = nullptr;
    QLabel* m_error;
};

class KitReadOnlyField final : public QWidget
{
    Q_OBJECT

public:
    // A mark painted before the value instead of an icon (a flag): the painter gets a box of the
    // size, vertically centred.
    struct Leading
    {
        QSizeF size;
        std::function<void(QPainter&, const QRectF&)> paint;
    };

    KitReadOnlyField(const QString& label, const QString& value, const QString& icon = {}, QWidget* parent = nullptr);
    // The value shown: "—" for an empty value.
    QString shownValue() const { return m_value; }
    // Paints the mark before the value, in place of the icon.
    void setLeading(Leading leading);

private:
    QString m_value;
    QWidget* m_box;
};

class FieldGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit FieldGrid(QList<QWidget*> children, QWidget* parent = nullptr);
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    QList<QWidget*> m_children;
    QGridLayout* m_grid;
    int m_columns = 0;
};

class FormSection final : public QWidget
{
    Q_OBJECT

public:
    FormSection(const QString& title, QWidget* content, QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    QLabel* m_title;
};

// A titled section whose content can be folded away under its header row. Opening and folding
// animate the content's height over 200 ms unless reduce motion is on.
class ExpandableSection final : public QWidget
{
    Q_OBJECT

public:
    ExpandableSection(const QString& title, QWidget* content, bool expanded = false, QWidget* parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    // Tells expandedChanged only when the state really changes.
    void setExpanded(bool expanded);
    QAbstractButton* headerButton() const { return m_header; }
    QWidget* content() const { return m_content; }

    // The section around a widget, or none.
    static ExpandableSection* of(const QWidget* widget);

signals:
    void expandedChanged(bool expanded);

private:
    QAbstractButton* m_header;
    QWidget* m_content;
    QPropertyAnimation* m_animation;
    bool m_expanded;
};

// The fields of one form in registration order, with their validators.
class FormValidator final
{
public:
    using Validator = std::function<Validation(const QString&)>;

    void addField(LabeledField* field, QLineEdit* input, Validator validator);
    // Validates every field, each showing its own sentence; when one fails, the first in
    // registration order is scrolled into view (its top at 20 % of the visible height) and false
    // is returned. A folded section around that field is opened first, and the scroll follows
    // 200 ms later, once the section has opened (at once with reduce motion).
    bool validateFormAndRevealFirstError();

private:
    struct Entry
    {
        QPointer<LabeledField> field;
        QPointer<QLineEdit> input;
        Validator validator;
    };
    QList<Entry> m_entries;
};

} // namespace bv::kit
