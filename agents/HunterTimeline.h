#pragma once
// CHunterTimeline: where the match is decided, the statuses another peer sent of
// his hunter, each with the stamp of the transmission it came in (which of his
// updates sent it, and when by his clock), kept for a few seconds of his clock.
//
// His statuses and his records travel apart (a record may come before a status
// he sent earlier, or after one he sent later), so a record is judged against
// the statuses as he sent them around it, not as they happened to come: where he
// stood and faced when he did it (StandsAt), and whether this side has heard
// from him since (Knows). Statuses travel unreliably and never out of order, so
// once one sent at or after a record has come, no earlier one will.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/Math.h"
#include "engine/net/PacketQueue.h"

class CHunterStatus;

// Where a hunter stood and which way he faced (his heading less his view's yaw).
struct HunterStand {
    vec3 from;
    float facing = 0.0f;
};

class CHunterTimeline {
public:
    // The stand after a record that still counts as his stand at it: a status of
    // his that carried a turn made just before the record may be lost, and the
    // next one he sends shows the turn (a turn he made later does not count).
    static constexpr float kLaterStandSeconds = 0.25f;
    // A status or record that came more than this many seconds late
    // (CTransmissionStamp::lateSeconds) was held back before it was sent: its stamp
    // would place it where he was long before. Such a status tells nothing of then.
    // A record is retransmitted until the connection gives up, each time after
    // twice the wait before: on a slow path (a round trip of two seconds) one the
    // network lost twice in a row comes some fourteen seconds late, so only the
    // connection's own limit tells a held-back record from a slow one.
    static constexpr float kMostLate = CTransmissionStamp::kMostTransportLateSeconds;
    // Statuses kept: the last this many seconds of his clock, at most kMostKept.
    static constexpr float kKeptSeconds = 8.0f;
    static constexpr size_t kMostKept = 2048;

    // A status of his as this side took it, sent at `sent`. One not stamped (from
    // a test or a recording), or that came more than kMostLate late, is his latest
    // stand alone.
    void Take(const CHunterStatus& status, const CTransmissionStamp& sent);
    // Whether a status he sent at or after `at` has come (always for a record that
    // is not stamped).
    bool Knows(const CTransmissionStamp& at) const;
    // His stands at `at`: where his latest status sent at or before it put him,
    // and where the first one sent after it did when that was sent within
    // kLaterStandSeconds of his clock. None when no status of his is kept from
    // around then.
    std::vector<HunterStand> StandsAt(const CTransmissionStamp& at) const;
    // The flags of his latest status sent at or before `at` (0 without one), and
    // whether there is one.
    bool FlagsAt(const CTransmissionStamp& at, uint32_t* flags) const;
    // His last status's stand, whenever it was sent; false before the first.
    bool Latest(HunterStand* stand) const;

private:
    struct Report {
        CTransmissionStamp sent;
        HunterStand stand;
        uint32_t flags = 0;
    };
    // The first report sent after `at` (end() when none).
    std::deque<Report>::const_iterator FirstAfter(const CTransmissionStamp& at) const;
    // The latest report sent at or before `at`, null without one.
    const Report* AtOrBefore(const CTransmissionStamp& at) const;

    std::deque<Report> m_reports;  // stamped, in his order
    Report m_latest;
    bool m_hasLatest = false;
};
