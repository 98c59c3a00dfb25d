#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class AyarlarPage;
}

namespace tanvolet {

// The "Ayarlar" page. For now it holds the toggles that unfold and fold the work list beside the pages.
class AyarlarPage : public QWidget
{
    Q_OBJECT
public:
    explicit AyarlarPage(QWidget* parent = nullptr);
    ~AyarlarPage() override;

    // Which of the two toggles shows: the one that folds the list while it is unfolded.
    void setWorkListShown(bool shown);

Q_SIGNALS:
    void showWorkListRequested();
    void hideWorkListRequested();

private:
    std::unique_ptr<Ui::AyarlarPage> m_ui;
};

} // namespace tanvolet
