#pragma once
// How far ahead the hunt intro's ride-in may drive on. The intro pushes the
// hunter's vehicle forward for its first second; let go, the vehicle rolls on
// until its friction stops it, and a vehicle that stops against something can
// neither drive on nor turn (it turns only while it moves). The push holds only
// while the way ahead is clear for the roll, the vehicle's radius and
// kRideInRoom beyond: the ride-in parks with room ahead to drive off.
//
// The way is looked along by rays at the walker's two wall heights (its body
// point, and its feet raised by the step height), from its middle and from both
// sides at its radius, against what the walker collides with but the ground.
class CFPSPhysics;
class CFPSWalker;

inline constexpr float kRideInRoom = 40.0f;  // world units beyond the vehicle's roll

bool RideInWayIsClear(const CFPSWalker& walker, CFPSPhysics* physics);
