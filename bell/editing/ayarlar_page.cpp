#include "bell/editing/ayarlar_page.h"

#include "ui_ayarlar_page.h"

namespace tanvolet {

AyarlarPage::AyarlarPage(QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::AyarlarPage>())
{
    m_ui->setupUi(this);
    connect(m_ui->ImgIsSirasiAc, &QToolButton::clicked, this, &AyarlarPage::showWorkListRequested);
    connect(m_ui->ImgIsSirasiKapat, &QToolButton::clicked, this, &AyarlarPage::hideWorkListRequested);
}

AyarlarPage::~AyarlarPage() = default;

void AyarlarPage::setWorkListShown(bool shown)
{
    m_ui->ImgIsSirasiAc->setVisible(!shown);
    m_ui->ImgIsSirasiKapat->setVisible(shown);
}

} // namespace tanvolet
