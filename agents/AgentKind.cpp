/*
 * Answers questions about the agent kinds from one table indexed by kind, holding each kind's
 * name, its depth in the class tree and the kind of its parent class. Every lookup first checks
 * the kind with IsAgentKind, so an unknown kind never indexes the table.
 */
#include "agents/AgentKind.h"

namespace {

struct KindEntry {
    const char* name;
    int depth;
    int base;
};

// Row order must match the AgentKind numbers, since a kind indexes this table directly; each base
// other than Base's -1 names a kind exactly one level shallower.
constexpr KindEntry kKinds[kAgentKindCount] = {
    {"Base", 0, -1},           {"Movable", 1, kAgentBase},     {"Hunter", 2, kAgentMovable},
    {"Animal", 2, kAgentMovable}, {"Deer", 3, kAgentAnimal},   {"Spectator", 2, kAgentMovable},
    {"Level", 1, kAgentBase},  {"Match", 1, kAgentBase},       {"Player", 1, kAgentBase},
    {"Bird", 3, kAgentAnimal}, {"Duck", 4, kAgentBird},        {"Train", 2, kAgentMovable},
    {"Fish", 3, kAgentAnimal}, {"Bottle", 1, kAgentBase},      {"Car", 2, kAgentMovable},
};

}  // namespace

bool IsAgentKind(int64_t kind) {
    return kind >= 0 && kind < kAgentKindCount;
}

const char* GetAgentKindName(int kind) {
    return IsAgentKind(kind) ? kKinds[kind].name : nullptr;
}

int GetAgentKindDepth(int kind) {
    return IsAgentKind(kind) ? kKinds[kind].depth : -1;
}

int AgentKindAt(int kind, int depth) {
    if (!IsAgentKind(kind))
        return kAgentBase;
    if (depth < 0)
        return kind;
    int k = kind;
    // Walks up the parent chain until the depth is no deeper than asked. Duck (10) at depth 2 goes
    // to Bird, then Animal, and answers 3. Duck at depth 5 never moves, finds depth 4 and answers
    // 0. The k > 0 test stops at Base, so its -1 base is never followed.
    while (k > 0 && kKinds[k].depth > depth)
        k = kKinds[k].base;
    return kKinds[k].depth == depth ? k : kAgentBase;
}
