/*
 * Checks the list of timed work items that ListeOlustur derives from one day's timetable, the bell
 * settings, the sizes of the music lists, the announcements and the date. A table of cases feeds
 * build(), which fills a timetable from short rows, starts from settings with the three bells on,
 * lets the case alter them, and flattens the result into text lines that must match in number,
 * order and wording. Sound files are not touched: a predicate answers which paths exist, so a case
 * makes a sound missing just by naming another path. A second test reads the items directly,
 * because the flattened text leaves the tag out.
 */
#include "bell/engine/work_list.h"
#include "tests/support/printers.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

// These five paths are the ones build() reports as existing. Others used in the cases, such as
// /zil/yok.mp3 or /zil/silindi.wav, count as missing files because they are not among them.
const QString kStudent = "/zil/ogrenci.wav";
const QString kTeacher = "/zil/ogretmen.wav";
const QString kExit = "/zil/cikis.wav";
const QString kSpecial = "/zil/ozel.mp3";
const QString kNotice = "/anons/toplanti.mp3";

// A lesson row: three times and the four flags as "1"/"0" characters (student, teacher, exit, break music).
struct Row
{
    // The default ticks the three bells and leaves the break music off. A value given instead
    // needs four characters, because build() reads indexes 0 to 3 without looking at the length.
    QString ogrn, basla, bitir, flags = "1110";
    QString ogrnTag = {};
};

// The cases fill these fields by position, so a field inserted in the middle shifts the values of
// the existing cases.
struct Case
{
    const char* what;
    QList<Row> rows;
    // Applied on top of allBells(). Left empty, the case runs with the three bells on and the
    // other switches at their defaults.
    std::function<void(BellSettings&)> settings = {};
    QList<AnnouncementRow> announcements = {};
    // An unfilled time box. build() writes this value into row 23, and with the default no
    // power-off item appears in the list.
    QString shutdown = "__:__";
    QDate day = QDate(2026, 12, 14); // a Monday
    // Sizes of the two music lists. With zero the music drops out even when its switch is on, and
    // the item keeps only its bell.
    int breakSongs = 2;
    int lessonSongs = 2;
    QStringList expected; // "Saat|İş1|İş2|İş3", header first
};

// Starting point of both tests: the bells are ticked and have sounds that exist, so a case states
// only what differs from that.
BellSettings allBells()
{
    BellSettings s;
    s.chkDersBasladi = s.chkOgrtBasladi = s.chkDersBitti = true;
    s.txtDersBasladi = kStudent;
    s.txtOgrtBasladi = kTeacher;
    s.txtDersBitti = kExit;
    return s;
}

QStringList build(const Case& c)
{
    DayTimetable day;
    // Rows the case does not give keep the defaults of DaySlot and add no items of their own.
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
        DaySlot& slot = day.rows[static_cast<size_t>(i)];
        const Row& row = c.rows[i];
        slot.Ogrn = row.ogrn;
        slot.Basla = row.basla;
        slot.Bitir = row.bitir;
        slot.OgrnTag = row.ogrnTag;
        slot.OgrnChk = row.flags[0] == u'1';
        slot.BaslaChk = row.flags[1] == u'1';
        slot.BittiChk = row.flags[2] == u'1';
        slot.TeneffusChk = row.flags[3] == u'1';
    }
    // The power-off time travels in the exit box of row 23, ticked like an ordinary exit bell. It
    // is written after the loop, so a case with 24 rows would lose the exit time of its last one.
    day.rows[23].Bitir = c.shutdown;
    day.rows[23].BittiChk = true;
    BellSettings settings = allBells();
    // Calling an empty std::function throws, so a case without changes has to be skipped here.
    if (c.settings)
        c.settings(settings);
    const QSet<QString> files = { kStudent, kTeacher, kExit, kSpecial, kNotice };
    const WorkList list = ListeOlustur({ day, settings, c.breakSongs, c.lessonSongs, c.announcements, c.day,
        [&](const QString& path) { return files.contains(path); } });
    QStringList out;
    // An empty field keeps its separator: "||Pazartesi|" is the header item with nothing but Is2
    // set, and "08:40|||Bekle" is an idle item with a time and Is3.
    for (const WorkItem& item : list)
        out << QStringList { item.Saat, item.Is1, item.Is2, item.Is3 }.join(u'|');
    return out;
}

} // namespace

// Whole lists are compared, so an extra item or a changed order fails a case just as a wrong text
// does.
TEST(ListeOlustur, BuildsTheDaysItemsByTheTimetableSettingsAndAnnouncementRules)
{
    auto oto = [](BellSettings& s) { s.chkOtoAnfi = true; };
    // With break music the exit bell at 09:20 ends in "Ara Şarkısı Çal" instead of "Amfi Kapat".
    // The item at 09:30 therefore has an empty first column, since the amplifier is still on, and
    // it closes the amplifier because no music follows it.
    auto breakMusic = [](BellSettings& s) { s.chkOtoAnfi = s.chkAradaCal = true; };
    // An announcement is named by its place in the given list, not by its time. In the case with
    // dated kinds, entries 1, 4, 6 and 7 yield nothing, yet the others are still Anons2, Anons3
    // and Anons5.
    auto announcements = [](BellSettings& s) { s.chkOtoAnfi = s.chkAnons = true; };
    // Within one minute the order is bell, announcement, power-off, as the three items at 15:40
    // show. A filled time box always leaves an item: if its bell is off, unticked or without a
    // sound, the item is Bekle, and an unfilled box leaves none. When student and teacher bell
    // share 08:40 there are still two items, the first with the teacher bell and the second idle.
    const QList<Case> cases = {
        { "every bell and all music off: one Bekle per filled box",
            { { "08:30", "08:40", "09:20", "0000" }, { "__:__", "09:30", "__:__", "1111" } },
            [](BellSettings& s) { s.chkDersBasladi = s.chkOgrtBasladi = s.chkDersBitti = false; }, {},
            "__:__", QDate(2026, 12, 14), 2, 2,
            { "||Pazartesi|", "08:30|||Bekle", "08:40|||Bekle", "09:20|||Bekle", "09:30|||Bekle" } },
        { "student and teacher at one minute with the amplifier: later write wins, second item idles",
            { { "08:40", "08:40", "09:20" } }, oto, {}, "__:__", QDate(2026, 12, 15), 0, 0,
            { "||Salı|", "08:40|Amfi Aç|Öğretmen Zili|Amfi Kapat", "08:40|||Bekle",
                "09:20|Amfi Aç|Çıkış Zili|Amfi Kapat" } },
        { "without automatic amplifier nothing switches", { { "08:30", "08:40", "09:20" } }, {}, {}, "__:__",
            QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "08:30||Öğrenci Zili|", "08:40||Öğretmen Zili|", "09:20||Çıkış Zili|" } },
        { "break music keeps the amplifier on until the first item without music",
            { { "08:30", "08:40", "09:20", "1111" }, { "09:30", "09:40", "10:20", "1110" } }, breakMusic, {},
            "__:__", QDate(2026, 12, 14), 2, 0,
            { "||Pazartesi|", "08:30|Amfi Aç|Öğrenci Zili|Amfi Kapat",
                "08:40|Amfi Aç|Öğretmen Zili|Amfi Kapat", "09:20|Amfi Aç|Çıkış Zili|Ara Şarkısı Çal",
                "09:30||Öğrenci Zili|Amfi Kapat", "09:40|Amfi Aç|Öğretmen Zili|Amfi Kapat",
                "10:20|Amfi Aç|Çıkış Zili|Amfi Kapat" } },
        { "music between student and teacher bell and in lessons", { { "08:30", "08:40", "09:20", "1111" } },
            [](BellSettings& s) { s.chkAradaCal = s.chkZilCalma = s.chkDersteCal = true; }, {}, "__:__",
            QDate(2026, 12, 14), 2, 3,
            { "||Pazartesi|", "08:30||Öğrenci Zili|Ara Şarkısı Çal", "08:40||Öğretmen Zili|Ders Şarkısı Çal",
                "09:20||Çıkış Zili|Ara Şarkısı Çal" } },
        { "empty music lists play nothing", { { "08:30", "08:40", "09:20", "1111" } },
            [](BellSettings& s) { s.chkAradaCal = s.chkZilCalma = s.chkDersteCal = true; }, {}, "__:__",
            QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "08:30||Öğrenci Zili|", "08:40||Öğretmen Zili|", "09:20||Çıkış Zili|" } },
        { "special bells: own sound, missing sound falls back, disabled tag uses the common sound",
            { { "08:30", "__:__", "__:__", "1000", "1|/zil/ozel.mp3|8|3|0||7|0" },
                { "09:30", "__:__", "__:__", "1000", "1|/zil/yok.mp3|8|3|0||7|0" },
                { "10:30", "__:__", "__:__", "1000", "0|/zil/ozel.mp3|8|3|0||7|0" } },
            {}, {}, "__:__", QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "08:30||*Öğrenci Zili|", "09:30||Öğrenci Zili|", "10:30||Öğrenci Zili|" } },
        { "a missing common sound drops the bell", { { "08:30", "08:40", "__:__" } },
            [](BellSettings& s) { s.txtOgrtBasladi = "/zil/silindi.wav"; }, {}, "__:__", QDate(2026, 12, 14),
            0, 0, { "||Pazartesi|", "08:30||Öğrenci Zili|", "08:40|||Bekle" } },
        { "announcements: same minute as the last item appended, same as an earlier one goes after that "
          "minute",
            { { "08:30", "08:40", "09:20" } }, announcements,
            { { "-", "09:20", "Günlük", "7", kNotice }, { "-", "08:30", "Günlük", "5", kNotice } }, "__:__",
            QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "08:30|Amfi Aç|Öğrenci Zili|Amfi Kapat", "08:30|Amfi Aç|Anons2|Amfi Kapat",
                "08:40|Amfi Aç|Öğretmen Zili|Amfi Kapat", "09:20|Amfi Aç|Çıkış Zili|Amfi Kapat",
                "09:20|Amfi Aç|Anons1|Amfi Kapat" } },
        { "announcement before the first item, and dated kinds matched against the day",
            { { "08:30", "__:__", "__:__" } }, announcements,
            { { "07:50", "07:50", "Bir Kez", "7", kNotice },
                { "14.12.2026", "07:45", "Bir Kez", "7", kNotice },
                { "Pazartesi", "07:46", "Haftalık", "7", kNotice },
                { "Salı", "07:47", "Haftalık", "7", kNotice },
                { "14. Günü", "07:48", "Aylık", "7", "Amfiyi Aç" },
                { "15. Günü", "07:49", "Aylık", "7", kNotice },
                { "-", "07:40", "Günlük", "7", "/anons/silindi.mp3" } },
            "__:__", QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "07:45|Amfi Aç|Anons2|Amfi Kapat", "07:46|Amfi Aç|Anons3|Amfi Kapat",
                "07:48|Amfi Aç|Anons5|Amfi Kapat", "08:30|Amfi Aç|Öğrenci Zili|Amfi Kapat" } },
        { "announcement inside a music stretch resumes the music",
            { { "08:30", "08:40", "09:20", "1111" }, { "09:30", "09:40", "10:20", "1110" } },
            [](BellSettings& s) { s.chkAradaCal = s.chkAnons = true; },
            { { "-", "09:25", "Günlük", "7", kNotice } }, "__:__", QDate(2026, 12, 14), 2, 0,
            { "||Pazartesi|", "08:30||Öğrenci Zili|", "08:40||Öğretmen Zili|",
                "09:20||Çıkış Zili|Ara Şarkısı Çal", "09:25||Anons1|Ara Şarkısı Çal", "09:30||Öğrenci Zili|",
                "09:40||Öğretmen Zili|", "10:20||Çıkış Zili|" } },
        { "announcements switched off are not listed", { { "08:30", "__:__", "__:__" } }, {},
            { { "-", "09:00", "Günlük", "7", kNotice } }, "__:__", QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "08:30||Öğrenci Zili|" } },
        { "power-off comes last, even before an evening announcement", { { "08:30", "__:__", "__:__" } },
            [](BellSettings& s) { s.chkAnons = true; }, { { "-", "18:00", "Günlük", "7", kNotice } }, "17:30",
            QDate(2026, 12, 20), 0, 0,
            { "||Pazar|", "08:30||Öğrenci Zili|", "18:00||Anons1|", "17:30||Bilg.Kapat|" } },
        { "power-off on the last exit bell's minute is an item of its own, after the bell and the "
          "announcement",
            { { "08:30", "08:40", "15:40", "1110" } }, [](BellSettings& s) { s.chkAnons = true; },
            { { "-", "15:40", "Günlük", "7", kNotice } }, "15:40", QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "08:30||Öğrenci Zili|", "08:40||Öğretmen Zili|", "15:40||Çıkış Zili|",
                "15:40||Anons1|", "15:40||Bilg.Kapat|" } },
        { "empty timetable with one daily announcement", {}, [](BellSettings& s) { s.chkAnons = true; },
            { { "-", "12:00", "Günlük", "7", kNotice } }, "__:__", QDate(2026, 12, 14), 0, 0,
            { "||Pazartesi|", "12:00||Anons1|" } },
    };
    for (const Case& c : cases) {
        // The cases share one assertion, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(build(c), c.expected);
    }
}

// Calls ListeOlustur itself because build() does not pass the tag on. The predicate accepts each
// path except "/yok", so the special sound counts as present.
TEST(ListeOlustur, SpecialBellItemCarriesItsTagAndOnlyThatItem)
{
    DayTimetable day;
    // Student and teacher bell are ticked and only the student bell has a tag. The exit box is
    // unfilled, so the list holds the header and two bells, three items in all.
    day.rows[0] = { "08:30", "08:40", "__:__", "1|/zil/ozel.mp3|8|17|1|/anons/toplanti.mp3|6|2", {}, {}, true,
        true, false, false };
    BellSettings settings = allBells();
    const QList<AnnouncementRow> none;
    const WorkList list = ListeOlustur(
        { day, settings, 0, 0, none, QDate(2026, 12, 14), [](const QString& p) { return p != "/yok"; } });
    // Asserted rather than expected, because the next lines index into the list. Index 0 is the
    // day's header, so the bells start at 1.
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[1].Is2, "*Öğrenci Zili");
    EXPECT_EQ(list[1].tag, "1|/zil/ozel.mp3|8|17|1|/anons/toplanti.mp3|6|2");
    EXPECT_EQ(list[2].Is2, "Öğretmen Zili");
    EXPECT_TRUE(list[2].tag.isEmpty());

    // A tag cut short (no level, no playing time) rings the common bell, never a silent special one.
    day.rows[0].OgrnTag = "1|/zil/ozel.mp3";
    // The list has to be built again to take in the changed tag. The full tag has eight parts and
    // this one two, and the missing asterisk in the item's name shows that the common bell was
    // chosen.
    const WorkList cut = ListeOlustur(
        { day, settings, 0, 0, none, QDate(2026, 12, 14), [](const QString& p) { return p != "/yok"; } });
    ASSERT_EQ(cut.size(), 3);
    EXPECT_EQ(cut[1].Is2, "Öğrenci Zili");
}
