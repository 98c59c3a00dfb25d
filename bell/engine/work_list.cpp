/*
 * Turns the day's slots into the ordered list of timed items. The order of the steps matters: the
 * header comes first, then the boxes slot by slot, then the wait word for items left blank, then
 * the announcements, which copy words from their neighbours, and the shutdown at the end. The
 * planned amplifier state runs through the boxes from one to the next, so what a box gets depends
 * on those before it. Times are compared as text, which gives the right order for two-digit hours
 * and minutes.
 */
#include "bell/engine/work_list.h"

#include "bell/engine/special_bells.h"

#include <QRegularExpression>

namespace tanvolet {

namespace {

// A box whose time reads like this gets no item.
const QString kUnset = QStringLiteral("__:__");

enum class Box { Student, Teacher, Exit };

// The first item of that minute: later writes for the same minute land there.
qsizetype itemOfTime(const WorkList& list, const QString& time)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].Saat == time)
            return i;
    }
    return -1;
}

// Used for one build: it keeps a reference to the input and appends to its own list, so the input
// must outlive it.
class Builder
{
public:
    explicit Builder(const WorkListInput& input)
        : m_in(input)
    { }

    WorkList build()
    {
        // The header's empty Saat sorts before every time, so addAnnouncement can compare with the
        // last item even when the day has no bells.
        m_list.append({ {}, {}, GunAdi(m_in.today.dayOfWeek()), {}, {} });
        // Row 23 is left out: its Bitir is the shutdown time, handled at the end.
        for (int i = 0; i < 23; ++i) {
            for (Box box : { Box::Student, Box::Teacher, Box::Exit })
                addBox(m_in.day.rows[static_cast<size_t>(i)], box);
        }
        // Two boxes of one minute append two items but write to the first, so the second is blank
        // and becomes a wait. Index 0 is skipped to leave the header as it is.
        for (qsizetype i = 1; i < m_list.size(); ++i) {
            WorkItem& item = m_list[i];
            if (item.Is1.isEmpty() && item.Is2.isEmpty() && item.Is3.isEmpty())
                item.Is3 = kWorkWait;
        }
        if (m_in.settings.chkAnons) {
            // The number follows the row's place in the full list: when row 1 does not fall on
            // today, row 2 is still Anons2.
            for (qsizetype n = 0; n < m_in.announcements.size(); ++n)
                addAnnouncement(m_in.announcements[n], n + 1);
        }
        const DaySlot& shutdown = m_in.day.rows[23];
        // An item of its own, last: a bell or an announcement of the same minute still rings before it.
        if (shutdown.BittiChk && shutdown.Bitir != kUnset)
            m_list.append({ shutdown.Bitir, {}, kWorkPowerOff, {}, {} });
        return m_list;
    }

private:
    void addBox(const DaySlot& slot, Box box)
    {
        const BellSettings& s = m_in.settings;
        const QString& time = box == Box::Student ? slot.Ogrn : box == Box::Teacher ? slot.Basla : slot.Bitir;
        if (time == kUnset)
            return;
        m_list.append({ time, {}, {}, {}, {} });
        // The reference holds because nothing is appended to the list in the rest of this method.
        WorkItem& item = m_list[itemOfTime(m_list, time)];

        const KindSettings bell = settingsOf(s,
            box == Box::Student       ? BellKind::Student
                : box == Box::Teacher ? BellKind::Teacher
                                      : BellKind::Exit);
        const bool boxOn = box == Box::Student ? slot.OgrnChk
            : box == Box::Teacher              ? slot.BaslaChk
                                               : slot.BittiChk;
        if (bell.enabled && boxOn) {
            const QString& common = bell.file;
            const QString& tag = box == Box::Student ? slot.OgrnTag
                : box == Box::Teacher                ? slot.BaslaTag
                                                     : slot.BitirTag;
            const QString name = box == Box::Student ? QStringLiteral("Öğrenci Zili")
                : box == Box::Teacher                ? QStringLiteral("Öğretmen Zili")
                                                     : QStringLiteral("Çıkış Zili");
            // With no usable file Is2 keeps what it had, which may be the bell of an earlier box
            // of the same minute.
            auto commonBell = [&] {
                if (!common.isEmpty() && m_in.fileExists(common))
                    item.Is2 = name;
            };
            if (tag.isEmpty()) {
                commonBell();
            } else {
                const std::optional<SpecialBellTag> special = SpecialBellTag::parse(tag);
                // A tag that does not read (not eight fields, a number that is none) is no special bell: the
                // common bell rings rather than a special one at a level or length nobody chose.
                if (!special || !special->enabled) {
                    commonBell();
                } else if (!special->file.isEmpty() && m_in.fileExists(special->file)) {
                    item.Is2 = u'*' + name;
                    item.tag = tag;
                } else {
                    commonBell();
                }
            }
        }

        // Without a match Is3 is left alone, so a song set by another box of the same minute
        // stays.
        if (box == Box::Student && slot.TeneffusChk && m_in.breakSongs > 0 && s.chkZilCalma && s.chkAradaCal)
            item.Is3 = kWorkBreakSong;
        else if (box == Box::Teacher && s.chkDersteCal && m_in.lessonSongs > 0)
            item.Is3 = kWorkLessonSong;
        else if (box == Box::Exit && slot.TeneffusChk && s.chkAradaCal && m_in.breakSongs > 0)
            item.Is3 = kWorkBreakSong;

        if (!s.chkOtoAnfi)
            return;
        // Example: an exit at 09:30 with bell and break song gets the switch-on, and its song
        // keeps the amplifier planned. A teacher bell at 09:40 without a lesson song then gets no
        // second switch-on, but the switch-off in Is3.
        if ((!item.Is2.isEmpty() || !item.Is3.isEmpty()) && !m_amplifierPlanned) {
            item.Is1 = kWorkAmpOn;
            m_amplifierPlanned = true;
        }
        if (m_amplifierPlanned) {
            if (item.Is3.isEmpty()) {
                item.Is3 = kWorkAmpOff;
                m_amplifierPlanned = false;
            } else if (item.Is3 == kWorkAmpOff) {
                // A second box of the same minute can find the item already ending in the
                // switch-off. If the state stayed true here, the next bell would get no switch-on.
                m_amplifierPlanned = false;
            }
        }
    }

    void addAnnouncement(const AnnouncementRow& row, qsizetype n)
    {
        if (!announcementFallsOn(row, m_in.today))
            return;
        if (!isAmplifierCommand(row.SES_DOSYASI)
            && (row.SES_DOSYASI.isEmpty() || !m_in.fileExists(row.SES_DOSYASI)))
            return;
        // Cuts seconds off, "12:30:00" to "12:30", to match the form of the list's times.
        const QString time = row.SAAT.left(5);
        const QString what = QStringLiteral("Anons") + QString::number(n);
        const bool automatic = m_in.settings.chkOtoAnfi;
        if (m_list.last().Saat <= time) {
            m_list.append(
                { time, automatic ? kWorkAmpOn : QString(), what, automatic ? kWorkAmpOff : QString(), {} });
            return;
        }
        // Finds the first later item, so an announcement goes behind the bells of its own minute.
        // The last item is later than time here, so j ends on a valid index.
        qsizetype j = 1;
        while (j < m_list.size() && m_list[j].Saat <= time)
            ++j;
        // The new item carries on what surrounds it: between an item ending in a break song and
        // one without a switch-on, the song resumes after the announcement and the amplifier is
        // left alone. Between a switch-off and a switch-on it gets both words itself.
        WorkItem item { time, {}, what, {}, {} };
        // Position j counted from 1 is index j here; the header is index 0.
        item.Is3 = j > 1 ? m_list[j - 1].Is3 : (automatic ? kWorkAmpOff : QString());
        item.Is1 = m_list[j].Is1;
        m_list.insert(j, item);
    }

    const WorkListInput& m_in;
    WorkList m_list;
    // True while a switch-on has been planned without its switch-off. Announcements neither read
    // nor change it.
    bool m_amplifierPlanned = false;
};

} // namespace

WorkList ListeOlustur(const WorkListInput& input)
{
    return Builder(input).build();
}

// TARIH is read according to SUREC: a full date, a day name or a day of the month. A SUREC that
// matches none of the four words never falls due.
bool announcementFallsOn(const AnnouncementRow& row, const QDate& day)
{
    if (row.SUREC == QString::fromUtf8(kAnnouncementOnce))
        return row.TARIH.trimmed() == day.toString(QStringLiteral("dd.MM.yyyy"));
    if (row.SUREC == QString::fromUtf8(kAnnouncementDaily))
        return true;
    if (row.SUREC == QString::fromUtf8(kAnnouncementWeekly))
        return row.TARIH.trimmed() == GunAdi(day.dayOfWeek());
    if (row.SUREC == QString::fromUtf8(kAnnouncementMonthly)) {
        // Takes the number at the start and ignores what follows, so "05" and "5 x" both mean day
        // 5. A row for day 31 is skipped in shorter months.
        static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)"));
        const QRegularExpressionMatch match = leadingNumber.match(row.TARIH);
        return match.hasMatch() && match.captured(1).toInt() == day.day();
    }
    return false;
}

} // namespace tanvolet
