#pragma once

#include <QWidget>

class QLabel;
class QMovie;

namespace tanvolet {

class EmbeddedResources;

// The please-wait window: a line of text and a small animation, shown while a long operation runs.
class frmIslem : public QWidget
{
    Q_OBJECT
public:
    explicit frmIslem(const EmbeddedResources& resources, QWidget* parent = nullptr);
    ~frmIslem() override;

    // An empty text shows "Lütfen Bekleyiniz...".
    void Mesaj(const QString& text);
    void MesajiKapat();
    QString text() const;
    bool animationRunning() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const EmbeddedResources& m_resources;
    QLabel* m_label;
    QLabel* m_animation;
    QMovie* m_movie = nullptr;
};

} // namespace tanvolet
