#pragma once
// CHunterTimeline: where the match is decided, the statuses another peer sent of
// his hunter, each with the stamp of the transmission it came in (which of his
// updates sent it, and when by his clock), kept for a few seconds of his clock.
//
// His statuses and his records travel apart (a record may come before a status
// he sent earlier, or after one he sent later), so a record is judged against
// the statuses as he sent them around it, not as they happened to come: whether
// a place he names in it lies within his reach of where his statuses around it
// put him (Reaches), what he sat on (FlagsAt), and whether this side has heard
// from him since (Knows). Statuses travel unreliably and never out of order, so
// once one sent at or after a record has come, no earlier one will. A status of
// the record's own update counts as sent before it when its clock is not later:
// every transmission of one update carries one clock, so a record that names a
// status's update with a later clock is his own writing, and waits for a status
// after it as any other does.
//
// The time between a record and a status of his is his clock's, but never more
// than this side puts between their sending, plus kTripSlack: each was sent when
// it came, less how late the transport saw it come (CTransmissionStamp::
// lateSeconds). His clock is his to write, and a record stamped far ahead of the
// status before it (or the status after it far ahead of the record) would buy him
// all the reach he likes; a stamp written ahead reads as a quick trip, and is put
// no later than when it came. A stamp written behind only moves time from one
// side of a record to the other, within what this side saw pass.
//
// His stamps are his own to write, so the timeline keeps them honest: the stamps
// it keeps advance together, his update and his clock. A status that does not
// advance them (an update he already sent, a clock that went back, or one that
// came later than the transport ever brings one) was still taken, and his copy
// stands where it says: it is kept as sent in his newest update kept, at that
// update's clock plus the time this side took to hear it after that one. So no
// stamp he writes keeps an old stand his statuses have since left.
//
// How fast his statuses moved him (MovesUpTo) is measured from where they put
// him, whatever velocity he wrote in them.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Math.h"
#include "engine/net/PacketQueue.h"

class CHunterStatus;

// Where a hunter stood.
struct HunterStand {
    vec3 from;
};

class CHunterTimeline {
public:
    // A status or record that came more than this many seconds late
    // (CTransmissionStamp::lateSeconds) was held back before it was sent: its stamp
    // would place it where he was long before. Such a status tells nothing of then.
    // A record is retransmitted until the connection gives up, each time after
    // twice the wait before: on a slow path (a round trip of two seconds) one the
    // network lost twice in a row comes some fourteen seconds late, so only the
    // connection's own limit tells a held-back record from a slow one.
    static constexpr float kMostLate = CTransmissionStamp::kMostTransportLateSeconds;
    // Statuses kept: those this side took in the last this many seconds of its own
    // clock, at most kMostKept, and the one KeepFrom names.
    static constexpr float kKeptSeconds = 8.0f;
    static constexpr size_t kMostKept = 2048;

    // A status of his as this side took it at `now` (seconds of this side's clock),
    // sent at `sent`, while he could go at most `topSpeed` world units a second. One
    // not stamped (from a test or a recording) is his latest stand alone.
    void Take(const CHunterStatus& status, const CTransmissionStamp& sent, double now = 0.0,
              float topSpeed = 0.0f);
    // Keeps his latest status sent at or before `at`, however long ago this side
    // took it (and those after it, within kMostKept): a record he sent then is still
    // to be judged against it.
    void KeepFrom(const CTransmissionStamp& at);
    // Whether a status he sent at or after `at` has come (always for a record that
    // is not stamped).
    bool Knows(const CTransmissionStamp& at) const;
    // Whether a status or record stamped `sent` was sent at or before one stamped
    // `at`: in an earlier update, or in its update at a clock not later.
    static bool IsAtOrBefore(const CTransmissionStamp& sent, const CTransmissionStamp& at);
    // The stamp of the newest status kept; not stamped before the first.
    CTransmissionStamp Newest() const;
    // Whether a record sent at `at` is older than the newest status kept: sent in
    // an earlier update, or at an earlier clock. The transport hands a status over
    // only after the records sent before it, so an honest record never is.
    bool IsOlderThanKept(const CTransmissionStamp& at) const;
    // How far this side may misjudge the time between sending two transmissions of
    // his (seconds): the quickest trip it measures their lateness against moves
    // with the path, by no more than the longest trip.
    static constexpr float kTripSlack = CTransmissionStamp::kLongestTripSeconds;
    // How `place`, where a record sent at `at` that came at `came` (this side's
    // clock) says he was, lies from his statuses around it: kReached when his latest
    // status sent at or before it and the first sent after it each put him within
    // his top speed over the time between them, plus `slack` world units; kUnknown
    // when neither is kept. The time between a record and a status is his clock's,
    // held to what this side puts between their sending plus kTripSlack, never
    // below 0.
    enum class Reach { kReached, kOutOfReach, kUnknown };
    Reach Reaches(const CTransmissionStamp& at, double came, const vec3& place, float slack) const;
    // The time, as Reaches counts it, from his latest status sent at or before a
    // record sent at `at` that came at `came` to the record; below 0 without one.
    // Before a status of his after it comes, it is all that bounds where the record
    // may place him.
    float SinceStatusBefore(const CTransmissionStamp& at, double came) const;
    // The flags of his latest status sent at or before `at` (0 without one), and
    // whether there is one.
    bool FlagsAt(const CTransmissionStamp& at, uint32_t* flags) const;
    // His last status's stand, whenever it was sent; false before the first.
    bool Latest(HunterStand* stand) const;

    // The most this side lets his clock run ahead of its own between two of his
    // statuses: they may come a little apart from how he sent them (a frame of
    // this side, the network's jitter), but his stamps are his to write, and a
    // clock he ran fast would make any move of his look slow.
    static constexpr float kClockSlack = 0.05f;
    // How far across the ground his statuses moved him up to his latest status
    // sent at or before `at` (his newest, for a record that is not stamped):
    // from each kept status before it to it, newest first, while they all carry
    // every bit of `flags`, back to the first that lies `window` seconds or more
    // before it. The seconds between two are his clock's, but no more than this
    // side's between taking them plus kClockSlack. Empty without two such
    // statuses.
    struct Move {
        float across = 0.0f;   // world units
        float seconds = 0.0f;  // never below 0
    };
    std::vector<Move> MovesUpTo(const CTransmissionStamp& at, uint32_t flags, float window) const;

private:
    struct Report {
        CTransmissionStamp sent;
        HunterStand stand;
        uint32_t flags = 0;
        double taken = 0.0;     // this side's clock when it was taken
        float topSpeed = 0.0f;  // world units a second
    };
    // Takes off what is no longer kept.
    void Trim();
    // Seconds between a report and a record sent at `at` that came at `came` (from
    // the report when `reportFirst`, else to it), as Reaches counts them.
    static float SecondsBetween(const Report& report, const CTransmissionStamp& at, double came,
                                bool reportFirst);
    // The first report sent after `at` (end() when none).
    std::deque<Report>::const_iterator FirstAfter(const CTransmissionStamp& at) const;
    // The latest report sent at or before `at`, null without one.
    const Report* AtOrBefore(const CTransmissionStamp& at) const;

    std::deque<Report> m_reports;  // stamped, in his order
    CTransmissionStamp m_keptFrom;
    Report m_latest;
    bool m_hasLatest = false;
};
