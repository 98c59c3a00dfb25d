#include "bell/editing/sabitler_page.h"

#include "bell/amplifier/amplifier_controller.h"
#include "ui_sabitler_page.h"

namespace tanvolet {

SabitlerPage::SabitlerPage(AmplifierController& amplifier, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::SabitlerPage>())
{
    m_ui->setupUi(this);
    connect(
        m_ui->AnfiyiAcDugmesi, &QPushButton::clicked, this, [&amplifier] { amplifier.AnfiyiAcDugmesi(); });
    connect(m_ui->AnfiyiKapatDugmesi, &QPushButton::clicked, this,
        [&amplifier] { amplifier.AnfiyiKapatDugmesi(); });
    connect(&amplifier, &AmplifierController::buttonsChanged, this, [this](bool ac, bool kapat) {
        m_ui->AnfiyiAcDugmesi->setEnabled(ac);
        m_ui->AnfiyiKapatDugmesi->setEnabled(kapat);
    });
}

SabitlerPage::~SabitlerPage() = default;

} // namespace tanvolet
