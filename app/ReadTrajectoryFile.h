#pragma once
// A pose file turned into a trajectory: every record becomes a pose sample, and velocities and
// accelerations come from finite differences between successive records.

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/Trajectory.h"
#include "app/PoseFileReader.h"

namespace Kor {

// Successive times closer than this (in seconds) give no velocity. The decimal value, not 2^-53.
inline constexpr double kMinPoseTimeStep = 1.11e-16;

// No bound on the records the lists may be sized for before they are read.
inline constexpr std::uint64_t kNoRoomBound = UINT64_MAX;

// Opens `path` (as typed) with a PoseFileReader and reads every record. A file that cannot be
// opened prints "Error: Could not open <path>" to standard error, without a line feed, and
// yields an empty trajectory. Never fails otherwise: reading stops at the first bad record.
// With States::Skip only the poses are built. The lists are sized from the bytes the file has
// left, for at most `roomBound` records (what the run may still hold); a file that holds more
// grows them geometrically past it.
Trajectory readTrajectoryFile(const std::string& path, States states = States::Keep,
                              std::uint64_t roomBound = kNoRoomBound);

// Reads the rest of an opened reader. N records give N poses and max(N - 2, 0) states: the
// first two records append no state. A state's velocity is the twist of the relative transform
// from the previous record divided by the time step (none when the step is below
// kMinPoseTimeStep); its acceleration is the change of velocity over the same step, when both
// the state and the previous one have a velocity.
Trajectory readTrajectory(PoseFileReader& reader, States states = States::Keep,
                          std::uint64_t roomBound = kNoRoomBound);

// Gives back the room a list was sized for and did not fill (a file whose records stop before
// its bytes do). Giving it back copies the list, so only a list at most half full does: the
// copy is then no larger than the room it frees, and a long list that is nearly full is never
// copied, which would double its memory for a moment.
void releaseUnusedRoom(std::vector<PoseSample>& poses);

}  // namespace Kor
