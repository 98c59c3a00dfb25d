/*
 * Types into the five fields of the assistant panel and checks which values it keeps, refuses or
 * hands on. Leaving a field tidies or empties it, and pressing the set button checks all five
 * before fillRequested goes out with the parsed input. The panel only asks for the work: the done
 * message appears when its user calls showDone. Messages go to a script, so their text and number
 * can be checked without a window waiting for an answer.
 */
#include "bell/editing/assistant_panel.h"
#include "bell/windows/accessible_names.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <optional>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

struct Panel
{
    ScriptedMessageService messages;
    AssistantPanel panel { messages };
    // Stays empty until fillRequested arrives, so an empty value after a press shows that the
    // panel refused.
    std::optional<AssistantInput> asked;

    Panel()
    {
        QObject::connect(
            &panel, &AssistantPanel::fillRequested, [this](const AssistantInput& input) { asked = input; });
    }
    // The fields are numbered from 0 in this order: first bell, gap, lesson length, break length,
    // number of lessons.
    QLineEdit* field(int index) const
    {
        auto* found
            = panel.findChild<QLineEdit*>(QStringLiteral("OtomatikSaatAyarBaslangicSaati_%1").arg(index));
        if (!found)
            throw std::runtime_error("no such field");
        return found;
    }
    template <typename T> T* child(const char* name) const
    {
        auto* found = panel.findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return found;
    }
    void type(const QStringList& texts)
    {
        // The keys go straight to each field without moving the focus, so the check made on
        // leaving a field is not what the tests that use this rely on.
        for (int i = 0; i < texts.size(); ++i)
            QTest::keyClicks(field(i), texts[i]);
    }
    void pressAyarla() { QTest::mouseClick(child<QPushButton>("cmdOtomatikZilSaatiAyarla"), Qt::LeftButton); }
};

} // namespace

TEST(AssistantPanel, LeavingAFieldKeepsOnlyWhatTheAssistantCanUse)
{
    // An unusable value is emptied whole and a single digit is padded. 0775 has a good hour but
    // minute 75, so nothing of it stays. Zero is accepted only for the gap, and the lesson count
    // ends at 23.
    const struct
    {
        int field;
        QString typed;
        QString left;
    } cases[] = {
        { 0, "0830", "08:30" },
        { 0, "83", "__:__" },
        { 0, "2500", "__:__" },
        { 0, "0775", "__:__" },
        { 1, "5", "05" },
        { 1, "0", "00" }, // one bell for students and teachers
        { 1, "", "__" },
        { 2, "0", "__" },
        { 2, "45", "45" },
        { 3, "00", "__" },
        { 3, "7", "07" },
        { 4, "23", "23" },
        { 4, "1", "01" },
        { 4, "24", "__" },
        { 4, "0", "__" },
    };
    for (const auto& c : cases) {
        Panel p;
        p.panel.show();
        p.panel.activateWindow();
        // Focus moves only in an active window. Without this wait the Tab key might not make the
        // field lose focus, and its check would not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&p.panel));
        QLineEdit* field = p.field(c.field);
        field->setFocus();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_FALSE(field->hasFocus());
        // displayText shows the unfilled places as "_", which text() leaves out.
        EXPECT_EQ(field->displayText(), c.left) << c.field << " " << c.typed.toStdString();
    }
}

TEST(AssistantPanel, AnIncompleteFieldIsRefusedWithAWarning)
{
    // Each case replaces one value of this usable set, so the refusal can come from that field
    // alone.
    const QStringList complete = { "0830", "5", "40", "10", "3" };
    const struct
    {
        int field;
        QString typed;
    } cases[] = { { 0, "" }, { 0, "083" }, { 0, "2400" }, { 1, "" }, { 2, "0" }, { 3, "" }, { 4, "24" },
        { 4, "0" } };
    for (const auto& c : cases) {
        Panel p;
        QStringList texts = complete;
        texts[c.field] = c.typed;
        p.type(texts);
        p.pressAyarla();
        EXPECT_FALSE(p.asked.has_value()) << c.field << " " << c.typed.toStdString();
        // One press gives one warning, however many characters are missing.
        ASSERT_EQ(p.messages.shown.size(), 1);
        EXPECT_EQ(p.messages.shown[0].text, "Lütfen bilgileri eksiksiz doldurunuz");
        EXPECT_EQ(p.messages.shown[0].style, 48);
        EXPECT_EQ(p.messages.shown[0].title, "UYARI");
    }
}

TEST(AssistantPanel, CompleteFieldsAskForTheDayAndTheDoneMessageFollows)
{
    for (const bool music : { true, false }) {
        Panel p;
        // The gap of 0 and the count of 23 are the outermost values allowed and must pass.
        p.type({ "0830", "0", "40", "7", "23" });
        p.child<QCheckBox>("chkOtomatikSaatAyarTeneffusMuzik")->setChecked(music);
        p.pressAyarla();
        ASSERT_TRUE(p.asked.has_value());
        EXPECT_TRUE(p.messages.shown.isEmpty());
        EXPECT_EQ(p.asked->first, QTime(8, 30));
        EXPECT_EQ(p.asked->gap, 0);
        EXPECT_EQ(p.asked->lesson, 40);
        EXPECT_EQ(p.asked->pause, 7);
        EXPECT_EQ(p.asked->count, 23);
        EXPECT_EQ(p.asked->breakMusic, music);
        // The 7 was typed without leaving the field, yet it stands there as 07 once the button has
        // been pressed.
        EXPECT_EQ(p.field(3)->displayText(), "07");

        // The test takes the place of the panel's user, who reports back once the times are filled
        // in.
        p.panel.showDone();
        ASSERT_EQ(p.messages.shown.size(), 1);
        EXPECT_EQ(p.messages.shown[0].text, "Saatler ayarlandı");
        EXPECT_EQ(p.messages.shown[0].style, 64);
        EXPECT_EQ(p.messages.shown[0].title, "Tanvolet");
    }
}

TEST(AssistantPanel, KapatHidesThePanel)
{
    Panel p;
    // The panel has to be visible first, or the last check would hold without the button doing
    // anything.
    p.panel.show();
    bool closed = false;
    QObject::connect(&p.panel, &AssistantPanel::closeRequested, [&] { closed = true; });
    QTest::mouseClick(p.child<QPushButton>("cmdOtomatikZilSaatiKapat"), Qt::LeftButton);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(p.panel.isVisible());
}

TEST(AssistantPanel, EveryControlIsNamedForScreenReaders)
{
    Panel p;
    EXPECT_EQ(p.panel.objectName(), "FrameZeminAyrac_18");
    EXPECT_EQ(p.panel.title(), "Zil Saatlerinin Otomatik Ayarlanması");
    EXPECT_EQ(controlsWithoutAccessibleName(&p.panel), QStringList());
    // The name read aloud carries the same limits, 1 to 23, that the field enforces.
    EXPECT_EQ(p.field(4)->accessibleName(), "Kaç tane ders var? (1-23)");
}
