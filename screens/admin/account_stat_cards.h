#pragma once

// The statistic cards above the accounts list ("All users", "Active · 7 days") from the summary of
// the loaded page: four columns with detail lines from 620 px, two without below. A card is a
// button: a click or Enter while enabled calls back with its summary key. Object names:
// "stat-card-users", "stat-card-active7".

#include "admin/admin_records.h"

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace bv::admin {

class AccountStatCards final : public QWidget
{
    Q_OBJECT

public:
    explicit AccountStatCards(std::function<void(const QString& key)> onSelect, QWidget* parent = nullptr);

    void setSummary(const SummaryCounts& summary);
    QList<QAbstractButton*> cards() const { return m_cards; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void place();

    QList<QAbstractButton*> m_cards;
};

} // namespace bv::admin
