/*
 * Builds one long page of sample controls and renders it to PNG files, once per theme. Small
 * helpers make rows, columns and buttons, section builders combine them, and buildKitGallery
 * stacks the sections in one column inside a KitPage. Colours and icons are read from the current
 * theme while widgets are being made, so writeGalleryPngs applies a theme first and then builds a
 * fresh gallery for it. It also finds two controls inside the page, a date field and a long choice
 * field, and pictures their popups separately. Callbacks are empty or return fixed samples, so
 * using a control here changes no data.
 */
#include "shell/kit/gallery/kit_gallery.h"

#include "core/errors.h"
#include "shell/kit/account_controls.h"
#include "shell/kit/appearance_pickers.h"
#include "shell/kit/badges.h"
#include "shell/kit/brand_mark.h"
#include "shell/kit/choices.h"
#include "shell/kit/compact_controls_theme.h"
#include "shell/kit/date_field.h"
#include "shell/kit/date_time_field.h"
#include "shell/kit/entrance_motion.h"
#include "shell/kit/fields.h"
#include "shell/kit/global_search_trigger.h"
#include "shell/kit/icons.h"
#include "shell/kit/list_row.h"
#include "shell/kit/notes.h"
#include "shell/kit/page.h"
#include "shell/kit/player_list_controls.h"
#include "shell/kit/settings_controls.h"
#include "shell/kit/sign_in_frame.h"
#include "shell/kit/surfaces.h"
#include "shell/kit/toolbar.h"
#include "shell/theme/theme_style.h"
#include "store/workspace_controller.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace bv::kit {
namespace {

// The box becomes the parent of the widgets, and the box itself has no parent until the caller
// places it. The closing stretch takes the spare width, so the widgets stay together at the
// leading edge instead of being spread over the row.
QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (QWidget* w : widgets) {
        layout->addWidget(w);
    }
    layout->addStretch(1);
    return box;
}

QPushButton* button(const QString& text, theme::ButtonKind kind, const QString& name = {})
{
    auto* b = new QPushButton(text);
    theme::setButtonKind(b, kind);
    // An empty name leaves the object name unset, so only buttons that are looked up or styled by
    // name need one.
    if (!name.isEmpty()) {
        b->setObjectName(name);
    }
    return b;
}

QWidget* section(const QString& title, QWidget* content)
{
    return new FormSection(title, content);
}

// Unlike row, this adds no closing stretch, so any spare height goes to the widgets themselves.
// The caller passes 0 for rows that should touch and 12 for larger blocks.
QWidget* stack(std::initializer_list<QWidget*> widgets, int spacing = 8)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* w : widgets) {
        layout->addWidget(w);
    }
    return box;
}

QPushButton* iconButton(const QString& icon, theme::ButtonKind kind)
{
    auto* b = new QPushButton;
    theme::setButtonKind(b, kind);
    // The icon is drawn once, in the foreground colour that the current theme gives this kind of
    // button. A button made before a theme change therefore keeps the old colour, which is one
    // reason the gallery is rebuilt for each theme.
    b->setIcon(kitIcon(icon, theme::themeOf().button(kind, {}).foreground, 18));
    b->setToolTip(icon);
    return b;
}

// The compact buttons beside the regular ones.
QWidget* compactButtons()
{
    // A widget can have only one parent, so the same buttons cannot stand in both places. The
    // lambda makes a new set at each call: one is shown as it is and the other goes inside
    // CompactControlsTheme, so a visible difference between them comes from that wrapper.
    const auto buttons = [] {
        return row({iconButton(QStringLiteral("edit"), theme::ButtonKind::icon),
                    button(QStringLiteral("Pair round"), theme::ButtonKind::primary),
                    button(QStringLiteral("Publish"), theme::ButtonKind::outline),
                    button(QStringLiteral("Discard"), theme::ButtonKind::ghost)});
    };
    auto* regular = buttons();
    auto* compact = new CompactControlsTheme(buttons());
    compact->setObjectName(QStringLiteral("galleryCompactButtons"));
    return row({regular, compact});
}

QWidget* appearancePickers()
{
    // The second preset plays the appearance being edited, so the list must hold at least two. The
    // same value goes to the option fields below, which keeps the cards and the fields in
    // agreement.
    const theme::WorkspaceAppearance edited = theme::appearancePresets()[1].appearance;
    QList<QWidget*> cards;
    for (const theme::AppearancePreset& preset : theme::appearancePresets()) {
        // The comparison is made by value, so the card whose appearance equals the edited one gets
        // true. The callback is empty: clicking a card does not change the gallery.
        cards.append(new AppearancePresetCard(preset.name, preset.appearance, preset.appearance == edited, [] {}));
    }
    auto* presets = new QWidget;
    auto* presetRow = new QHBoxLayout(presets);
    presetRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* card : cards) {
        presetRow->addWidget(card);
    }
    QList<QWidget*> fields;
    // One field is made per option the theme lists, so a new option appears in the gallery without
    // a change here.
    for (const theme::AppearanceOption option : theme::appearanceOptions()) {
        fields.append(new AppearanceOptionField(option, edited, [](const QString&) {}));
    }
    return stack({presets, new FieldGrid(fields)});
}

QWidget* accountControls()
{
    // The name is deliberately plain sample input in lower case with two spaces between its words,
    // so the picture shows how the header presents such text.
    auto* header = new AccountProfileHeader(QStringLiteral("anna  cramling"), QStringLiteral("anna@example.org"));
    auto* given = new QLineEdit(QStringLiteral("Anna"));
    auto* family = new QLineEdit(QStringLiteral("Cramling"));
    auto* card = new AccountSectionCard(QStringLiteral("Personal details"),
                                        QStringLiteral("Both fields are optional."),
                                        QStringLiteral("person"),
                                        new FieldGrid({new LabeledField(QStringLiteral("Given name"), given),
                                                       new LabeledField(QStringLiteral("Family name"), family)}));
    // The two notes differ in their flag, true and false, so both forms can be compared side by
    // side.
    auto* notes = row({new AccountStatusNote(QStringLiteral("Ready to issue invoices"), true),
                       new AccountStatusNote(QStringLiteral("Unsaved changes"), false)});
    return stack({header, card, notes}, 12);
}

QWidget* settingsControls()
{
    const theme::WorkspaceAppearance appearance = theme::appearancePresets()[1].appearance;
    auto* tiles = new QWidget;
    auto* tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    tileRow->setSpacing(12);
    // The three modes are listed by hand, so a mode added to the enum needs adding here too. The
    // system tile gets true as its third argument and the other two get false.
    for (const store::ThemeMode mode : {store::ThemeMode::system, store::ThemeMode::light, store::ThemeMode::dark}) {
        tileRow->addWidget(new ThemeModeTile(mode, appearance, mode == store::ThemeMode::system, [] {}));
    }
    auto* appearanceCard = new IconTitledCard(QStringLiteral("Appearance"), QStringLiteral("palette"), tiles);
    // The second link row has an empty description, which shows the row without its second text.
    // The stack has spacing 0, so the two rows touch like entries of one list.
    auto* help = new IconTitledCard(
        QStringLiteral("Help & support"),
        QStringLiteral("help"),
        stack({new SettingsLinkRow(QStringLiteral("menu_book"),
                                   QStringLiteral("Help · User manual"),
                                   QStringLiteral("How to run a tournament with Brevanto"),
                                   [] {}),
               new SettingsLinkRow(QStringLiteral("feedback"), QStringLiteral("Send feedback"), QString(), [] {})},
              0));
    auto* plainText = new QLabel(QStringLiteral("A section card of the series screens."));
    // A label that does not wrap asks for the width of its whole sentence, which would widen the
    // card and the page around it. With wrapping on, the text follows the width the card is given.
    plainText->setWordWrap(true);
    auto* tintedText = new QLabel(QStringLiteral("The tinted form marks the current stage."));
    tintedText->setWordWrap(true);
    auto* cards = new QWidget;
    auto* cardRow = new QHBoxLayout(cards);
    cardRow->setContentsMargins(0, 0, 0, 0);
    cardRow->setSpacing(12);
    cardRow->addWidget(new SectionCard(plainText));
    cardRow->addWidget(new SectionCard(tintedText, true));
    auto* sides = new QWidget;
    auto* sideRow = new QHBoxLayout(sides);
    sideRow->setContentsMargins(0, 0, 0, 0);
    sideRow->setSpacing(12);
    // The factors 3 and 2 divide the width where the minimum sizes allow it. With 1012 pixels, 12
    // go to the gap, and the remaining 1000 split into 600 for the appearance card and 400 for the
    // help card.
    sideRow->addWidget(appearanceCard, 3);
    sideRow->addWidget(help, 2);
    return stack({sides, cards}, 12);
}

QWidget* playerListControls()
{
    auto* sort = new PlayerSortControl(core::PlayerLibrarySort::standard, false, {}, [] {});
    auto* header = new RatingColumnsHeader;
    return stack({sort, header, new LegalLinks(false, {})});
}

// The date fields, a clearable field, a search field and a long choice field with descriptions.
QWidget* datesAndLongChoices()
{
    DateField::Options date;
    date.label = QStringLiteral("Start date");
    date.value = QStringLiteral("2025-05-02");
    date.key = QStringLiteral("galleryDateField");
    // A fixed day is handed to the field in place of the clock, so the calendar does not depend on
    // the day the pictures are made. It lies in the same month as the sample value, 2 May 2025.
    date.today = [] {
        return QDate(2025, 5, 14);
    };
    auto* dateField = new DateField(date);
    // The options are given by position, so the empty braces hold the places of members left at
    // their empty value. Reordering the members of the options would change what these values
    // mean.
    auto* dateTime = new DateTimeField(
        {QStringLiteral("Registration deadline"), QStringLiteral("2025-04-30T18:00"), {}, {}, {}, {}, {}});
    auto* federation = new QLineEdit(QStringLiteral("Hungary (HUN)"));
    federation->setObjectName(QStringLiteral("galleryClearableField"));
    addTrailingButton(
        federation, QStringLiteral("close"), QStringLiteral("Clear federation"), QStringLiteral("galleryClear"));
    auto* search = new QLineEdit;
    search->setObjectName(QStringLiteral("gallerySearchField"));
    search->setPlaceholderText(QStringLiteral("Search players"));
    search->setClearButtonEnabled(true);
    // Like the other icons, this one takes its colour from the theme in force now and is not
    // redrawn later.
    search->addAction(kitIcon(QStringLiteral("search"), theme::themeOf().colors.mutedForeground, 18),
                      QLineEdit::LeadingPosition);
    KitChoiceField::Options tieBreak;
    tieBreak.label = QStringLiteral("Tie-break 1");
    tieBreak.key = QStringLiteral("galleryLongChoice");
    // Each pair is a code and its description. The list is long enough to give the popup something
    // to filter: writeGalleryPngs searches it for the word rating.
    const QList<QPair<QString, QString>> codes = {
        {QStringLiteral("BH"), QStringLiteral("Buchholz")},
        {QStringLiteral("BH/C1"), QStringLiteral("Buchholz cut 1")},
        {QStringLiteral("SB"), QStringLiteral("Sonneborn-Berger")},
        {QStringLiteral("DE"), QStringLiteral("Direct encounter")},
        {QStringLiteral("WIN"), QStringLiteral("Number of wins")},
        {QStringLiteral("WON"), QStringLiteral("Games won")},
        {QStringLiteral("BPG"), QStringLiteral("Games with Black")},
        {QStringLiteral("KS"), QStringLiteral("Koya system")},
        {QStringLiteral("ARO"), QStringLiteral("Average rating of opponents")},
        {QStringLiteral("TPR"), QStringLiteral("Tournament performance rating")},
        {QStringLiteral("APRO"), QStringLiteral("Average performance rating of opponents")},
        {QStringLiteral("PTP"), QStringLiteral("Perfect tournament performance")},
    };
    // The code serves as both the value and the label of an option, while the description is kept
    // apart under the same code. Appending keeps the options in the order written above.
    for (const auto& [code, description] : codes) {
        tieBreak.options.append({code, code});
        tieBreak.descriptions.insert(code, description);
    }
    // This must be one of the codes above, since the options are built from them.
    tieBreak.value = QStringLiteral("ARO");
    tieBreak.onChanged = [](const QString&) {
    };
    return stack({new FieldGrid({dateField,
                                 new LabeledField(QStringLiteral("Federation"), federation),
                                 new LabeledField(QStringLiteral("Search"), search),
                                 new KitChoiceField(tieBreak)}),
                  dateTime},
                 12);
}

QWidget* signInPage()
{
    auto* email = new QLineEdit(QStringLiteral("anna@example.org"));
    auto* send = button(QStringLiteral("Email me a code"), theme::ButtonKind::primary);
    auto* expandable = new ExpandableSection(
        QStringLiteral("Use a password instead"), new LabeledField(QStringLiteral("Password"), new QLineEdit), true);
    auto* form = stack({new LabeledField(QStringLiteral("Email"), email), expandable, send}, 12);
    auto* frame = new SignInPageFrame(QStringLiteral("Sign in to Brevanto"), form, {});
    // The fixed size keeps the column from stretching the frame to the page's full width, so it is
    // pictured at one size whatever width the gallery is rendered at.
    frame->setFixedSize(560, 720);
    return frame;
}

} // namespace

// The presets are picked by position, so the list must hold at least four, and reordering it would
// change what the names here stand for. Names need to be distinct because they become file names:
// two equal ones would write to the same path.
QList<GalleryTheme> galleryThemes()
{
    const theme::WorkspaceAppearance contrast = theme::appearancePresets()[3].appearance;
    return {
        {QStringLiteral("light"), theme::buildWorkspaceTheme(theme::Brightness::light)},
        {QStringLiteral("dark"), theme::buildWorkspaceTheme(theme::Brightness::dark)},
        {QStringLiteral("high-contrast"), theme::buildWorkspaceTheme(theme::Brightness::light, contrast)},
        {QStringLiteral("high-contrast-dark"), theme::buildWorkspaceTheme(theme::Brightness::dark, contrast)},
        {QStringLiteral("club-dark"),
         theme::buildWorkspaceTheme(theme::Brightness::dark, theme::appearancePresets()[1].appearance)},
    };
}

// Returns a page without a parent, so the caller must delete it or give it one. The sections
// appear in the order they are added to the column.
QWidget* buildKitGallery()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(0);

    auto* save = button(QStringLiteral("Save"), theme::ButtonKind::primary, QStringLiteral("galleryPrimaryButton"));
    auto* disabled = button(QStringLiteral("Disabled"), theme::ButtonKind::primary);
    disabled->setEnabled(false);
    // Enabled toolbar samples get an empty lambda as their action, while the one labelled
    // Unavailable gets no function at all. This shows a button that has nothing to run next to
    // ones that do.
    layout->addWidget(section(
        QStringLiteral("Buttons"),
        row({save,
             button(QStringLiteral("Secondary"), theme::ButtonKind::secondary),
             button(QStringLiteral("Outline"), theme::ButtonKind::outline),
             button(QStringLiteral("Ghost"), theme::ButtonKind::ghost),
             disabled,
             new KitToolbarButton({QStringLiteral("Save PDF"),
                                   QStringLiteral("picture_as_pdf"),
                                   [] {},
                                   true,
                                   false,
                                   KitButtonSize::regular,
                                   QStringLiteral("save-report-pdf")}),
             new KitToolbarButton({QStringLiteral("Print"),
                                   QStringLiteral("print"),
                                   [] {},
                                   false,
                                   false,
                                   KitButtonSize::regular,
                                   QStringLiteral("print-report")}),
             new KitToolbarButton(
                 {QStringLiteral("Print"), QStringLiteral("print"), [] {}, false, true, KitButtonSize::regular, {}}),
             new KitToolbarButton({QStringLiteral("Unavailable"),
                                   QStringLiteral("share"),
                                   {},
                                   false,
                                   false,
                                   KitButtonSize::regular,
                                   {}})})));

    auto* name = new QLineEdit(QStringLiteral("Spring Open 2025"));
    auto* federation = new QLineEdit(QStringLiteral("XX"));
    auto* federationField = new LabeledField(QStringLiteral("Federation"), federation);
    // The error is set directly and no check runs, so it stays on view whatever is typed. The
    // sample value XX has two letters, which fits the sentence shown.
    federationField->setError(QStringLiteral("Use a 3-letter code."));
    auto* check = new QCheckBox(QStringLiteral("Rated by FIDE"));
    check->setChecked(true);
    // Radio buttons with the same parent exclude each other by default. Both get the box made by
    // row as their parent, so choosing Round robin clears Swiss.
    auto* radio = new QRadioButton(QStringLiteral("Swiss"));
    radio->setChecked(true);
    auto* combo = new QComboBox;
    // A combo box that was empty selects the first item it receives, so Dutch is shown without
    // setting an index.
    combo->addItems({QStringLiteral("Dutch"), QStringLiteral("Dubov"), QStringLiteral("Round robin")});
    layout->addWidget(section(
        QStringLiteral("Fields"),
        new FieldGrid({new LabeledField(QStringLiteral("Tournament name"), name),
                       federationField,
                       new KitReadOnlyField(QStringLiteral("Chief arbiter"), QString(), QStringLiteral("person")),
                       new KitChoiceField({QStringLiteral("Pairing system"),
                                           QStringLiteral("dutch"),
                                           {{QStringLiteral("dutch"), QStringLiteral("Dutch")},
                                            {QStringLiteral("dubov"), QStringLiteral("Dubov")},
                                            {QStringLiteral("rr"), QStringLiteral("Round robin")}},
                                           {},
                                           true,
                                           {},
                                           QStringLiteral("pairingSystemChoice")}),
                       row({check, new QRadioButton(QStringLiteral("Round robin")), radio}),
                       new LabeledField(QStringLiteral("Tie-break"), combo)})));

    layout->addWidget(section(QStringLiteral("Dates and long choices"), datesAndLongChoices()));

    // The ids all, active and withdrawn link the parts together: the options, the selected value
    // and the counts use the same ones. The lambda derives a string from an id, so active gives
    // players-active.
    layout->addWidget(section(
        QStringLiteral("Choice chips"),
        new KitChoiceChips(
            {QStringLiteral("Players"),
             {{QStringLiteral("all"), QStringLiteral("All")},
              {QStringLiteral("active"), QStringLiteral("Active")},
              {QStringLiteral("withdrawn"), QStringLiteral("Withdrawn")}},
             [](const QString& v) { return QStringLiteral("players-") + v; },
             {},
             QStringLiteral("active"),
             {},
             {{QStringLiteral("all"), 42}, {QStringLiteral("active"), 40}, {QStringLiteral("withdrawn"), 1}}})));

    auto* cardText = new QLabel(QStringLiteral("A padded card holds a block of content."));
    cardText->setWordWrap(true);
    auto* card = new PaddedCard(cardText);
    card->setObjectName(QStringLiteral("galleryCard"));
    layout->addWidget(
        section(QStringLiteral("Surfaces"),
                row({card,
                     new MetricTile(QStringLiteral("Players"), QStringLiteral("128"), QStringLiteral("group"), [] {}),
                     new MetricTile(
                         QStringLiteral("Rounds"), QStringLiteral("5 / 9"), QStringLiteral("schedule"), {}, true)})));

    // The samples are chosen in pairs where a control has two forms, such as the pills with true
    // and false. The status badge takes its success colour from the theme at this moment.
    layout->addWidget(
        section(QStringLiteral("Badges"),
                row({new LabelBadge(QStringLiteral("Demo")),
                     new IconStatusBadge(
                         QStringLiteral("Completed"), QStringLiteral("check_circle"), theme::themeOf().colors.success),
                     new KeyCap(QStringLiteral("Ctrl")),
                     new KeyCap(QStringLiteral("K")),
                     new NumberBadge(12),
                     new LabelPill(QStringLiteral("Board 1"), true),
                     new LabelPill(QStringLiteral("Bye"), false),
                     new RankCell(1, 4.5),
                     new RankCell(2, 4.0),
                     new PlayerInitialsAvatar(QStringLiteral("Anna  Cramling")),
                     new BrandMark(true)})));

    // Laid out by hand rather than with stack, so this column keeps the default spacing of the
    // style instead of 8 pixels.
    auto* notes = new QWidget;
    auto* notesLayout = new QVBoxLayout(notes);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->addWidget(new InfoNote(QStringLiteral("Pairings follow the FIDE Dutch system (C.04.3).")));
    notesLayout->addWidget(new ErrorNote(QStringLiteral("Round 3 cannot be paired: two players have no result.")));
    layout->addWidget(section(QStringLiteral("Notes"), notes));

    layout->addWidget(section(
        QStringLiteral("Empty states"),
        row({new EmptyState(QStringLiteral("group"),
                            QStringLiteral("No players"),
                            button(QStringLiteral("Add player"), theme::ButtonKind::primary)),
             new DashedEmptyState(QStringLiteral("folder_open"),
                                  QStringLiteral("No tournaments"),
                                  QStringLiteral("Create a tournament, import a backup, or explore the demo."))})));

    auto* list = new QWidget;
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    auto* scope = new EntranceMotionScope(list);
    scope->attachTo(list);
    const QStringList names = {
        QStringLiteral("Magnus Carlsen"), QStringLiteral("Hou Yifan"), QStringLiteral("Ding Liren")};
    // Each row shows a different state. For the three names, row 0 has the pill with true and a
    // divider, row 1 is highlighted and has a divider, and row 2 is marked as the last row and has
    // no divider. Both the divider and the last-row mark come from comparing i + 1 with the number
    // of names, so they stay right when names are added.
    for (int i = 0; i < names.size(); ++i) {
        auto* content = new QWidget;
        auto* contentRow = new QHBoxLayout(content);
        contentRow->setContentsMargins(0, 0, 0, 0);
        contentRow->addWidget(new NumberBadge(i + 1));
        // The stretch gives the spare width to the name, which keeps the pills against the
        // trailing edge whatever the length of the names.
        contentRow->addWidget(new QLabel(names[i]), 1);
        contentRow->addWidget(new LabelPill(QStringLiteral("2800"), i == 0));
        ListRowOptions options;
        options.onTap = [] {
        };
        options.divider = i + 1 < names.size();
        options.highlighted = i == 1;
        options.lastRow = i + 1 == names.size();
        options.verticalPadding = 8;
        options.minHeight = 60;
        listLayout->addWidget(new StaggeredEntrance(new KitListRow(content, options), i, names[i]));
    }
    auto* toolbar = new ToolbarPanel(new QLabel(QStringLiteral("Standings after round 5")));
    auto* listBox = new QWidget;
    auto* listBoxLayout = new QVBoxLayout(listBox);
    listBoxLayout->setContentsMargins(0, 0, 0, 0);
    // No gap here and none inside the list, so the toolbar sits directly on the first row and the
    // two read as one panel.
    listBoxLayout->setSpacing(0);
    listBoxLayout->addWidget(toolbar);
    listBoxLayout->addWidget(list);
    layout->addWidget(section(QStringLiteral("List rows"), listBox));

    auto* header =
        new PageHeader({QStringLiteral("A very long tournament title that does not fit on one line of the header"),
                        QStringLiteral("Round 5 of 9 · 128 players"),
                        nullptr,
                        button(QStringLiteral("Save"), theme::ButtonKind::primary),
                        new BackButton,
                        {}});
    layout->addWidget(
        section(QStringLiteral("Page header and search"),
                row({header, new GlobalSearchTrigger(true, [] {}), new GlobalSearchTrigger(false, [] {})})));
    // The row would otherwise be free to squeeze the header towards its smallest size beside the
    // two search triggers. The layout picks up the new minimum even though the header is already
    // in it.
    header->setMinimumWidth(560);
    layout->addWidget(section(QStringLiteral("Compact buttons"), compactButtons()));
    layout->addWidget(section(QStringLiteral("Appearance pickers"), appearancePickers()));
    layout->addWidget(section(QStringLiteral("Account"), accountControls()));
    layout->addWidget(section(QStringLiteral("Settings"), settingsControls()));
    layout->addWidget(section(QStringLiteral("Player lists and legal links"), playerListControls()));
    layout->addWidget(section(QStringLiteral("Sign-in page"), signInPage()));
    // Takes the height left over when the page is taller than its content, so the sections are not
    // pulled apart.
    layout->addStretch(1);

    // writeGalleryPngs casts the returned widget back to KitPage to measure its header and body,
    // so the outermost widget has to remain a KitPage.
    auto* page = new KitPage({QStringLiteral("Kit gallery"),
                              QStringLiteral("Every control of the kit in the current theme"),
                              column,
                              nullptr,
                              new BrandMark(true),
                              1040,
                              true,
                              QStringLiteral("kitGallery")});
    return page;
}

// Needs a running QApplication, because themes are applied to it and widgets are shown. The themes
// are applied one after another and none is restored, so the application keeps the last one after
// the call. Existing files of the same names are overwritten.
QStringList writeGalleryPngs(const QString& folder, int width)
{
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    QStringList written;
    // Makes missing parent folders too and accepts a folder that already exists. Its result is not
    // read: if the folder cannot be made, the first save fails and throws.
    QDir().mkpath(folder);
    for (const GalleryTheme& entry : galleryThemes()) {
        theme::applyTheme(*application, entry.theme);
        // The theme is already applied here, as the controls need it while they are built. The
        // gallery has no parent, so the pointer deletes it at the end of each pass, and also when
        // a save throws.
        std::unique_ptr<QWidget> gallery(buildKitGallery());
        gallery->resize(width, 800);
        gallery->show();
        // The first showing, at a provisional height of 800, lets styles and layouts settle. The
        // size hints read next would otherwise be taken from widgets that have not been laid out
        // yet.
        QApplication::processEvents();
        // The whole body, not only what the window shows.
        auto* page = static_cast<KitPage*>(gallery.get());
        // The height adds the hint of the widget around the header, the hint of the body and 60
        // pixels to spare. Hints of 80 and 3000 give 3140, so the body fits without scrolling and
        // is in the picture down to its end.
        const int height = page->header()->parentWidget()->sizeHint().height() + page->body()->sizeHint().height() + 60;
        gallery->resize(width, height);
        // Lets the layouts take up the new height before the page is grabbed.
        QApplication::processEvents();
        const QString path = QDir(folder).filePath(QStringLiteral("kit-%1.png").arg(entry.name));
        // The image format follows from the png suffix. A failure ends the whole run: files
        // written earlier stay on disk, but their list is not returned.
        if (!gallery->grab().save(path)) {
            throw core::LoadError(QStringLiteral("Cannot write %1.").arg(path));
        }
        written.append(path);
        // The date field's calendar popup, which the page's picture cannot show.
        if (auto* date = gallery->findChild<DateField*>()) {
            // The calendar has to be open and its events handled before it is grabbed. window()
            // gives the top-level widget around the calendar, so the picture includes the popup's
            // frame and not just the calendar.
            date->openCalendar();
            QApplication::processEvents();
            const QString calendarPath = QDir(folder).filePath(QStringLiteral("kit-%1-calendar.png").arg(entry.name));
            if (!date->calendar()->window()->grab().save(calendarPath)) {
                throw core::LoadError(QStringLiteral("Cannot write %1.").arg(calendarPath));
            }
            written.append(calendarPath);
        }
        // The long choice field's list, filtered by a word of the descriptions.
        if (auto* choice = gallery->findChild<KitChoiceField*>(QStringLiteral("galleryLongChoice"))) {
            // The lookup above goes by name because the gallery has another KitChoiceField, the
            // pairing system. If no field has that name, this picture is skipped without an error.
            QCompleter* completer = choice->menu()->completer();
            choice->menu()->lineEdit()->setText(QStringLiteral("rating"));
            // Setting text from code does not start the completer as typing does, so the prefix is
            // set and the popup opened by hand. Of the twelve descriptions, those of ARO, TPR and
            // APRO contain rating, and none of the codes does.
            completer->setCompletionPrefix(QStringLiteral("rating"));
            completer->complete();
            QApplication::processEvents();
            const QString choicesPath = QDir(folder).filePath(QStringLiteral("kit-%1-choices.png").arg(entry.name));
            if (!completer->popup()->grab().save(choicesPath)) {
                throw core::LoadError(QStringLiteral("Cannot write %1.").arg(choicesPath));
            }
            written.append(choicesPath);
            // The popup is a window of its own, so it is closed before the gallery goes away and
            // the next theme is applied.
            completer->popup()->hide();
        }
    }
    // Paths are grouped by theme: the page first, then the calendar and the choices where those
    // fields were found. Five themes give at most 15 files.
    return written;
}

} // namespace bv::kit
