/*
 * Builds the form for one series and drives its save. The constructor fills a working copy,
 * m_copy, and hands each field callbacks that write into it, so no input reaches the caller's
 * series directly. Each field also joins m_form, which save() uses to check the input and to write
 * it into the copy once more. After that the copy validates itself and goes to the save callback.
 * refresh() is the one place that turns the copy's scoring, the saving mark and the error text
 * into what the page shows, so it must follow a change to any of them.
 */
#include "screens/series/series_editor_page.h"

#include "screens/series/series_editor_rules.h"
#include "screens/series/series_widgets.h"
#include "screens/tournaments/wizard_fields.h"
#include "series/series_actions.h"
#include "shell/kit/fields.h"
#include "shell/kit/notes.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "store/service_client.h"
#include "store/task.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace bv::series {
namespace {

// Runs before the base class exists, so it can only hand over an empty body and the button; the
// constructor lays the sections into that body afterwards.
kit::KitPage::Options pageOptions(bool isNew, QWidget* action)
{
    kit::KitPage::Options options;
    options.title = isNew ? QStringLiteral("New series") : QStringLiteral("Edit series");
    options.body = new QWidget;
    options.primaryAction = action;
    options.saveShortcut = true;
    options.maxContentWidth = 920;
    options.key = QStringLiteral("series-editor");
    return options;
}

QPushButton* saveButton()
{
    return seriesButton(QStringLiteral("series-save"), QStringLiteral("Save series"), theme::ButtonKind::primary);
}

QString countText(qint64 value)
{
    return QString::number(value);
}

// The three count fields: one row while each keeps about 200 px of text, else one per line;
// decided by the width this row is given.
class CountsRow final : public QWidget
{
public:
    explicit CountsRow(QWidget* parent)
        : QWidget(parent)
        , m_grid(new QGridLayout(this))
    {
        setObjectName(QStringLiteral("series-editor-counts"));
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(16);
        m_grid->setVerticalSpacing(12);
    }

    // Takes the fields over as children and places them. The first arrange() does the placing
    // because m_columns is still 0 and so differs from both 1 and 3; fill the row before it gets
    // its first resize.
    void setFields(QList<QWidget*> fields)
    {
        m_fields = std::move(fields);
        for (QWidget* field : m_fields) {
            field->setParent(this);
        }
        arrange(width());
    }

    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        arrange(width());
    }
    void changeEvent(QEvent* event) override
    {
        // A theme change can alter the text scale while the width stays the same, and then no
        // resize event would come to decide the columns again.
        if (theme::isThemeChange(event)) {
            arrange(width());
        }
        QWidget::changeEvent(event);
    }

private:
    void arrange(int width)
    {
        // Three fields of 200 and two gaps of 16 need 632 px at text scale 1. At scale 1.25 a row
        // 700 px wide counts as 560 and stacks its fields; it needs 790 px for one row.
        const int columns = width / theme::textScale() >= 3 * 200 + 2 * 16 ? 3 : 1;
        if (columns == m_columns) {
            return;
        }
        m_columns = columns;
        // The fields leave their old cells first, so that none is held by the grid twice; removing
        // a widget from a layout neither hides nor deletes it.
        for (QWidget* field : m_fields) {
            m_grid->removeWidget(field);
        }
        for (int i = 0; i < m_fields.size(); ++i) {
            m_grid->addWidget(m_fields[i], columns == 3 ? 0 : i, columns == 3 ? i : 0, Qt::AlignTop);
        }
        // Going from three columns to one must also reset columns 1 and 2 to zero stretch, or they
        // would go on taking two thirds of the width while empty.
        for (int c = 0; c < 3; ++c) {
            m_grid->setColumnStretch(c, c < columns ? 1 : 0);
        }
    }

    QGridLayout* m_grid;
    QList<QWidget*> m_fields;
    int m_columns = 0;
};

} // namespace

// The button is created within the call to the base constructor, where no member can be set yet,
// so the body finds it again by its object name. A given series is copied through copySeries(),
// and m_new remembers whether there was one.
SeriesEditorPage::SeriesEditorPage(const std::optional<core::Series>& series, SaveCallback save, QWidget* parent)
    : KitPage(pageOptions(!series.has_value(), saveButton()), parent)
    , m_copy(series ? copySeries(*series) : core::createSeries(QString()))
    , m_save(std::move(save))
    , m_new(!series.has_value())
{
    m_saveButton = findChild<QPushButton*>(QStringLiteral("series-save"));
    connect(m_saveButton, &QPushButton::clicked, this, &SeriesEditorPage::save);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    m_errorNote = new kit::ErrorNote(QString(), body());
    m_errorNote->setObjectName(QStringLiteral("series-editor-error"));
    m_errorNote->hide();
    column->addWidget(m_errorNote);

    // Series.
    auto* seriesFields = new QWidget;
    auto* seriesColumn = new QVBoxLayout(seriesFields);
    seriesColumn->setContentsMargins(0, 0, 0, 0);
    seriesColumn->setSpacing(12);
    screens::WizardTextField::Options name;
    name.label = QStringLiteral("Series name");
    name.value = m_copy.name;
    name.required = true;
    name.maximumLength = 160;
    name.onChanged = [this](const QString& text) {
        m_copy.name = text.trimmed();
    };
    name.onSaved = [this](const QString& text) {
        m_copy.name = text;
    };
    auto* nameField = new screens::WizardTextField(name, seriesFields);
    nameField->addTo(m_form);
    seriesColumn->addWidget(nameField);
    screens::WizardTextField::Options description;
    description.label = QStringLiteral("Description");
    description.value = m_copy.description;
    description.maximumLength = 4000;
    description.minLines = 3;
    description.maxLines = 8;
    description.onChanged = [this](const QString& text) {
        m_copy.description = text.trimmed();
    };
    description.onSaved = [this](const QString& text) {
        m_copy.description = text;
    };
    auto* descriptionField = new screens::WizardTextField(description, seriesFields);
    descriptionField->addTo(m_form);
    seriesColumn->addWidget(descriptionField);
    column->addWidget(new kit::FormSection(QStringLiteral("Series"), seriesFields, body()));

    // Overall standings.
    auto* rules = new QWidget;
    auto* rulesColumn = new QVBoxLayout(rules);
    rulesColumn->setContentsMargins(0, 0, 0, 0);
    rulesColumn->setSpacing(12);
    m_scoring = new QComboBox;
    m_scoring->setObjectName(QStringLiteral("Scoring"));
    m_scoring->addItem(core::seriesScoringLabel(core::SeriesScoring::gamePoints), int(core::SeriesScoring::gamePoints));
    m_scoring->addItem(core::seriesScoringLabel(core::SeriesScoring::placement), int(core::SeriesScoring::placement));
    // The current item is set before the signal is connected. Otherwise an edit of a placement
    // series would run refresh() here, while m_points does not point to a field yet.
    m_scoring->setCurrentIndex(m_copy.scoring == core::SeriesScoring::placement ? 1 : 0);
    // The item data carries the enum value, so the copy does not depend on the order of the items;
    // only the initial index above does. refresh() then shows or hides the points field.
    connect(m_scoring, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_copy.scoring = core::SeriesScoring(m_scoring->itemData(index).toInt());
        refresh();
    });
    rulesColumn->addWidget(new kit::LabeledField(QStringLiteral("Scoring"), m_scoring, rules));

    screens::WizardTextField::Options points;
    points.label = QStringLiteral("Points by place · 1st, 2nd, 3rd…");
    points.value = placementPointsText(m_copy.placementPoints);
    points.numeric = true;
    points.decimal = true;
    // Checked, and written into the copy when the form is saved, only while placement points are
    // the scoring: a list typed behind the other choice neither blocks the save nor replaces the
    // stored points, which come back when placement points are chosen again.
    points.extraCheck = [this](const QString& text) -> kit::Validation {
        if (m_copy.scoring != core::SeriesScoring::placement) {
            return std::nullopt;
        }
        return validatePlacementPointsText(text);
    };
    points.onSaved = [this](const QString& text) {
        if (m_copy.scoring == core::SeriesScoring::placement) {
            m_copy.placementPoints = applyPlacementPointsText(text);
        }
    };
    m_points = new screens::WizardTextField(points, rules);
    m_points->addTo(m_form);
    rulesColumn->addWidget(m_points);

    // Builds one count field bound to a member of the copy by pointer to member, so the four
    // counts share their check and conversion. The field has no parent yet: the layout or the row
    // it is put into adopts it.
    const auto countField = [this](const QString& label, qint64 value, qint64 core::Series::*member) {
        screens::WizardTextField::Options options;
        options.label = label;
        options.value = countText(value);
        options.numeric = true;
        options.extraCheck = validateSeriesCount;
        options.onChanged = [this, member](const QString& text) {
            // Runs on unchecked input, so the copy can hold -1 while somebody types, for example
            // after "2.5". The check in save() stops such a value before it is stored.
            m_copy.*member = wholeNumberOrInvalid(text);
        };
        options.onSaved = [this, member](const QString& text) {
            m_copy.*member = wholeNumberOrInvalid(text);
        };
        auto* field = new screens::WizardTextField(options);
        field->addTo(m_form);
        return field;
    };
    rulesColumn->addWidget(
        countField(QStringLiteral("Best results to count · 0 = all"), m_copy.bestResults, &core::Series::bestResults));
    auto* counts = new CountsRow(rules);
    // A braced list is evaluated from left to right, so the three fields join the form in the
    // order in which they are shown.
    counts->setFields({countField(QStringLiteral("Minimum completed stages for ranking"),
                                  m_copy.minimumEvents,
                                  &core::Series::minimumEvents),
                       countField(QStringLiteral("Planned stages · 0 = unspecified"),
                                  m_copy.plannedEvents,
                                  &core::Series::plannedEvents),
                       countField(QStringLiteral("Attendance milestone · 0 = off"),
                                  m_copy.milestoneEvents,
                                  &core::Series::milestoneEvents)});
    rulesColumn->addWidget(counts);
    auto* confirmed = new screens::WizardSwitch(
        QStringLiteral("Scoring rules confirmed"),
        QStringLiteral("Scoring rules confirmed"),
        m_copy.scoringConfirmed,
        [this](bool on) {
            m_copy.scoringConfirmed = on;
            refresh();
        },
        {},
        rules);
    rulesColumn->addWidget(confirmed);
    auto* note =
        new SeriesText(theme::TextRole::bodySmall,
                       RowInk::muted,
                       QStringLiteral("Only completed stages count. Equal totals share a rank. Unlisted places "
                                      "receive zero points. Changes recalculate the standings."),
                       rules);
    note->setWordWrap(true);
    rulesColumn->addWidget(note);
    column->addWidget(new kit::FormSection(QStringLiteral("Overall standings"), rules, body()));
    // The first refresh has to come last, since it touches the button, the error note and the
    // points field, which all exist only now.
    refresh();
}

void SeriesEditorPage::save()
{
    // The button is disabled during a save, but save() is public and can be called without it;
    // this keeps a second save from starting over the first.
    if (m_saving) {
        return;
    }
    if (!m_form.validateAndRevealFirstError()) {
        return;
    }
    // Writes the checked fields into the copy, which is also when the placement points get there,
    // as that field has no change callback.
    m_form.save();
    m_saving = true;
    // A retry drops the message of the last failure at once, so the page does not show "Saving…"
    // beside an old error.
    m_error.reset();
    refresh();
    // The check of the whole series and the save share one call: if validate() throws, m_save is
    // never reached.
    QFuture<void> stored = store::callCatching([this] {
        m_copy.validate();
        return m_save(m_copy);
    });
    // The page is the context of the continuation, so it runs in the page's thread and not after
    // the page is gone. It takes the future itself, not a result, so it also runs when the save
    // failed.
    stored.then(this, [this](QFuture<void> finished) {
        try {
            // Rethrows an exception stored in the future, which brings a failed save into the
            // catch branch below.
            finished.waitForFinished();
            // A cancelled save makes the page usable again without an error text.
            if (finished.isCanceled()) {
                m_saving = false;
                refresh();
                return;
            }
        } catch (const std::exception& error) {
            // Only the mark and the message change: the copy and the fields keep the input, so
            // pressing the button again tries the same values.
            m_saving = false;
            m_error = store::userErrorMessage(error);
            refresh();
            return;
        }
        // The page closes; the saving mark stays until it has gone.
        emit saved(m_copy.id);
    });
}

void SeriesEditorPage::refresh()
{
    m_saveButton->setText(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Save series"));
    m_saveButton->setEnabled(!m_saving);
    m_errorNote->setText(m_error.value_or(QString()));
    m_errorNote->setVisible(m_error.has_value());
    // Hiding the field leaves its text alone, so a typed list is still there when the scoring is
    // switched back.
    m_points->setVisible(m_copy.scoring == core::SeriesScoring::placement);
}

} // namespace bv::series
