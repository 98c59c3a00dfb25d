#include "bell/editing/ders_saatleri_page.h"

#include "ui_ders_saatleri_page.h"

namespace tanvolet {

DersSaatleriPage::DersSaatleriPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::DersSaatleriPage>())
{
    m_ui->setupUi(this);
    m_days = { m_ui->cmdGun_0, m_ui->cmdGun_1, m_ui->cmdGun_2, m_ui->cmdGun_3, m_ui->cmdGun_4, m_ui->cmdGun_5,
        m_ui->cmdGun_6 };
    for (int i = 0; i < 7; ++i)
        connect(
            m_days[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Q_EMIT dayChosen(i); });
}

DersSaatleriPage::~DersSaatleriPage() = default;

void DersSaatleriPage::markToday(int weekdayIndex)
{
    for (int i = 0; i < 7; ++i) {
        QPushButton* button = m_days[static_cast<size_t>(i)];
        QFont font = button->font();
        font.setPointSize(i == weekdayIndex ? 18 : 12);
        button->setFont(font);
    }
}

void DersSaatleriPage::showDayButtons()
{
    m_ui->Frame2->hide();
    for (QPushButton* button : m_days)
        button->show();
}

} // namespace tanvolet
