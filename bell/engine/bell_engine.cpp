#include "bell/engine/bell_engine.h"

#include "bell/amplifier/amplifier_controller.h"
#include "bell/audio/player_control.h"
#include "bell/engine/bell_settings.h"
#include "bell/engine/schedule_state.h"
#include "common/platform/clock.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "common/platform/timer.h"

namespace tanvolet {

namespace {

constexpr int kTickPeriodMs = 5000;
// The tick fires this long after each 5-second mark of the wall clock, so the minute has surely turned.
constexpr int kTickOffsetMs = 20;
constexpr int kAnthemStepMs = 30000;
// A clock that goes back this far behind the last started item puts the position in step again.
constexpr int kClockBackMinimumSeconds = 120;
// How long an item waits for the amplifier to come on, on top of the settling time: five confirmation
// attempts 10 s apart take about 41 s.
constexpr int kAmplifierWaitSeconds = 60;

const QString kPlaying = QStringLiteral("çalıyor");
const QString kWaitingForAmplifier = QStringLiteral("Kapanacak");

// Whether the amplifier is meant to be on at item index (from 0): an earlier item switched it on and no
// item since has switched it off.
bool insideAmplifierBlock(const WorkList& list, qsizetype index)
{
    for (qsizetype i = index - 1; i >= 1; --i) {
        if (list[i].Is3 == kWorkAmpOff)
            return false;
        if (list[i].Is1 == kWorkAmpOn)
            return true;
    }
    return false;
}

// What follows a bell of that kind when its announcement box is set.
QString afterBellName(BellKind kind, bool special)
{
    switch (kind) {
    case BellKind::Student:
        return special ? QStringLiteral("*OgrenciZili") : QStringLiteral("DersBasladi");
    case BellKind::Teacher:
        return special ? QStringLiteral("*OgretmenZili") : QStringLiteral("OgrtBasladi");
    case BellKind::Exit:
        return special ? QStringLiteral("*CikisZili") : QStringLiteral("DersBitti");
    case BellKind::None:
        break;
    }
    return {};
}

QString anthemCaptionFor(int steps)
{
    if (steps == 1)
        return QStringLiteral("30 sn kaldı");
    const QString minutes
        = steps % 2 == 0 ? QString::number(steps / 2) : QStringLiteral("%1,5").arg(steps / 2);
    return minutes + QStringLiteral(" dk kaldı");
}

QString itemText(int index, const WorkItem& item)
{
    QString text = QStringLiteral("item %1 %2 %3").arg(index).arg(item.Saat, item.Is2);
    return text.trimmed();
}

} // namespace

BellKind bellKindOf(const QString& is2, bool* special)
{
    QString name = is2;
    *special = name.startsWith(u'*');
    if (*special)
        name.remove(0, 1);
    if (name == QStringLiteral("Öğrenci Zili") || name == QStringLiteral("Ögrenci Zili"))
        return BellKind::Student;
    if (name == QStringLiteral("Öğretmen Zili") || name == QStringLiteral("Ögretmen Zili"))
        return BellKind::Teacher;
    if (name == QStringLiteral("Çıkış Zili") || name == QStringLiteral("Çikis Zili"))
        return BellKind::Exit;
    return BellKind::None;
}

BellEngine::BellEngine(ScheduleState& state, PlayerControl& player, Amplifier& amplifier,
    TimerFactory& timers, const Clock& clock, EventLog& log, MessageService& messages, Hooks hooks)
    : m_state(state)
    , m_player(player)
    , m_amplifier(amplifier)
    , m_clock(clock)
    , m_log(log)
    , m_messages(messages)
    , m_hooks(std::move(hooks))
    , m_tick(timers.createTimer())
    , m_hold(timers.createTimer())
    , m_anthem(timers.createTimer())
    , m_anthemCaption(QStringLiteral("İstiklal Marşı Çal"))
{
    m_tick->setSingleShot(true);
    m_anthem->setInterval(kAnthemStepMs);
    connect(m_tick.get(), &Timer::timeout, this, &BellEngine::onTick);
    connect(m_hold.get(), &Timer::timeout, this, &BellEngine::onHoldTick);
    connect(m_anthem.get(), &Timer::timeout, this, &BellEngine::onAnthemTick);
    connect(&m_player.player(), &Player::endOfMedia, this, &BellEngine::onEndOfMedia);
    connect(&m_player.player(), &Player::error, this, &BellEngine::onPlayerError);
    connect(&m_player, &PlayerControl::statusChanged, this, &BellEngine::statusChanged);
    m_player.setHoldTimer(m_hold.get());
    m_amplifier.setListener(this);
}

BellEngine::~BellEngine()
{
    m_amplifier.setListener(nullptr);
    m_player.setHoldTimer(nullptr);
}

void BellEngine::restartTick()
{
    restartTick(m_clock.now().time());
}

void BellEngine::restartTick(const QTime& now)
{
    if (m_stopped)
        return;
    // The next 5-second mark of the wall clock (plus the offset) strictly after now.
    const qint64 msOfDay = now.msecsSinceStartOfDay();
    const qint64 k = (msOfDay - kTickOffsetMs) >= 0 ? (msOfDay - kTickOffsetMs) / kTickPeriodMs + 1 : 0;
    const qint64 target = k * kTickPeriodMs + kTickOffsetMs;
    m_tick->stop();
    m_tick->start(static_cast<int>(target - msOfDay));
}

void BellEngine::stopSchedule()
{
    m_stopped = true;
    m_tick->stop();
}

void BellEngine::resumeSchedule()
{
    m_stopped = false;
    m_endOfDayRaised = false;
    m_log.write(QStringLiteral("schedule goes on"));
    DurumKontrol();
}

const WorkItem* BellEngine::nextItem() const
{
    const WorkList& list = m_state.workList;
    if (m_dayOver || m_state.egMevcutItem < 1 || m_state.egMevcutItem >= list.size())
        return nullptr;
    return &list[m_state.egMevcutItem];
}

void BellEngine::refreshStatus()
{
    Q_EMIT statusChanged(m_player.LabelGuncelleme());
}

void BellEngine::onTick()
{
    m_tick->stop();
    const QDateTime nowTime = m_clock.now();
    const QTime nowClock = nowTime.time();
    const QString now = nowClock.toString(QStringLiteral("HH:mm"));
    Q_EMIT clockTicked(nowTime);
    const WorkList& list = m_state.workList;

    // The power-off minute of today's list, once the items of that minute have sounded.
    if (powerOffDue(now)) {
        raiseEndOfDay();
        return; // the tick stays stopped until the user's choice
    }
    for (const WorkItem& item : list) {
        if (item.Is2 == kWorkPowerOff && item.Saat == now && m_listDate == nowTime.date())
            m_powerOffPending = now; // its items first
    }

    // An item waiting for the amplifier keeps the position: it plays when the amplifier is ready.
    if (m_itemWaits) {
        if (nowTime < m_itemWaitDeadline) {
            restartTick(nowClock);
            return;
        }
        m_awaitedSwitch.reset();
        endAmplifierWait(QStringLiteral("the amplifier did not come on in time; the schedule goes on"));
    }

    // A new day: load everything again. Also after a night the machine slept through.
    if (m_listDate.isValid() && nowTime.date() != m_listDate) {
        m_log.write(QStringLiteral("new day %1: loading the schedule again")
                        .arg(nowTime.date().toString(Qt::ISODate)));
        if (m_hooks.reloadDay)
            m_hooks.reloadDay();
        DurumKontrol();
        return;
    }

    if (!m_dayOver && realignAfterMissedMinute(now))
        return;
    if (nowTime.date() == m_listDate && clockMovedBack(now)) {
        m_log.write(QStringLiteral("clock moved back to %1: position set again").arg(now));
        putInStep();
        return;
    }

    const int count = static_cast<int>(list.size());
    // Once the day's last item has started, nothing starts again today (a list whose items share the first
    // item's minute would otherwise start over every other tick).
    // An item held back (by the anthem or the other program) whose hold has ended: it runs while its minute
    // lasts; later it is given up (it must not ring when some sound ends hours later).
    if (m_state.Asama == 1 && !m_state.CalaniKesme && !m_state.IstiklalCaliyor && m_state.egMevcutItem >= 2
        && m_state.egMevcutItem <= count) {
        const WorkItem held = list[m_state.egMevcutItem - 1];
        if (held.Saat == now || lateAfterWait(held, now)) {
            m_log.write(QStringLiteral("item %1: no longer held back").arg(m_state.egMevcutItem));
            cutHold(QStringLiteral("item %1").arg(m_state.egMevcutItem));
            MediaPlayer1_EndOfStream();
            restartTick();
            return;
        }
        m_log.write(QStringLiteral("skip %1 (held back until its minute passed)")
                        .arg(itemText(m_state.egMevcutItem, held)));
        m_state.Asama = 3;
    }
    // Items whose minute came while an item waited for the amplifier still start after it, late, in order.
    if (!m_dayOver && nextItemDue(now)) {
        const int i = m_state.egMevcutItem;
        // The sounds of an earlier minute lasted into the minute of a later item (or the clock moved on past
        // one): what of the earlier minutes still waited is given up; an item of this minute rings now,
        // cutting what sounds.
        if (list[i].Saat != now && list[i].Saat == m_chainMinute && laterItemDue(now)) {
            int j = i;
            while (j < count && list[j].Is2 != kWorkPowerOff && list[j].Saat < now)
                ++j;
            for (int k = i; k < j; ++k) {
                m_log.write(list[k].Saat == m_chainMinute
                        ? QStringLiteral("skip %1 (the sounds of its minute lasted until item %2's minute)")
                              .arg(itemText(k + 1, list[k]))
                              .arg(j + 1)
                        : QStringLiteral(
                            "skip %1 (its minute passed without a tick: clock change, suspend or busy)")
                              .arg(itemText(k + 1, list[k])));
            }
            m_chainMinute.clear();
            m_state.egMevcutItem = j;
            if (j < count && list[j].Saat == now && list[j].Is2 != kWorkPowerOff)
                startItemAt(j + 1);
            restartTick();
            return;
        }
        // An item of the minute of the sound that goes on waits for its end (the dispatcher starts it then),
        // unless an item of a later minute has come meanwhile.
        if (itemSoundGoesOn() && list[i].Saat == m_itemSoundMinute && !laterItemDue(now)) {
            if (m_waitLogged != i + 1) {
                m_waitLogged = i + 1;
                m_log.write(
                    QStringLiteral("item %1 waits for the sound of item %2 to end").arg(i + 1).arg(i));
            }
            restartTick(nowClock);
            return;
        }
        startItemAt(m_state.egMevcutItem + 1);
        // The dispatcher may have taken time (a protected file prepared): read the clock again.
        restartTick();
        return;
    }
    // The position goes back to the header after the day's last item, but not while that item is held back
    // (its stages run when what holds it ends).
    if (m_state.egMevcutItem >= count && m_state.ZilSonrasi.isEmpty() && m_state.Asama != 1) {
        m_state.egMevcutItem = 1;
        m_dayOver = true;
    }
    restartTick(nowClock);
}

QString BellEngine::startKey(const WorkItem& item)
{
    return QStringList { item.Saat, item.Is1, item.Is2, item.Is3, item.tag }.join(u'\x1f');
}

void BellEngine::startItemAt(int index)
{
    m_state.Asama = 1;
    m_state.egMevcutItem = index;
    m_dayOver = false;
    m_songErrorsInRow = 0;
    const WorkItem item = m_state.workList[index - 1];
    if (item.Saat != m_chainMinute)
        m_chainMinute.clear();
    const QDateTime nowTime = m_clock.now();
    // Caught up: an item of the current minute starts on time.
    if (item.Saat == nowTime.toString(QStringLiteral("HH:mm")))
        m_waitedMinute.clear();
    if (m_startedDate != nowTime.date()) {
        m_startedDate = nowTime.date();
        m_startedToday.clear();
    }
    m_startedToday.insert(startKey(item));
    m_log.write(itemText(index, item));
    const QTime minute = QTime::fromString(item.Saat, QStringLiteral("HH:mm"));
    const int late = minute.isValid() ? static_cast<int>(minute.secsTo(nowTime.time())) : 0;
    if (late >= kTickPeriodMs / 1000)
        m_log.write(QStringLiteral("item %1 late by %2 s").arg(index).arg(late));
    // The positions as they stand now; written after the item's sound has been requested, so that the
    // database write never delays a bell.
    const int breakSong = m_state.AraSonCalan;
    const int lessonSong = m_state.DersSonCalan;
    const bool heldBack = m_state.CalaniKesme || m_state.IstiklalCaliyor;
    // A due item ends the play-now bookkeeping; a play-now still waiting for the amplifier survives an item
    // that is held back (it is the anthem that holds it back), and is dropped by one that runs.
    if (m_state.SimdiCalDurumu == kWaitingForAmplifier && !heldBack) {
        m_log.write(QStringLiteral("play-now dropped: item %1 is due").arg(index));
        endAnthem();
    }
    if (m_state.SimdiCalDurumu != kWaitingForAmplifier || !heldBack)
        m_state.SimdiCalDurumu.clear();
    if (!heldBack) {
        // What the item before left sounding ends here: its hold (a replay would start it again), the
        // announcement its bell had still to play.
        cutHold(QStringLiteral("item %1").arg(index));
        m_state.ZilSonrasi.clear();
        m_itemSoundMinute.clear();
        // The answer to an amplifier row of the item before must not run this item's stages.
        if (!m_itemWaits)
            m_awaitedSwitch.reset();
        MediaPlayer1_EndOfStream();
    } else {
        m_log.write(QStringLiteral("item %1 held back: %2")
                        .arg(index)
                        .arg(m_state.IstiklalCaliyor ? QStringLiteral("the anthem plays")
                                                     : QStringLiteral("bells are held back")));
    }
    if (m_hooks.storeMusicPositions && !m_hooks.storeMusicPositions(breakSong, lessonSong))
        m_log.write(QStringLiteral("music positions not stored; the schedule goes on"));
}

bool BellEngine::realignAfterMissedMinute(const QString& now)
{
    const WorkList& list = m_state.workList;
    const qsizetype count = list.size();
    qsizetype next = m_state.egMevcutItem; // index from 0 of the item after the current one
    // The power-off item stands last whatever its time: one earlier than the item before it is no missed
    // minute (its own minute raises the end of the day).
    const auto missed = [&](qsizetype i) {
        const bool powerOffOutOfOrder
            = i == count - 1 && i >= 2 && list[i].Is2 == kWorkPowerOff && list[i].Saat < list[i - 1].Saat;
        const bool waitsForSound = !m_chainMinute.isEmpty() && list[i].Saat == m_chainMinute;
        if (list[i].Is2 == kWorkPowerOff && !m_powerOffPending.isEmpty() && list[i].Saat == m_powerOffPending)
            return false; // it comes after the items of its minute
        return list[i].Saat < now && !lateAfterWait(list[i], now) && !powerOffOutOfOrder && !waitsForSound;
    };
    if (next < 1 || next >= count || !missed(next))
        return false;
    while (next < count && missed(next)) {
        m_log.write(
            QStringLiteral("skip %1 (its minute passed without a tick: clock change, suspend or busy)")
                .arg(itemText(static_cast<int>(next + 1), list[next])));
        ++next;
    }
    if (next < count && list[next].Saat == now) {
        // This minute's item starts in this tick, as if the skipped ones had started.
        m_state.egMevcutItem = static_cast<int>(next);
        m_needsAmplifier = m_state.models.settings.chkOtoAnfi && list[next].Is1.isEmpty()
            && insideAmplifierBlock(list, next);
        return false;
    }
    putInStep();
    return true;
}

bool BellEngine::clockMovedBack(const QString& now) const
{
    const WorkList& list = m_state.workList;
    const qsizetype started = m_dayOver ? list.size() - 1 : m_state.egMevcutItem - 1;
    if (started < 1 || started >= list.size())
        return false;
    const QTime last = QTime::fromString(list[started].Saat, QStringLiteral("HH:mm"));
    const QTime clock = QTime::fromString(now, QStringLiteral("HH:mm"));
    // A step back of a few seconds over a minute mark (a time-sync correction) must not ring a bell twice.
    return last.isValid() && clock.isValid() && clock.secsTo(last) >= kClockBackMinimumSeconds;
}

void BellEngine::DurumKontrol()
{
    m_powerOffPending.clear();
    // Callers run this after building the work list: the list is today's from now on.
    m_listDate = m_clock.now().date();
    putInStep();
}

void BellEngine::putInStep()
{
    m_tick->stop();
    m_itemWaits = false;
    m_awaitedSwitch.reset();
    m_waitedMinute.clear();
    m_itemSoundMinute.clear();
    m_chainMinute.clear();
    m_endOfDayRaised = false;
    const QDateTime nowTime = m_clock.now();
    const QString now = nowTime.toString(QStringLiteral("HH:mm"));
    const WorkList& list = m_state.workList;
    // An item of the current minute is still to come unless it has started (a start a few seconds into the
    // minute, the day's reload at 00:00, a save just after a bell).
    const auto toCome = [&](const WorkItem& item) {
        if (item.Saat > now)
            return true;
        return item.Saat == now && item.Is2 != kWorkPowerOff
            && !(m_startedDate == nowTime.date() && m_startedToday.contains(startKey(item)));
    };
    m_state.egMevcutItem = 1;
    bool later = false;
    for (qsizetype j = 2; j <= list.size(); ++j) {
        if (toCome(list[j - 1])) {
            m_state.egMevcutItem = static_cast<int>(j - 1);
            later = true;
            break;
        }
    }
    m_dayOver = !later;
    m_needsAmplifier = false;
    m_state.Asama = 3;
    const int k = m_state.egMevcutItem;
    const WorkItem item = k - 1 < list.size() ? list[k - 1] : WorkItem {};
    m_log.write(QStringLiteral("position set to item %1 at %2").arg(k).arg(now));
    if (item.Is3 != kWorkAmpOff && !item.Is1.isEmpty()) {
        waitForAmplifierOn();
    } else if (item.Is3 != kWorkAmpOff) {
        Q_EMIT itemSelected(k);
        // A held sound goes on to the end of its hold, which runs the dispatcher then.
        if (!m_hold->isActive())
            MediaPlayer1_EndOfStream();
        refreshStatus();
    } else {
        m_player.stopAndClearTag();
        Q_EMIT itemSelected(k);
        if (m_state.models.settings.chkOtoAnfi && m_amplifier.isOn() && !m_amplifier.switchedOnByHand())
            requestAmplifier(false);
        refreshStatus();
    }
    // An item of this very minute starts at once, not a tick later.
    if (!m_dayOver && m_state.egMevcutItem < list.size() && list[m_state.egMevcutItem].Saat == now
        && !m_stopped) {
        m_tick->stop();
        m_tick->start(0);
    } else {
        restartTick();
    }
}

void BellEngine::cutHold(const QString& by)
{
    if (!m_hold->isActive())
        return;
    m_log.write(QStringLiteral("hold cut by %1").arg(by));
    m_hold->stop();
    m_state.egZilCalmaTimerSayaci = 0;
    m_player.cancelPendingReplay();
}

bool BellEngine::itemSoundGoesOn() const
{
    // An amplifier row of the item waits for the board's answer as a sound waits for its end.
    return !m_itemSoundMinute.isEmpty() && (m_hold->isActive() || m_player.sounding() || m_awaitedSwitch);
}

bool BellEngine::nextItemDue(const QString& now) const
{
    const WorkList& list = m_state.workList;
    const int i = m_state.egMevcutItem;
    if (i < 1 || i >= list.size())
        return false;
    const WorkItem& next = list[i];
    // The power-off item is no item to start: its minute raises the end of the day.
    if (next.Is2 == kWorkPowerOff)
        return false;
    return next.Saat == now || lateAfterWait(next, now)
        || (!m_chainMinute.isEmpty() && next.Saat == m_chainMinute);
}

bool BellEngine::laterItemDue(const QString& now) const
{
    const WorkList& list = m_state.workList;
    const int i = m_state.egMevcutItem;
    for (qsizetype j = i + 1; j < list.size(); ++j) {
        if (list[j].Saat > list[i].Saat && list[j].Saat <= now)
            return true;
    }
    return false;
}

bool BellEngine::powerOffDue(const QString& now) const
{
    const WorkList& list = m_state.workList;
    for (qsizetype p = 1; p < list.size(); ++p) {
        const QString minute = list[p].Saat;
        if (list[p].Is2 != kWorkPowerOff
            || (minute != now && minute != m_chainMinute && minute != m_powerOffPending))
            continue;
        // The bells and announcements of its minute first, to their end, and an item that waits for the
        // amplifier.
        if ((itemSoundGoesOn() && m_itemSoundMinute == minute) || m_itemWaits)
            return false;
        if (!m_dayOver) {
            for (qsizetype i = std::max(m_state.egMevcutItem, 1); i < p; ++i) {
                if (list[i].Saat == minute)
                    return false;
            }
        }
        return true;
    }
    return false;
}

void BellEngine::raiseEndOfDay()
{
    m_log.write(QStringLiteral("end-of-day"));
    m_endOfDayRaised = true;
    m_powerOffPending.clear();
    m_tick->stop();
    // What of an earlier minute still waited for its turn is given up.
    const WorkList& list = m_state.workList;
    if (!m_dayOver && !m_chainMinute.isEmpty()) {
        for (qsizetype k = std::max(m_state.egMevcutItem, 1); k < list.size(); ++k) {
            if (list[k].Is2 != kWorkPowerOff && list[k].Saat == m_chainMinute)
                m_log.write(QStringLiteral("skip %1 (the power-off minute came)")
                                .arg(itemText(static_cast<int>(k + 1), list[k])));
        }
    }
    m_chainMinute.clear();
    // Music stops at the power-off minute, and so does a sound of an earlier minute still held; nothing
    // starts again before the user's choice. The anthem alone plays on.
    if (!m_anthemPlaying) {
        cutHold(QStringLiteral("the power-off minute"));
        if (m_player.sounding())
            m_player.stopAndClearTag();
    }
    Q_EMIT endOfDay();
}

void BellEngine::resumeAfterEndOfDay()
{
    m_endOfDayRaised = false;
    MediaPlayer1_EndOfStream();
}

void BellEngine::MediaPlayer1_EndOfStream()
{
    m_missingSongsTried = 0;
    for (;;) {
        // The program is closing: nothing new starts; only the board's "off" ends it.
        if (m_amplifier.exitPending())
            return;
        if (m_hold->isActive()) {
            m_player.replay();
            return;
        }
        if (!m_state.SimdiCalDurumu.isEmpty()) {
            step3PlayNow();
            return;
        }
        // The power-off minute came: the schedule waits for the user's choice.
        if (m_endOfDayRaised) {
            refreshStatus();
            return;
        }
        const int k = m_state.egMevcutItem;
        if (k <= 1 || k > m_state.workList.size()) {
            if (!m_amplifier.switchedOnByHand() && m_amplifier.isOn() && m_state.models.settings.chkOtoAnfi) {
                requestAmplifier(false);
                return;
            }
            finish();
            return;
        }
        const WorkItem item = m_state.workList[k - 1];
        Next next = Next::Finish;
        if (m_state.Asama == 1) {
            m_state.Asama = 2;
            const bool wantsAmplifier = !item.Is1.isEmpty() || m_needsAmplifier;
            m_needsAmplifier = false;
            if (wantsAmplifier && !m_amplifier.staysOn()) {
                waitForAmplifierOn();
                return;
            }
            next = Next::Reenter;
        } else if (m_state.Asama == 2) {
            m_state.Asama = 3;
            next = step6MainAction(item);
        } else if (m_state.ZilSonrasi.isEmpty()) {
            next = step7AfterAction(item);
        } else {
            next = step8BellAnnouncement(item) ? Next::Finish : Next::Reenter;
            m_state.ZilSonrasi.clear();
        }
        if (next == Next::Leave)
            return;
        if (next == Next::Finish) {
            finish();
            return;
        }
    }
}

void BellEngine::step3PlayNow()
{
    if (m_state.SimdiCalDurumu != kPlaying && m_amplifier.staysOn()) {
        closePrograms();
        setVolume(m_state.models.settings.SesIstiklal);
        const QString tag = m_state.txtSimdiTag;
        if (tag.contains(u'-') && tag.count(u'-') != tag.size()) {
            const QStringList parts = tag.split(u'-');
            if (!parts.value(0).isEmpty())
                setVolume(parts.value(0).toInt());
            holdForDurationText(parts.value(1));
        }
        playFile(m_state.txtSimdi, false);
        m_state.SimdiCalDurumu = kPlaying;
        m_state.txtSimdi = m_state.IstiklalDosyasi;
        refreshStatus();
    } else {
        if (!m_amplifier.switchedOnByHand())
            requestAmplifier(false);
        else
            m_player.stopAndClearTag();
        m_state.SimdiCalDurumu.clear();
    }
}

BellEngine::Next BellEngine::step6MainAction(const WorkItem& item)
{
    const BellSettings& s = m_state.models.settings;
    bool special = false;
    const BellKind kind = bellKindOf(item.Is2, &special);
    if (kind != BellKind::None) {
        closePrograms();
        const KindSettings bell = special ? specialBellSettings(item.tag) : settingsOf(s, kind);
        setVolume(bell.level);
        if (bell.announce)
            m_state.ZilSonrasi = afterBellName(kind, special);
        if (bell.file.isEmpty()) {
            m_log.write(QStringLiteral("skip: no sound file for %1").arg(item.Is2));
            return Next::Reenter;
        }
        const int seconds
            = special ? specialDurationSeconds(bell.duration) : bellDurationSeconds(bell.duration);
        if (seconds > 0)
            holdSetUp(seconds);
        playFile(bell.file, false);
        m_itemSoundMinute = m_chainMinute = item.Saat;
        return Next::Finish;
    }
    if (item.Is2.startsWith(QLatin1String("Anons"))) {
        closePrograms();
        const int n = item.Is2.mid(5).toInt();
        if (n < 1 || n > m_state.models.ListViewAnons.size()) {
            m_log.write(QStringLiteral("skip: no announcement row %1").arg(n));
            return Next::Finish;
        }
        const AnnouncementRow row = m_state.models.ListViewAnons[n - 1];
        const bool on = row.SES_DOSYASI == QString::fromUtf8(kAmplifierOnCommand);
        if (on || row.SES_DOSYASI == QString::fromUtf8(kAmplifierOffCommand)) {
            // The buttons' actions, pressed by the item: the schedule goes on when the board confirms.
            if (s.chkOtoAnfi) {
                m_awaitedSwitch = on;
                // Items of this minute wait for the board's answer.
                m_itemSoundMinute = m_chainMinute = item.Saat;
                on ? m_amplifier.AnfiyiAcDugmesi() : m_amplifier.AnfiyiKapatDugmesi();
            }
        } else {
            setVolume(row.SEVIYE.toInt());
            playFile(row.SES_DOSYASI, false);
            m_itemSoundMinute = m_chainMinute = item.Saat;
        }
        return Next::Finish;
    }
    return Next::Reenter;
}

BellEngine::Next BellEngine::step7AfterAction(const WorkItem& item)
{
    // The item's own sounds are over: an item of its minute that waited starts now, and the power-off minute
    // comes once nothing of its minute is left; the after-action would only be cut.
    m_itemSoundMinute.clear();
    const QString now = m_clock.now().toString(QStringLiteral("HH:mm"));
    if (!m_dayOver && nextItemDue(now)) {
        startItemAt(m_state.egMevcutItem + 1);
        return Next::Leave;
    }
    if (powerOffDue(now)) {
        raiseEndOfDay();
        return Next::Leave;
    }
    if (item.Is3 == kWorkBreakSong || item.Is3 == QStringLiteral("Ara Sarkisi Çal"))
        return playSong(true);
    if (item.Is3 == kWorkLessonSong || item.Is3 == QStringLiteral("Ders Sarkisi Çal"))
        return playSong(false);
    setCalaniKesme(false);
    m_state.IstiklalCaliyor = false;
    m_player.stopAndClearTag();
    if (item.Is3 == kWorkAmpOff && m_amplifier.isOn() && !m_amplifier.switchedOnByHand())
        requestAmplifier(false);
    return Next::Finish;
}

BellEngine::Next BellEngine::playSong(bool breakMusic)
{
    const BellSettings& s = m_state.models.settings;
    if (!m_amplifier.staysOn() && s.chkOtoAnfi) {
        waitForAmplifierOn();
        return Next::Leave;
    }
    const MusicList& list = breakMusic ? m_state.models.ListeAra : m_state.models.ListeDers;
    const QString listName = breakMusic ? QStringLiteral("break") : QStringLiteral("lesson");
    const int count = static_cast<int>(list.size());
    if (count == 0)
        return Next::Finish;
    if (m_songErrorsInRow >= count) {
        m_log.write(
            QStringLiteral("no song of the %1 list can be played: music stops for this item").arg(listName));
        m_player.stopAndClearTag();
        return Next::Finish;
    }
    int& position = breakMusic ? m_state.AraSonCalan : m_state.DersSonCalan;
    position = position + 1 >= count || position < 0 ? 0 : position + 1;
    const QString path = list.paths[position];
    if (isExistingFile(path)) {
        m_state.CalanListe
            = breakMusic ? ScheduleState::MusicSource::Break : ScheduleState::MusicSource::Lesson;
        closePrograms();
        setVolume(breakMusic ? s.SesAra : s.SesDers);
        playFile(path, true);
        return Next::Finish;
    }
    m_log.write(QStringLiteral("skip song %1 of the %2 list: file missing: %3")
                    .arg(position + 1)
                    .arg(listName, path));
    if (++m_missingSongsTried >= count) {
        m_log.write(
            QStringLiteral("every song of the %1 list is missing: music stops for this item").arg(listName));
        m_player.stopAndClearTag();
        return Next::Finish;
    }
    return Next::Reenter;
}

bool BellEngine::step8BellAnnouncement(const WorkItem& item)
{
    // The kind comes from what the bell left pending, the special fields from the current item's tag.
    const bool special = m_state.ZilSonrasi.startsWith(u'*');
    BellKind kind = BellKind::None;
    for (BellKind k : { BellKind::Student, BellKind::Teacher, BellKind::Exit }) {
        if (m_state.ZilSonrasi == afterBellName(k, special))
            kind = k;
    }
    if (kind == BellKind::None)
        return false;
    const KindSettings bell
        = special ? specialBellSettings(item.tag) : settingsOf(m_state.models.settings, kind);
    if (!isExistingFile(bell.announceFile)) {
        m_log.write(QStringLiteral("skip bell announcement: file missing: %1").arg(bell.announceFile));
        return false;
    }
    setVolume(bell.announceLevel);
    const int seconds = special ? specialDurationSeconds(bell.announceDuration)
                                : bellDurationSeconds(bell.announceDuration);
    if (seconds > 0)
        holdSetUp(seconds);
    playFile(bell.announceFile, false);
    m_itemSoundMinute = m_chainMinute = item.Saat;
    return true;
}

void BellEngine::finish()
{
    if (m_state.SimdiCalDurumu.isEmpty()) {
        if (m_state.egMevcutItem <= 1) {
            setCalaniKesme(false);
            m_state.IstiklalCaliyor = false;
            m_player.stopAndClearTag();
        } else {
            Q_EMIT itemSelected(m_state.egMevcutItem);
        }
    }
    refreshStatus();
    restartTick();
}

void BellEngine::holdSetUp(int seconds)
{
    m_log.write(QStringLiteral("hold %1").arg(seconds));
    if (seconds > 60) {
        m_state.egZilCalmaTimerSayaci = 60;
        m_hold->setInterval(qRound(seconds * 1000.0 / 60.0));
    } else {
        m_state.egZilCalmaTimerSayaci = 0;
        m_hold->setInterval(seconds * 1000);
    }
    m_hold->stop();
    m_hold->start();
}

void BellEngine::holdForDurationText(const QString& duration)
{
    if (duration != QLatin1String("Orjinal") && !duration.isEmpty())
        holdSetUp(duration.toInt());
}

void BellEngine::onHoldTick()
{
    if (m_state.egZilCalmaTimerSayaci <= 0 || m_state.egZilCalmaTimerSayaci > 60) {
        m_hold->stop();
        m_player.cancelPendingReplay();
        MediaPlayer1_EndOfStream();
    } else {
        --m_state.egZilCalmaTimerSayaci;
    }
}

void BellEngine::cmdDurdurMediaPlayer()
{
    m_log.write(QStringLiteral("stop button"));
    // A hold would start the sound again: it ends with the sound.
    m_hold->stop();
    m_state.egZilCalmaTimerSayaci = 0;
    m_player.cancelPendingReplay();
    m_player.stop();
    endAnthem();
    // No sound of the item plays before the amplifier is ready: the item goes on waiting for it.
    if (m_itemWaits) {
        m_log.write(
            QStringLiteral("stop button: item %1 still waits for the amplifier").arg(m_state.egMevcutItem));
        return;
    }
    MediaPlayer1_EndOfStream();
}

void BellEngine::onEndOfMedia()
{
    m_songErrorsInRow = 0;
    endAnthem();
    // What waits for the amplifier goes on when the board's answer has settled: the end of a sound left over
    // from before (the last replay of a hold) must not run its stages into an amplifier still coming on.
    if (m_awaitedSwitch)
        return;
    MediaPlayer1_EndOfStream();
}

void BellEngine::onPlayerError(const QString& message)
{
    m_log.write(QStringLiteral("player error: %1: %2").arg(m_player.player().currentSource(), message));
    if (m_songPlaying)
        ++m_songErrorsInRow;
    if (m_hold->isActive()) {
        m_log.write(QStringLiteral("hold dropped: the sound cannot be played"));
        m_hold->stop();
    }
    endAnthem();
    MediaPlayer1_EndOfStream();
}

void BellEngine::endAnthem()
{
    if (!m_anthemPlaying)
        return;
    // The anthem is over: due items start again (the external hold value sets its flag anew).
    m_anthemPlaying = false;
    m_state.IstiklalCaliyor = false;
    setCalaniKesme(false);
}

bool BellEngine::SimdiCal(int level, const QString& duration, const QString& path)
{
    m_hold->stop();
    if (path.isEmpty())
        return false;
    bool started = false;
    if (!isExistingFile(path)) {
        m_log.write(QStringLiteral("play-now: file missing: %1").arg(path));
        m_messages.Mesaj(QStringLiteral("Belirtilen ses dosyası bulunamadı"), 16, QStringLiteral("Hata"));
    } else if (m_state.models.settings.chkOtoAnfi && !m_amplifier.staysOn()) {
        m_state.SimdiCalDurumu = kWaitingForAmplifier;
        m_state.txtSimdi = path;
        m_state.txtSimdiTag = QString::number(level) + u'-' + duration;
        requestAmplifier(true);
        return true;
    } else {
        closePrograms();
        setVolume(level);
        holdForDurationText(duration);
        playFile(path, false);
        refreshStatus();
        started = true;
    }
    m_state.txtSimdi = m_state.IstiklalDosyasi;
    return started;
}

void BellEngine::setCalaniKesme(bool held)
{
    if (m_state.CalaniKesme == held)
        return;
    m_state.CalaniKesme = held;
    Q_EMIT holdFlagChanged();
}

void BellEngine::cmdIstiklalMarsiCal(const QString& delayText)
{
    // Without a file a countdown would end in silence: the button says so at once instead.
    if (m_state.IstiklalDosyasi.trimmed().isEmpty()) {
        m_log.write(QStringLiteral("anthem: no file chosen"));
        m_messages.Mesaj(QString::fromUtf8(kNoAnthemFileText), 48, QStringLiteral("UYARI"));
        return;
    }
    m_anthem->stop();
    if (delayText.isEmpty()) {
        setCalaniKesme(true);
        m_state.IstiklalCaliyor = true;
        playAnthemNow();
        return;
    }
    static const QList<std::pair<QString, int>> kDelays = { { QStringLiteral("0,5"), 1 },
        { QStringLiteral("1"), 2 }, { QStringLiteral("2"), 4 }, { QStringLiteral("3"), 6 },
        { QStringLiteral("4"), 8 }, { QStringLiteral("5"), 10 }, { QStringLiteral("10"), 20 } };
    for (const auto& [text, steps] : kDelays) {
        if (text == delayText) {
            m_state.IstiklalSayaci = steps;
            m_anthemCaption = anthemCaptionFor(steps);
            Q_EMIT anthemCaptionChanged(m_anthemCaption);
            m_log.write(QStringLiteral("anthem in %1 s").arg(steps * 30));
            m_anthem->start();
            return;
        }
    }
    m_log.write(QStringLiteral("anthem: unknown delay '%1'").arg(delayText));
}

void BellEngine::onAnthemTick()
{
    const int was = m_state.IstiklalSayaci;
    m_state.IstiklalSayaci = was - 1;
    if (was <= 1) {
        setCalaniKesme(true);
        m_anthemCaption = QStringLiteral("İstiklal Marşı Çal");
        Q_EMIT anthemCaptionChanged(m_anthemCaption);
        playAnthemNow();
        m_anthem->stop();
        Q_EMIT anthemDelayReset();
        return;
    }
    m_anthemCaption = anthemCaptionFor(was - 1);
    Q_EMIT anthemCaptionChanged(m_anthemCaption);
}

void BellEngine::playAnthemNow()
{
    m_log.write(QStringLiteral("anthem: %1").arg(m_state.txtSimdi));
    m_anthemPlaying = true;
    if (!SimdiCal(m_state.models.settings.SesIstiklal, QString(), m_state.txtSimdi)) {
        m_log.write(QStringLiteral("anthem not started: due items ring again"));
        endAnthem();
    }
}

void BellEngine::requestAmplifier(bool on)
{
    m_awaitedSwitch = on;
    if (on)
        m_amplifier.AnfiAc();
    else
        m_amplifier.AnfiKapat();
}

void BellEngine::waitForAmplifierOn()
{
    m_itemWaits = true;
    const int settle = amplifierSettleSeconds(m_state.models.settings.cmbAmfiBekleme);
    m_itemWaitDeadline = m_clock.now().addSecs(kAmplifierWaitSeconds + settle);
    requestAmplifier(true);
}

void BellEngine::endAmplifierWait(const QString& why)
{
    if (!m_itemWaits)
        return;
    m_itemWaits = false;
    rememberWaitedMinute();
    m_log.write(QStringLiteral("item %1: %2").arg(m_state.egMevcutItem).arg(why));
}

void BellEngine::runItemHeldBack()
{
    // An item fell due while the play-now waited and was held back; nothing holds it any more.
    if (m_state.Asama == 1 && !m_state.CalaniKesme && !m_state.IstiklalCaliyor)
        MediaPlayer1_EndOfStream();
}

void BellEngine::rememberWaitedMinute()
{
    // Waits in a row keep the earliest minute: every item since then is still to come.
    if (!m_waitedMinute.isEmpty())
        return;
    const int k = m_state.egMevcutItem;
    m_waitedMinute = k >= 1 && k <= m_state.workList.size() ? m_state.workList[k - 1].Saat : QString();
}

bool BellEngine::lateAfterWait(const WorkItem& item, const QString& now) const
{
    return !m_waitedMinute.isEmpty() && item.Is2 != kWorkPowerOff && item.Saat >= m_waitedMinute
        && item.Saat <= now;
}

void BellEngine::amplifierConfirmed(bool on)
{
    if (m_amplifier.exitPending()) {
        if (on) {
            // Another request came between: the program still ends only with the amplifier off.
            m_log.write(QStringLiteral("amplifier came on while the program closes: switching it off"));
            m_amplifier.AnfiKapat();
            return;
        }
        m_log.write(QStringLiteral("amplifier off: the program ends"));
        m_amplifier.closeLink();
        Q_EMIT exitRequested();
        return;
    }
    if (!m_awaitedSwitch || *m_awaitedSwitch == on)
        return;
    // Someone switched it the other way (a button, the other program): what waited does not go on.
    letWaitingGo(QStringLiteral("the amplifier was switched off meanwhile"));
}

void BellEngine::letWaitingGo(const QString& why)
{
    m_awaitedSwitch.reset();
    endAmplifierWait(why + QStringLiteral("; the item stays silent"));
    if (m_state.SimdiCalDurumu == kWaitingForAmplifier) {
        m_state.SimdiCalDurumu.clear();
        m_log.write(QStringLiteral("play-now dropped: %1").arg(why));
        endAnthem();
        runItemHeldBack();
    }
}

void BellEngine::amplifierReady(bool on)
{
    // A switch no one in the schedule waits for (the buttons, the other program) changes nothing else.
    if (m_amplifier.exitPending() || !m_awaitedSwitch || *m_awaitedSwitch != on) {
        refreshStatus();
        return;
    }
    m_awaitedSwitch.reset();
    if (m_itemWaits) {
        m_itemWaits = false;
        rememberWaitedMinute();
    }
    MediaPlayer1_EndOfStream();
}

void BellEngine::amplifierRequestDropped(bool on)
{
    if (m_amplifier.exitPending() && !on) {
        m_amplifier.setExitPending(false);
        m_log.write(QStringLiteral("the amplifier did not confirm off: the program stays open"));
        Q_EMIT exitCancelled();
        return;
    }
    if (m_awaitedSwitch && *m_awaitedSwitch == on)
        letWaitingGo(QStringLiteral("the amplifier did not come on"));
}

void BellEngine::closePrograms()
{
    if (m_hooks.ProgramlariKapat)
        m_hooks.ProgramlariKapat();
}

bool BellEngine::songPlaying() const
{
    return m_songPlaying && m_player.sounding();
}

void BellEngine::playFile(const QString& path, bool song)
{
    m_songPlaying = song;
    m_player.MediaPlayerIleCal(path);
}

void BellEngine::setVolume(int level)
{
    m_player.SesSeviye(level);
}

} // namespace tanvolet
