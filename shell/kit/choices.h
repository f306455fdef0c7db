#pragma once

// Choice controls: KitChoiceField (read-only text, segments up to 9 options, a filtering
// drop-down from 10), SegmentedChoiceList and KitChoiceChips (a row of KitChoiceTab items with
// optional counts). Values are texts; the screens keep the current value and pass a callback.
//
// The drop-down ("choiceMenu") is an editable combo box whose items carry the value (Qt::UserRole)
// and the description (ChoiceDescriptionRole); typing filters its completer's list
// ("choiceMenuPopup"), and the current value's description stands under it ("choiceDescription").
// Both lists show an option's label over its description and are at most ChoiceMenuMaxHeight high.

#include <QAbstractButton>
#include <QList>
#include <QMap>
#include <QPair>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace bv::kit {

using ChoiceOptions = QList<QPair<QString, QString>>; // value, label; in the order shown

// The item role of an option's description in a choice field's drop-down.
inline constexpr int ChoiceDescriptionRole = Qt::UserRole + 1;
// The greatest height of the drop-down's lists.
inline constexpr int ChoiceMenuMaxHeight = 280;

// One segment of a SegmentedChoiceList.
class ChoiceSegment final : public QAbstractButton
{
    Q_OBJECT

public:
    ChoiceSegment(const QString& value, const QString& label, QWidget* parent = nullptr);
    QString value() const { return m_value; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value;
};

class SegmentedChoiceList final : public QWidget
{
    Q_OBJECT

public:
    SegmentedChoiceList(const ChoiceOptions& options,
                        const QString& value,
                        std::function<void(const QString&)> onChanged,
                        QWidget* parent = nullptr);
    QList<ChoiceSegment*> segments() const { return m_segments; }
    void setValue(const QString& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ChoiceSegment*> m_segments;
};

class KitChoiceField final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString label;
        QString value;
        ChoiceOptions options;
        std::function<void(const QString&)> onChanged;
        bool editable = true;
        QMap<QString, QString> descriptions;
        QString key;
    };

    explicit KitChoiceField(Options options, QWidget* parent = nullptr);

    // Which form is shown.
    bool showsSegments() const { return m_segments != nullptr; }
    bool showsMenu() const { return m_combo != nullptr; }
    QComboBox* menu() const { return m_combo; }
    SegmentedChoiceList* segmentList() const { return m_segments; }

    // The options a typed filter offers: all for blank text; else labels or descriptions that
    // contain the trimmed, lower-cased text.
    static ChoiceOptions filterOptions(const ChoiceOptions& options,
                                       const QMap<QString, QString>& descriptions,
                                       const QString& typed);
    // The read-only text: the value's label (its own text when unknown), " · " and the description.
    static QString readOnlyText(const Options& options);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu(QVBoxLayout* column);
    void showDescriptionOf(int index);
    void restyle();

    Options m_options;
    SegmentedChoiceList* m_segments = nullptr;
    QComboBox* m_combo = nullptr;
    QLabel* m_description = nullptr;
};

// One tab of KitChoiceChips; the count, when given, is announced as "N player(s)".
class KitChoiceTab final : public QAbstractButton
{
    Q_OBJECT

public:
    KitChoiceTab(const QString& value,
                 const QString& label,
                 std::optional<int> count = std::nullopt,
                 const QString& semanticLabel = {},
                 QWidget* parent = nullptr);
    QString value() const { return m_value; }
    QSize sizeHint() const override;
    static QString countAnnouncement(int count);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_value;
    std::optional<int> m_count;
};

class KitChoiceChips final : public QWidget
{
    Q_OBJECT

public:
    struct Options
    {
        QString title;
        ChoiceOptions options;
        std::function<QString(const QString&)> key;
        std::function<QString(const QString&)> semanticLabel;
        QString selected;
        std::function<void(const QString&)> onChanged;
        QMap<QString, int> counts;
    };

    explicit KitChoiceChips(Options options, QWidget* parent = nullptr);
    QList<KitChoiceTab*> tabs() const { return m_tabs; }

private:
    QList<KitChoiceTab*> m_tabs;
};

} // namespace bv::kit
