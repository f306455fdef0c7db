#include "players/player_page.h"

#include "core/entrant_registration.h"
#include "core/player_identity.h"
#include "core/tournament.h"
#include "players/federation_rules.h"
#include "players/player_edit_actions.h"
#include "players/player_widgets.h"
#include "screens/common/federation_flag.h"
#include "shell/kit/fields.h"
#include "shell/kit/flow_layout.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/theme/display_settings.h"
#include "shell/shell_host.h"
#include "store/service_client.h"
#include "store/workspace_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace bv::players {
namespace {

using Field = PlayerEditorState::Field;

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

QWidget* section(const QString& title, QWidget* content, const QString& key)
{
    auto* form = new kit::FormSection(title, content);
    form->setObjectName(key);
    return form;
}

} // namespace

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
    rebuild();
}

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
    rebuild();
}

PlayerPage::~PlayerPage() = default;

void PlayerPage::onControllerChanged()
{
    if (m_state.isLibraryMode()) {
        return;
    }
    ResolvedEntrant resolved =
        resolveEditedEntrant(m_shell.controller().tournaments(), m_capturedTournament, m_state.player());
    const bool editing = m_state.isEditing();
    m_state.setInputs(std::move(resolved.tournament), std::move(resolved.player));
    if (!editing) {
        rebuild();
    }
}

void PlayerPage::rebuild()
{
    if (m_frame) {
        m_frame->hide();
        m_frame->deleteLater();
        m_frame = nullptr;
    }
    m_validator = std::make_unique<kit::FormValidator>();
    m_textFields.clear();
    m_compact = PlayerEditorState::compactActions(width() > 0 ? width() : 1280, theme::textScale());
    const bool editing = m_state.isEditing();

    kit::KitPage::Options options;
    options.title = m_state.title();
    options.subtitle = m_state.subtitle();
    if (m_state.player()) {
        options.leading = new screens::FederationFlag(m_state.workingCopy().federation, 20);
    }
    options.body = editing ? buildEditor() : buildProfile();
    options.primaryAction = buildActions();
    options.maxContentWidth = m_state.maxContentWidth();
    options.bottomAction = !editing;
    options.key = m_state.pageKey();
    m_frame = new kit::KitPage(options, this);
    m_frame->setObjectName(m_state.pageKey());
    connect(m_frame, &kit::KitPage::closeRequested, this, [this] {
        close(false);
    });
    m_outer->addWidget(m_frame);
    refreshActions();
}

QWidget* PlayerPage::buildActions()
{
    if (m_state.isEditing()) {
        if (!m_state.hasSaveAction()) {
            return nullptr;
        }
        m_saveButton = playerButton(
            QStringLiteral("savePlayerButton"), m_state.saveLabel(), QStringLiteral("primary"), {}, nullptr);
        connect(m_saveButton, &QPushButton::clicked, this, &PlayerPage::save);
        return m_saveButton;
    }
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
        if (m_state.isEditEnabled()) {
            m_state.startEditing();
            rebuild();
        }
    });
    m_linkButton = playerButton(QStringLiteral("link-fide-player"),
                                m_state.fideLinkLabel(),
                                QStringLiteral("outline"),
                                QStringLiteral("link"),
                                actions,
                                m_compact);
    connect(m_linkButton, &QPushButton::clicked, this, &PlayerPage::linkFide);
    row->addWidget(m_linkButton);
    row->addWidget(m_editButton);
    return actions;
}

void PlayerPage::refreshActions()
{
    if (m_saveButton) {
        m_saveButton->setText(m_state.saveLabel());
        m_saveButton->setEnabled(m_state.isSaveEnabled());
    }
    if (m_editButton) {
        m_editButton->setEnabled(m_state.isEditEnabled());
        const std::optional<QString> reason = m_state.editDisabledReason();
        m_editButton->setToolTip(QStringLiteral("Edit player") + (reason ? QStringLiteral(" · ") + *reason : QString()));
    }
    if (m_linkButton) {
        // A FIDE link needs the FIDE screens.
        const bool available = bool(m_options->fide.pickFidePlayer);
        m_linkButton->setEnabled(m_state.isFideLinkEnabled() && available);
        std::optional<QString> reason = m_state.fideLinkUnavailableReason();
        if (!reason && !available) {
            reason = QStringLiteral("The FIDE directory is not available.");
        }
        m_linkButton->setToolTip(m_state.fideLinkLabel() + (reason ? QStringLiteral(" · ") + *reason : QString()));
    }
    if (m_findFideButton) {
        m_findFideButton->setEnabled(m_state.isFindFidePlayerEnabled() && bool(m_options->fide.pickFidePlayer));
    }
    if (m_chooseButton) {
        m_chooseButton->setEnabled(!m_state.isSaving());
    }
    if (m_progress) {
        m_progress->setVisible(m_state.isLinking());
    }
}

QWidget* PlayerPage::buildProfile()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(12);
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("playerLinkProgress"));
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(3);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    if (m_state.error()) {
        auto* note = new kit::ErrorNote(*m_state.error(), body);
        note->setObjectName(QStringLiteral("playerPageError"));
        column->addWidget(note);
    }
    m_history = std::make_unique<PlayerHistory>(m_state.tournament(), m_state.workingCopy(), m_shell.controller().tournaments());
    auto* view = new PlayerProfileView(
        *m_history,
        m_profileState,
        [this](const QString& tournamentId, qint64 number) {
            openTournamentPlayerPage(m_shell, tournamentId, number);
        },
        m_shell.platform().openUrl,
        body);
    connect(view, &PlayerProfileView::stateChanged, this, &PlayerPage::rebuild, Qt::QueuedConnection);
    column->addWidget(view);
    column->addStretch(1);
    return body;
}

QWidget* PlayerPage::buildEditor()
{
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("playerEditor-%1").arg(m_state.formGeneration()));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(16);
    m_progress = new QProgressBar(body);
    m_progress->setObjectName(QStringLiteral("playerLinkProgress"));
    m_progress->setRange(0, 0);
    m_progress->setMaximumHeight(3);
    m_progress->setTextVisible(false);
    column->addWidget(m_progress);
    if (m_state.error()) {
        auto* note = new kit::ErrorNote(*m_state.error(), body);
        note->setObjectName(QStringLiteral("playerPageError"));
        column->addWidget(note);
    }
    for (const std::optional<QString>& text : {m_state.fideSelectedNote(), m_state.roundsNote()}) {
        if (text) {
            column->addWidget(new kit::InfoNote(*text, body));
        }
    }

    auto textField = [this](Field field, QWidget* parent) -> QWidget* {
        const QString text = m_state.initialText(field);
        if (!m_state.isFieldEditable(field)) {
            auto* shown = new kit::KitReadOnlyField(fieldLabel(field), text, {}, parent);
            shown->setObjectName(fieldKey(field));
            return shown;
        }
        auto* edit = new QLineEdit(text);
        edit->setObjectName(fieldKey(field));
        if (field != Field::fullName && field != Field::club) {
            edit->setInputMethodHints(Qt::ImhDigitsOnly);
        }
        auto* labeled = new kit::LabeledField(fieldLabel(field), edit, parent);
        auto validator = [this, field](const QString& value) {
            return m_state.validate(field, value.trimmed());
        };
        m_validator->addField(labeled, edit, validator);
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
    finders->setVisible(m_findFideButton || m_chooseButton);
    playerColumn->addWidget(finders);

    QList<QWidget*> grid;
    grid.append(textField(Field::fideId, player));
    // The federation picker: a country name or a FIDE code, completed from the federation list.
    const QString initialCode = m_state.workingCopy().federation;
    if (m_state.isFederationEditable()) {
        m_federation = new QLineEdit(initialFederationText(initialCode));
        m_federation->setObjectName(QStringLiteral("playerFederationField"));
        m_federation->setPlaceholderText(QStringLiteral("Country or FIDE code"));
        QStringList labels;
        for (const core::FederationInfo& info : federationOptions(QString())) {
            labels.append(federationOptionLabel(info));
        }
        auto* completer = new QCompleter(labels, m_federation);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setFilterMode(Qt::MatchContains);
        m_federation->setCompleter(completer);
        auto* labeled = new kit::LabeledField(QStringLiteral("Federation"), m_federation, player);
        auto validator = [initialCode](const QString& value) -> kit::Validation {
            const QString error = validateFederationText(value, initialCode);
            return error.isEmpty() ? kit::Validation() : kit::Validation(error);
        };
        m_validator->addField(labeled, m_federation, validator);
        connect(m_federation, &QLineEdit::editingFinished, labeled, [this, labeled, validator] {
            const kit::Validation error = validator(m_federation->text());
            labeled->setError(error.value_or(QString()));
            if (!error) {
                m_state.workingCopy().federation = savedFederationCode(m_federation->text());
            }
        });
        grid.append(labeled);
    } else {
        grid.append(new kit::KitReadOnlyField(QStringLiteral("Federation"), initialCode, {}, player));
    }
    if (m_state.isTitleEditable()) {
        m_title = new QComboBox;
        m_title->setObjectName(QStringLiteral("playerTitleField"));
        for (const auto& [value, label] : PlayerEditorState::titleOptions()) {
            m_title->addItem(label, value);
        }
        m_title->setCurrentIndex(std::max(m_title->findData(m_state.workingCopy().title), 0));
        connect(m_title, &QComboBox::activated, this, [this](int index) {
            m_state.workingCopy().title = m_title->itemData(index).toString();
        });
        grid.append(new kit::LabeledField(QStringLiteral("Title"), m_title, player));
    } else {
        const QString title = m_state.workingCopy().title;
        grid.append(new kit::KitReadOnlyField(
            QStringLiteral("Title"), title.isEmpty() ? QStringLiteral("None") : title, {}, player));
    }
    grid.append(textField(Field::club, player));
    if (m_state.isBirthDateEditable()) {
        m_birthDate = new QLineEdit(m_state.workingCopy().birthDate);
        m_birthDate->setObjectName(QStringLiteral("playerBirthDateField"));
        m_birthDate->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
        m_birthDate->setClearButtonEnabled(true);
        auto* labeled = new kit::LabeledField(QStringLiteral("Birth date"), m_birthDate, player);
        auto validator = [this](const QString& value) -> kit::Validation {
            return m_state.validateBirthDate(value, QDate::currentDate());
        };
        m_validator->addField(labeled, m_birthDate, validator);
        connect(m_birthDate, &QLineEdit::editingFinished, labeled, [this, labeled, validator] {
            const kit::Validation error = validator(m_birthDate->text());
            labeled->setError(error.value_or(QString()));
            if (!error) {
                m_state.workingCopy().birthDate = m_birthDate->text().trimmed();
            }
        });
        grid.append(labeled);
    } else {
        grid.append(new kit::KitReadOnlyField(QStringLiteral("Birth date"), m_state.workingCopy().birthDate, {}, player));
    }
    playerColumn->addWidget(new kit::FieldGrid(grid, player));
    const QString fideId = m_state.workingCopy().fideId;
    if (!fideId.isEmpty()) {
        auto* links = new QWidget(player);
        auto* linkRow = new kit::FlowLayout(links, 8, 8);
        if (const std::optional<QString> address = core::fideProfileUrl(fideId)) {
            auto* open = playerButton(QStringLiteral("openFideProfileButton"),
                                      QStringLiteral("Open FIDE profile"),
                                      QStringLiteral("ghost"),
                                      QStringLiteral("open_in_new"),
                                      links);
            connect(open, &QPushButton::clicked, this, [this, url = QUrl(*address)] {
                if (m_shell.platform().openUrl) {
                    m_shell.platform().openUrl(url);
                }
            });
            linkRow->addWidget(open);
        }
        if (m_state.isLibraryMode()) {
            auto* view = playerButton(QStringLiteral("viewFideDataButton"),
                                      QStringLiteral("View FIDE data"),
                                      QStringLiteral("outline"),
                                      QStringLiteral("badge"),
                                      links);
            connect(view, &QPushButton::clicked, this, [this, fideId] {
                openFideProfilePage(m_shell, fideId);
            });
            linkRow->addWidget(view);
        }
        playerColumn->addWidget(links);
    }
    column->addWidget(section(QStringLiteral("Player"), player, QStringLiteral("playerSection")));

    // Ratings.
    auto* ratings = new QWidget;
    auto* ratingsColumn = new QVBoxLayout(ratings);
    ratingsColumn->setContentsMargins(0, 0, 0, 0);
    ratingsColumn->setSpacing(8);
    ratingsColumn->addWidget(new kit::FieldGrid(
        {textField(Field::standardRating, ratings), textField(Field::rapidRating, ratings),
         textField(Field::blitzRating, ratings)},
        ratings));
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
            auto* active = new QCheckBox(QStringLiteral("Active"), participation);
            active->setObjectName(QStringLiteral("playerActiveSwitch"));
            active->setChecked(m_state.workingCopy().active);
            connect(active, &QCheckBox::toggled, this, [this](bool on) {
                m_state.workingCopy().active = on;
            });
            participationColumn->addWidget(active);
        } else {
            participationColumn->addWidget(new kit::KitReadOnlyField(
                QStringLiteral("Status"),
                m_state.workingCopy().active ? QStringLiteral("Active") : QStringLiteral("Withdrawn"),
                {},
                participation));
        }
        if (m_state.showsRequestedBye()) {
            auto* bye = new QComboBox;
            bye->setObjectName(QStringLiteral("playerRequestedByeField"));
            for (const auto& [value, label] : m_state.requestedByeOptions()) {
                bye->addItem(label, value);
            }
            bye->setCurrentIndex(std::max(bye->findData(m_state.requestedByeValue()), 0));
            bye->setEnabled(!m_state.isDemo());
            connect(bye, &QComboBox::activated, this, [this, bye](int index) {
                m_state.setRequestedBye(bye->itemData(index).toInt());
            });
            participationColumn->addWidget(new kit::LabeledField(m_state.requestedByeLabel(), bye, participation));
        }
        if (const std::optional<QString> note = m_state.importedByeNote()) {
            participationColumn->addWidget(new kit::InfoNote(*note, participation));
        }
        column->addWidget(section(QStringLiteral("Participation"), participation, QStringLiteral("participationSection")));
    }
    column->addStretch(1);
    return body;
}

void PlayerPage::writeForm()
{
    for (const auto& [field, edit] : m_textFields) {
        if (edit) {
            m_state.writeText(field, edit->text().trimmed());
        }
    }
    if (m_federation) {
        m_state.workingCopy().federation = savedFederationCode(m_federation->text());
    }
    if (m_birthDate) {
        m_state.workingCopy().birthDate = m_birthDate->text().trimmed();
    }
    if (m_title) {
        m_state.workingCopy().title = m_title->currentData().toString();
    }
}

void PlayerPage::save()
{
    if (!m_state.isEditing() || !m_state.hasSaveAction() || !m_state.isSaveEnabled()) {
        return;
    }
    if (!m_validator->validateFormAndRevealFirstError()) {
        return;
    }
    writeForm();
    const core::TournamentPlayer edited = m_state.playerToSave(QDate::currentDate());
    m_state.setSaving(true);
    m_state.setError(std::nullopt);
    refreshActions();
    store::WorkspaceController& controller = m_shell.controller();
    QFuture<void> saved = m_state.isLibraryMode()
                              ? controller.addToMyPlayers(edited)
                              : savePlayerEdit(controller, m_state.tournament().id, m_state.player(), edited);
    QPointer<PlayerPage> guard(this);
    saved
        .then(this,
              [guard] {
                  if (guard) {
                      guard->close(true);
                  }
              })
        .onFailed(this, [guard](const std::exception& error) {
            if (guard) {
                guard->m_state.setError(store::userErrorMessage(error));
                guard->m_state.setSaving(false);
                guard->rebuild();
            }
        });
}

void PlayerPage::linkFide()
{
    if (m_state.isRankingDataLocked() || m_state.isSaving() || m_state.isLinking() || !m_options->fide.pickFidePlayer) {
        return;
    }
    if (m_state.isEditing()) {
        writeForm();
    }
    m_state.setLinking(true);
    m_state.setError(std::nullopt);
    refreshActions();
    const core::TournamentPlayer& working = m_state.workingCopy();
    const QString query = working.fideId.isEmpty() ? working.name : working.fideId;
    QPointer<PlayerPage> guard(this);
    m_options->fide.pickFidePlayer(m_shell, query)
        .then(this,
              [guard](const std::optional<fide::FideLookupResult>& chosen) {
                  if (!guard) {
                      return;
                  }
                  if (chosen && !guard->m_state.isRankingDataLocked()) {
                      guard->m_state.applyFideRecord(chosen->player, QDate::currentDate());
                  }
                  guard->m_state.setLinking(false);
                  guard->rebuild();
              })
        .onFailed(this, [guard](const std::exception& error) {
            if (guard) {
                guard->m_state.setError(store::userErrorMessage(error));
                guard->m_state.setLinking(false);
                guard->rebuild();
            }
        });
}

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
    m_shell.closePage(this, saved ? QVariant(true) : QVariant());
}

void PlayerPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_state.isEditing() && PlayerEditorState::compactActions(width(), theme::textScale()) != m_compact) {
        rebuild();
    }
}

QWidget* createTournamentPlayerPage(shell::ShellHost& shell, const SharedOptions& options, const QString& path)
{
    static const QRegularExpression form(QStringLiteral("^/tournaments/([^/]+)/players/(new|[0-9]+)$"));
    const QRegularExpressionMatch match = form.match(path);
    if (!match.hasMatch()) {
        return nullptr;
    }
    const core::Tournament* tournament = shell.controller().listedTournament(match.captured(1));
    if (tournament == nullptr || tournament->teamEvent) {
        return nullptr;
    }
    if (match.captured(2) == u"new") {
        if (!core::canAdmitPlayers(*tournament)) {
            return nullptr;
        }
        return new PlayerPage(shell, options, *tournament, std::nullopt);
    }
    const qint64 number = match.captured(2).toLongLong();
    for (const core::TournamentPlayer& player : tournament->players) {
        if (player.number == number) {
            return new PlayerPage(shell, options, *tournament, player);
        }
    }
    return nullptr;
}

} // namespace bv::players
