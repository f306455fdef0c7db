#pragma once

// Small pieces the team pages share: their primary button, a muted paragraph, the error line and
// the save routine of a page (saving on, error cleared; closed on success; the error shown and
// saving off on failure, only while the page is still shown).

#include <QFuture>
#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QWidget;

namespace bv::teams {

QPushButton* pagePrimaryButton(const QString& key, const QString& label);
QLabel* pageText(const QString& text, QWidget* parent, bool muted = true);

// The state of a page's save: the saving flag and the error of the last failed save.
struct PageSave
{
    bool saving = false;
    QString error;
};

// Runs the save: saving on and error cleared (refresh), then the action; on success done(), on
// failure saving off and the failure's user sentence (refresh), each only while the page lives.
void runPageSave(QWidget* page,
                 PageSave& state,
                 const std::function<QFuture<void>()>& action,
                 const std::function<void()>& refresh,
                 const std::function<void()>& done);

} // namespace bv::teams
