/*
 * Turns play requests into delayed starts: a request stops the player, leaves the file to start in
 * SiradakiDosya and arms Timer1, whose handler loads and plays it. MediaPlayerIleCal and replay
 * share that timer, so at most one start is pending, and m_replayPending tells which of the two
 * armed it. While a decoded copy plays, the player's tag holds the protected path, so the status
 * line and soundPlayingIs look at the tag before the player's source.
 */
#include "bell/audio/player_control.h"

#include "bell/audio/protected_files.h"
#include "common/platform/event_log.h"
#include "common/platform/timer.h"

namespace tanvolet {

namespace {

constexpr int kStartDelayMs = 500;

QString bareName(const QString& path)
{
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

PlayerControl::PlayerControl(Player& player, TimerFactory& timers, EventLog& log, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_log(log)
    , m_timer1(timers.createTimer())
{
    m_timer1->setInterval(kStartDelayMs);
    connect(m_timer1.get(), &Timer::timeout, this, &PlayerControl::onTimer1);
}

PlayerControl::~PlayerControl() = default;

void PlayerControl::MediaPlayerIleCal(const QString& path)
{
    if (path.isEmpty())
        return;
    // A later request replaces one still waiting for its start.
    m_timer1->stop();
    const int volume = m_player.volume();
    const bool protectedFile = isProtectedPath(path);
    m_player.tag = protectedFile ? path : QString();
    // Timer1 is already off here, so stop() logs no cancelled start for the request being
    // replaced.
    stop();
    if (protectedFile) {
        const bool holding = m_hold && m_hold->isActive();
        if (holding)
            m_hold->stop();
        QString copy;
        // An empty result still goes on to Timer1: the player is then given an empty path, which
        // GstPlayer answers with an error on play().
        SiradakiDosya = DosyaSifresiCoz(path, copy, m_workFolder);
        if (SiradakiDosya.isEmpty() && m_workFolder.isEmpty())
            m_log.write(QStringLiteral("no private work folder: protected file not played: %1").arg(path));
        else if (SiradakiDosya.isEmpty())
            m_log.write(QStringLiteral("protected file not readable: %1").arg(path));
        else
            m_log.write(QStringLiteral("protected file %1 plays as %2").arg(path, SiradakiDosya));
        if (holding)
            m_hold->start();
    } else {
        SiradakiDosya = path;
    }
    m_replayPending = false;
    m_timer1->start();
    m_player.setVolume(volume);
}

void PlayerControl::replay()
{
    const QString source = m_player.currentSource();
    if (source.isEmpty() || m_timer1->isActive())
        return;
    const int volume = m_player.volume();
    const QString tag = m_player.tag;
    stop();
    m_player.tag = tag;
    SiradakiDosya = source;
    m_replayPending = true;
    m_timer1->start();
    m_player.setVolume(volume);
}

// Acts on a start armed by replay() alone; one armed by MediaPlayerIleCal is a new sound and
// survives the end of the hold.
void PlayerControl::cancelPendingReplay()
{
    if (!m_replayPending)
        return;
    m_replayPending = false;
    m_timer1->stop();
    m_log.write(QStringLiteral("replay dropped: the hold has ended"));
}

void PlayerControl::onTimer1()
{
    // Stopped at each firing, so one request gives one start even when the timer repeats.
    m_timer1->stop();
    m_replayPending = false;
    m_player.setSource(SiradakiDosya);
    m_log.write(QStringLiteral("play %1 volume %2").arg(SiradakiDosya).arg(m_player.volume()));
    m_player.play();
    Q_EMIT statusChanged(LabelGuncelleme());
}

bool PlayerControl::sounding() const
{
    return m_player.state() == Player::State::Playing || m_timer1->isActive();
}

void PlayerControl::SesSeviye(int level)
{
    m_player.setVolume(level * 10);
}

void PlayerControl::stop()
{
    // Before the delay is over the player has nothing to stop; without this the file would still
    // start afterwards.
    if (m_timer1->isActive()) {
        m_timer1->stop();
        m_replayPending = false;
        m_log.write(QStringLiteral("pending start of %1 cancelled").arg(SiradakiDosya));
    }
    if (m_player.state() == Player::State::Playing)
        m_log.write(QStringLiteral("stop"));
    m_player.stop();
}

void PlayerControl::stopAndClearTag()
{
    stop();
    m_player.tag.clear();
}

QString PlayerControl::LabelGuncelleme() const
{
    const QString idle = QString::fromUtf8(kMakerStatusText);
    const QString status = m_player.statusText();
    // Must match the literal in Player::statusText, or a stopped player would show a file name.
    const bool stopped = status.isEmpty() || status == QLatin1String("Durduruldu");
    if (!m_player.tag.isEmpty())
        return stopped ? idle : bareName(m_player.tag);
    if (!stopped && !m_player.currentSource().isEmpty())
        return bareName(m_player.currentSource());
    return idle;
}

bool PlayerControl::soundPlayingIs(const QString& path) const
{
    // Only the file is compared, not the state: the answer can stay true after the sound ended,
    // and sounding() tells that apart.
    if (!m_player.tag.isEmpty())
        return m_player.tag == path;
    return !m_player.currentSource().isEmpty() && m_player.currentSource() == path;
}

} // namespace tanvolet
