#pragma once

#include "common/platform/message_service.h"

#include <QList>
#include <QStringList>
#include <deque>

namespace tanvolet::test {

// Answers questions from a script and records every message, so confirmation paths run without windows.
class ScriptedMessageService final : public MessageService
{
public:
    struct Shown
    {
        QString text;
        int style;
        QString title;
    };

    std::deque<int> answers; // result codes for Mesaj, in order; 1 (OK) when empty
    std::deque<std::optional<QString>> inputs; // answers for InputBox; cancelled when empty
    QList<Shown> shown;
    QStringList prompts;
    QStringList waitTexts;
    int waitClosed = 0;

    int Mesaj(const QString& text, int style, const QString& title, int = 0) override
    {
        shown.append({ text, style, title });
        if (answers.empty())
            return MesajTamam;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::optional<QString> InputBox(
        const QString& prompt, const QString& title, const QString& defaultText) override
    {
        prompts.append(prompt + u'|' + title + u'|' + defaultText);
        if (inputs.empty())
            return std::nullopt;
        // Taken apart, as GCC's -O2 flow analysis misreads a copied optional<QString>.
        const bool given = inputs.front().has_value();
        const QString text = inputs.front().value_or(QString());
        inputs.pop_front();
        return given ? std::optional<QString>(text) : std::nullopt;
    }
    void ShowWait(const QString& text) override { waitTexts.append(text); }
    void CloseWait() override { ++waitClosed; }
};

} // namespace tanvolet::test
