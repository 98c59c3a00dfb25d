/*
 * Collects a start time and four numbers, and hands them on in one fillRequested signal. Each
 * field is tidied when the focus leaves it: a usable value is rewritten in full and an unusable
 * one is cleared. A cleared field shows the blanks of its mask, "_", and onAyarla() takes those
 * blanks as the sign that something is missing. The signal's receiver does the filling and reports
 * back through showDone().
 */
#include "bell/editing/assistant_panel.h"

#include "common/platform/message_service.h"
#include "ui_assistant_panel.h"

#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

namespace tanvolet {

namespace {

constexpr int kWarning = 48;
constexpr int kInformation = 64;
const QString kIncomplete = QStringLiteral("Lütfen bilgileri eksiksiz doldurunuz");
const QString kWarningTitle = QStringLiteral("UYARI");
const QString kDone = QStringLiteral("Saatler ayarlandı");
const QString kDoneTitle = QStringLiteral("Tanvolet");

// Positions in m_fields, so they must follow the order in which the constructor fills it.
constexpr int kGapField = 1;
constexpr int kCountField = 4;
constexpr int kMaxLessons = 23;

// A two-digit field as it is left: the number typed, in two digits, or empty. A 0 means nothing, except in
// the gap field, where it asks for one bell for students and teachers.
void cleanNumberField(QLineEdit* field, int index)
{
    // The displayed text holds the mask's blanks, which must go before the number can be read:
    // "7_" becomes "7" and is written back as "07".
    QString digits = field->displayText();
    digits.remove(u'_');
    bool isNumber = false;
    const int number = digits.toInt(&isNumber);
    // A typed 0 stays as "00" in the gap field and is cleared elsewhere. In the count field 23 is
    // kept and 24 is cleared.
    const bool kept = isNumber && (number != 0 || index == kGapField)
        && (index != kCountField || (number >= 1 && number <= kMaxLessons));
    if (kept)
        field->setText(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
    else
        field->clear();
}

// Wide enough for what the mask shows and no wider, so the panel fits beside the grid.
void fitToMask(QLineEdit* field)
{
    const QFontMetrics metrics = field->fontMetrics();
    field->setFixedWidth(metrics.horizontalAdvance(field->displayText()) + 4 * metrics.averageCharWidth());
}

} // namespace

AssistantPanel::AssistantPanel(MessageService& messages, QWidget* parent)
    : QGroupBox(parent)
    , m_messages(messages)
    , m_ui(std::make_unique<Ui::AssistantPanel>())
{
    m_ui->setupUi(this);
    // The order is a contract: 0 is the start time, 1 the gap, 2 the lesson, 3 the pause and 4 the
    // count, as onAyarla() reads them.
    m_fields = { m_ui->OtomatikSaatAyarBaslangicSaati_0, m_ui->OtomatikSaatAyarBaslangicSaati_1,
        m_ui->OtomatikSaatAyarBaslangicSaati_2, m_ui->OtomatikSaatAyarBaslangicSaati_3,
        m_ui->OtomatikSaatAyarBaslangicSaati_4 };
    for (QLineEdit* field : m_fields) {
        fitToMask(field);
        field->installEventFilter(this);
    }
    connect(m_ui->cmdOtomatikZilSaatiAyarla, &QPushButton::clicked, this, &AssistantPanel::onAyarla);
    connect(m_ui->cmdOtomatikZilSaatiKapat, &QPushButton::clicked, this, &AssistantPanel::onKapat);
}

AssistantPanel::~AssistantPanel() = default;

void AssistantPanel::showDone()
{
    m_messages.Mesaj(kDone, kInformation, kDoneTitle);
}

bool AssistantPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto found = std::find(m_fields.begin(), m_fields.end(), watched);
        // Focus events of other watched objects find no field and are only passed on.
        if (found != m_fields.end())
            cleanField(static_cast<int>(found - m_fields.begin()));
    }
    return QGroupBox::eventFilter(watched, event);
}

void AssistantPanel::cleanField(int index)
{
    QLineEdit* field = m_fields[static_cast<size_t>(index)];
    if (index == 0) {
        const QString time = cleanTimeText(field->displayText());
        // A blank still left after tidying means the time is incomplete, so the whole field is
        // cleared rather than kept half filled.
        if (time.contains(u'_'))
            field->clear();
        else
            field->setText(time);
        return;
    }
    cleanNumberField(field, index);
}

void AssistantPanel::onAyarla()
{
    // A field still being typed in when the button is pressed from the keyboard counts as left.
    for (int index = 0; index < static_cast<int>(m_fields.size()); ++index)
        cleanField(index);
    // Must come after the tidying above, which turns unusable input into blanks that can be found
    // here.
    const bool complete = std::none_of(m_fields.begin(), m_fields.end(),
        [](const QLineEdit* field) { return field->displayText().contains(u'_'); });
    if (!complete) {
        m_messages.Mesaj(kIncomplete, kWarning, kWarningTitle);
        return;
    }
    // Only called once no field has a blank left.
    auto number = [this](int index) { return m_fields[static_cast<size_t>(index)]->text().toInt(); };
    AssistantInput input;
    input.first = QTime::fromString(m_fields[0]->text(), QStringLiteral("hh:mm"));
    input.gap = number(1);
    input.lesson = number(2);
    input.pause = number(3);
    input.count = number(4);
    input.breakMusic = m_ui->chkOtomatikSaatAyarTeneffusMuzik->isChecked();
    Q_EMIT fillRequested(input);
}

void AssistantPanel::onKapat()
{
    // Hidden before the signal goes out, so a receiver already finds the panel closed.
    hide();
    Q_EMIT closeRequested();
}

} // namespace tanvolet
