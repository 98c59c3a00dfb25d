#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tanvolet {

// Result codes of a message window, as a standard message box returns them.
enum MessageResult {
    MesajTamam = 1,
    MesajIptal = 2,
    MesajDurdur = 3,
    MesajYenidenDene = 4,
    MesajYoksay = 5,
    MesajEvet = 6,
    MesajHayir = 7
};

// Style bits: button set (low 4 bits), icon (16 critical, 32 question, 48 exclamation, 64 information),
// default button (0 first, 256 second, 512 third).
struct MessageStyle
{
    int buttonSet = 0;
    int icon = 0; // 0, 16, 32, 48 or 64
    int defaultButton = 0; // index 0 to 2
    QStringList captions; // left to right
    QList<int> results; // result code of each caption

    static MessageStyle decode(int style);
    // Picture number 1 to 4 of the icon list, or 0 for none.
    int iconPicture() const { return icon / 16; }
};

enum class TextAlignment { Left = 0, Right = 1, Centre = 2 };

// Every question, warning, confirmation and please-wait notice of the bell program goes through here, so
// logic can be tested with scripted answers and no window.
class MessageService
{
public:
    virtual ~MessageService() = default;
    // Shows the modal message window and returns the result code of the pressed button.
    virtual int Mesaj(const QString& text, int style, const QString& title, int alignment = 0) = 0;
    // A modal one-line question; nullopt when cancelled.
    virtual std::optional<QString> InputBox(
        const QString& prompt, const QString& title, const QString& defaultText)
        = 0;
    // The please-wait window; an empty text shows "Lütfen Bekleyiniz...".
    virtual void ShowWait(const QString& text) = 0;
    virtual void CloseWait() = 0;
};

inline constexpr auto kDefaultWaitText = "Lütfen Bekleyiniz...";

} // namespace tanvolet
