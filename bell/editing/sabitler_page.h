#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class SabitlerPage;
}

namespace tanvolet {

class AmplifierController;

// The "Sabitler" page. For now it holds the amplifier frame: the two buttons that switch the amplifier by
// hand, enabled as the amplifier control says.
class SabitlerPage : public QWidget
{
    Q_OBJECT
public:
    explicit SabitlerPage(AmplifierController& amplifier, QWidget* parent = nullptr);
    ~SabitlerPage() override;

private:
    std::unique_ptr<Ui::SabitlerPage> m_ui;
};

} // namespace tanvolet
