/*
 * Shows one player as a read-only profile or as an editable form, and turns the form back into a
 * stored player. Both constructors set up m_state, build the frame once and call fill(), which
 * copies the state into the frame and shows whichever of the two views the state asks for. Input
 * goes the other way: some controls write into the state's working copy as they change, and
 * writeForm() collects the rest before a save or a FIDE search. Saving and FIDE lookup are
 * asynchronous; each marks the state busy, refreshes the buttons, and ends by closing the page or
 * calling fill() again. The route factory at the end checks a path against the workspace before it
 * builds a page.
 */
#include "screens/players/player_page.h"

#include "core/entrant_registration.h"
#include "core/player_identity.h"
#include "core/tournament.h"
#include "players/player_edit_actions.h"
#include "screens/common/federation_flag.h"
#include "screens/common/federation_picker.h"
#include "screens/players/player_widgets.h"
#include "shell/kit/date_field.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/shell_host.h"
#include "shell/theme/display_settings.h"
#include "shell/theme/theme_style.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace bv::players {
namespace {

using Field = PlayerEditorState::Field;

// Object names of the text fields, set on the editable and the read-only variant alike, so a field
// is found under the same name whether or not it can be changed.
QString fieldKey(Field field)
{
    switch (field) {
    case Field::fullName:
        return QStringLiteral("playerNameField");
    case Field::fideId:
        return QStringLiteral("playerFideIdField");
    case Field::club:
        return QStringLiteral("playerClubField");
    case Field::standardRating:
        return QStringLiteral("playerStandardRatingField");
    case Field::rapidRating:
        return QStringLiteral("playerRapidRatingField");
    case Field::blitzRating:
        return QStringLiteral("playerBlitzRatingField");
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers can
    // warn when a new Field is not handled here.
    return {};
}

QString fieldLabel(Field field)
{
    switch (field) {
    case Field::fullName:
        return QStringLiteral("Full name");
    case Field::fideId:
        return QStringLiteral("FIDE ID");
    case Field::club:
        return QStringLiteral("Club");
    case Field::standardRating:
        return QStringLiteral("Standard rating");
    case Field::rapidRating:
        return QStringLiteral("Rapid rating");
    case Field::blitzRating:
        return QStringLiteral("Blitz rating");
    }
    return {};
}

// Wraps the content in a titled form section; the key becomes the section's object name.
QWidget* section(const QString& title, QWidget* content, const QString& key)
{
    auto* form = new kit::FormSection(title, content);
    form->setObjectName(key);
    return form;
}

} // namespace

// Members are initialised in the order the header declares them, so m_state copies the player
// before m_capturedPlayer moves it away. Moving that member above m_state in the class would hand
// m_state an emptied argument.
PlayerPage::PlayerPage(shell::ShellHost& shell,
                       SharedOptions options,
                       const core::Tournament& tournament,
                       std::optional<core::TournamentPlayer> player,
                       QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_state(tournament, player, false)
    , m_capturedTournament(tournament)
    , m_capturedPlayer(std::move(player))
    , m_outer(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("playerPage"));
    m_outer->setContentsMargins(0, 0, 0, 0);
    connect(&m_shell.controller(), &store::WorkspaceController::changed, this, &PlayerPage::onControllerChanged);
    // fill() dereferences the frame, flag, error note and buttons without checking them, so the
    // frame has to be built first.
    buildFrame();
    fill();
}

// Library mode has no tournament, so a placeholder stands in wherever the state expects one. The
// record is read for m_state first and moved into m_record afterwards, which again relies on the
// declaration order. The controller's change signal is not connected here, because a library page
// does not follow the tournaments.
PlayerPage::PlayerPage(shell::ShellHost& shell,
                       SharedOptions options,
                       std::optional<core::DirectoryPlayer> record,
                       QWidget* parent)
    : QWidget(parent)
    , m_shell(shell)
    , m_options(std::move(options))
    , m_state(PlayerEditorState::libraryPlaceholder(),
              record ? std::optional<core::TournamentPlayer>(record->player()) : std::nullopt,
              true)
    , m_capturedTournament(PlayerEditorState::libraryPlaceholder())
    , m_record(std::move(record))
    , m_outer(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("playerPage"));
    m_outer->setContentsMargins(0, 0, 0, 0);
    buildFrame();
    fill();
}

PlayerPage::~PlayerPage() = default;

void PlayerPage::onControllerChanged()
{
    if (m_state.isLibraryMode()) {
        return;
    }
    // Looks the entrant up again in the current tournament list, starting from the tournament
    // captured at opening and the player the state holds now. The results are moved into the
    // state, so resolved must not be used after this step.
    ResolvedEntrant resolved =
        resolveEditedEntrant(m_shell.controller().tournaments(), m_capturedTournament, m_state.player());
    m_state.setInputs(std::move(resolved.tournament), std::move(resolved.player));
    // The editor keeps what is typed; the profile shows the stored player.
    if (!m_state.isEditing()) {
        fill();
    }
}

// Creates the parts that stay for the page's whole life: progress bar, error note, flag, action
// buttons and page frame. The profile and the editor are added to m_bodyColumn later, by fill().
void PlayerPage::buildFrame()
{
    // Without a width yet, 1280 is assumed. A wrong first guess does not last, since the first
    // resize event runs fitActions(). The value must be set before buildActions(), which creates
    // the buttons with it.
    m_compact = PlayerEditorState::compactActions(width() > 0 ? width() : 1280, theme::textScale());
    auto* body = new QWidget;
    m_bodyColumn = new QVBoxLayout(body);
    m_bodyColumn->setContentsMargins(0, 8, 0, 24);
    m_bodyColumn->setSpacing(12);
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("playerLinkProgress"));
    // An empty range from 0 to 0 makes Qt draw a busy indicator instead of a percentage, as the
    // length of a FIDE lookup is unknown.
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(3);
    m_progress->setTextVisible(false);
    m_bodyColumn->addWidget(m_progress);
    m_error = new kit::ErrorNote(QString(), body);
    m_bodyColumn->addWidget(m_error);

    kit::KitPage::Options options;
    options.title = m_state.title();
    options.subtitle = m_state.subtitle();
    m_flag = new screens::FederationFlag(m_state.workingCopy().federation, 20);
    options.leading = m_flag;
    options.body = body;
    // This call also sets m_saveButton, which the save shortcut below needs, so it has to come
    // before that shortcut is added.
    options.primaryAction = buildActions();
    options.maxContentWidth = m_state.maxContentWidth();
    options.bottomAction = !m_state.isEditing();
    options.key = m_state.pageKey();
    m_frame = new kit::KitPage(options, this);
    // Ctrl+S saves the player while the form is open.
    kit::addSaveShortcut(m_frame, {m_saveButton});
    // Leaving through the frame completes the route with an empty result, which callers read as
    // nothing saved.
    connect(m_frame, &kit::KitPage::closeRequested, this, [this] { close(false); });
    m_outer->addWidget(m_frame);
}

// Brings the whole page in line with m_state. It can be called repeatedly: existing widgets are
// updated rather than replaced. Call it after state changes that affect more than the buttons; for
// those alone refreshActions() is enough.
void PlayerPage::fill()
{
    const bool editing = m_state.isEditing();
    m_frame->setObjectName(m_state.pageKey());
    m_frame->header()->setTitle(m_state.title());
    m_frame->header()->setSubtitle(m_state.subtitle());
    m_frame->setMaxContentWidth(m_state.maxContentWidth());
    m_frame->setBottomAction(!editing);
    m_flag->setCode(m_state.workingCopy().federation);
    m_flag->setVisible(m_state.player().has_value());
    m_error->setText(m_state.error().value_or(QString()));
    // The error note carries its object name only while there is an error, so looking it up by
    // that name also tells whether one is shown.
    m_error->setObjectName(m_state.error() ? QStringLiteral("playerPageError") : QString());
    m_error->setVisible(m_state.error().has_value());
    if (editing) {
        if (m_profile != nullptr) {
            m_profile->hide();
        }
        // The editor is built the first time the form is shown and kept from then on. fillEditor()
        // decides on later calls whether its fields are written again.
        if (m_editor == nullptr) {
            m_editor = buildEditor();
            m_bodyColumn->addWidget(m_editor);
        }
        m_editor->show();
        fillEditor();
    } else {
        fillProfile();
    }
    // Runs last because building the editor may have created the find and choose buttons, whose
    // enabled state is set there.
    refreshActions();
}

// Creates the three header buttons in one row. Which of them are visible and enabled is left to
// refreshActions(). The save button does not take m_compact and keeps its label at every width.
QWidget* PlayerPage::buildActions()
{
    auto* actions = new QWidget;
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_editButton = playerButton(QStringLiteral("edit-player"),
                                QStringLiteral("Edit player"),
                                QStringLiteral("primary"),
                                QStringLiteral("edit"),
                                actions,
                                m_compact);
    connect(m_editButton, &QPushButton::clicked, this, [this] {
        // The state is checked again at the click, so an edit that is no longer allowed, or has
        // already begun, is not started.
        if (m_state.isEditEnabled() && !m_state.isEditing()) {
            m_state.startEditing();
            fill();
            // fill() has just built the form, so the first entry is the topmost editable text
            // field: the name, or the next one if the name is locked. The list is empty when every
            // text field is read-only.
            if (!m_textFields.isEmpty()) {
                m_textFields.first().second->setFocus(Qt::OtherFocusReason);
            }
        }
    });
    m_linkButton = playerButton(QStringLiteral("link-fide-player"),
                                m_state.fideLinkLabel(),
                                QStringLiteral("outline"),
                                QStringLiteral("link"),
                                actions,
                                m_compact);
    connect(m_linkButton, &QPushButton::clicked, this, &PlayerPage::linkFide);
    m_saveButton =
        playerButton(QStringLiteral("savePlayerButton"), m_state.saveLabel(), QStringLiteral("primary"), {}, actions);
    connect(m_saveButton, &QPushButton::clicked, this, &PlayerPage::save);
    row->addWidget(m_linkButton);
    row->addWidget(m_editButton);
    row->addWidget(m_saveButton);
    return actions;
}

// Derives visibility, enabled state, labels and tooltips of the actions from m_state without
// touching the form's fields. That makes it suitable when saving or linking begins, as the typed
// text stays as it is.
void PlayerPage::refreshActions()
{
    const bool editing = m_state.isEditing();
    m_saveButton->setVisible(editing && m_state.hasSaveAction());
    m_saveButton->setText(m_state.saveLabel());
    m_saveButton->setEnabled(m_state.isSaveEnabled());
    m_editButton->setVisible(!editing);
    m_editButton->setEnabled(m_state.isEditEnabled());
    const std::optional<QString> editReason = m_state.editDisabledReason();
    // A disabled button explains itself in its tooltip: the plain label comes first, then a dot
    // and the reason if there is one.
    m_editButton->setToolTip(QStringLiteral("Edit player")
                             + (editReason ? QStringLiteral(" · ") + *editReason : QString()));
    m_linkButton->setVisible(!editing);
    // A FIDE link needs the FIDE screens.
    const bool available = bool(m_options->fide.pickFidePlayer);
    setPlayerButtonLabel(m_linkButton, m_state.fideLinkLabel());
    m_linkButton->setEnabled(m_state.isFideLinkEnabled() && available);
    std::optional<QString> reason = m_state.fideLinkUnavailableReason();
    // The state's own reason wins; the missing FIDE directory is named only when nothing else
    // prevents linking.
    if (!reason && !available) {
        reason = QStringLiteral("The FIDE directory is not available.");
    }
    m_linkButton->setToolTip(m_state.fideLinkLabel() + (reason ? QStringLiteral(" · ") + *reason : QString()));
    // This button and the next exist only once the editor is built, and only if the state offered
    // them at that time, hence the null checks.
    if (m_findFideButton) {
        m_findFideButton->setEnabled(m_state.isFindFidePlayerEnabled() && bool(m_options->fide.pickFidePlayer));
    }
    if (m_chooseButton) {
        m_chooseButton->setEnabled(!m_state.isSaving());
    }
    m_progress->setVisible(m_state.isLinking());
}

// Builds a new history from the current tournament, working copy and tournament list, and hands it
// to the profile view, which is created on first use.
void PlayerPage::fillProfile()
{
    // Without a player there is no history to show; the profile is left as it is.
    if (!m_state.player()) {
        return;
    }
    // The view shows the new history before the old one goes.
    auto history = std::make_unique<PlayerHistory>(
        m_state.tournament(), m_state.workingCopy(), m_shell.controller().tournaments());
    if (m_profile == nullptr) {
        m_profile = new PlayerProfileView(
            *history,
            m_profileState,
            [this](const QString& tournamentId, qint64 number) {
                openTournamentPlayerPage(m_shell, tournamentId, number);
            },
            m_shell.platform().openUrl);
        m_bodyColumn->addWidget(m_profile);
        m_bodyColumn->addStretch(1);
    } else {
        m_profile->setHistory(*history);
    }
    // The view was given a reference to the history, so the page has to keep it alive. Moving the
    // unique_ptr hands over the pointer and leaves the object in place, so that reference stays
    // valid. The previous history is destroyed here, after the view has switched.
    m_history = std::move(history);
}

// Builds the form from the state as it is now: which controls exist, and which are read-only, is
// decided here. Current values for the switch and the combo boxes come from fillEditor(), which
// fill() calls right afterwards.
QWidget* PlayerPage::buildEditor()
{
    // Must exist before the first text field is made, since the field helper registers each
    // editable input with it.
    m_validator = std::make_unique<kit::FormValidator>();
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("playerEditor"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // Each note is kept with the function that yields its text, so fillEditor() can ask again on
    // every fill and hide the note when there is nothing to say.
    for (const auto& note : {std::function<std::optional<QString>()>([this] { return m_state.fideSelectedNote(); }),
                             std::function<std::optional<QString>()>([this] { return m_state.roundsNote(); })}) {
        auto* shown = new kit::InfoNote(QString(), body);
        column->addWidget(shown);
        m_notes.append({shown, note});
    }

    auto textField = [this](Field field, QWidget* parent) -> QWidget* {
        const QString text = m_state.initialText(field);
        // A locked field becomes a plain display that joins neither the validator nor
        // m_textFields. writeForm() therefore leaves its value in the working copy untouched.
        if (!m_state.isFieldEditable(field)) {
            auto* shown = new kit::KitReadOnlyField(fieldLabel(field), text, {}, parent);
            shown->setObjectName(fieldKey(field));
            return shown;
        }
        auto* edit = new QLineEdit(text);
        edit->setObjectName(fieldKey(field));
        // The hint only suggests a digit keyboard to input methods; it does not stop other
        // characters, so the number fields still depend on the validator.
        if (field != Field::fullName && field != Field::club) {
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
        }
        auto* labeled = new kit::LabeledField(fieldLabel(field), edit, parent);
        // Checks the trimmed text because writeForm() stores it trimmed: " 2100 " is judged, and
        // saved, as "2100". The same function serves the whole-form check and the check on leaving
        // a field.
        auto validator = [this, field](const QString& value) {
            return m_state.validate(field, value.trimmed());
        };
        m_validator->addField(labeled, edit, validator);
        // Shows the error when the field is left or Enter is pressed, not on each keystroke. A
        // valid value gives an empty text, which clears an earlier error.
        connect(edit, &QLineEdit::editingFinished, labeled, [labeled, edit, validator] {
            labeled->setError(validator(edit->text()).value_or(QString()));
        });
        m_textFields.append({field, edit});
        return labeled;
    };

    // Player.
    auto* player = new QWidget;
    auto* playerColumn = new QVBoxLayout(player);
    playerColumn->setContentsMargins(0, 0, 0, 0);
    playerColumn->setSpacing(12);
    playerColumn->addWidget(textField(Field::fullName, player));
    auto* finders = new QWidget(player);
    auto* finderRow = new kit::FlowLayout(finders, 8, 8);
    if (m_state.offersFindFidePlayer()) {
        m_findFideButton = playerButton(QStringLiteral("findFidePlayerButton"),
                                        QStringLiteral("Find FIDE player"),
                                        QStringLiteral("outline"),
                                        QStringLiteral("search"),
                                        finders);
        connect(m_findFideButton, &QPushButton::clicked, this, &PlayerPage::linkFide);
        finderRow->addWidget(m_findFideButton);
    }
    if (m_state.offersChooseFromMyPlayers(true)) {
        m_chooseButton = playerButton(QStringLiteral("chooseFromMyPlayersButton"),
                                      QStringLiteral("Choose from My players"),
                                      QStringLiteral("outline"),
                                      QStringLiteral("group"),
                                      finders);
        connect(m_chooseButton, &QPushButton::clicked, this, &PlayerPage::chooseFromMyPlayers);
        finderRow->addWidget(m_chooseButton);
    }
    // An empty row is hidden so that it takes no spacing in the column.
    finders->setVisible(m_findFideButton || m_chooseButton);
    playerColumn->addWidget(finders);

    QList<QWidget*> grid;
    grid.append(textField(Field::fideId, player));
    // A country name or a FIDE code; the chosen code goes into the working copy at once.
    screens::FederationPicker::Options federation;
    federation.initialCode = m_state.workingCopy().federation;
    federation.enabled = m_state.isFederationEditable();
    federation.key = QStringLiteral("playerFederationField");
    federation.onChanged = [this](const QString& code) { m_state.workingCopy().federation = code; };
    m_federation = new screens::FederationPicker(federation, player);
    // The picker may have no input, and then there is nothing to register. Otherwise the
    // validator's text argument is ignored and the picker judges its own content.
    if (m_federation->input() != nullptr) {
        m_validator->addField(m_federation->field(), m_federation->input(), [picker = m_federation](const QString&) {
            return picker->validate();
        });
    }
    grid.append(m_federation);
    if (m_state.isTitleEditable()) {
        m_title = new QComboBox;
        m_title->setObjectName(QStringLiteral("playerTitleField"));
        for (const auto& [value, label] : PlayerEditorState::titleOptions()) {
            m_title->addItem(label, value);
        }
        // The activated signal comes from a user's choice, not from setCurrentIndex(), so
        // fillEditor() can select an entry without writing back into the working copy. The bye
        // list below relies on the same difference.
        connect(m_title, &QComboBox::activated, this, [this](int index) {
            m_state.workingCopy().title = m_title->itemData(index).toString();
        });
        grid.append(new kit::LabeledField(QStringLiteral("Title"), m_title, player));
    } else {
        const QString title = m_state.workingCopy().title;
        // A player without a title shows "None" rather than an empty field.
        grid.append(new kit::KitReadOnlyField(
            QStringLiteral("Title"), title.isEmpty() ? QStringLiteral("None") : title, {}, player));
    }
    grid.append(textField(Field::club, player));
    // Dates up to today, the year chosen first. A stored year alone (report files carry no more)
    // shows and saves as it is.
    kit::DateField::Options birthDate;
    birthDate.label = QStringLiteral("Birth date");
    birthDate.value = m_state.workingCopy().birthDate;
    birthDate.key = QStringLiteral("playerBirthDateField");
    birthDate.enabled = m_state.isBirthDateEditable();
    birthDate.latest = QDate::currentDate();
    birthDate.initialDate = m_state.birthDateCalendarStart();
    birthDate.startWithYear = true;
    birthDate.keepsValue = true;
    birthDate.onChanged = [this](const QString& text) { m_state.workingCopy().birthDate = text.trimmed(); };
    m_birthDate = new kit::DateField(birthDate, player);
    if (m_birthDate->input() != nullptr) {
        // As with the federation, the date field checks itself and is registered only when it has
        // an input.
        m_validator->addField(m_birthDate->field(), m_birthDate->input(), [date = m_birthDate](const QString&) {
            return date->validate();
        });
    }
    grid.append(m_birthDate);
    playerColumn->addWidget(new kit::FieldGrid(grid, player));
    // The FIDE links, shown while the form holds a FIDE ID; they follow the ID taken over last.
    m_fideLinks = new QWidget(player);
    auto* linkRow = new kit::FlowLayout(m_fideLinks, 8, 8);
    m_openFideButton = playerButton(QStringLiteral("openFideProfileButton"),
                                    QStringLiteral("Open FIDE profile"),
                                    QStringLiteral("ghost"),
                                    QStringLiteral("open_in_new"),
                                    m_fideLinks);
    // The ID is read at the click, so the button serves whichever ID the working copy then holds.
    // Nothing happens if no address can be formed or the platform offers no way to open one.
    connect(m_openFideButton, &QPushButton::clicked, this, [this] {
        const std::optional<QString> address = core::fideProfileUrl(m_state.workingCopy().fideId);
        if (address && m_shell.platform().openUrl) {
            m_shell.platform().openUrl(QUrl(*address));
        }
    });
    linkRow->addWidget(m_openFideButton);
    if (m_state.isLibraryMode()) {
        auto* view = playerButton(QStringLiteral("viewFideDataButton"),
                                  QStringLiteral("View FIDE data"),
                                  QStringLiteral("outline"),
                                  QStringLiteral("badge"),
                                  m_fideLinks);
        connect(
            view, &QPushButton::clicked, this, [this] { openFideProfilePage(m_shell, m_state.workingCopy().fideId); });
        linkRow->addWidget(view);
    }
    playerColumn->addWidget(m_fideLinks);
    column->addWidget(section(QStringLiteral("Player"), player, QStringLiteral("playerSection")));

    // Ratings.
    auto* ratings = new QWidget;
    auto* ratingsColumn = new QVBoxLayout(ratings);
    ratingsColumn->setContentsMargins(0, 0, 0, 0);
    ratingsColumn->setSpacing(8);
    ratingsColumn->addWidget(new kit::FieldGrid({textField(Field::standardRating, ratings),
                                                 textField(Field::rapidRating, ratings),
                                                 textField(Field::blitzRating, ratings)},
                                                ratings));
    // This line is made once with the form, and only if the state has something to report.
    if (const std::optional<QString> line = m_state.ratingsLine()) {
        QLabel* label = roleLabel(*line, theme::TextRole::bodySmall, true, ratings);
        label->setObjectName(QStringLiteral("playerRatingsLine"));
        ratingsColumn->addWidget(label);
    }
    column->addWidget(section(QStringLiteral("Ratings"), ratings, QStringLiteral("ratingsSection")));

    // Participation.
    if (m_state.showsParticipation()) {
        auto* participation = new QWidget;
        auto* participationColumn = new QVBoxLayout(participation);
        participationColumn->setContentsMargins(0, 0, 0, 0);
        participationColumn->setSpacing(8);
        if (m_state.showsActiveSwitch()) {
            m_activeSwitch = new QCheckBox(QStringLiteral("Active"), participation);
            m_activeSwitch->setObjectName(QStringLiteral("playerActiveSwitch"));
            // The toggled signal also fires when the switch is set from code, so filling the form
            // has to block it; see fillEditor().
            connect(m_activeSwitch, &QCheckBox::toggled, this, [this](bool on) { m_state.workingCopy().active = on; });
            participationColumn->addWidget(m_activeSwitch);
        } else {
            participationColumn->addWidget(new kit::KitReadOnlyField(
                QStringLiteral("Status"),
                m_state.workingCopy().active ? QStringLiteral("Active") : QStringLiteral("Withdrawn"),
                {},
                participation));
        }
        if (m_state.showsRequestedBye()) {
            m_byeField = new QComboBox;
            m_byeField->setObjectName(QStringLiteral("playerRequestedByeField"));
            // The label is what the user sees, while the value is stored as item data. Selection
            // and writing back go through that value, so the wording or order of the entries can
            // change freely.
            for (const auto& [value, label] : m_state.requestedByeOptions()) {
                m_byeField->addItem(label, value);
            }
            m_byeField->setEnabled(!m_state.isDemo());
            connect(m_byeField, &QComboBox::activated, this, [this](int index) {
                m_state.setRequestedBye(m_byeField->itemData(index).toInt());
            });
            participationColumn->addWidget(
                new kit::LabeledField(m_state.requestedByeLabel(), m_byeField, participation));
        }
        if (const std::optional<QString> note = m_state.importedByeNote()) {
            participationColumn->addWidget(new kit::InfoNote(*note, participation));
        }
        column->addWidget(
            section(QStringLiteral("Participation"), participation, QStringLiteral("participationSection")));
    }
    // Takes up spare height below the last section, which keeps the sections together at the top.
    column->addStretch(1);
    return body;
}

// Updates the notes on every call, but the fields only when the form generation has moved. While
// the generation stays the same, as on a repeated fill with 3 in both places, typed text is kept;
// once the state reports 4, the fields are overwritten from the working copy.
void PlayerPage::fillEditor()
{
    for (const auto& [shown, text] : std::as_const(m_notes)) {
        const std::optional<QString> note = text();
        shown->setText(note.value_or(QString()));
        shown->setVisible(note.has_value());
    }
    if (m_state.formGeneration() == m_filledGeneration) {
        return;
    }
    // The fields take the working copy when they are new and when a FIDE record was taken over.
    m_filledGeneration = m_state.formGeneration();
    const core::TournamentPlayer& working = m_state.workingCopy();
    for (const auto& [field, widget] : std::as_const(m_textFields)) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(m_state.initialText(field));
        }
    }
    if (m_federation) {
        m_federation->restart(working.federation);
    }
    if (m_title) {
        // findData() gives -1 for a value that is not in the list; the maximum turns this into 0,
        // so the first entry is selected instead of a blank box.
        m_title->setCurrentIndex(std::max(m_title->findData(working.title), 0));
    }
    if (m_birthDate && m_birthDate->input()) {
        m_birthDate->input()->setText(working.birthDate);
    }
    // The links are shown or hidden only during a refill, so typing an ID does not make them
    // appear. An ID from which no profile address can be formed still shows the row, but without
    // the open button.
    m_fideLinks->setVisible(!working.fideId.isEmpty());
    m_openFideButton->setVisible(core::fideProfileUrl(working.fideId).has_value());
    if (m_activeSwitch) {
        // Setting the switch would emit toggled and run the handler that writes into the working
        // copy. The blocker keeps filling the form from acting like a user's change.
        const QSignalBlocker blocker(m_activeSwitch);
        m_activeSwitch->setChecked(working.active);
    }
    if (m_byeField) {
        m_byeField->setCurrentIndex(std::max(m_byeField->findData(m_state.requestedByeValue()), 0));
    }
}

// Moves the form's content into the working copy. The Active switch and the requested bye are
// missing here because their handlers have already written them. No checks are made: save()
// validates beforehand, while linkFide() takes the text as typed.
void PlayerPage::writeForm()
{
    for (const auto& [field, widget] : std::as_const(m_textFields)) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            m_state.writeText(field, edit->text().trimmed());
        }
    }
    if (m_federation) {
        m_federation->save();
    }
    if (m_birthDate && m_birthDate->input()) {
        m_state.workingCopy().birthDate = m_birthDate->text().trimmed();
    }
    if (m_title) {
        m_state.workingCopy().title = m_title->currentData().toString();
    }
}

void PlayerPage::save()
{
    // The method is public and is also reached by the save shortcut, so the conditions behind the
    // button are tested here again. Being in editing mode also means that the editor, and with it
    // m_validator, has been built.
    if (!m_state.isEditing() || !m_state.hasSaveAction() || !m_state.isSaveEnabled()) {
        return;
    }
    if (!m_validator->validateFormAndRevealFirstError()) {
        return;
    }
    writeForm();
    // The player is taken as a separate copy before the request starts, so later changes to the
    // working copy do not affect what is being saved.
    const core::TournamentPlayer edited = m_state.playerToSave(QDate::currentDate());
    m_state.setSaving(true);
    m_state.setError(std::nullopt);
    refreshActions();
    store::WorkspaceController& controller = m_shell.controller();
    // A tournament save passes both the player as the state knows it, to find the entrant, and the
    // edited version to store. Library mode passes the edited player alone.
    QFuture<void> saved = m_state.isLibraryMode()
                              ? controller.addToMyPlayers(edited)
                              : savePlayerEdit(controller, m_state.tournament().id, m_state.player(), edited);
    QPointer<PlayerPage> guard(this);
    // Both continuations run in the page's thread. The page may be gone by the time the save ends,
    // so they reach it through the guarded pointer, which turns null on deletion. After success
    // the saving mark is left set, as the page closes.
    saved
        .then(this,
              [guard] {
                  if (guard) {
                      guard->close(true);
                  }
              })
        .onFailed(this, [guard](const std::exception& error) {
            if (guard) {
                // The error is set and the saving mark cleared before fill(), so that one call
                // shows the message and updates the save button.
                guard->m_state.setError(store::userErrorMessage(error));
                guard->m_state.setSaving(false);
                guard->fill();
            }
        });
}

// Serves both the link button of the profile and the find button of the form. The chosen record
// goes into the working copy, and fill() then shows the result.
void PlayerPage::linkFide()
{
    if (m_state.isRankingDataLocked() || m_state.isSaving() || m_state.isLinking() || !m_options->fide.pickFidePlayer) {
        return;
    }
    if (m_state.isEditing()) {
        // What has been typed must reach the working copy first. The search text is taken from
        // there, and a refill after the record is applied would otherwise replace unsaved input
        // with older values.
        writeForm();
    }
    m_state.setLinking(true);
    m_state.setError(std::nullopt);
    refreshActions();
    const core::TournamentPlayer& working = m_state.workingCopy();
    // An ID is the more exact search term, so the name is used only when the ID is empty: ID
    // "1234567" searches for 1234567, no ID searches for the name. The text is copied, so it does
    // not depend on the working copy while the search is open.
    const QString query = working.fideId.isEmpty() ? working.name : working.fideId;
    QPointer<PlayerPage> guard(this);
    m_options->fide.pickFidePlayer(m_shell, query)
        .then(this,
              [guard](const std::optional<fide::FideLookupResult>& chosen) {
                  if (!guard) {
                      return;
                  }
                  // No choice means the search was left without a result, and the data stays
                  // unchanged. The lock is tested again because the tournament may have changed
                  // while the search was open.
                  if (chosen && !guard->m_state.isRankingDataLocked()) {
                      guard->m_state.applyFideRecord(chosen->player, QDate::currentDate());
                  }
                  // Cleared whether or not a record was chosen; otherwise the progress bar would
                  // keep running and the guard at the top would refuse another search.
                  guard->m_state.setLinking(false);
                  guard->fill();
              })
        .onFailed(this, [guard](const std::exception& error) {
            if (guard) {
                guard->m_state.setError(store::userErrorMessage(error));
                guard->m_state.setLinking(false);
                guard->fill();
            }
        });
}

// The page opened here registers the chosen players itself, so on success this page has nothing
// left to save and closes with true. Its own form content is dropped. An empty result converts to
// false and leaves the form open.
void PlayerPage::chooseFromMyPlayers()
{
    if (m_state.isSaving()) {
        return;
    }
    QPointer<PlayerPage> guard(this);
    openAddFromMyPlayers(m_shell, m_state.tournament()).then(this, [guard](const QVariant& result) {
        if (guard && result.toBool()) {
            guard->close(true);
        }
    });
}

void PlayerPage::close(bool saved)
{
    // An empty QVariant converts to false, so a caller can test the result with toBool() in both
    // cases.
    m_shell.closePage(this, saved ? QVariant(true) : QVariant());
}

void PlayerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitActions();
}

void PlayerPage::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A new text size moves the breakpoint of the labelled actions.
    if (theme::isThemeChange(event)) {
        fitActions();
    }
}

void PlayerPage::fitActions()
{
    // The buttons are null until buildActions() has run, so an event arriving before that is
    // ignored.
    if (m_editButton == nullptr || m_linkButton == nullptr) {
        return;
    }
    // The buttons change only when the width or text size crosses the breakpoint, not on every
    // resize step. m_compact has to match what the buttons show, as the comparison is made against
    // it.
    if (PlayerEditorState::compactActions(width(), theme::textScale()) != m_compact) {
        m_compact = !m_compact;
        setPlayerButtonIconOnly(m_editButton, m_compact);
        setPlayerButtonIconOnly(m_linkButton, m_compact);
    }
}

// Turns a route path into a page, or returns null when the path does not lead to a player that can
// be shown. The page is created without a parent, so the caller takes it over.
QWidget* createTournamentPlayerPage(shell::ShellHost& shell, const SharedOptions& options, const QString& path)
{
    // Compiled once and reused. For "/tournaments/t1/players/12" the captures are "t1" and "12".
    // The anchors reject longer paths, and a last part such as "12a" does not match.
    static const QRegularExpression form(QStringLiteral("^/tournaments/([^/]+)/players/(new|[0-9]+)$"));
    const QRegularExpressionMatch match = form.match(path);
    if (!match.hasMatch()) {
        return nullptr;
    }
    const core::Tournament* tournament = shell.controller().listedTournament(match.captured(1));
    // Team events have no page of this kind, so they are treated like a tournament that is not
    // listed.
    if (tournament == nullptr || tournament->teamEvent) {
        return nullptr;
    }
    if (match.captured(2) == u"new") {
        // Admission matters only for a new entrant; existing players can be opened even when no
        // more are admitted.
        if (!core::canAdmitPlayers(*tournament)) {
            return nullptr;
        }
        return new PlayerPage(shell, options, *tournament, std::nullopt);
    }
    // The pattern guarantees digits, so "007" opens player 7. A number too large for qint64
    // converts to 0.
    const qint64 number = match.captured(2).toLongLong();
    for (const core::TournamentPlayer& player : tournament->players) {
        if (player.number == number) {
            // The page keeps its own copies of the tournament and the player, so it does not
            // depend on the controller's list staying in place.
            return new PlayerPage(shell, options, *tournament, player);
        }
    }
    return nullptr;
}

} // namespace bv::players
