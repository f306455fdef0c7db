/*
 * Builds the licences page and fills it the first time it is shown. Each producer of the registry
 * gives a sequence, whose notices become a row in the list and a text at the same index of
 * m_texts; choosing a row copies its text into the read-only view. The two must therefore grow
 * together, one append for each row.
 */
#include "app/licences_page.h"

#include "app/licence_notices.h"
#include "core/errors.h"
#include "core/version.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace bv::app {

LicencesPage::LicencesPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("licencesPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(28, 12, 28, 24);
    column->setSpacing(8);
    auto* back = new QPushButton(QString::fromUtf16(u"← Back"), this);
    back->setObjectName(QStringLiteral("licencesBack"));
    back->setFlat(true);
    connect(back, &QPushButton::clicked, this, &LicencesPage::closeRequested);
    column->addWidget(back, 0, Qt::AlignLeft);
    auto* title = new QLabel(QStringLiteral("Brevanto"), this);
    QFont titleFont = title->font();
    titleFont.setPixelSize(24);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    column->addWidget(title);
    auto* version = new QLabel(QLatin1String(core::ProductVersion), this);
    version->setObjectName(QStringLiteral("licencesVersion"));
    column->addWidget(version);
    auto* row = new QHBoxLayout;
    m_components = new QListWidget(this);
    m_components->setObjectName(QStringLiteral("licencesComponents"));
    m_components->setMaximumWidth(260);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("licencesText"));
    m_text->setReadOnly(true);
    row->addWidget(m_components);
    row->addWidget(m_text, 1);
    column->addLayout(row, 1);
    connect(m_components, &QListWidget::currentRowChanged, this, [this](int index) {
        // The index is -1 while no row is current, which empties the view.
        m_text->setPlainText(index >= 0 && index < m_texts.size() ? m_texts[index] : QString());
    });
}

void LicencesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_loaded) {
        // Set before loading, so a page hidden and shown again does not append the same rows a
        // second time.
        m_loaded = true;
        load();
    }
}

void LicencesPage::load()
{
    for (const LicenceRegistry::Producer& producer : LicenceRegistry::instance().producers()) {
        LicenceNoticeSequence notices = producer();
        for (;;) {
            std::optional<LicenceNotice> notice;
            try {
                notice = notices.next();
            } catch (const core::Error& error) {
                m_components->addItem(QStringLiteral("(unreadable notice)"));
                m_texts.append(error.message());
                // Asks the same sequence again, so the loop ends only if next() has moved past the
                // entry whose file failed.
                continue;
            }
            if (!notice) {
                break;
            }
            m_components->addItem(notice->components.join(QStringLiteral(", ")));
            m_texts.append(notice->text);
        }
    }
    if (m_components->count() > 0) {
        // Selected once the texts are in place, since the change of row makes the handler read
        // m_texts[0].
        m_components->setCurrentRow(0);
    }
}

} // namespace bv::app
