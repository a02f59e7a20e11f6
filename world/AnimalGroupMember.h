#pragma once
// CAnimalGroupMember: an animal as the level's animal groups (world/AnimalGroups.h)
// link it: the animal agents implement it, and the groups ask it of every member
// they make before they hand it to the match. A group's members all hold the
// group reference, the leader's own reference.
class CObjectRef;

class CAnimalGroupMember {
public:
    virtual ~CAnimalGroupMember() = default;

    // The member follows the group of this reference.
    virtual void SetGroupReference(const CObjectRef& ref) = 0;
    // The member leads a group: its group reference is its own reference.
    virtual void LeadGroup() = 0;
    // The reference of the member's group (its own while it leads one).
    virtual CObjectRef GetGroupReference() const = 0;
};
