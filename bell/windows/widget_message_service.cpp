/*
 * Shows messages and questions in windows built for a single call, while the wait window is made
 * at the first ShowWait() and used again by later ones.
 */
#include "bell/windows/widget_message_service.h"

#include "bell/windows/frm_islem.h"
#include "bell/windows/frm_mesaj.h"

#include <QInputDialog>

namespace tanvolet {

WidgetMessageService::WidgetMessageService(const EmbeddedResources& resources, QWidget* parent)
    : m_resources(resources)
    , m_parent(parent)
{ }

WidgetMessageService::~WidgetMessageService()
{
    // Made without a parent, so no other widget deletes it.
    delete m_wait;
}

int WidgetMessageService::Mesaj(const QString& text, int style, const QString& title, int alignment)
{
    frmMesaj window(m_parent);
    return window.Mesaj(text, style, title, alignment);
}

std::optional<QString> WidgetMessageService::InputBox(
    const QString& prompt, const QString& title, const QString& defaultText)
{
    bool accepted = false;
    const QString answer
        = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &accepted);
    // The flag tells cancelling from an empty answer: OK on an empty field returns an empty
    // string, not nullopt.
    if (!accepted)
        return std::nullopt;
    return answer;
}

void WidgetMessageService::ShowWait(const QString& text)
{
    if (!m_wait)
        m_wait = new frmIslem(m_resources);
    m_wait->Mesaj(text);
}

void WidgetMessageService::CloseWait()
{
    // Does nothing when no wait was ever shown.
    if (m_wait)
        m_wait->MesajiKapat();
}

} // namespace tanvolet
