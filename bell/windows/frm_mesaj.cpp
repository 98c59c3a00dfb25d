/*
 * Shows a modal message box with an icon, a text and up to three buttons, and returns the answer
 * picked. Mesaj has prepare decode the style number and lay out the window, then waits in exec
 * until onButton or reject has stored the answer in m_result. The buttons are made once and
 * reused, so prepare must set up or hide each of them for every message. Captions and results in
 * m_style share one index, which is also the button's number.
 */
#include "bell/windows/frm_mesaj.h"

#include "bell/windows/twips.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace tanvolet {

namespace {

QFont messageFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(12);
    font.setBold(true);
    return font;
}

QIcon buttonPicture(int result)
{
    QStyle* style = QApplication::style();
    switch (result) {
    case MesajTamam:
        return style->standardIcon(QStyle::SP_DialogOkButton);
    case MesajIptal:
        return style->standardIcon(QStyle::SP_DialogCancelButton);
    case MesajDurdur:
        return style->standardIcon(QStyle::SP_BrowserStop);
    case MesajYenidenDene:
        return style->standardIcon(QStyle::SP_BrowserReload);
    case MesajYoksay:
        return style->standardIcon(QStyle::SP_ArrowRight);
    case MesajEvet:
        return style->standardIcon(QStyle::SP_DialogYesButton);
    case MesajHayir:
        return style->standardIcon(QStyle::SP_DialogNoButton);
    default:
        return {};
    }
}

QPixmap iconPicture(int picture)
{
    static const QStyle::StandardPixmap pictures[] = { QStyle::SP_MessageBoxCritical,
        QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxInformation };
    // The valid numbers are 1 to 4, so 3 picks pictures[2], the warning sign. Any other number
    // gives a null pixmap, by which prepare hides the icon.
    if (picture < 1 || picture > 4)
        return {};
    return QApplication::style()->standardIcon(pictures[picture - 1]).pixmap(tw(645), tw(510));
}

const QColor kBackground(0xFF, 0xE0, 0xC0);
const QColor kButtonColour(0xFF, 0xC0, 0x80);
constexpr int kButtonWidth = tw(1455);
constexpr int kButtonHeight = tw(900);

} // namespace

frmMesaj::frmMesaj(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_text(new QLabel(this))
    , m_icon(new QLabel(this))
{
    setObjectName(QStringLiteral("frmMesaj"));
    setModal(true);
    m_text->setObjectName(QStringLiteral("lblMesaj"));
    m_text->setFont(messageFont());
    m_text->move(tw(1440), tw(270));
    m_icon->setObjectName(QStringLiteral("imgSimge"));
    m_icon->setGeometry(tw(450), tw(315), tw(645), tw(510));
    m_icon->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 3; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdDugme_%1").arg(i));
        button->setFont(messageFont());
        // A focused auto-default button takes Enter over from the dialog's default button.
        button->setAutoDefault(true);
        button->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; }").arg(kButtonColour.name()));
        connect(button, &QPushButton::clicked, this, [this, i] { onButton(i); });
        cmdDugme[static_cast<size_t>(i)] = button;
    }
}

void frmMesaj::prepare(const QString& text, int style, const QString& title, int alignment)
{
    m_style = MessageStyle::decode(style);
    // Clears the answer of the previous message, as the same window can be prepared again.
    m_result = 0;
    setWindowTitle(title);

    m_text->setText(text);
    m_text->setAlignment(alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    // The label must have its final size before the window's width and height are worked out from
    // it.
    m_text->adjustSize();

    const QPixmap picture = iconPicture(m_style.iconPicture());
    m_icon->setPixmap(picture);
    m_icon->setVisible(!picture.isNull());

    const auto count = static_cast<int>(m_style.captions.size());
    // All buttons share one width: the standard one, or that of the widest caption and icon if
    // larger.
    int buttonWidth = kButtonWidth;
    for (int i = 0; i < count; ++i) {
        QPushButton* button = cmdDugme[static_cast<size_t>(i)];
        button->setText(m_style.captions[i]);
        button->setIcon(buttonPicture(m_style.results[i]));
        buttonWidth = std::max(buttonWidth, button->sizeHint().width());
    }
    // The window takes the text's size; it is never so narrow that its buttons overlap.
    const int width = std::max(m_text->width() + tw(2200), (count + 1) * (buttonWidth + 8));
    const int height = m_text->height() + tw(1900);
    setFixedSize(width, height);

    for (int i = 0; i < 3; ++i) {
        QPushButton* button = cmdDugme[static_cast<size_t>(i)];
        button->setDefault(false);
        if (i < count) {
            // The centres cut the width into count + 1 equal parts. Two buttons 100 wide need at
            // least 3 * 108 = 324, which puts the centres at 108 and 216 and leaves 8 pixels
            // between the buttons.
            const int centre = width * (i + 1) / (count + 1);
            button->setGeometry(
                centre - buttonWidth / 2, height - kButtonHeight - tw(300), buttonWidth, kButtonHeight);
            button->show();
        } else {
            button->move(width + tw(1000), button->y());
            button->hide();
        }
    }
    // Enter presses the first button when no button has the focus.
    cmdDugme[0]->setDefault(true);
    // The style's own default button gets the focus, and with it Enter, even when it is not the
    // first.
    cmdDugme[static_cast<size_t>(m_style.defaultButton)]->setFocus();
}

int frmMesaj::Mesaj(const QString& text, int style, const QString& title, int alignment)
{
    prepare(text, style, title, alignment);
    // The return value of exec is not used: accept and reject only end the wait, and the answer
    // travels in m_result.
    exec();
    return m_result;
}

void frmMesaj::onButton(int index)
{
    // An index beyond the decoded results counts as OK.
    m_result = m_style.results.value(index, MesajTamam);
    accept();
}

// Does nothing when there are several buttons and none is Cancel: a Yes/No question stays open
// until a button is pressed. m_result is set before the base call, which ends exec.
void frmMesaj::reject()
{
    // Escape answers like a standard message box: Cancel where there is one, OK for a lone OK button.
    if (m_style.results.contains(MesajIptal)) {
        m_result = MesajIptal;
        QDialog::reject();
    } else if (m_style.results.size() == 1) {
        m_result = m_style.results.first();
        QDialog::reject();
    }
}

void frmMesaj::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

void frmMesaj::showEvent(QShowEvent* event)
{
    // Centred at each showing, because prepare gives every message its own window size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    cmdDugme[static_cast<size_t>(m_style.defaultButton)]->setFocus();
    QDialog::showEvent(event);
}

} // namespace tanvolet
