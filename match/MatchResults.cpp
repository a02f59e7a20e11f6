/*
 * Builds each hunter's result entry from their trophies, then picks the winners and the showing
 * order by game type. MarkWinners first finds one chosen entry, then marks every trophy holder
 * equal to it on the deciding value. OrderResults exchanges pairs so that trophy holders come
 * first, best first. The helpers in the unnamed namespace do the per-type comparisons: type 1 uses
 * the total score, type 2 the kill time, type 3 none, and any other type the best score.
 */
#include "match/MatchResults.h"

#include <array>
#include <utility>

namespace {

// The kill time as six values in order, so two times can be compared with array equality.
std::array<int32_t, 6> KillTime(const TrophyRecord& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

// True when none of a's six kill-time values is greater than b's.
bool NoneLater(const CMatchResultEntry& a, const CMatchResultEntry& b) {
    // Each field is compared on its own. For example, (2001,5,1,0,0,0) against (2002,3,1,0,0,0)
    // answers false, because 5 is greater than 3, although the year is earlier.
    const auto ta = KillTime(a.Trophy), tb = KillTime(b.Trophy);
    for (size_t i = 0; i < ta.size(); ++i)
        if (ta[i] > tb[i])
            return false;
    return true;
}

float Deciding(const CMatchResultEntry& e, int gameType) {
    return gameType == 1 ? e.TotalScore : e.BestScore;
}

// Whether `candidate` replaces the winner chosen so far.
bool Replaces(const CMatchResultEntry& candidate, const CMatchResultEntry& chosen, int gameType) {
    if (gameType == 3)
        return true;
    // The negated comparison also turns away a NaN score.
    if (!(Deciding(candidate, gameType) >= 0.0f))
        return false;
    if (gameType == 2)
        return NoneLater(candidate, chosen);
    // On equal values the candidate replaces, so the last of the tied entries becomes the chosen
    // one.
    return Deciding(candidate, gameType) >= Deciding(chosen, gameType);
}

bool EqualOnDeciding(const CMatchResultEntry& a, const CMatchResultEntry& b, int gameType) {
    if (gameType == 2)
        return KillTime(a.Trophy) == KillTime(b.Trophy);
    return Deciding(a, gameType) == Deciding(b, gameType);
}

bool ShouldSwap(const CMatchResultEntry& earlier, const CMatchResultEntry& later, int gameType) {
    const bool a = HoldsTrophy(earlier), b = HoldsTrophy(later);
    if (!a && b)
        return true;
    if (!a || !b)
        return false;
    if (gameType == 2)
        return NoneLater(earlier, later);
    return Deciding(earlier, gameType) < Deciding(later, gameType);
}

}  // namespace

CMatchResultEntry MakeResultEntry(const CObjectRef& hunter, const std::string& name, int infraction,
                                  const std::vector<TrophyRecord>& trophies) {
    CMatchResultEntry e;
    e.Hunter = hunter;
    e.Name = name;
    e.IsOut = infraction != 0 ? 1 : 0;
    if (e.IsOut)
        return e;
    e.Taken = static_cast<int32_t>(trophies.size());
    for (const TrophyRecord& t : trophies) {
        if (t.gender != 0)
            continue;
        // A negative total means no male trophy yet, so the first male score replaces it instead
        // of adding to it. Scores 80 and 90 give 170, not 169.
        e.TotalScore = e.TotalScore < 0.0f ? t.score : e.TotalScore + t.score;
        if (e.BestScore < 0.0f || t.score >= e.BestScore) {
            e.BestScore = t.score;
            e.Trophy = t;
        }
    }
    return e;
}

bool HoldsTrophy(const CMatchResultEntry& entry) {
    return !entry.IsOut && entry.BestScore >= 0.0f;
}

int MarkWinners(std::vector<CMatchResultEntry>& entries, int gameType, int endedNormally,
                int flag) {
    int chosen = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!HoldsTrophy(entries[i]))
            continue;
        if (chosen < 0 || Replaces(entries[i], entries[static_cast<size_t>(chosen)], gameType))
            chosen = static_cast<int>(i);
    }
    for (CMatchResultEntry& e : entries) e.IsWinner = 0;
    if (chosen < 0)
        return endedNormally ? 0 : (flag ? 4 : 3);
    const CMatchResultEntry& winner = entries[static_cast<size_t>(chosen)];
    int winners = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The chosen entry is always a winner. In type 3 it is the only one; otherwise every
        // trophy holder equal to it on the deciding value joins it.
        const bool isWinner =
            static_cast<int>(i) == chosen || (gameType != 3 && HoldsTrophy(entries[i]) &&
                                              EqualOnDeciding(entries[i], winner, gameType));
        if (isWinner)
            ++winners;
        entries[i].IsWinner = isWinner ? 1 : 0;
    }
    return winners == 1 ? 1 : 2;
}

void OrderResults(std::vector<CMatchResultEntry>& entries, int gameType) {
    if (gameType == 3)
        return;
    for (size_t i = 0; i < entries.size(); ++i)
        for (size_t j = i + 1; j < entries.size(); ++j)
            if (ShouldSwap(entries[i], entries[j], gameType))
                std::swap(entries[i], entries[j]);
}
