/*
 * Declares a message service that owns its wait window but not the resources or the parent window.
 */
#pragma once

#include "common/platform/message_service.h"

#include <QPointer>

class QWidget;

namespace tanvolet {

class EmbeddedResources;
class frmIslem;

// The message service of the running program: frmMesaj, an input box and frmIslem.
class WidgetMessageService final : public MessageService
{
public:
    WidgetMessageService(const EmbeddedResources& resources, QWidget* parent);
    ~WidgetMessageService() override;

    int Mesaj(const QString& text, int style, const QString& title, int alignment = 0) override;
    std::optional<QString> InputBox(
        const QString& prompt, const QString& title, const QString& defaultText) override;
    void ShowWait(const QString& text) override;
    void CloseWait() override;

private:
    // Held by reference and used at the first ShowWait(), so it must outlive the service.
    const EmbeddedResources& m_resources;
    // Becomes null if the parent is destroyed first; later dialogs then open without one.
    QPointer<QWidget> m_parent;
    frmIslem* m_wait = nullptr;
};

} // namespace tanvolet
